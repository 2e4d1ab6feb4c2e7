/*
 * Draws a product's monthly figures as a grid of panels, four for the first two products and six
 * for the third. rowFor is the central table: for a panel and product it gives the request type,
 * title, legend and kind of content, and both the request in dataOnLoad and the drawing in
 * reloadView follow it. The first show reads the user, lays out the panels, fetches the month and
 * then loads each panel separately. Picking a product rebuilds the panels, while picking a month
 * only empties them; both end in loadAll, which needs the panels in place.
 */
#include "dashboards/operator/SecreataryUserNumViewController.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "platform/ImageResource.h"
#include "platform/Popover.h"
#include "platform/ViewDidLoad.h"
#include "widgets/charts/ChartMath.h"

#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <algorithm>

using namespace StatisticsDashboard;

namespace {

const QSize kScreen(957, 648);                 // points
const QRect kTypeButtonFrame(55, 0, 125, 31);  // points
const QRect kDateButtonFrame(200, 0, 125, 31); // points
// Both grids run left to right and then down, and the index is the panel number used by rowFor, so
// moving an entry moves that panel's content on screen.
const QRect kFour[] = {{47, 33, 420, 280}, {503, 33, 420, 280}, {47, 321, 420, 280}, {503, 321, 420, 280}};
const QRect kSix[] = {{40, 33, 280, 280},  {338, 33, 280, 280},  {636, 33, 280, 280},
                      {40, 321, 280, 280}, {338, 321, 280, 280}, {636, 321, 280, 280}};
const QRect kSegmentFrame(120, 8, 160, 47); // points, before the 0.5 scale
const QSize kProductListSize(150, 170);     // points
constexpr int kProductRowHeight = 32;       // points
constexpr int kYearReach = 365;             // days back the month picker offers
constexpr int kLegendRise = 5;              // points the legend's icon stands above its backing
// The position plus one is the product code: row 0 is "1" and row 2 is "3". Reordering the names
// would detach them from the cases in rowFor.
const QStringList kProducts{QStringLiteral("Corvex"), QStringLiteral("宽带"), QStringLiteral("智能机")};

// Selects the branch in reloadView. Structure compares two groups over two positions, Bands takes
// its x labels from the records, and ThreeLevel draws one group of branch, county and area.
enum class Content { Table, Pie, Structure, Bands, ThreeLevel };

// What one panel shows for one product.
struct PanelRow {
    // Points at a string literal, which lives as long as the program, so copies of the row can
    // share it.
    const char* type = "";
    QString title;
    int titleWidth = 200;
    QStringList legend; // empty: the unit label
    Content content = Content::ThreeLevel;
    // Width of the column chart in points; tables and pies leave it at 0 and do not read it.
    int chartWidth = 420;
    bool twoDecimals = true;
    // Fixes the chart's y axis type to "0~100"; without it the chart's default type stays.
    bool percentScale = false;
    QList<QPair<QString, QString>> slices; // title, key
    int pieSize = 0;
    QPoint pieOrigin;
};

PanelRow chartRow(const char* type, const QString& title, int titleWidth, const QStringList& legend,
                  Content content, int chartWidth, bool twoDecimals, bool percentScale) {
    PanelRow row;
    row.type = type;
    row.title = title;
    row.titleWidth = titleWidth;
    row.legend = legend;
    row.content = content;
    row.chartWidth = chartWidth;
    row.twoDecimals = twoDecimals;
    row.percentScale = percentScale;
    return row;
}

PanelRow pieRow(const char* type, const QString& title, const QList<QPair<QString, QString>>& slices,
                int size, const QPoint& origin) {
    // The empty legend makes reloadView show the unit label, which suits slices that are plain
    // counts.
    PanelRow row = chartRow(type, title, 200, {}, Content::Pie, 0, false, false);
    row.slices = slices;
    row.pieSize = size;
    row.pieOrigin = origin;
    return row;
}

PanelRow rowFor(int panel, const QString& product) {
    // Codes 1 and 2 are tested by name and everything else falls through to the smartphone rows,
    // including text that is not a number, which toInt turns into 0.
    const int p = product.toInt();
    switch (panel) {
    case 0:
        if (p == 1) {
            return chartRow("mobileReachRate", QStringLiteral("Corvex用户到达数"), 200, {}, Content::Table, 0,
                            false, false);
        }
        if (p == 2) {
            // The pie's square is larger than the panel is high: 400 points starting at y = -40 in
            // a 280-point panel. Qt clips a child to its parent, so the overhang is cut off and
            // the pie's middle lies at y = 160.
            return pieRow("bandReachRate", QStringLiteral("宽带用户到达数"),
                          {{QStringLiteral("政企"), QStringLiteral("enterpriceReachNum")},
                           {QStringLiteral("公众"), QStringLiteral("publicReachNum")}},
                          400, QPoint(0, -40));
        }
        // Here 330 points start at (-30, -10) in a 280-point square panel, which puts the middle
        // at (135, 155).
        return pieRow("smartphoneReachRate", QStringLiteral("终端分布"),
                      {{QStringLiteral("智能机"), QStringLiteral("smartphoneReachNum")},
                       {QStringLiteral("3G机"), QStringLiteral("threeGReachNum")},
                       {QStringLiteral("2G机"), QStringLiteral("twoGReachNum")}},
                      330, QPoint(-30, -10));
    case 1:
        if (p == 1) {
            return chartRow("mobileUserStruct", QStringLiteral("Corvex全量用户结构"), 200,
                            {QStringLiteral("单产品（个）"), QStringLiteral("融合（个）")},
                            Content::Structure, 420, false, false);
        }
        if (p == 2) {
            return chartRow(
                "houseBandPerUserWidthRate", QStringLiteral("平均带宽比较"), 200,
                {QStringLiteral("支局（M）"), QStringLiteral("县（M）"), QStringLiteral("全区（M）")},
                Content::Bands, 420, true, false);
        }
        return chartRow("smartphonePermeateRate", QStringLiteral("智能机渗透率"), 200,
                        {QStringLiteral("渗透率（%）")}, Content::ThreeLevel, 280, true, true);
    case 2:
        if (p == 1) {
            return chartRow("mobileInAccountRate", QStringLiteral("Corvex出账率"), 100,
                            {QStringLiteral("出账率（%）")}, Content::ThreeLevel, 420, true, false);
        }
        if (p == 2) {
            return chartRow("houseBandPermeateRate", QStringLiteral("住宅宽带渗透率"), 200,
                            {QStringLiteral("渗透率（%）")}, Content::ThreeLevel, 420, true, true);
        }
        return chartRow("perUserTraffic", QStringLiteral("户均流量"), 200, {QStringLiteral("流量（M）")},
                        Content::ThreeLevel, 280, false, false);
    case 3:
        if (p == 1) {
            return chartRow("mobileShare", QStringLiteral("Corvex份额"), 100, {QStringLiteral("份额（%）")},
                            Content::ThreeLevel, 420, true, true);
        }
        if (p == 2) {
            // The only pie in panel 3. dataOnLoad recognises the panel with the period control by
            // exactly that pair, so another pie placed here would get the control as well.
            return pieRow("subStationShiftInOut", QStringLiteral("支局移入移出"),
                          {{QStringLiteral("移入"), QStringLiteral("shiftIn")},
                           {QStringLiteral("移出"), QStringLiteral("shiftOut")}},
                          400, QPoint(0, -40));
        }
        return chartRow("lessThan1MUserRate", QStringLiteral("小于1M的用户占比"), 200,
                        {QStringLiteral("占比（%）")}, Content::ThreeLevel, 280, true, true);
    // Panels 4 and 5 exist only in the six-panel layout, so these cases need no product test.
    case 4:
        return chartRow("moreThan200MUserRate", QStringLiteral("大于200M用户占比"), 200,
                        {QStringLiteral("占比（%）")}, Content::ThreeLevel, 280, true, true);
    default:
        return chartRow("newUserNextMonth20MRate", QStringLiteral("次月20M的用户占比"), 200,
                        {QStringLiteral("占比（%）")}, Content::ThreeLevel, 280, true, true);
    }
}

QLabel* picture(QWidget* parent, const QString& name, const QRect& frame) {
    auto* view = new QLabel(parent);
    view->setGeometry(frame);
    view->setScaledContents(true);
    ImageResource::setImage(view, name);
    return view;
}

} // namespace

