#include "managerhome/ManagerHomePageViewController.h"

#include "core/User.h"
#include "dashboards/operator/DashboardSegment.h"
#include "managerhome/BUPOViewController.h"
#include "managerhome/BluePageControl.h"
#include "managerhome/DrawBarGraph.h"
#include "managerhome/DrawInstrumentPanel.h"
#include "managerhome/ZQAreaFeeController.h"
#include "managerhome/ZQAreaNewController.h"
#include "managerhome/ZQProdFeeController.h"
#include "managerhome/ZQProdLoseController.h"
#include "managerhome/ZQProdNewController.h"
#include "managerhome/ZQTerminalFlowController.h"
#include "managerhome/drawmap/DrawCity.h"
#include "managerhome/drawmap/DrawProvince.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/ViewDidLoad.h"
#include "platform/WorkerPool.h"
#include "widgets/charts/ChartFonts.h"

#include <QLabel>

namespace {

const QSize kPageSize(957, 698);            // points
const QRect kSegmentFrame(807, 0, 140, 20); // points
const QPoint kMapOrigin(10, 20);
const QPoint kInstrumentOrigin(420, 20);
const QPoint kBarGraphOrigin(420, 200);
const QPoint kTitleOrigin(420, 175);
constexpr int kTitleHeight = 25; // points
const QPoint kStripOrigin(10, 550);
const QRect kPagerFrame(0, 10, 954, 500);
const QRect kPageDotsFrame(0, 485, 954, 30);
const QSize kSummaryPageSize(ZQSummaryPage::kWidth, ZQSummaryPage::kHeight);
constexpr int kSummaryPages = 4;
constexpr int kScreenClosedX = 1024; // points: an area screen just off the right edge
const QColor kGround(38, 56, 76);

// The flag and the indicator a new map starts with: income, month statistics.
const QString kIncomeFlag = QStringLiteral("115");
const QString kIncomeName = QStringLiteral("收入");
const QString kIncomeCode = QStringLiteral("1");

QFont titleFont() {
    QFont bold(QStringLiteral("Helvetica"));
    bold.setBold(true);
    bold.setPixelSize(20);
    return bold;
}

// The panels' captions, legends and lists are set in 12 px.
constexpr int kPanelTextPixels = 12;

} // namespace

ManagerHomePageViewController::ManagerHomePageViewController(QWidget* parent) : QWidget(parent) {
    // The panels' loads start the pool and their first request loads the transfer library, usually
    // both done while the user signed in. Otherwise every thread is made here, the pool's and the
    // pictures' worker, before either loads a library (the drawing plugin, the transfer library): a
    // thread made while a library loads waits for it, and the panels' loads would make theirs on
    // this thread while their first request loads the transfer library.
    WorkerPool::warmUp();
    // Usually rendered while the user signed in; otherwise the worker starts on them now, and the
    // gauges, built when their reply comes, find theirs ready.
    PictureCache::prepare(pictures());
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

// The gauges' pictures first: a gauge built before its dial is rendered waits for it, where the
// strip shows its pictures as they come.
QList<PictureCache::Picture> ManagerHomePageViewController::pictures() {
    return DrawInstrumentPanel::pictures() + BUPOViewController::pictures();
}

QList<QFont> ManagerHomePageViewController::fonts() {
    QFont panelText;
    panelText.setPixelSize(kPanelTextPixels);
    QList<QFont> fonts{titleFont(), panelText, BusyLayer::labelFont()};
    // The gauges' scales and captions and the indicator chart's axes are drawn in the charts' fonts.
    for (int size : {10, 11, 12}) {
        fonts.append(ChartFonts::system(size));
    }
    return fonts;
}

QString ManagerHomePageViewController::firstFrameLetters() {
    // The tabs, the strip's and the panels' titles, the indicators and legends, dates and figures.
    return QStringLiteral("区域概况政企汇总常用功能分局收入年度完成占比发展宽带智能机整体情况横向比较"
                          "实际预算当月万元个到达月报日报加载中0123456789.-()%CorvexOrvid");
}

void ManagerHomePageViewController::prepareDrawings() {
    DrawProvince::prepareDrawing();
    DrawCity::prepareDrawing();
}

void ManagerHomePageViewController::buildLayout() {
    resize(kPageSize);
    // A dark ground of its own, under the white title line and the light panels.
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, kGround);
    setPalette(ground);
    tabs =
        new DashboardSegment({QStringLiteral("区域概况"), QStringLiteral("政企汇总")}, kSegmentFrame, this);
    tabs->setSelectedSegmentIndex(0);
    connect(tabs, &DashboardSegment::valueChanged, this, &ManagerHomePageViewController::Selectbutton);
}

void ManagerHomePageViewController::viewDidLoad() {
    User user;
    user.userInfo(User::storedReply());
    areaName = user.areaName;
    ownAreaId = user.areaID;
    ownAreaName = user.areaName;
    isFirst = QStringLiteral("0");
    reloadView(user.areaID);
}

