#pragma once

#include "core/HomePageViewControllerDelegate.h"
#include "managerhome/BUPOViewController.h"
#include "managerhome/BUPOViewControllerDelegate.h"
#include "managerhome/BluePageControl.h"
#include "managerhome/DrawBarGraph.h"
#include "managerhome/DrawInstrumentPanel.h"
#include "managerhome/DrawInstrumentPanelDelegate.h"
#include "managerhome/DrawMapControllerDelegate.h"
#include "managerhome/ZQAreaFeeController.h"
#include "managerhome/ZQAreaFeeControllerDelegate.h"
#include "managerhome/ZQAreaNewController.h"
#include "managerhome/ZQAreaNewControllerDelegate.h"
#include "managerhome/drawmap/DrawMapController.h"
#include "platform/CoverFlowView.h"
#include "platform/GuardedDelegate.h"
#include "platform/PictureCache.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class DashboardSegment;

// The area manager's home, placed by the shell at (70, 50) with the shell as
// its delegate. Two tabs: the area tab holds the drawn area map, the
// completion-rate gauges, a title line and the indicator chart; the summary
// tab four government-enterprise summary pages in a cover-flow with page dots.
// The shortcut strip shows on both.
//
// The home fetches nothing itself. Its panels are replaced, never updated: for
// every change the map reports, the home takes the old panel's view away, makes
// a new panel, sets all of its properties and only then shows it, which starts
// the panel's own load with those values. A gauge tap slides an area screen in
// from the right; the screen's back call slides it out and releases it.
class ManagerHomePageViewController final : public QWidget,
                                            public BUPOViewControllerDelegate,
                                            public DrawMapControllerDelegate,
                                            public DrawInstrumentPanelDelegate,
                                            public ZQAreaFeeControllerDelegate,
                                            public ZQAreaNewControllerDelegate,
                                            public CoverFlowDataSource {
    Q_OBJECT
public:
    static constexpr double kSlideSeconds = 0.5; // area screens in and out

    explicit ManagerHomePageViewController(QWidget* parent = nullptr);

    // The pictures the page and its panels show at every opening, for rendering ahead.
    static QList<PictureCache::Picture> pictures();
    // The fonts of the page's first frame (its title, the panels' texts, their busy layers and
    // charts) and the letters drawn in them, for loading ahead.
    static QList<QFont> fonts();
    static QString firstFrameLetters();
    // The drawn maps' names: their faces loaded on the drawing thread, where the maps are drawn.
    static void prepareDrawings();

    void setDelegate(HomePageViewControllerDelegate* shell) { delegate = shell; }
    HomePageViewControllerDelegate* getDelegate() const { return delegate.get(); }

    // The area tab for an area: the shortcut strip, the three panels and the title line.
    void reloadView(const QString& areaId);
    // One panel each, made for the area and shown at its place.
    void reloadMapView(const QString& areaId);
    void reloadPanelView(const QString& areaId);
    void reloadGraphView(const QString& areaId);
    // The tab switch: 0 the area tab, 1 the summary tab.
    void Selectbutton(int index);
    // Builds the summary tab (once).
    void PageFlowView();

    // DrawMapControllerDelegate
    void reloadInstrumnet(const QStringList& typeArray, bool isMouth) override;
    void reloadBarGraph(const QStringList& typeArray, bool isMouth) override;
    void reloadMap(const QStringList& areaArray, bool isMouth) override;
    void reloadIsFirst(const QString& text) override;
    void reloadDate(const QString& day) override;

    // DrawInstrumentPanelDelegate, ZQAreaFeeControllerDelegate, ZQAreaNewControllerDelegate
    void btnToZQAreaFee(const QString& areaId) override;
    void btnToZQAreaNew(const QString& areaId, bool isMouth) override;
    void btnToZQAreaFeeBack() override;
    void btnToZQAreaNewBack() override;

    // Sent by the shortcut strip after a shortcut's key was stored under "Shortcut"; asks the shell to open
    // it.
    void ShortcutDo() override;

    // CoverFlowDataSource
    int numberOfPagesInFlowView(CoverFlowView* flowView) override;
    QWidget* flowViewPageAtIndex(CoverFlowView* flowView, int index) override;
    QSize sizeForPageInFlowView(CoverFlowView* flowView) override;

    DashboardSegment* segment() const { return tabs; }
    QLabel* titleLabel() const { return title; }
    BUPOViewController* bUPView() const { return bupo; }
    DrawMapController* mapView() const { return map; }
    DrawInstrumentPanel* instrumentPanelView() const { return instrumentPanel; }
    DrawBarGraph* barGraphView() const { return barGraph; }
    CoverFlowView* pagedView() const { return pager; }
    BluePageControl* hPageControl() const { return dots; }
    QList<QWidget*> imageArray() const;
    ZQAreaFeeController* areaFeeView() const { return areaFee; }
    ZQAreaNewController* areaNewView() const { return areaNew; }

    QString areaName;
    QString isFirst;
    QString dateS;     // the day the map reported last; null until it reports one
    QString valueId;   // indicator code of the last indicator change; null until one
    QString valueName; // its name

private:
    void buildLayout();
    void viewDidLoad();
    // Takes a panel's view off the page and releases it.
    template <typename Panel> static void dropPanel(QPointer<Panel>& panel);
    // A new gauges panel or chart panel for a change the map reported, shown at its place.
    void replaceInstrumentPanel(const QString& areaId, bool isMouth);
    void replaceBarGraph(const QStringList& array, const QString& value, bool isMouth);
    void setTitle(const QString& indicatorName);
    // Lays an area screen at (1024, 0) on top of the page and slides it to (0, 0).
    void slideIn(QWidget* screen);
    template <typename Screen> void slideOut(QPointer<Screen>& screen);

    QString ownAreaId; // the user's own area and its name
    QString ownAreaName;
    GuardedDelegate<HomePageViewControllerDelegate> delegate;
    DashboardSegment* tabs = nullptr;
    QPointer<QLabel> title;
    QPointer<BUPOViewController> bupo;
    QPointer<DrawMapController> map;
    QPointer<DrawInstrumentPanel> instrumentPanel;
    QPointer<DrawBarGraph> barGraph;
    QList<QPointer<QWidget>> summaryPages; // income, development, traffic, off-network
    QPointer<CoverFlowView> pager;
    QPointer<BluePageControl> dots;
    QPointer<ZQAreaFeeController> areaFee;
    QPointer<ZQAreaNewController> areaNew;
};
