#include "dashboards/operator/SecretaryViewController.h"

#include "dashboards/operator/ChannelDashboard.h"
#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/SecreataryInfoViewController.h"
#include "dashboards/operator/SecreataryUserNumViewController.h"
#include "dashboards/operator/SecretaryArrearsViewController.h"
#include "dashboards/operator/SecretaryDevelopingViewController.h"
#include "dashboards/operator/SecretaryIncomeViewController.h"
#include "dashboards/operator/SecretaryRankViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/Pause.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/tables/CustomTableView.h"

#include <QEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>

using namespace StatisticsDashboard;

namespace {

const QSize kScreen(957, 698);                       // points
const QRect kPanelFrames[] = {{10, 92, 463, 303},    // points: new users
                              {484, 92, 463, 303},   // arrears
                              {10, 395, 463, 303},   // teardowns
                              {484, 395, 463, 303}}; // progress
const QRect kChartFrame(0, 60, 430, 250);            // points, in its panel, before the 0.9 scale
const QRect kSegmentFrame(20, 42, 200, 47);          // points, before the 0.6 scale
constexpr double kSegmentScale = 0.6;
const QRect kDateButtonFrame(200, 53, 200, 28);  // points
const QRect kViewSwitchFrame(389, 660, 192, 30); // points
constexpr int kBarTop = 6;                       // points
constexpr int kBarButtonWidth = 118;             // points
constexpr int kBarButtonHeight = 38;             // points
const QColor kBarBand(38, 50, 64);               // behind the bar's buttons
constexpr int kPageTop = 50;                     // points: the bar stays visible above the pages
constexpr int kSlideStart = 1024;                // points: pages slide in from the right edge
constexpr double kBarAnimation = 0.3;            // seconds
constexpr int kChannelWidth = 957;               // points
constexpr int kChannelHeight = 698;              // points
// The product-line pages carry these tags wherever they lie; every bar button but the
// development one takes them away.
constexpr int kProductLineTags[] = {110001, 110002, 110003, 110004};

const QString kYearHint = QStringLiteral("请选择月、日选项！");

bool isTap(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

QLabel* caption(QWidget* parent, const QString& text, const QRect& frame) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(frame);
    label->setStyleSheet(QStringLiteral("color: rgb(60,60,60); font-size: 15px; font-weight: bold;"));
    return label;
}

} // namespace

SecretaryViewController::SecretaryViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    buildBar();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void SecretaryViewController::buildLayout() {
    resize(kScreen);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(236, 240, 244));
    setPalette(background);

    container = new QWidget(this);
    container->setGeometry(0, 0, kScreen.width(), kScreen.height());
    pagesStrip = new QWidget(container);
    pagesStrip->setGeometry(0, 0, 2 * kScreen.width(), kScreen.height());
    homePage = new QWidget(pagesStrip);
    homePage->setGeometry(0, 0, kScreen.width(), kScreen.height());

    const QString titles[] = {QStringLiteral("新增用户"), QStringLiteral("欠费情况"),
                              QStringLiteral("拆机用户"), QStringLiteral("年度进度")};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QWidget(homePage);
        panel->setGeometry(kPanelFrames[i]);
        panel->setAutoFillBackground(true);
        QPalette white = panel->palette();
        white.setColor(QPalette::Window, Qt::white);
        panel->setPalette(white);
        caption(panel, titles[i], QRect(12, 10, 300, 24));
        panels[i] = panel;
    }
    // Day mode shows the figures of the day under the first and third panels' titles; year and
    // month mode cover the second and fourth panels, which count by day only.
    covers[0] = caption(panels[0], QStringLiteral("当日新增与日均新增"), QRect(12, 34, 300, 20));
    covers[2] = caption(panels[2], QStringLiteral("当日拆机与日均拆机"), QRect(12, 34, 300, 20));
    for (int i : {1, 3}) {
        auto* cover = new QLabel(QStringLiteral("按日统计，请选择“日”查看"), panels[i]);
        cover->setGeometry(0, 40, kPanelFrames[i].width(), kPanelFrames[i].height() - 40);
        cover->setAlignment(Qt::AlignCenter);
        cover->setStyleSheet(QStringLiteral("background: rgba(255,255,255,230); color: rgb(120,120,120);"));
        cover->installEventFilter(this); // a shown cover takes its panel's taps
        covers[i] = cover;
    }

    periodControl = new DashboardSegment({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")},
                                         scaledAboutCentre(kSegmentFrame, kSegmentScale), homePage);
    periodControl->setSelectedSegmentIndex(2);
    connect(periodControl, &DashboardSegment::valueChanged, this, &SecretaryViewController::Selectbutton);

    dateButton = new QPushButton(homePage);
    dateButton->setGeometry(kDateButtonFrame);
    dateButton->setStyleSheet(QStringLiteral("text-align: left; color: rgb(0,90,160);"));
    connect(dateButton, &QPushButton::clicked, this, [this] { datepickershow(); });

    viewSwitch = new DashboardSegment({QStringLiteral("管理视图"), QStringLiteral("渠道视图")},
                                      kViewSwitchFrame, this);
    viewSwitch->setSelectedSegmentIndex(0);
    viewSwitch->hide();
    connect(viewSwitch, &DashboardSegment::valueChanged, this, &SecretaryViewController::Selectbutton1);
}