// Area tab ------------------------------------------------------------------

void ManagerHomePageViewController::reloadView(const QString& areaId) {
    // A new strip in place of one shown before, so that it reads the stored shortcuts again.
    removeView(bupo);
    bupo = new BUPOViewController(this);
    bupo->move(kStripOrigin);
    bupo->setDelegateManagerHome(this);
    bupo->show();

    reloadMapView(areaId);
    reloadPanelView(areaId);
    reloadGraphView(areaId);

    removeView(title);
    title = new QLabel(this);
    title->setGeometry(QRect(kTitleOrigin, QSize(barGraph->width(), kTitleHeight)));
    title->setFont(titleFont());
    QPalette white = title->palette(); // a palette, not a style sheet: no style of its own to build
    white.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(white);
    title->setAlignment(Qt::AlignCenter);
    title->setText(QStringLiteral("%1--%2").arg(areaName, kIncomeName));
    title->show();
}

template <typename Panel> void ManagerHomePageViewController::dropPanel(QPointer<Panel>& panel) {
    removeView(panel);
    panel = nullptr;
}

// Each panel gets every property before it is first shown: showing it is what
// starts its load, with those values.
void ManagerHomePageViewController::reloadMapView(const QString& areaId) {
    dropPanel(map);
    auto* panel = new DrawMapController(this);
    panel->setDelegate(this);
    panel->setIsFirst(isFirst);
    panel->setFlag(kIncomeFlag);
    // The map's drill state in the array is always "0": a new map starts on the user's own area.
    panel->setTypeArray({areaId, kIncomeName, areaId, QStringLiteral("0"), kIncomeCode});
    panel->move(kMapOrigin);
    panel->show();
    map = panel;
}

void ManagerHomePageViewController::reloadPanelView(const QString& areaId) {
    dropPanel(instrumentPanel);
    auto* panel = new DrawInstrumentPanel(this);
    panel->setDelegate(this);
    panel->setAreaId(areaId);
    panel->setIsMouth(true);
    panel->move(kInstrumentOrigin);
    panel->show();
    instrumentPanel = panel;
}

void ManagerHomePageViewController::reloadGraphView(const QString& areaId) {
    dropPanel(barGraph);
    auto* panel = new DrawBarGraph(this);
    panel->setDelegate(this);
    panel->setAreaId(areaId);
    panel->setMapAreaId(areaId);
    panel->setIsFirst(isFirst);
    panel->setIsMouth(true);
    panel->move(kBarGraphOrigin);
    panel->show();
    barGraph = panel;
}

// Tabs ----------------------------------------------------------------------

void ManagerHomePageViewController::Selectbutton(int index) {
    if (index == 1) {
        for (QWidget* panel :
             {static_cast<QWidget*>(map.data()), static_cast<QWidget*>(instrumentPanel.data()),
              static_cast<QWidget*>(barGraph.data())}) {
            if (panel) {
                panel->hide();
            }
        }
        if (title && !title->text().isEmpty()) {
            title->hide();
        }
        if (pager) {
            pager->show();
            if (dots) {
                dots->show();
            }
        } else {
            PageFlowView();
        }
    } else if (index == 0) {
        // A panel that is gone is made again for the user's own area; the others show as they were.
        User user;
        user.userInfo(User::storedReply());
        if (map) {
            map->show();
        } else {
            reloadMapView(user.areaID);
        }
        if (instrumentPanel) {
            instrumentPanel->show();
        } else {
            reloadPanelView(user.areaID);
        }
        if (barGraph) {
            barGraph->show();
        } else {
            reloadGraphView(user.areaID);
        }
        if (title) {
            if (!title->text().isEmpty()) {
                title->show();
            } else {
                title->setText(QStringLiteral("%1--%2").arg(areaName, kIncomeName));
            }
        }
        if (pager) {
            pager->hide();
        }
        if (dots) {
            dots->hide();
        }
    }
}

// The four pages start their loads as the pager shows them, side by side.
void ManagerHomePageViewController::PageFlowView() {
    summaryPages = {new ZQProdNewController, new ZQProdFeeController, new ZQTerminalFlowController,
                    new ZQProdLoseController};
    pager = new CoverFlowView(kPagerFrame, this);
    pager->setDataSource(this);
    pager->show();

    dots = new BluePageControl(kPageDotsFrame, this);
    dots->setNumberOfPages(kSummaryPages);
    dots->setCurrentPage(0);
    dots->setAttribute(Qt::WA_TransparentForMouseEvents);
    dots->show();
    pager->setPageControl(dots);
    pager->reloadData();
    // The tab switch stays reachable over the pager.
    tabs->raise();
}

QList<QWidget*> ManagerHomePageViewController::imageArray() const {
    QList<QWidget*> pages;
    for (const QPointer<QWidget>& page : summaryPages) {
        pages.append(page);
    }
    return pages;
}

int ManagerHomePageViewController::numberOfPagesInFlowView(CoverFlowView*) {
    return kSummaryPages;
}

