#pragma once

#include "dashboards/operator/DevelopingDashboard.h"

#include <QPointer>

class DevelopingBroadbandChildViewController;
class DevelopingChannelScreen;

// The broadband line's development: growth by item, the branch, county and area rates, new
// installations by channel type (whose list opens the line by channel) and the four rating
// bands as stacked shares, which count the same whatever the period.
class DevelopingBroadbandViewController final : public DevelopingDashboard {
    Q_OBJECT
public:
    explicit DevelopingBroadbandViewController(QWidget* parent = nullptr);

    NTChartView* v1() const { return growth; }
    NTChartView* v2() const { return rate; }
    CustomTableView* customView() const { return table; }
    HeapHistogramChartView* v4() const { return ratings; }
    QPushButton* channelTypeButton() const { return typeButton; }
    DevelopingBroadbandChildViewController* developingBroadbandChild() const;

    // The channel types of the installations; a pick opens the line by channel on that type.
    Popover* chiceChannelType();

protected:
    void build(int panel, const QList<QJsonObject>& records) override;
    void clearPanels() override;

private:
    QPointer<NTChartView> growth;
    QPointer<NTChartView> rate;
    QPointer<CustomTableView> table;
    QPointer<HeapHistogramChartView> ratings;
    QList<QJsonObject> installations; // the last records of the table, whose types the list offers
    QPushButton* typeButton = nullptr;
    QPointer<DevelopingChannelScreen> child;
};