void SecretaryViewController::buildBar() {
    const QString titles[] = {QStringLiteral("首页"), QStringLiteral("收入"),   QStringLiteral("发展"),
                              QStringLiteral("欠费"), QStringLiteral("用户数"), QStringLiteral("排名"),
                              QStringLiteral("信息")};
    const int left = (kScreen.width() - 7 * kBarButtonWidth) / 2;
    // The light grey titles of the unselected buttons stand on a dark band (over 5:1 contrast); the
    // screen's own near-white background would leave them at about 2:1.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("barBand"));
    band->setGeometry(left, kBarTop, 7 * kBarButtonWidth, kBarButtonHeight);
    band->setAutoFillBackground(true);
    QPalette dark = band->palette();
    dark.setColor(QPalette::Window, kBarBand);
    band->setPalette(dark);
    for (int i = 0; i < 7; ++i) {
        auto* button = new QPushButton(titles[i], this);
        button->setGeometry(left + i * kBarButtonWidth, kBarTop, kBarButtonWidth, kBarButtonHeight);
        button->setFlat(true);
        bar[i] = button;
        const Page page = Page(i);
        connect(button, &QPushButton::clicked, this, [this, page] {
            if (page == Home) {
                backToHome();
            } else {
                openPage(page);
            }
        });
    }
    buttonToUnselected();
    selectButton(bar[0]);
}

void SecretaryViewController::viewDidLoad() {
    showCovers();
    setPeriod(OperatorPeriod::of(OperatorPeriod::Day, OperatorPeriod::yesterday(QDate::currentDate())));
    user.userInfo(User::storedReply());
    reloadPanels(true);
}

// ---- loaders and builders

// A chart's options follow the mode of the request it shows, not the mode when it arrives.
void SecretaryViewController::dataOnLoadM1() {
    const OperatorPeriod::Code mode = current.code();
    loadPanel(panels[0], operatorRequest(QStringLiteral("landingAdd"), user, current.dateDay),
              [this, mode](const QList<QJsonObject>& records) { reloadLeftUp(records, mode); });
}

void SecretaryViewController::dataOnLoadM2() {
    loadPanel(panels[1], operatorRequest(QStringLiteral("totalDept"), user, current.dateDay),
              [this](const QList<QJsonObject>& records) { reloadRightUp(records); });
}

void SecretaryViewController::dataOnLoadM3() {
    const OperatorPeriod::Code mode = current.code();
    loadPanel(panels[2], operatorRequest(QStringLiteral("landingTearDown"), user, current.dateDay),
              [this, mode](const QList<QJsonObject>& records) { reloadLeftDown(records, mode); });
}

void SecretaryViewController::dataOnLoadM4() {
    loadPanel(panels[3], operatorRequest(QStringLiteral("timeSchedule"), user, current.dateDay),
              [this](const QList<QJsonObject>& records) { reloadRightDown(records); });
}

void SecretaryViewController::reloadLeftUp(const QList<QJsonObject>& records, OperatorPeriod::Code mode) {
    ChartData figures = columnData(records, {QLatin1StringView("newUser"), QLatin1StringView("perDateNew")},
                                   QLatin1StringView("productType"));
    figures.isNeedShowFloatData = mode == OperatorPeriod::Day;
    placeColumnChart(panels[0], chart1, kChartFrame, figures);
}