QWidget* ManagerHomePageViewController::flowViewPageAtIndex(CoverFlowView*, int index) {
    return summaryPages.value(index);
}

QSize ManagerHomePageViewController::sizeForPageInFlowView(CoverFlowView*) {
    return kSummaryPageSize;
}

// Calls from the map --------------------------------------------------------

// An area tap: gauges and chart for that area, keeping the indicator and the day chosen last.
void ManagerHomePageViewController::reloadMap(const QStringList& areaArray, bool isMouth) {
    dropPanel(instrumentPanel);
    dropPanel(barGraph);
    replaceInstrumentPanel(areaArray.value(0), isMouth);
    replaceBarGraph(areaArray, valueId, isMouth);
    areaName = areaArray.value(1);
    setTitle(valueName.isNull() ? kIncomeName : valueName);
}

void ManagerHomePageViewController::reloadBarGraph(const QStringList& typeArray, bool isMouth) {
    // The map's own-area button reports the user's area again: the title names the area whose
    // figures are shown, not the one tapped before.
    if (typeArray.value(0) == ownAreaId) {
        areaName = ownAreaName;
    }
    dropPanel(barGraph);
    replaceBarGraph(typeArray, typeArray.value(4), isMouth);
    valueId = typeArray.value(4);
    valueName = typeArray.value(1);
    setTitle(valueName);
}

void ManagerHomePageViewController::reloadInstrumnet(const QStringList& typeArray, bool isMouth) {
    dropPanel(instrumentPanel);
    replaceInstrumentPanel(typeArray.value(0), isMouth);
}

void ManagerHomePageViewController::reloadDate(const QString& day) {
    dateS = day;
}

void ManagerHomePageViewController::reloadIsFirst(const QString& text) {
    isFirst = text;
}

void ManagerHomePageViewController::replaceInstrumentPanel(const QString& areaId, bool isMouth) {
    auto* panel = new DrawInstrumentPanel(this);
    panel->setAreaId(areaId);
    panel->setIsMouth(isMouth);
    panel->setDateString(dateS);
    panel->setDelegate(this);
    panel->move(kInstrumentOrigin);
    panel->show();
    instrumentPanel = panel;
}

// `array` is the map's area array or its indicator array: [0] the area, [2] the
// map's area, [3] its drill state (left unset when the array is shorter).
void ManagerHomePageViewController::replaceBarGraph(const QStringList& array, const QString& value,
                                                    bool isMouth) {
    auto* panel = new DrawBarGraph(this);
    panel->setDelegate(this);
    panel->setAreaId(array.value(0));
    panel->setMapAreaId(array.value(2));
    if (array.size() > 3) {
        panel->setIsFirst(array.at(3));
    }
    panel->setValue(value);
    panel->setIsMouth(isMouth);
    panel->setDateString(dateS);
    panel->move(kBarGraphOrigin);
    panel->show();
    barGraph = panel;
}

void ManagerHomePageViewController::setTitle(const QString& indicatorName) {
    if (title) {
        title->setText(QStringLiteral("%1--%2").arg(areaName, indicatorName));
    }
}

// Area screens ----------------------------------------------------------------

void ManagerHomePageViewController::btnToZQAreaFee(const QString& areaId) {
    dropPanel(areaFee);
    auto* screen = new ZQAreaFeeController(this);
    screen->setDelegate(this);
    screen->setAreaId(areaId);
    areaFee = screen;
    slideIn(screen);
}

// A development screen still open is replaced too, so that two never lie on top of each other.
void ManagerHomePageViewController::btnToZQAreaNew(const QString& areaId, bool isMouth) {
    dropPanel(areaNew);
    auto* screen = new ZQAreaNewController(this);
    screen->setAreaId(areaId);
    screen->setDelegate(this);
    screen->setDateString(dateS);
    screen->setIsMouth(isMouth);
    areaNew = screen;
    slideIn(screen);
}

void ManagerHomePageViewController::btnToZQAreaFeeBack() {
    slideOut(areaFee);
}

void ManagerHomePageViewController::btnToZQAreaNewBack() {
    slideOut(areaNew);
}

void ManagerHomePageViewController::slideIn(QWidget* screen) {
    screen->move(kScreenClosedX, 0);
    screen->show();
    screen->raise();
    showDialogView(screen, QRect(QPoint(0, 0), screen->size()), 0, 0, kSlideSeconds);
}

// Both screens are released once they are out of sight, not left behind the page's edge.
template <typename Screen> void ManagerHomePageViewController::slideOut(QPointer<Screen>& screen) {
    if (!screen) {
        return;
    }
    QPointer<QWidget> closing(screen.data());
    screen = nullptr;
    showDialogView(closing, QRect(QPoint(0, 0), closing->size()), kScreenClosedX, 0, kSlideSeconds,
                   [closing] { removeView(closing); });
}

void ManagerHomePageViewController::ShortcutDo() {
    if (HomePageViewControllerDelegate* shell = delegate.get()) {
        shell->viewAWillDoThisActionQ();
    }
}
