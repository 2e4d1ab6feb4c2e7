/*
 * Shows four top-fifteen arrears tables side by side on one wide strip, of which a clipping window
 * shows a single page. On first show the day is settled and the stored user read, then one request
 * per page goes out and its reply becomes that page's table. The arrows change pageNumber and
 * slide the strip, whose position in turn drives the dots. pageNumber counts from 1, while the
 * page arrays, pageSpecs and indicatorPage count from 0.
 */
#include "dashboards/operator/SecretaryArrearsViewController.h"

#include "dashboards/operator/StatisticsDashboard.h"
#include "platform/ImageResource.h"
#include "platform/Pause.h"
#include "platform/ViewDidLoad.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTransform>

using namespace StatisticsDashboard;

namespace {

const QSize kScreen(957, 648);                  // points: the home page's bar stays above it
const QRect kScrollFrame(60, 60, 834, 460);     // points
// Equals the width of kScrollFrame, so a stop at a multiple of it shows exactly one page and no
// sliver of its neighbour.
constexpr int kPageWidth = 834;                 // points
const QSize kPageSize(834, 420);                // points
constexpr int kPageTop = 40;                    // points
const QRect kIndicatorFrame(418, 580, 118, 36); // points
const QRect kLeftArrowFrame(0, 260, 60, 60);    // points
const QRect kRightArrowFrame(896, 260, 60, 60); // points
const QRect kDateButtonFrame(60, 14, 260, 30);  // points
const TableFrame kTableFrame{{15, 10}, 809, 400};
constexpr double kScrollSeconds = 0.3;
constexpr int kPickerReach = 4380; // days back the picker offers

struct PageSpec {
    const char* type;
    const char* title;
    int leftCount;
    QList<TableColumn> columns;
};

// Built on first use and shared afterwards. The position in the list is the page index used for
// requests, pages and tables, so reordering the entries reorders the strip. The page loops and
// arrow limits count to 4 on their own, so a fifth entry would not appear by itself.
const QList<PageSpec>& pageSpecs() {
    static const QList<PageSpec> specs{
        {"gridDeptTop15ByMoney",
         "网格欠费金额前十五",
         2,
         {{QLatin1StringView("gridId"), QStringLiteral("网格ID"), 120},
          {QLatin1StringView("gridName"), QStringLiteral("网格"), 120},
          {QLatin1StringView("gridDept"), QStringLiteral("网格欠费（元）"), 120},
          {QLatin1StringView("firstDeptPeriod"), QStringLiteral("最早欠费账期（年/月）"), 120}}},
        {"gridDeptTop15ByRate",
         "网格欠费率前十五",
         2,
         {{QLatin1StringView("gridId"), QStringLiteral("网格ID"), 60},
          {QLatin1StringView("gridName"), QStringLiteral("网格"), 120},
          {QLatin1StringView("gridDept"), QStringLiteral("网格欠费（元）"), 120},
          {QLatin1StringView("gridUserNum"), QStringLiteral("用户数（个）"), 120},
          {QLatin1StringView("gridIncome"), QStringLiteral("收入（元）"), 120},
          {QLatin1StringView("gridDeptRate"), QStringLiteral("欠费率（%）"), 120},
          {QLatin1StringView("gridPerDeptRate"), QStringLiteral("上月欠费率（%）"), 120}}},
        {"contractDeptTop15ByMoney",
         "合同欠费金额前十五",
         2,
         {{QLatin1StringView("contractNum"), QStringLiteral("合同号"), 60},
          {QLatin1StringView("userName"), QStringLiteral("合同名称"), 160},
          {QLatin1StringView("deptSum"), QStringLiteral("欠费金额（元）"), 120},
          {QLatin1StringView("firstDeptPeriod"), QStringLiteral("最早欠费账期（年/月）"), 120}}},
        {"contractDeptTop15ByRate",
         "合同欠费率前十五",
         2,
         {{QLatin1StringView("contractNum"), QStringLiteral("合同号"), 60},
          {QLatin1StringView("userName"), QStringLiteral("合同名称"), 160},
          {QLatin1StringView("deptSum"), QStringLiteral("欠费金额（元）"), 160},
          {QLatin1StringView("ACCT_INCOME"), QStringLiteral("同合同号收入（元）"), 160},
          {QLatin1StringView("ACCT_USERNUM"), QStringLiteral("用户数（个）"), 160},
          {QLatin1StringView("ACCT_PERDEPT"), QStringLiteral("同合同号户均欠费（元）"), 160},
          {QLatin1StringView("ACCT_DEPTRATE"), QStringLiteral("同合同号欠费率（%）"), 160}}},
    };
    return specs;
}

// Takes a page index from 0: 1 gives ○●○○. An index outside 0 to 3 would fill no dot.
QString indicatorText(int current) {
    QString dots;
    for (int i = 0; i < 4; ++i) {
        dots += i == current ? QStringLiteral("●") : QStringLiteral("○");
    }
    return dots;
}

} // namespace

