#pragma once

#include "core/User.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/charts/lineChartView.h"

#include <QPointer>
#include <QWidget>

#include <array>

class CalendarPopup;
class DashboardSegment;
class QPushButton;
class ScrollView;

// What the channel page and its drill-down share: four panels (new users, teardowns, the
// monthly income as a line, the branch, county and area figures) for a year, month or day.
// Most panels ask the server with the base address followed by the local network, which
// carries no period.
class ChannelDashboard : public QWidget {
    Q_OBJECT
public:
    QWidget* panel(int number) const { return panels.at(number - 1); }
    NTChartView* v(int number) const { return charts.at(number - 1); }
    lineChartView* lv() const { return line; }
    DashboardSegment* segment() const { return periodControl; }
    QPushButton* dataBtn() const { return dateButton; }
    const OperatorPeriod& period() const { return current; }

    // The request of the base address and the local network id, with no servlet and no query.
    static Request channelRequest(const QString& latnId);
    // The line chart's width for n months: `extra` points more than 30 a month, at least 400.
    static int lineWidth(int months, int extra);

    void Selectbutton(int index);
    CalendarPopup* datepickershow();
    void btnToOk(const QDate& picked);

protected:
    struct Traits {
        QRect segmentFrame;
        int lineExtra = 40;     // points added to 30 a month
        bool totalDept = false; // the teardown panel asks the statistics servlet
        bool tappable = false;  // a tap on a chart opens the drill-down
    };
    ChannelDashboard(const Traits& traits, QWidget* parent);
    // A tap on a chart (only where the traits say so).
    virtual void JumpToChildView() {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void viewDidLoad();
    void setPeriod(const OperatorPeriod& period);
    void reloadAll();
    void dataOnLoad(int panel);
    void reloadColumns(int panel, const QList<QJsonObject>& records, OperatorPeriod::Code mode);
    void reloadLeftDown(const QList<QJsonObject>& records);
    void makeTappable(QWidget* chart);

    Traits traits;
    std::array<QWidget*, 4> panels{};
    std::array<QPointer<NTChartView>, 3> charts{};
    QPointer<lineChartView> line;
    QPointer<ScrollView> lineScroll;
    DashboardSegment* periodControl = nullptr;
    QPushButton* dateButton = nullptr;
    User user;
    OperatorPeriod current;
};

// The drill-down of the channel page; its back control slides it out and removes it.
class ChannelChildViewController final : public ChannelDashboard {
    Q_OBJECT
public:
    explicit ChannelChildViewController(QWidget* parent = nullptr);
    QPushButton* backButton() const { return back; }
    void canelToParent();

private:
    QPushButton* back = nullptr;
};

// The channel page behind the home page's hidden view switch: a tap on any chart slides a
// new drill-down in over it.
class SecretaryChannelViewController final : public ChannelDashboard {
    Q_OBJECT
public:
    explicit SecretaryChannelViewController(QWidget* parent = nullptr);
    ChannelChildViewController* channelChild() const { return child; }

protected:
    void JumpToChildView() override;

private:
    QPointer<ChannelChildViewController> child;
};
