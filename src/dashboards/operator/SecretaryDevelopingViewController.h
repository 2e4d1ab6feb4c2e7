#pragma once

#include "dashboards/operator/DevelopingDashboard.h"

#include <QPointer>

class DevelopingChannelScreen;
class DevelopingChildViewController;

// The mobile line's development: charging growth by item, the branch, county and area rates,
// and additions and teardowns by channel type with their daily averages. The operator home's
// development button opens it; a tap on the additions opens the line by channel.
class SecretaryDevelopingViewController final : public DevelopingDashboard {
    Q_OBJECT
public:
    explicit SecretaryDevelopingViewController(QWidget* parent = nullptr);

    QWidget* leftUpView() const { return panel(1); }
    QWidget* rightUpView() const { return panel(2); }
    QWidget* leftDownView() const { return panel(3); }
    QWidget* rihgtDownView() const { return panel(4); }
    NTChartView* v(int number) const { return charts.at(number - 1); }
    DevelopingChildViewController* developingChild() const;

    // Opens the line by channel on this dashboard's period.
    void JumpToChildView();

protected:
    void build(int panel, const QList<QJsonObject>& records) override;
    void clearPanels() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QPointer<NTChartView>, 4> charts{};
    QPointer<DevelopingChannelScreen> child;
    bool additionsBuilt = false; // the additions panel opens the line by channel once built
};