SecreataryUserNumViewController::SecreataryUserNumViewController(QWidget* parent) : QWidget(parent) {
    resize(kScreen);
    setAutoFillBackground(true);
    buildButtons();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void SecreataryUserNumViewController::buildButtons() {
    const QString style = QStringLiteral(
        "text-align: left; padding-left: 10px; color: rgb(64,100,151); font: bold 13px 'Helvetica';");
    typeBtn = new QPushButton(kProducts.first(), this);
    typeBtn->setGeometry(kTypeButtonFrame);
    ImageResource::setButtonBackgroundImage(typeBtn, QStringLiteral("02pulldown.png"));
    // Added to the existing sheet, so that rules already there for the button, such as its
    // background, are not lost.
    typeBtn->setStyleSheet(typeBtn->styleSheet() + QStringLiteral(" QPushButton { %1 }").arg(style));
    connect(typeBtn, &QPushButton::clicked, this, [this] { showPop(); });
    dateBtn = new QPushButton(this);
    dateBtn->setGeometry(kDateButtonFrame);
    ImageResource::setButtonBackgroundImage(dateBtn, QStringLiteral("02-1search.png"));
    dateBtn->setStyleSheet(dateBtn->styleSheet() + QStringLiteral(" QPushButton { %1 }").arg(style));
    connect(dateBtn, &QPushButton::clicked, this, [this] { datepickershow(); });
}

void SecreataryUserNumViewController::viewDidLoad() {
    // The user and the panels come first because the loads started in the month callback use both.
    user.userInfo(User::storedReply());
    layoutPanels();
    loadStatMonth(this, [this](const QString& month) {
        statMonth = month;
        dateBtn->setText(monthTitle(month));
        loadAll();
    });
}

int SecreataryUserNumViewController::panelCount() const {
    return product == QLatin1String("3") ? 6 : 4;
}

void SecreataryUserNumViewController::layoutPanels() {
    // Goes over the whole array and not just panelCount(), since the product has already changed
    // by now: going from six panels to four must also remove the last two. Deleting a panel
    // deletes the charts, pies and labels inside it, and the QPointers to them become null.
    for (QPointer<QWidget>& panel : panels) {
        delete panel.data();
        panel = nullptr;
    }
    const bool six = panelCount() == 6;
    for (int i = 0; i < panelCount(); ++i) {
        const QRect frame = six ? kSix[i] : kFour[i];
        auto* panel = new QWidget(this);
        panel->setGeometry(frame);
        // Created first so that the title, legend and chart added later are stacked above the
        // background.
        picture(panel, QStringLiteral("02-2left.png"), QRect(0, 0, frame.width(), frame.height()));
        // A child added to a parent that is already visible stays hidden until shown, as happens
        // when the product is changed.
        panel->show();
        panels[i] = panel;
    }
}

void SecreataryUserNumViewController::loadAll() {
    for (int i = 0; i < panelCount(); ++i) {
        // The period matters only where panel 3 is a pie; dataOnLoad ignores it for the other
        // products.
        dataOnLoad(i, i == 3 ? QStringLiteral("total") : QString());
    }
}

void SecreataryUserNumViewController::dataOnLoad(int panel, const QString& period) {
    // Copied so that the reply is drawn with the same row that shaped the request, even if product
    // has changed in between.
    const QString shown = product;
    const PanelRow row = rowFor(panel, shown);
    Request request = operatorRequest(QString::fromLatin1(row.type), user, statMonth);
    if (row.content == Content::Pie && panel == 3) {
        request.arg(QLatin1StringView("period"), period.isEmpty() ? QStringLiteral("total") : period);
        // A new control is made with each request, still hidden, with 上月 selected for "month" and
        // 累计 otherwise. It appears once the reply or the failure arrives.
        makeSegment(period == QLatin1String("month") ? 1 : 0);
    }
    // A failed load builds nothing, but the 累计/上月 control comes back over its panel so
    // that the other period can still be asked for.
    loadPanel(
        panels[panel], request,
        [this, panel, shown](const QList<QJsonObject>& records) { reloadView(panel, records, shown); },
        [this, panel, row] {
            if (row.content == Content::Pie && panel == 3) {
                placeSegment(panels[panel]);
            }
        });
}

// ---- builders

QString SecreataryUserNumViewController::decodedLabel(const QString& raw) {
    // Labels can arrive percent-encoded: "%E6%94%AF" becomes 支, while text without a percent sign
    // passes through unchanged.
    const QByteArray bytes = QByteArray::fromPercentEncoding(raw.toUtf8());
    // With Stateless, a character cut off at the end counts as an error instead of being kept for
    // a later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on this conversion to QString, so hasError means something only after it.
    // Bytes that are not UTF-8, such as "%FF", return the raw text.
    const QString text = utf8(bytes);
    return utf8.hasError() ? raw : text;
}

QVariantList SecreataryUserNumViewController::pieSlices(const QList<QJsonObject>& records,
                                                        const QList<QPair<QString, QString>>& slices) {
    QList<int> counts;
    qint64 sum = 0; // two counts near the largest int would overflow an int sum
    for (const auto& slice : slices) {
        // Only the first record is read, and with no records every count is 0.
        const int count = records.isEmpty() ? 0
                                            : ChartMath::intValue(QVariant::fromValue(records.first().value(
                                                  QLatin1StringView(slice.second.toLatin1()))));
        counts.append(count);
        sum += count;
    }
    QVariantList triples;
    for (int i = 0; i < slices.size(); ++i) {
        // Each triple is count, title and share. When all counts are 0 the shares become 1, which
        // gives equal slices that still carry the count 0; with 30 and 70 the shares are 30 and
        // 70.
        triples.append(QVariant(QVariantList{counts.at(i), slices.at(i).first, sum == 0 ? 1 : counts.at(i)}));
    }
    return triples;
}

void SecreataryUserNumViewController::reloadView(int panel, const QList<QJsonObject>& records,
                                                 const QString& shownProduct) {
    QWidget* view = panels[panel];
    const PanelRow row = rowFor(panel, shownProduct);
    // Title and legend replace their predecessors, so loading the same panel again, as a change of
    // period does, leaves one of each.
    addTitle(view, row.title, row.titleWidth);
    if (row.legend.isEmpty()) {
        addUnit(view);
    } else {
        addLegend(view, row.legend);
    }
    if (row.content == Content::Table) {
        const QList<TableColumn> columns{
            {QLatin1StringView("item"), QStringLiteral("项目"), 40},
            {QLatin1StringView("userNumOnline"), QStringLiteral("在网用户数（个）"), 120},
            {QLatin1StringView("userNumAccount"), QStringLiteral("出账用户数（个）"), 120}};
        placeTable(view, table, columns, 1, records);
        return;
    }
    if (row.content == Content::Pie) {
        // Pies occur only in panels 0 and 3, which take slots 0 and 1. Selectbutton relies on slot
        // 1 being the panel with the period control.
        QPointer<PieChartViewController>& slot = pies[panel == 0 ? 0 : 1];
        delete slot.data();
        auto* pieView = new PieChartViewController(view);
        pieView->setGeometry(QRect(row.pieOrigin, QSize(row.pieSize, row.pieSize)));
        pieView->initwithheightWidthArray(row.pieSize, row.pieSize, pieSlices(records, row.slices));
        pieView->setAutoFillBackground(false);
        pieView->show();
        slot = pieView;
        // Placed after the pie, so that raising the control puts it on top of the drawing.
        if (panel == 3) {
            placeSegment(view);
        }
        return;
    }
    ChartData figures;
    if (row.content == Content::Structure) {
        // Group 0 is the single product and group 1 the merged one, in the order of the legend.
        // Within a group the on-net value comes before the in-account value, to match the two x
        // labels below.
        figures.groupData = ChartGroups(2);
        for (const QJsonObject& record : records) {
            figures.groupData[0] << chartValue(record, QLatin1StringView("singleProductOnNet"))
                                 << chartValue(record, QLatin1StringView("singleProductInAccount"));
            figures.groupData[1] << chartValue(record, QLatin1StringView("mergerProductOnNet"))
                                 << chartValue(record, QLatin1StringView("mergerProductInAccount"));
        }
        figures.xAxisLabel = {QStringLiteral("在网"), QStringLiteral("出账")};
        figures.isNeedShowData = true;
    } else if (row.content == Content::Bands) {
        // The three keys follow the order of the legend's names: branch, county, area. userType
        // supplies the x labels, which are then decoded.
        figures = columnData(
            records,
            {QLatin1StringView("subStation"), QLatin1StringView("county"), QLatin1StringView("allarea")},
            QLatin1StringView("userType"));
        for (QString& text : figures.xAxisLabel) {
            text = decodedLabel(text);
        }
        figures.addDistance = {QStringLiteral("150"), QStringLiteral("25")};
    } else {
        // One group with three values per record, pushed in the order of the x labels: branch,
        // county, area.
        figures.groupData = ChartGroups(1);
        for (const QJsonObject& record : records) {
            figures.groupData[0] << chartValue(record, QLatin1StringView("subStation"))
                                 << chartValue(record, QLatin1StringView("county"))
                                 << chartValue(record, QLatin1StringView("allarea"));
        }
        figures.xAxisLabel = {QStringLiteral("支局"), QStringLiteral("县区局"), QStringLiteral("全区")};
        figures.isNeedShowData = true;
    }
    figures.isNeedShowFloatData = row.twoDecimals;
    if (row.percentScale) {
        figures.chartYType = QStringLiteral("0~100");
    }
    // Panel 0 is a table or a pie for every product, so charts starts at panel 1: panels 1 to 5
    // use slots 0 to 4.
    placeColumnChart(view, charts[panel - 1], QRect(0, 60, row.chartWidth, 220), figures);
}

void SecreataryUserNumViewController::addTitle(QWidget* panel, const QString& title, int width) {
    // Only direct children are searched, so a label named "title" deeper inside the panel is left
    // alone. Deleting the null result of a first call does nothing.
    delete panel->findChild<QLabel*>(QStringLiteral("title"), Qt::FindDirectChildrenOnly);
    auto* label = new QLabel(title, panel);
    label->setObjectName(QStringLiteral("title"));
    label->setStyleSheet(QStringLiteral("font-size: 17px; color: rgb(64,64,64); background: transparent;"));
    // At least its layout width, and as wide as its text: a title never loses its last characters.
    label->setGeometry(20, 20, std::max(width, label->sizeHint().width()), 21);
    label->show();
}

void SecreataryUserNumViewController::addLegend(QWidget* panel, const QStringList& names) {
    // addUnit uses the same object name, so a legend and a unit label replace each other and never
    // stand together.
    delete panel->findChild<QWidget*>(QStringLiteral("legend"), Qt::FindDirectChildrenOnly);
    // Each name takes 90 points. Three names in a 420-point panel give a strip from x = 130 to
    // 410, with the icon at 260 to 280 inside it.
    const int n = int(names.size());
    auto* strip = new QWidget(panel);
    strip->setObjectName(QStringLiteral("legend"));
    // The strip's pictures reach 15 points past its layout width and 5 above its top: the container
    // is made that much larger (its content moved down by 5), so the backing and the icon are whole.
    strip->setGeometry(panel->width() - 90 * n - 20, 15 - kLegendRise, 90 * n + 10, 30 + kLegendRise);
    picture(strip, QStringLiteral("right01.png"), QRect(0, kLegendRise, 90 * n, 30));
    picture(strip, QStringLiteral("tubiao.png"), QRect(90 * n - 10, 0, 20, 20));
    const QString swatches[] = {QStringLiteral("1-1-1.png"), QStringLiteral("3-1.png"),
                                QStringLiteral("2-1.png")};
    // Stops at three because there are only three swatches; further names would widen the strip
    // but get no entry.
    for (int i = 0; i < n && i < 3; ++i) {
        picture(strip, swatches[i], QRect(10 + 90 * i, 10 + kLegendRise, 10, 10));
        auto* name = new QLabel(names.at(i), strip);
        name->setGeometry(25 + 90 * i, 5 + kLegendRise, 75, 20);
        name->setStyleSheet(QStringLiteral("font-size: 12px; background: transparent;"));
    }
    strip->show();
}

void SecreataryUserNumViewController::addUnit(QWidget* panel) {
    delete panel->findChild<QWidget*>(QStringLiteral("legend"), Qt::FindDirectChildrenOnly);
    auto* unit = new QLabel(QStringLiteral("单位：个"), panel);
    unit->setObjectName(QStringLiteral("legend"));
    unit->setGeometry(panel->width() - 80, 10, 75, 20);
    unit->setStyleSheet(QStringLiteral("font-size: 14px; color: rgb(64,64,64); background: transparent;"));
    unit->show();
}

// ---- controls

void SecreataryUserNumViewController::makeSegment(int index) {
    // Deleting through the QPointer also covers a control that has already gone with its panel.
    delete periodControl.data();
    periodControl = new DashboardSegment({QStringLiteral("累计"), QStringLiteral("上月")},
                                         scaledAboutCentre(kSegmentFrame, 0.5), this);
    periodControl->hide();
    periodControl->setSelectedSegmentIndex(index);
    // Connected after the index is set, so that setting it cannot reach Selectbutton and start
    // another load.
    connect(periodControl, &DashboardSegment::valueChanged, this,
            &SecreataryUserNumViewController::Selectbutton);
}

void SecreataryUserNumViewController::placeSegment(QWidget* panel) {
    if (periodControl) {
        // setParent hides a widget, hence the show() that follows. From here on the control is
        // deleted together with the panel.
        periodControl->setParent(panel);
        periodControl->show();
        periodControl->raise();
    }
}

void SecreataryUserNumViewController::Selectbutton(int index) {
    // Only the two segments count; any other index leaves the pie and the load untouched.
    if (index != 0 && index != 1) {
        return;
    }
    // The old pie goes at once, so one period's figures do not stand under the other period's
    // selection while the reply is awaited.
    delete pies[1].data();
    dataOnLoad(3, index == 0 ? QStringLiteral("total") : QStringLiteral("month"));
}

Popover* SecreataryUserNumViewController::showPop() {
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int row = 0; row < kProducts.size(); ++row) {
        auto* item = new QPushButton(kProducts.at(row), list);
        item->setFixedHeight(kProductRowHeight);
        item->setFlat(true);
        item->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px; font-size: 12px;"));
        // row is captured by value because the loop variable is gone by the time of a click.
        connect(item, &QPushButton::clicked, this, [this, row] { pickProduct(row); });
        rows->addWidget(item);
    }
    // Three rows of 32 points fill 96 of the 170-point height; the stretch takes the rest and
    // keeps them at the top.
    rows->addStretch();
    popover = new Popover(list);
    popover->setContentSize(kProductListSize);
    popover->presentFromWidget(typeBtn, Popover::ArrowOnTop);
    return popover;
}