SecretaryArrearsViewController::SecretaryArrearsViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // Loading waits for the first show, which leaves the opener time to call setIssend and
    // setSendDate after construction.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void SecretaryArrearsViewController::buildLayout() {
    resize(kScreen);
    setAutoFillBackground(true);

    pageControl = new QLabel(indicatorText(0), this);
    pageControl->setGeometry(kIndicatorFrame);
    pageControl->setAlignment(Qt::AlignCenter);
    pageControl->setStyleSheet(QStringLiteral("color: rgb(31,120,200); font-size: 14px;"));

    // The strip moves only by the arrows; the scroller clips it to one page.
    scroll = new QWidget(this);
    scroll->setGeometry(kScrollFrame);
    strip = new QWidget(scroll);
    // Four pages of 834 give a strip 3336 wide; page i starts at i * 834, so the last begins at
    // 2502. Headings and pages are both children of the strip and therefore move together.
    strip->setGeometry(0, 0, 4 * kPageWidth, kScrollFrame.height());
    for (int i = 0; i < 4; ++i) {
        auto* title = new QLabel(QString::fromUtf8(pageSpecs().at(i).title), strip);
        title->setGeometry(i * kPageWidth, 0, 300, kPageTop);
        title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: rgb(60,60,60);"));
    }
    for (int i = 0; i < 4; ++i) {
        auto* pageView = new QWidget(strip);
        pageView->setGeometry(i * kPageWidth, kPageTop, kPageSize.width(), kPageSize.height());
        auto* background = new QLabel(pageView);
        background->setGeometry(0, 0, kPageSize.width(), kPageSize.height());
        background->setScaledContents(true);
        ImageResource::setImage(background, QStringLiteral("02-2left.png"));
        pages[i] = pageView;
    }

    previous = new QPushButton(this);
    previous->setGeometry(kLeftArrowFrame);
    previous->setFlat(true);
    ImageResource::setButtonBackgroundImage(previous, QStringLiteral("02back.png"));
    // The strip starts on page 1, with nothing to its left; scrollTo sets the visibility from then
    // on.
    previous->hide();
    connect(previous, &QPushButton::clicked, this, &SecretaryArrearsViewController::scrollToLeft);
    // The right arrow is the same picture turned half round.
    next = new QPushButton(this);
    next->setGeometry(kRightArrowFrame);
    next->setFlat(true);
    next->setIcon(ImageResource::pixmap(QStringLiteral("02back.png"), kRightArrowFrame.size())
                      .transformed(QTransform().rotate(180)));
    next->setIconSize(kRightArrowFrame.size());
    connect(next, &QPushButton::clicked, this, &SecretaryArrearsViewController::scrollToRight);

    dateButton = new QPushButton(this);
    dateButton->setGeometry(kDateButtonFrame);
    dateButton->setStyleSheet(QStringLiteral("text-align: left; color: rgb(0,90,160);"));
    connect(dateButton, &QPushButton::clicked, this, [this] { datepickershow(); });
}

// Settles statDay first, then the user, then the loads, because each request is made from both.
// Yesterday is the default, and a handed-over day replaces it only if it parses.
void SecretaryArrearsViewController::viewDidLoad() {
    const QDate yesterday = OperatorPeriod::yesterday(QDate::currentDate());
    statDay = yesterday.toString(QStringLiteral("yyyyMMdd"));
    dateButton->setText(QStringLiteral("    ") + yesterday.toString(QStringLiteral("yyyy年MM月dd日")));
    if (issend) {
        // The handed-over day is read by position only when it is a whole day; otherwise the
        // page stays on yesterday.
        const QDate sent =
            sendDate.size() == 8 ? QDate::fromString(sendDate, QStringLiteral("yyyyMMdd")) : QDate();
        if (sent.isValid()) {
            // For 20240305 the pieces are 2024, 03 and 05, so the button reads 2024年03月05日.
            statDay = sendDate;
            dateButton->setText(
                QStringLiteral("  %1年%2月%3日").arg(sendDate.left(4), sendDate.mid(4, 2), sendDate.mid(6)));
        }
    }
    user.userInfo(User::storedReply());
    for (int page = 0; page < 4; ++page) {
        dataOnLoad(page);
    }
}