void SecretaryViewController::reloadRightUp(const QList<QJsonObject>& records) {
    const QList<TableColumn> columns{
        {QLatin1StringView("deptItem"), QStringLiteral("欠费"), 30},
        {QLatin1StringView("deptItemDetail"), QStringLiteral("具体项目"), -60},
        {QLatin1StringView("userNum"), QStringLiteral("用户数（个）"), 120},
        {QLatin1StringView("money"), QStringLiteral("欠费金额（万元）"), 120},
        {QLatin1StringView("deptUserRating"), QStringLiteral("欠费用户占比（%）"), 120},
    };
    CustomTableView* built = placeTable(panels[1], table, columns, 2, records);
    // The double tap goes to the arrears page wherever it lands on the table.
    built->installEventFilter(this);
    for (QWidget* child : built->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
    raiseCover(1);
}

void SecretaryViewController::reloadLeftDown(const QList<QJsonObject>& records, OperatorPeriod::Code mode) {
    ChartData figures = columnData(records,
                                   {QLatin1StringView("activeTearDown"), QLatin1StringView("perDateTearDown"),
                                    QLatin1StringView("deptTearDown")},
                                   QLatin1StringView("productType"));
    if (mode != OperatorPeriod::Day) {
        figures.removeLine = QStringLiteral("2"); // the daily average means nothing for a month or a year
    }
    figures.addDistance = {QStringLiteral("60"), QStringLiteral("20")};
    placeColumnChart(panels[2], chart2, kChartFrame, figures);
}

void SecretaryViewController::reloadRightDown(const QList<QJsonObject>& records) {
    ChartData figures = columnData(
        records, {QLatin1StringView("subStation"), QLatin1StringView("county"), QLatin1StringView("allarea")},
        QLatin1StringView("productType"));
    figures.chartYType = QStringLiteral("0~100");
    figures.Middleline = yearProgressLine(QDate::currentDate());
    figures.addDistance = {QStringLiteral("60"), QStringLiteral("20")};
    placeColumnChart(panels[3], chart3, kChartFrame, figures);
    raiseCover(3);
}

// A day panel's content built while its cover is shown (a day reply landing after a switch to
// the month or the year) goes under the cover, never over it.
void SecretaryViewController::raiseCover(int index) {
    if (covers[index]->isVisibleTo(panels[index])) {
        covers[index]->raise();
    }
}

bool SecretaryViewController::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == covers[1] || watched == covers[3]) && isTap(event->type())) {
        return true; // nothing of the day panel under the cover answers
    }
    if (event->type() == QEvent::MouseButtonDblClick && table) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == table || table->isAncestorOf(widget))) {
            tapGoArrears();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the period

void SecretaryViewController::setPeriod(const OperatorPeriod& period) {
    current = period;
    dateButton->setText(period.title);
}

void SecretaryViewController::showCovers() {
    const bool day = current.choiceTag.isEmpty() || current.code() == OperatorPeriod::Day;
    covers[0]->setVisible(day);
    covers[2]->setVisible(day);
    covers[1]->setVisible(!day);
    covers[3]->setVisible(!day);
    raiseCover(1);
    raiseCover(3);
}

void SecretaryViewController::reloadPanels(bool allFour) {
    clear(chart1);
    clear(chart2);
    if (allFour) {
        clear(table);
        clear(chart3);
    }
    dataOnLoadM1();
    if (allFour) {
        dataOnLoadM2();
    }
    dataOnLoadM3();
    if (allFour) {
        dataOnLoadM4();
    }
}

void SecretaryViewController::Selectbutton(int index) {
    const OperatorPeriod::Code code = index == 0   ? OperatorPeriod::Year
                                      : index == 1 ? OperatorPeriod::Month
                                                   : OperatorPeriod::Day;
    // Every change starts again from yesterday, whatever day was picked before.
    setPeriod(OperatorPeriod::of(code, OperatorPeriod::yesterday(QDate::currentDate())));
    showCovers();
    reloadPanels(code == OperatorPeriod::Day);
}

CalendarPopup* SecretaryViewController::datepickershow() {
    if (current.code() == OperatorPeriod::Year) {
        AlertPresenter::tip(this, kYearHint);
        return nullptr;
    }
    if (current.code() != OperatorPeriod::Month && current.code() != OperatorPeriod::Day) {
        return nullptr;
    }
    const QDate today = QDate::currentDate();
    return openDatePicker(dateButton, current.pickerDate(today), PickerLimits::of(current.code(), today),
                          [this](const QDate& picked) { btnToOk(picked); });
}

void SecretaryViewController::btnToOk(const QDate& picked) {
    setPeriod(OperatorPeriod::of(current.code(), picked));
    reloadPanels(current.code() == OperatorPeriod::Day);
}

// ---- the bar and its pages

void SecretaryViewController::buttonToUnselected() {
    for (QPushButton* button : bar) {
        ImageResource::setButtonBackgroundImage(button, QString());
        button->setStyleSheet(QStringLiteral("QPushButton { color: rgb(170,170,170); border: none; }"));
        button->setProperty("selected", false);
    }
}

void SecretaryViewController::selectButton(QPushButton* pressed) {
    const int index = int(std::find(bar.begin(), bar.end(), pressed) - bar.begin());
    const QString image = index == 0   ? QStringLiteral("segmentleft.png")
                          : index == 6 ? QStringLiteral("segmentright.png")
                                       : QStringLiteral("segmentbutton.png");
    // The background image is a style rule of its own; the title colour joins it.
    ImageResource::setButtonBackgroundImage(pressed, image);
    pressed->setStyleSheet(pressed->styleSheet() + QStringLiteral(" QPushButton { color: white; }"));
    pressed->setProperty("selected", true);
}

// Takes away the pages other than `kept` (the development page keeps the product lines,
// which lie over it).
void SecretaryViewController::removePagesExcept(Page kept, bool keepProductLines) {
    for (int page = Income; page <= Info; ++page) {
        if (page != kept && pages[page]) {
            removeView(pages[page]);
        }
    }
    if (!keepProductLines) {
        for (int tag : kProductLineTags) {
            while (QWidget* line = viewWithTag(this, tag)) {
                setViewTag(line, 0);
                removeView(line);
            }
        }
    }
}

bool SecretaryViewController::isOpen(Page page) const {
    if (openIndex != page) {
        return false;
    }
    // A page that closed itself (its own 返回) is gone and can be opened again; the development
    // page counts as open while one of its product lines lies in its place.
    if (pages[page]) {
        return true;
    }
    if (page == Developing) {
        for (int tag : kProductLineTags) {
            if (viewWithTag(const_cast<SecretaryViewController*>(this), tag)) {
                return true;
            }
        }
    }
    return false;
}

void SecretaryViewController::openPage(Page page) {
    buttonToUnselected();
    selectButton(bar[page]);
    if (isOpen(page)) {
        return;
    }
    removePagesExcept(page, page == Developing);
    Pause::later(this, kBarAnimation, [this, page] { openAfterAnimation(page, QString()); });
}

void SecretaryViewController::tapGoArrears() {
    buttonToUnselected();
    selectButton(bar[Arrears]);
    if (isOpen(Arrears)) {
        return;
    }
    // Every other page goes, the information page too, as the 欠费 button does: the shortcut
    // used to leave the information page lying under the arrears page, where it stayed until
    // the next page change although the bar no longer showed it.
    removePagesExcept(Arrears, false);
    // In day mode the arrears page opens on this page's day; otherwise on its own default.
    const QString sendDate = current.code() == OperatorPeriod::Day ? current.dateDay : QString();
    Pause::later(this, kBarAnimation, [this, sendDate] { openAfterAnimation(Arrears, sendDate); });
}

void SecretaryViewController::openAfterAnimation(Page page, const QString& sendDate) {
    if (isOpen(page)) {
        return;
    }
    QWidget* view = createPage(page, sendDate);
    if (!view) {
        return; // a page that is not there yet opens nothing
    }
    openIndex = page;
    if (pages[page]) {
        removeView(pages[page]);
    }
    pages[page] = view;
    view->setParent(pagesStrip);
    view->setGeometry(kSlideStart, kPageTop, view->width(), view->height());
    view->show();
    view->raise();
    showDialogView(view, QRect(0, 0, view->width(), view->height()), 0, kPageTop);
}

QWidget* SecretaryViewController::createPage(Page page, const QString& sendDate) {
    switch (page) {
    case Arrears: {
        auto* arrears = new SecretaryArrearsViewController;
        if (!sendDate.isEmpty()) {
            arrears->setIssend(true);
            arrears->setSendDate(sendDate);
        }
        return arrears;
    }
    case Income:
        return new SecretaryIncomeViewController;
    case Rank:
        return new SecretaryRankViewController;
    case Info:
        return new SecreataryInfoViewController;
    case UserNumbers:
        return new SecreataryUserNumViewController;
    case Developing:
        return new SecretaryDevelopingViewController; // on the current month
    case Home:
        break;
    }
    return nullptr;
}

void SecretaryViewController::backToHome() {
    buttonToUnselected();
    selectButton(bar[Home]);
    openIndex = Home;
    for (int tag : kProductLineTags) {
        while (QWidget* line = viewWithTag(this, tag)) {
            setViewTag(line, 0);
            removeView(line);
        }
    }
    QList<QPointer<QWidget>> leaving;
    for (int page = Income; page <= Info; ++page) {
        if (pages[page]) {
            showDialogView(pages[page], QRect(), 0, kSlideStart, kBarAnimation);
            leaving.append(pages[page]);
        }
    }
    Pause::later(this, kBarAnimation, [leaving] {
        for (const QPointer<QWidget>& view : leaving) {
            removeView(view);
        }
    });
}

void SecretaryViewController::Selectbutton1(int index) {
    if (index != 0 && index != 1) {
        return;
    }
    if (index == 1 && !channel) {
        // Made once and kept, on the second page.
        auto* page = new SecretaryChannelViewController(pagesStrip);
        page->setGeometry(container->width(), 0, kChannelWidth, kChannelHeight);
        page->show();
        page->stackUnder(homePage);
        channel = page;
    }
    auto* slide = new QPropertyAnimation(pagesStrip, "pos", pagesStrip);
    slide->setDuration(Pause::ms(kBarAnimation));
    slide->setEndValue(QPoint(index == 1 ? -container->width() : 0, 0));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
