#pragma once

#include "dashboards/operator/DevelopingDashboard.h"

#include <QPointer>

class DevelopingChannelScreen;
class DevelopingSmartphoneChildViewController;

// The smartphone line's development: growth by item, the branch, county and area rates,
// stock-outs by channel type (whose list opens the line by channel) and the price bands as
// stacked shares; a fifth panel rises on request with the top five models of the branch, the
// county and the area, and a swipe down puts it away.
class DevelopingSmartPhoneViewController final : public DevelopingDashboard {
    Q_OBJECT
public:
    enum class Swipe { Up, Down, Left, Right };

    explicit DevelopingSmartPhoneViewController(QWidget* parent = nullptr);

    NTChartView* v1() const { return growth; }
    NTChartView* v2() const { return rate; }
    CustomTableView* customView() const { return table; }
    HeapHistogramChartView* v4() const { return prices; }
    QPushButton* chanelButton() const { return typeButton; }
    QPushButton* top5button() const { return topButton; }
    QWidget* top5View() const { return topPanel; }
    QWidget* top5view(int round) const { return topRounds.at(round - 1); }
    DevelopingSmartphoneChildViewController* smartChild() const;

    // The channel types of the stock-outs; a pick opens the line by channel on that type.
    Popover* tapButton();
    // Raises the top-five panel and loads its three rounds.
    void JumpView();
    // A downward swipe puts the top-five panel away; the others do nothing.
    void handleSwipeFrom(Swipe direction);

protected:
    void build(int panel, const QList<QJsonObject>& records) override;
    void clearPanels() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopFive();
    void addTop5Label(int round, const QList<QJsonObject>& records);

    QPointer<NTChartView> growth;
    QPointer<NTChartView> rate;
    QPointer<CustomTableView> table;
    QPointer<HeapHistogramChartView> prices;
    QList<QJsonObject> stockOuts; // the last stock-out records, whose types the list offers
    QPushButton* typeButton = nullptr;
    QPushButton* topButton = nullptr;
    QWidget* topPanel = nullptr;
    std::array<QWidget*, 3> topRounds{};
    std::array<QPointer<QWidget>, 3> topContents{};
    QPoint swipeStart;
    QPointer<DevelopingChannelScreen> child;
};
