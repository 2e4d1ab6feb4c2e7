// Paint time of each chart view with the heaviest data the dashboards give it, into a
// 1024 x 748 image: the first paint (which draws the chart's picture), the median of many paints
// (a repaint from the kept picture) and the longest one. Before the first chart a line of Chinese
// text is drawn in the application's default font, as the screens before a dashboard do, and the
// charts' common faces are prepared, as the application does once its first frame is drawn; so
// reading the font list and loading those faces are not counted as a chart's, while any other face
// a chart uses is. With a folder as argument, each picture is also written there as a PNG file.

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/Gauge.h"
#include "widgets/charts/HeapHistogramChartView.h"
#include "widgets/charts/Histogram_Point.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/charts/NTChartView1.h"
#include "widgets/charts/PieChartViewController.h"
#include "widgets/charts/SingleNTChartView.h"
#include "widgets/charts/TransverseChartView.h"
#include "widgets/charts/imageViewController.h"
#include "widgets/charts/lineChartView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Paints per chart. It must be at least 1, because the first time is read without a check. With 60
// the sorted times are read at index 30, the upper of the two middle ones.
constexpr int kRuns = 60;
// Size of the image each chart is painted into and of most widgets. A smaller widget is drawn from
// the top left corner and the rest of the picture stays white.
const QRect kScreen(0, 0, 1024, 748);

// Makes count values as text with two decimals, from base up to base + spread: series(12, 20, 480,
// 10) gives twelve between 20 and 500. The generator starts from the given seed, so the data are
// the same at every run and times of two runs can be compared.
QVariantList series(int count, double base, double spread, quint32 seed) {
    QRandomGenerator random(seed);
    QVariantList values;
    for (int i = 0; i < count; ++i) {
        values.append(QString::number(base + random.bounded(spread), 'f', 2));
    }
    return values;
}

// Twelve labels, 2026年1月 to 2026年12月. The charts that use them get twelve values per series, or
// twelve groups, so labels and data must change together.
QStringList months() {
    QStringList labels;
    for (int m = 1; m <= 12; ++m) {
        labels << QStringLiteral("2026年%1月").arg(m);
    }
    return labels;
}

QStringList days() {
    QStringList labels;
    for (int d = 1; d <= 31; ++d) {
        labels << QStringLiteral("12月%1日").arg(d);
    }
    return labels;
}

