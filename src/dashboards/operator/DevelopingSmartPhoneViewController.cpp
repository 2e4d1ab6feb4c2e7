/*
 * Shows the smartphone line's four panels, a list that opens one channel type, and a panel of
 * top-five models that slides up over the dashboard. The base class loads the four panels and
 * calls build; the stock-out records kept there feed the list that tapButton opens. JumpView
 * raises the top-five panel and starts its three round requests itself, each reply going to
 * addTop5Label. A downward drag, read by eventFilter and passed to handleSwipeFrom, slides the
 * panel out again and hides it.
 */
#include "dashboards/operator/DevelopingSmartPhoneViewController.h"

#include "dashboards/operator/DevelopingChannelScreen.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/Pause.h"
#include "platform/ScrollView.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace StatisticsDashboard;

namespace {

const QRect kGrowthFrame(0, 60, 530, 250); // points, in its panel, before the 0.9 scale
const QRect kRateFrame(0, 60, 280, 250);   // points
const QRect kPriceFrame(0, 60, 430, 250);  // points
const QString kHighlight = QStringLiteral("智能机落地出帐净增");
const QRect kTypeButtonFrame(300, 10, 140, 28); // points, in the stock-out panel
const QRect kTopButtonFrame(700, 2, 110, 28);   // points

// The top-five panel and its rounds: branch, county or district bureau, whole area.
const QSize kTopPanelSize(860, 300); // points
// Y 700 lies below the dashboard's height of 648, so the panel is out of sight here and at
// kTopPutAway. The two differ in x, so position alone tells a panel put away from one about to
// rise.
const QPoint kTopHidden(0, 700);     // points: where it rises from
const QPoint kTopShown(50, 330);     // points
const QPoint kTopPutAway(50, 700);   // points: where a swipe sends it
constexpr double kTopRiseSeconds = 0.5;
constexpr double kTopPutAwaySeconds = 1.0;
constexpr int kRoundWidth = 280;      // points
constexpr int kRoundHeight = 290;     // points
// Six rows end at 50 + 5 * 30 + 20 = 220 points and fit a round of 290; seven go into a scroll
// view 200 high with 7 * 30 + 10 = 220 points of content.
constexpr int kRowsWithoutScroll = 6; // more rounds' rows than these scroll
constexpr int kSwipeDistance = 40;    // points a drag must go to count as a swipe
const QStringList kRoundTitles{QStringLiteral("支局TOP5机型"), QStringLiteral("县/区局TOP5机型"),
                               QStringLiteral("全区TOP5机型")};

QLabel* textLabel(QWidget* parent, const QString& text, const QRect& frame, int pixels) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(frame);
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

DevelopingSmartPhoneViewController::DevelopingSmartPhoneViewController(QWidget* parent)
    : DevelopingDashboard(
          {Developing::Smartphone,
           "    ",
           {{10, 40, 550, 300}, {570, 40, 377, 300}, {10, 345, 463, 300}, {484, 345, 463, 300}},
           {QStringLiteral("出帐净增"), QStringLiteral("净增率"), QStringLiteral("渠道出库"),
            QStringLiteral("价位分布")},
           {{"smartphoneLandGrowth", "month"},
            {"smartphoneMoreOrLessRate", "month"},
            {"smartphoneOutband", "month"},
            {"smartphonePriceDistribute", "month"}},
           {50, 50, 50, 50}},
          parent) {
    typeButton = new QPushButton(QStringLiteral("  请选择"), panel(3));
    typeButton->setGeometry(kTypeButtonFrame);
    connect(typeButton, &QPushButton::clicked, this, [this] { tapButton(); });
    topButton = new QPushButton(QStringLiteral("TOP5机型"), this);
    topButton->setGeometry(kTopButtonFrame);
    connect(topButton, &QPushButton::clicked, this, &DevelopingSmartPhoneViewController::JumpView);
    buildTopFive();
}

void DevelopingSmartPhoneViewController::buildTopFive() {
    topPanel = new QWidget(this);
    topPanel->setGeometry(QRect(kTopHidden, kTopPanelSize));
    topPanel->setAutoFillBackground(true);
    auto* shadow = new QGraphicsDropShadowEffect(topPanel);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(10);
    topPanel->setGraphicsEffect(shadow);
    for (int i = 0; i < 3; ++i) {
        topRounds[i] = new QWidget(topPanel);
        // The rounds start at x 10, 295 and 580; the last ends at 860, exactly the panel's width.
        topRounds[i]->setGeometry(10 + i * (kRoundWidth + 5), 5, kRoundWidth, kRoundHeight);
    }
    // Qt passes mouse events that a child ignores up to topPanel, so a drag begun over a plain
    // label is seen by this filter too.
    topPanel->installEventFilter(this);
    // Hidden explicitly, because otherwise it would appear together with the dashboard when that
    // is shown.
    topPanel->hide();
}

DevelopingSmartphoneChildViewController* DevelopingSmartPhoneViewController::smartChild() const {
    // child is typed as the general by-channel screen, so it is narrowed here; the result is null
    // before the first pick and after the screen is destroyed.
    return qobject_cast<DevelopingSmartphoneChildViewController*>(child.data());
}

void DevelopingSmartPhoneViewController::build(int number, const QList<QJsonObject>& records) {
    switch (number) {
    case 0:
        placeColumnChart(panel(1), growth, kGrowthFrame, Developing::growthChart(records, kHighlight));
        break;
    case 1:
        placeColumnChart(panel(2), rate, kRateFrame, Developing::rateChart(records));
        break;
    case 2:
        placeTable(panel(3), table,
                   {{QLatin1StringView("chennelType"), QStringLiteral("渠道"), 0},
                    {QLatin1StringView("total"), QStringLiteral("智能机出库数"), 120},
                    {QLatin1StringView("newUser"), QStringLiteral("其中：新入网用户"), 120},
                    {QLatin1StringView("noneSmartOldUser"), QStringLiteral("其中：非智老用户"), 120},
                    {QLatin1StringView("smartOldUser"), QStringLiteral("其中：智能机老用户"), 120}},
                   1, records);
        // Kept for tapButton, which needs the names and ids. clearPanels leaves them, so the list
        // shows the last reply's types until a new one arrives.
        stockOuts = records;
        break;
    default: {
        ChartData shares = Developing::ratingStacks(records);
        shares.chartYType = QStringLiteral("0~100");
        placeStackedChart(panel(4), prices, kPriceFrame, shares);
        break;
    }
    }
}

void DevelopingSmartPhoneViewController::clearPanels() {
    clear(growth);
    clear(rate);
    clear(table);
    clear(prices);
}

Popover* DevelopingSmartPhoneViewController::tapButton() {
    return chooseChannelType(
        typeButton, stockOuts, QLatin1StringView("chennelType"), QLatin1StringView("chennelTypeId"),
        [this] { return new DevelopingSmartphoneChildViewController(this); }, child);
}

// ---- the top five

void DevelopingSmartPhoneViewController::JumpView() {
    // Each opening starts from below again, wherever the last slide left the panel.
    topPanel->move(kTopHidden);
    topPanel->show();
    topPanel->raise();
    showDialogView(topPanel, QRect(QPoint(), kTopPanelSize), kTopShown.x(), kTopShown.y(), kTopRiseSeconds);
    for (int round = 1; round <= 3; ++round) {
        const Request request = operatorRequest(QStringLiteral("top5SmartType"), user, period().dateDay)
                                    .arg(QLatin1StringView("round"), round);
        // A failed round shows its background and title only, never the rows of an earlier opening.
        loadPanel(
            topRounds[round - 1], request,
            [this, round](const QList<QJsonObject>& records) { addTop5Label(round, records); },
            [this, round] { addTop5Label(round, {}); });
    }
}

void DevelopingSmartPhoneViewController::addTop5Label(int round, const QList<QJsonObject>& records) {
    QWidget* shownIn = topRounds[round - 1];
    // The whole content of a round is replaced at once, so rows never pile up over repeated
    // openings; on the first one the pointer is null and delete does nothing.
    delete topContents[round - 1].data();
    auto* content = new QWidget(shownIn);
    content->setGeometry(0, 0, kRoundWidth, kRoundHeight);
    auto* background = new QLabel(content);
    background->setGeometry(0, 0, 200, 280);
    background->setScaledContents(true);
    ImageResource::setImage(background, QStringLiteral("02-2left.png"));
    textLabel(content, kRoundTitles.at(round - 1), QRect(20, 20, 200, 21), 16);
    QWidget* rows = content;
    int top = 50;
    if (records.size() > kRowsWithoutScroll) {
        auto* scroll = new ScrollView(content);
        scroll->setGeometry(0, 50, kRoundWidth, kRoundHeight - 90);
        scroll->setContentSize(QSizeF(kRoundWidth, 30.0 * records.size() + 10));
        rows = new QWidget;
        scroll->addContentSubview(rows, QRectF(0, 0, kRoundWidth, 30.0 * records.size() + 10));
        // Rows now count from the top of the scrolled content, which already sits 50 points down.
        top = 0;
    }
    for (int i = 0; i < records.size(); ++i) {
        // Both values go in by one arg call, so a percent sign and digit inside the order text is
        // not taken for a place marker.
        const QString text = QStringLiteral("%1、%2").arg(label(records.at(i), QLatin1StringView("order")),
                                                          label(records.at(i), QLatin1StringView("item")));
        textLabel(rows, text, QRect(20, top + 30 * i, 260, 20), 15);
    }
    // A widget added to a parent already on show stays hidden until shown itself.
    content->show();
    topContents[round - 1] = content;
}

void DevelopingSmartPhoneViewController::handleSwipeFrom(Swipe direction) {
    if (direction != Swipe::Down) {
        return;
    }
    showDialogView(topPanel, QRect(QPoint(), kTopPanelSize), kTopPutAway.x(), kTopPutAway.y(),
                   kTopPutAwaySeconds);
    // Hiding waits as long as the slide lasts, or the panel would vanish before it had moved away.
    // If JumpView runs meanwhile, it moves the panel off (50, 700), and the check below leaves it
    // on show.
    Pause::later(topPanel, kTopPutAwaySeconds, [this] {
        if (topPanel->pos() == kTopPutAway) { // not risen again meanwhile
            topPanel->hide();
        }
    });
}

bool DevelopingSmartPhoneViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == topPanel && event->type() == QEvent::MouseButtonPress) {
        swipeStart = static_cast<QMouseEvent*>(event)->position().toPoint();
    } else if (watched == topPanel && event->type() == QEvent::MouseButtonRelease) {
        const QPoint moved = static_cast<QMouseEvent*>(event)->position().toPoint() - swipeStart;
        // The longer axis decides: (10, 45) is a swipe down, (30, -30) is too short to count, and
        // (40, 40) is a tie that goes to the vertical.
        if (qMax(qAbs(moved.x()), qAbs(moved.y())) >= kSwipeDistance) {
            handleSwipeFrom(qAbs(moved.y()) >= qAbs(moved.x())
                                ? (moved.y() > 0 ? Swipe::Down : Swipe::Up)
                                : (moved.x() > 0 ? Swipe::Right : Swipe::Left));
        }
    }
    return DevelopingDashboard::eventFilter(watched, event);
}
