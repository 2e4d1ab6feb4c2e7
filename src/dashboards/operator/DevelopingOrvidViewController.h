#pragma once

#include "dashboards/operator/DevelopingDashboard.h"

#include <QPointer>

// The Orvid line's development: growth by item, the branch, county and area rates, and the
// development by channel type with its two add-on shares.
class DevelopingOrvidViewController final : public DevelopingDashboard {
    Q_OBJECT
public:
    explicit DevelopingOrvidViewController(QWidget* parent = nullptr);

    NTChartView* v1() const { return growth; }
    NTChartView* v2() const { return rate; }
    CustomTableView* customView() const { return table; }

protected:
    void build(int panel, const QList<QJsonObject>& records) override;
    void clearPanels() override;

private:
    QPointer<NTChartView> growth;
    QPointer<NTChartView> rate;
    QPointer<CustomTableView> table;
};