// A chart to measure. The name is printed in the table and matched against the filter, and it is
// read as Latin-1, so keep it to plain ASCII. The widget is built only when make is called, so a
// case that is filtered out costs nothing.
struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// The order of the list matters: a case's position in it is the number in its picture's file name,
// so a case added in the middle renumbers the pictures after it.
QList<Case> cases() {
    QList<Case> list;
    list.append({"NTChartView 12 months x 5 series", [] {
                     auto chart = std::make_unique<NTChartView>(kScreen);
                     ChartGroups data;
                     for (int k = 0; k < 5; ++k) {
                         // A seed for each series, 10 to 14, keeps the five from being copies of
                         // one another.
                         data.append(series(12, 20, 480, 10 + k));
                     }
                     chart->setGroupData(data);
                     chart->setXAxisLabel(months());
                     chart->setIsNeedShowData(true);
                     chart->setIsNeedShowFloatData(true);
                     chart->setMiddleline("250");
                     chart->setNeedChangeColorIndex("11");
                     return chart;
                 }});
    list.append({"NTChartView 31 days", [] {
                     auto chart = std::make_unique<NTChartView>(kScreen);
                     chart->setGroupData({series(31, 0, 300, 1), series(31, 0, 300, 2)});
                     chart->setXAxisLabel(days());
                     chart->setIsNeedShowData(true);
                     return chart;
                 }});
    list.append({"lineChartView 31 days x 2 series", [] {
                     auto chart = std::make_unique<lineChartView>(kScreen);
                     const ChartGroups data{series(31, 100, 380, 3), series(31, 50, 300, 4)};
                     chart->setGroupData(data);
                     chart->setDataArray(data);
                     chart->setXAxisLabel(days());
                     chart->setColor1(QColor(255, 100, 88));
                     chart->setColor2(QColor(33, 118, 191));
                     chart->setPx(620);
                     return chart;
                 }});
    list.append({"lineChartView 12 months x 2, 620 x 240 (panel)", [] {
                     // The panel covers 620 x 240 = 148,800 of the image's 765,952 pixels, about a
                     // fifth, so its times are not comparable with those of the full-size line
                     // chart.
                     auto chart = std::make_unique<lineChartView>(QRect(0, 0, 620, 240));
                     const ChartGroups data{series(12, 100, 380, 8), series(12, 50, 300, 9)};
                     chart->setGroupData(data);
                     chart->setDataArray(data);
                     chart->setXAxisLabel(months());
                     chart->setColor1(QColor(0, 135, 55));
                     chart->setColor2(QColor(237, 83, 57));
                     chart->setPx(620);
                     return chart;
                 }});
    list.append({"SingleNTChartView 31 days x 2 series", [] {
                     auto chart = std::make_unique<SingleNTChartView>(kScreen);
                     chart->setGroupData({series(31, 0, 90, 5), series(31, 0, 90, 6)});
                     chart->setXAxisLabel(days());
                     return chart;
                 }});
    list.append({"TransverseChartView 31 rows", [] {
                     auto chart = std::make_unique<TransverseChartView>(kScreen);
                     chart->setGroupData({series(31, 0, 100, 7)});
                     chart->setYAxisLabel(days());
                     chart->setUnit("%");
                     chart->setChartYType("0~100");
                     chart->setShowColorRow({"3", "17"});
                     return chart;
                 }});
    list.append({"HeapHistogramChartView 12 months x 5 bands", [] {
                     auto chart = std::make_unique<HeapHistogramChartView>(kScreen);
                     ChartGroups data;
                     for (int m = 0; m < 12; ++m) {
                         // The nesting is by month here: twelve lists of five bands, where the
                         // NTChartView case above passes five lists of twelve months.
                         data.append(series(5, 1, 40, 20 + m));
                     }
                     chart->setGroupData(data);
                     chart->setXAxisLabel(months());
                     chart->setChartYType("0~100");
                     chart->setIsNeedShowData(true);
                     return chart;
                 }});
    list.append({"Histogram_Point 12 months x 4 series + averages", [] {
                     auto chart = std::make_unique<Histogram_Point>(kScreen);
                     ChartGroups data;
                     ChartGroups averages;
                     for (int k = 0; k < 4; ++k) {
                         data.append(series(12, 10, 200, 40 + k));
                         // Seeds 50 to 53 stay apart from the 40 to 43 of the data. With equal
                         // seeds both calls would draw the same fractions, and the averages would
                         // rise and fall exactly with the bars.
                         averages.append(series(12, 50, 100, 50 + k));
                     }
                     chart->setGroupData(data);
                     chart->setGroupaverageData(averages);
                     chart->setXAxisLabel(months());
                     chart->setGroupTitle({"本月", "上月", "去年同期", "目标"});
                     chart->setGroupaverageTitle({"全市平均"});
                     chart->setChartTitle({"移动业务发展趋势"});
                     chart->setIsNeedShowData(true);
                     return chart;
                 }});
    list.append({"Gauge 1024 x 748", [] {
                     auto gauge = std::make_unique<Gauge>(kScreen);
                     gauge->setLabelText("完成率 87%");
                     gauge->setGaugeValue(87, false);
                     return gauge;
                 }});
    list.append({"Gauge 100 x 100 (manager home)", [] {
                     auto gauge = std::make_unique<Gauge>(QRect(0, 0, 100, 100));
                     gauge->setLabelText("87%");
                     gauge->setGaugeValue(87, false);
                     return gauge;
                 }});
    list.append({"PieChartViewController 12 slices", [] {
                     auto screen = std::make_unique<PieChartViewController>();
                     screen->setGeometry(kScreen);
                     QVariantList slices;
                     for (int i = 0; i < 12; ++i) {
                         // Each slice is a list of three, for i = 0 it is 100, 1档, 100 and for i =
                         // 11 it is 507, 12档, 507. The outer QVariant keeps the three together:
                         // appending a bare QVariantList would join its elements to the list,
                         // giving 36 entries instead of 12.
                         slices.append(QVariant(
                             QVariantList{100 + 37 * i, QStringLiteral("%1档").arg(i + 1), 100 + 37 * i}));
                     }
                     // The height comes first in this call, then the width: 748, 1024.
                     screen->initwithheightWidthArray(kScreen.height(), kScreen.width(), slices);
                     return screen;
                 }});
    list.append({"NTChartView1 8 months x 2 series", [] {
                     auto chart = std::make_unique<NTChartView1>(kScreen);
                     chart->setGroupData({{78, 82, 90.2, 94.1, 92.5, 93.9, 95.2, 93.5},
                                          {38, 42, 50.2, 54.1, 52.5, 53.9, 55.2, 53.5}});
                     chart->setXAxisLabel({"12年3月", "12年4月", "12年5月", "12年6月", "12年7月", "12年8月",
                                           "12年9月", "12年10月"});
                     chart->setGroupTitle({"实际收入", "预算收入"});
                     chart->setChartTitle({"XX本地网——收入", ""});
                     chart->setYAxisLabel(
                         {"0万元", "60000万元", "120000万元", "180000万元", "240000万元", "300000万元", ""});
                     return chart;
                 }});
    list.append({"imageViewController demo page", [] {
                     auto page = std::make_unique<imageViewController>();
                     // Shown, as the sample chart is made when its area appears.
                     page->show();
                     return page;
                 }});
    return list;
}

} // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen while QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment wins, which lets the bench run on a real
    // window system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
    }

    {
        QImage greeting(400, 40, QImage::Format_ARGB32_Premultiplied);
        greeting.fill(Qt::white);
        // Declared after the image, so it is destroyed before it at the end of the block; a
        // painter must not outlive the image it paints on.
        QPainter painter(&greeting);
        painter.drawText(greeting.rect(), Qt::AlignCenter,
                         QStringLiteral("在此页面点击房间号进行认领用户或更改房间状态"));
    }
    ChartFonts::prepare();

    std::printf("%-48s %10s %10s %10s\n", "chart", "first ms", "median ms", "max ms");
    // Counts the skipped cases too, so a chart keeps its file number under a filter: with "Gauge"
    // as the filter the two pictures are still chart8.png and chart9.png.
    int index = 0;
    // QUENDRA_BENCH_ONLY=<part of a name> runs only the matching cases (for profiling one chart).
    const QString only = qEnvironmentVariable("QUENDRA_BENCH_ONLY");
    for (const Case& c : cases()) {
        // The match is case-sensitive and on any part of the name: "NTChartView" also picks the
        // SingleNTChartView and NTChartView1 cases, four in all.
        if (!only.isEmpty() && !QString::fromLatin1(c.name).contains(only)) {
            ++index;
            continue;
        }
        // Built outside the timer, so construction and setting the data are not in the figures
        // unless the widget puts work off until its first paint. The widget is deleted at the end
        // of the turn, before the next one is made.
        std::unique_ptr<QWidget> chart = c.make();
        QImage image(kScreen.size(), QImage::Format_ARGB32_Premultiplied);
        QList<double> times;
        for (int run = 0; run < kRuns; ++run) {
            // Cleared before each paint and outside the timer. Without it, half-transparent edges
            // would be blended over those of the paint before and grow darker from run to run.
            image.fill(Qt::white);
            QElapsedTimer timer;
            timer.start();
            // Paints at once, with no event loop and no need for a visible window. DrawChildren
            // without DrawWindowBackground leaves out the widget's own background, so the white
            // fill shows through where the chart draws nothing.
            chart->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // Nanoseconds to milliseconds with the fraction kept: 250,000 ns becomes 0.25, where
            // elapsed() would give 0.
            times.append(timer.nsecsElapsed() / 1e6);
        }
        // Taken before the sort, which loses the order of the runs.
        const double first = times.first();
        std::sort(times.begin(), times.end());
        // The first paint stays among the sorted times, so the longest is never below the first.
        // One slow first paint hardly moves the median.
        std::printf("%-48s %10.3f %10.3f %10.3f\n", c.name, first, times.at(times.size() / 2), times.last());
        if (!folder.isEmpty()) {
            // The image holds the last of the 60 paints, so the file shows what a repaint draws,
            // not the first paint.
            image.save(QDir(folder).filePath(QStringLiteral("chart%1.png").arg(index)));
        }
        ++index;
    }
    return 0;
}