// The callback carries the page index, so replies may arrive in any order and still reach their
// own page.
void SecretaryArrearsViewController::dataOnLoad(int page) {
    loadPanel(pages[page], operatorRequest(QString::fromLatin1(pageSpecs().at(page).type), user, statDay),
              [this, page](const QList<QJsonObject>& records) { reloadPage(page, records); });
}

void SecretaryArrearsViewController::reloadPage(int page, const QList<QJsonObject>& records) {
    const PageSpec& spec = pageSpecs().at(page);
    placeTable(pages[page], tables[page], spec.columns, spec.leftCount, records, {}, kTableFrame);
}

// ---- paging

void SecretaryArrearsViewController::scrollToLeft() {
    // The arrow is hidden on page 1, but the method is public, so this check keeps pageNumber from
    // falling below 1.
    if (pageNumber <= 1) {
        return;
    }
    --pageNumber;
    scrollTo(pageNumber);
}

void SecretaryArrearsViewController::scrollToRight() {
    if (pageNumber >= 4) {
        return;
    }
    ++pageNumber;
    scrollTo(pageNumber);
}

void SecretaryArrearsViewController::scrollTo(int page) {
    previous->setVisible(page > 1);
    next->setVisible(page < 4);
    // No start value is set, so the slide begins wherever the strip stands, even in the middle of
    // an earlier slide. Page 3 ends at x = -1668.
    auto* slide = new QPropertyAnimation(strip, "pos", strip);
    slide->setDuration(Pause::ms(kScrollSeconds));
    slide->setEndValue(QPoint(-(page - 1) * kPageWidth, 0));
    connect(slide, &QPropertyAnimation::valueChanged, this,
            [this](const QVariant& value) { scrollViewDidScroll(-value.toPoint().x()); });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    // With a duration of 0 the indicator is set here directly instead of relying on the
    // animation's signals. slide can still be read after start, because DeleteWhenStopped deletes
    // it later, through the event loop.
    if (slide->duration() == 0) {
        scrollViewDidScroll((page - 1) * kPageWidth);
    }
}

// The indicator follows the strip: the page whose half is passed is the current one.
void SecretaryArrearsViewController::scrollViewDidScroll(int x) {
    // Adding half a page before the integer division rounds to the nearest page: at x = 416 the
    // result is 833 / 834 = 0, at 417 it is 834 / 834 = 1. The bounds keep the index within the
    // four dots.
    indicatorPage = qBound(0, (x + kPageWidth / 2) / kPageWidth, 3);
    pageControl->setText(indicatorText(indicatorPage));
}

// ---- the day

CalendarPopup* SecretaryArrearsViewController::datepickershow() {
    const QDate today = QDate::currentDate();
    // statDay is empty until the first show, and an empty string gives an invalid date; the picker
    // then opens on yesterday.
    const QDate shown = QDate::fromString(statDay, QStringLiteral("yyyyMMdd"));
    return openDatePicker(dateButton, shown.isValid() ? shown : OperatorPeriod::yesterday(today),
                          PickerLimits::daysBack(kPickerReach, today),
                          [this](const QDate& picked) { btnToOk(picked); });
}

// Moves the four pages to the picked day and leaves the strip on its current page. Each old table
// is cleared before its request, so the former day's figures do not stand under the new date while
// the reply is awaited.
void SecretaryArrearsViewController::btnToOk(const QDate& picked) {
    dateButton->setText(QStringLiteral("  ") + picked.toString(QStringLiteral("yyyy年MM月dd日")));
    statDay = picked.toString(QStringLiteral("yyyyMMdd"));
    for (int page = 0; page < 4; ++page) {
        clear(tables[page]);
        dataOnLoad(page);
    }
}
