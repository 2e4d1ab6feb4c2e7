#pragma once

#include "managerhome/DrawInstrumentPanelDelegate.h"
#include "platform/GuardedDelegate.h"
#include "platform/PictureCache.h"
#include "platform/ScrollView.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class BluePageControl;
class DrawGuange;
class Request;

// The pages of gauges: a swipe comes to rest on a whole page (the next one
// when the finger moved far enough), and a tap names the gauge whose wrapper
// starts nearest to its left.
class GaugePages final : public ScrollView {
    Q_OBJECT
public:
    explicit GaugePages(QWidget* parent = nullptr);

    int currentPage() const;

signals:
    void tappedAt(const QPointF& contentPoint);
    // The content rests on a whole page after a swipe.
    void cameToRest();

protected:
    void tapped(const QPointF& contentPoint) override { emit tappedAt(contentPoint); }

private:
    void turnPage();

    int startPage = 0;
};

// The completion-rate gauges of the manager home: for one area, one dial per
// indicator with its title above and its deviation from the time schedule
// under it; five on two pages for a month, three on one page for a day. The
// income gauge opens the area income screen, the others the area development
// screen (the home opens them).
class DrawInstrumentPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 530;  // points
    static constexpr int kHeight = 150; // points

    // One gauge: its titles, its reply keys and whether it is the income gauge.
    struct GaugeKind {
        QString monthTitle;
        QString dayTitle; // empty: not shown for a day
        QLatin1StringView rateKey;
        QLatin1StringView deviationKey;
        bool income = false;
    };
    static const QList<GaugeKind>& gaugeKinds();
    // The gauges a mode shows, in order.
    static QList<GaugeKind> gaugesOf(bool isMouth);
    // Left edge of gauge `index` in the pages' content.
    static int gaugeX(int index) { return 25 + 157 * index; }
    // The needle's value for a rate text: its whole part, 0 for no number.
    static int needleValue(const QJsonValue& rate);
    // The pictures the panel shows: the gauges' cards, dials and needles and the page dots.
    static QList<PictureCache::Picture> pictures();
    // The request of a mode, with the user's manager and network ids.
    static Request request(bool isMouth, const QString& areaId, const QString& dateString);

    explicit DrawInstrumentPanel(QWidget* parent = nullptr);

    void setDelegate(DrawInstrumentPanelDelegate* host) { delegate = host; }
    DrawInstrumentPanelDelegate* getDelegate() const { return delegate.get(); }
    void setAreaId(const QString& value) { areaId = value; }
    void setIsMouth(bool value) { isMouth = value; }
    void setDateString(const QString& value) { dateString = value; }

    // The income gauge's tap and the other gauges' tap.
    void onClickZQAreaFee();
    void onClickZQAreaNew();

    GaugePages* helpScrView() const { return pages; }
    BluePageControl* pageCtrl() const { return dots; }
    // The gauge wrappers in order; test is the income gauge's (month mode).
    const QList<QPointer<DrawGuange>>& gauges() const { return wrappers; }
    QPointer<DrawGuange> test;

    QString areaId;
    bool isMouth = true;
    QString dateString;

private:
    void viewDidLoad();
    void dataOnLoad();
    void refloadView(const QJsonValue& reply);
    void tappedAt(const QPointF& contentPoint);
    void scrollViewDidEndDecelerating();

    GuardedDelegate<DrawInstrumentPanelDelegate> delegate;
    QPointer<GaugePages> pages;
    QPointer<BluePageControl> dots;
    QList<QPointer<DrawGuange>> wrappers;
    QList<bool> incomeGauges;
};