void SecreataryUserNumViewController::pickProduct(int row) {
    // Closed before the range check, so the list goes away even when the row is refused. The test
    // covers calls made while no list is open.
    if (popover) {
        popover->dismiss();
    }
    if (row < 0 || row >= kProducts.size()) {
        return;
    }
    typeBtn->setText(kProducts.at(row));
    // Must be set before layoutPanels, whose panelCount() reads it: row 2 becomes "3" and gives
    // six panels.
    product = QString::number(row + 1);
    layoutPanels();
    loadAll();
}

CalendarPopup* SecreataryUserNumViewController::datepickershow() {
    const QDate today = QDate::currentDate();
    const OperatorPeriod shown{QStringLiteral("2"), statMonth, QString()};
    // The range runs from 365 days ago to today, so future months are not offered.
    return openDatePicker(dateBtn, shown.pickerDate(today), {today.addDays(-kYearReach), today},
                          [this](const QDate& picked) { btnToOk(picked); });
}

void SecreataryUserNumViewController::btnToOk(const QDate& picked) {
    dateBtn->setText(QStringLiteral("  ") + picked.toString(QStringLiteral("yyyy年MM月")));
    // The day of the pick is dropped: 17 May 2024 is sent as "202405".
    statMonth = picked.toString(QStringLiteral("yyyyMM"));
    // Only the contents are removed. The panels stay, and with them the old titles and legends
    // until each reply replaces them.
    for (QPointer<PieChartViewController>& pieView : pies) {
        delete pieView.data();
    }
    for (QPointer<NTChartView>& chartView : charts) {
        clear(chartView);
    }
    clear(table);
    // Panel 3 is asked for the total again, so a new month starts on 累计 even if 上月 was selected
    // before.
    loadAll();
}
