// Paint time of the drawn area map's two drawn levels and the cost of one tap's hit test.
// The province: all 13 cities filled, bordered and labelled, into an image of the view's 414 x 396
// points. The county view: the city with the most counties, its whole 900 x 1080 points (the panel
// shows a part of it). For each, the drawing of the rows (what the first paint after new rows
// does, into the view's kept picture) and a paint of the view (what every later paint does);
// median and longest of many after one unmeasured one. The hit test of a tap is the median over
// every name of the view, many rounds. With a folder as argument, both pictures are also written
// there as PNG files.

#include "BenchSetup.h"

#include "managerhome/drawmap/DrawCity.h"
#include "managerhome/drawmap/DrawMapGeometry.h"
#include "managerhome/drawmap/DrawProvince.h"
#include "managerhome/drawmap/OutlineTables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPaints = 200;
constexpr int kHitRounds = 2000;
const char* const kColours[] = {"5", "-5", "3", "0", "-2", "8", "-7"};

QJsonObject row(const OutlineTables::Region& region, int i) {
    return {{QStringLiteral("mapArrayName"), QLatin1String(region.identifier)},
            {QStringLiteral("isC"), QStringLiteral("1")},
            {QStringLiteral("areaId"), QString::number(i)},
            {QStringLiteral("color"), QLatin1String(kColours[i % 7])}};
}

struct Figures {
    double median;
    double longest;
};

Figures summary(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// The drawing of the rows, or with `viewPaint` a paint event of the view.
Figures paints(OutlineMapView& view, bool viewPaint) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (int i = 0; i <= kPaints; ++i) {
        image.fill(Qt::transparent);
        QElapsedTimer timer;
        timer.start();
        if (viewPaint) {
            view.QWidget::render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        } else {
            QPainter painter(&image);
            view.render(painter);
        }
        if (i > 0) { // the first paint loads the font
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    return summary(ms);
}

Figures hitTests(const OutlineMapView& view) {
    std::vector<double> ms;
    for (int round = 0; round < kHitRounds; ++round) {
        for (const OutlineMapView::DrawnRow& drawn : view.drawnRows()) {
            QElapsedTimer timer;
            timer.start();
            // The middle of the name, where a user taps a region.
            const QPointF at =
                QPointF(drawn.label) + QPointF(drawn.name.size() * view.style().fontSize / 2.0, 50);
            const QList<int> hits = DrawMapGeometry::hitList(view.pathArray, at);
            ms.push_back(timer.nsecsElapsed() / 1e6);
            if (hits.isEmpty()) {
                std::fprintf(stderr, "a name outside its outline\n");
            }
        }
    }
    return summary(ms);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    QApplication app(argc, argv);
    nameBenchApplication();

    DrawProvince province;
    QJsonArray cityRows;
    for (size_t i = 0; i < OutlineTables::cities().size(); ++i) {
        cityRows.append(row(OutlineTables::cities()[i], int(i)));
    }
    province.setPath(cityRows);

    // The city with the most counties.
    const auto counts = OutlineTables::countiesPerCity();
    const auto most = std::max_element(counts.begin(), counts.end());
    int first = 0;
    for (auto it = counts.begin(); it != most; ++it) {
        first += *it;
    }
    DrawCity county;
    QJsonArray countyRows;
    for (int k = first; k < first + *most; ++k) {
        countyRows.append(row(OutlineTables::counties()[k], k));
    }
    county.setPath(countyRows);

    if (argc > 1) {
        for (const auto& [view, name] :
             {std::pair<const OutlineMapView*, const char*>{&province, "province.png"},
              {&county, "county.png"}}) {
            QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(40, 60, 90));
            QPainter painter(&image);
            view->render(painter);
            image.save(QDir(QString::fromLocal8Bit(argv[1])).filePath(QLatin1String(name)));
        }
    }
    std::vector<double> settingRows;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer timer;
        timer.start();
        province.setPath(cityRows);
        settingRows.push_back(timer.nsecsElapsed() / 1e6);
    }
    const Figures rowsSet = summary(settingRows);
    const Figures provinceDrawing = paints(province, false);
    const Figures countyDrawing = paints(county, false);
    const Figures provincePaint = paints(province, true);
    const Figures countyPaint = paints(county, true);
    const Figures provinceHit = hitTests(province);
    const Figures countyHit = hitTests(county);
    std::printf("province rows set (outlines, borders, labels): median %.3f ms, longest %.3f ms\n",
                rowsSet.median, rowsSet.longest);
    std::printf("province drawing (13 cities, %dx%d): median %.3f ms, longest %.3f ms\n", province.width(),
                province.height(), provinceDrawing.median, provinceDrawing.longest);
    std::printf("county drawing (%d counties, %dx%d): median %.3f ms, longest %.3f ms\n", *most,
                county.width(), county.height(), countyDrawing.median, countyDrawing.longest);
    std::printf("province paint of the view: median %.3f ms, longest %.3f ms\n", provincePaint.median,
                provincePaint.longest);
    std::printf("county paint of the view: median %.3f ms, longest %.3f ms\n", countyPaint.median,
                countyPaint.longest);
    std::printf(
        "hit test of one tap: province median %.4f ms (longest %.4f), county median %.4f ms (longest %.4f)\n",
        provinceHit.median, provinceHit.longest, countyHit.median, countyHit.longest);
    return 0;
}
