#pragma once

#include "dashboards/operator/DevelopingDashboard.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>

// What the three by-channel screens share: the dashboard's period handed over, a channel
// type (its list from the opener), a table of the type's channels for the period, and the
// charts of the channel picked in the table. The table follows every change of period or
// type and empties the charts; the charts follow only a pick. The screen slides in over its
// dashboard and its back control slides it out and removes it.
class DevelopingChannelScreen : public QWidget, public CustomTableViewDelegate {
    Q_OBJECT
public:
    // The hand-over, set by the dashboard before the screen is first shown: its period
    // [code, period, title], the type in use, and the names and ids of the types to choose from.
    void setIsChoice(const QStringList& choice) { handOver = choice; }
    void setChannelTypeId(const QString& id) { typeId = id; }
    void setChannelTypeIdArray(const QStringList& ids) { typeIds = ids; }
    void setChannelTypeArray(const QStringList& names) { typeNames = names; }
    void setChannelTypeTitle(const QString& title) { typeTitle = title; }

    const DevelopingPeriod& period() const { return current; }
    QString channelTypeId() const { return typeId; }
    QString channelId() const { return picked; }
    DashboardSegment* segment() const { return periodControl; }
    QPushButton* dataBtn() const { return dateButton; }
    QPushButton* channelTypeButton() const { return typeButton; }
    QPushButton* backButton() const { return back; }
    QWidget* panel(int number) const { return panels.value(number - 1); }
    CustomTableView* customView() const { return table; }

    void Selectbutton(int index);
    CalendarPopup* datepickershow();
    void btnToOk(const QDate& picked);
    // The channel-type list at `sender` (the type button when none).
    Popover* showPop(QWidget* sender = nullptr);
    void pickChannelType(int row);
    void viewAWillSendIdToViewB(int rowIndex) override;
    // Slides the screen out to the right and removes it.
    void canelToParent();

protected:
    struct Traits {
        QRect segmentFrame;       // points, before the 0.6 scale
        QList<QRect> panelFrames; // points; the table's panel first
        QStringList panelTitles;
        const char* tableType;          // the table's request type
        const char* tablePeriod;        // a period parameter the table always sends ("" for none)
        QLatin1StringView channelIdKey; // the channel's id in the table's records
        QList<StatisticsDashboard::TableColumn> columns; // the first one frozen
        StatisticsDashboard::TableFrame tableFrame;
        int maxTypes; // channel types offered at most
        // Which of the table's row-pick receivers this screen is.
        enum class Receiver { Mobile, Smartphone, Broadband } receiver;
    };
    DevelopingChannelScreen(const Traits& traits, QWidget* parent);

    // The request of a panel of this screen: the common form for the period, then the type
    // (and, for a chart, the picked channel).
    Request channelRequest(const char* type, bool withChannel) const;
    // Loads and removes the charts of the picked channel.
    virtual void loadCharts() = 0;
    virtual void clearCharts() = 0;
    // Panels that follow the period but not the type: loaded at opening and with every period.
    virtual void loadPeriodPanels() {}
    virtual void clearPeriodPanels() {}

    static constexpr int kScreenWidth = 957;  // points
    static constexpr int kScreenHeight = 648; // points
    User user;

private:
    void buildLayout();
    void viewDidLoad();
    void setPeriod(const DevelopingPeriod& period, const QString& blanks);
    void reloadPeriod();
    void loadTable();
    void clearTable();

    Traits traits;
    QList<QWidget*> panels;
    QPointer<CustomTableView> table;
    QList<QJsonObject> shownRecords; // the records of the table shown, row 1 first
    DashboardSegment* periodControl = nullptr;
    QPushButton* dateButton = nullptr;
    QPushButton* typeButton = nullptr;
    QPushButton* back = nullptr;
    QStringList handOver;
    QStringList typeNames;
    QStringList typeIds;
    QString typeTitle;
    QString typeId;
    QString picked;
    DevelopingPeriod current;
};

// The mobile line by channel: the four fixed channel types, development per channel, and the
// development by item of a picked channel.
class DevelopingChildViewController final : public DevelopingChannelScreen {
    Q_OBJECT
public:
    explicit DevelopingChildViewController(QWidget* parent = nullptr);
    QPushButton* popBtn() const { return lineButton; }
    NTChartView* v1() const { return chart; }
    // Removes the screen at once.
    void removeselfview();

protected:
    void loadCharts() override;
    void clearCharts() override;

private:
    QPushButton* lineButton = nullptr;
    QPointer<NTChartView> chart;
};

// Smartphones by channel: stock-outs per channel of the type, and the new-user rate and the
// price bands of a picked channel.
class DevelopingSmartphoneChildViewController final : public DevelopingChannelScreen {
    Q_OBJECT
public:
    explicit DevelopingSmartphoneChildViewController(QWidget* parent = nullptr);
    NTChartView* v1() const { return rateChart; }
    HeapHistogramChartView* v2() const { return priceChart; }

protected:
    void loadCharts() override;
    void clearCharts() override;

private:
    QPointer<NTChartView> rateChart;
    QPointer<HeapHistogramChartView> priceChart;
};

// Broadband by channel: growth per channel of the type, the merge rate of a picked channel,
// and the grids' teardowns over three months and over the month, by count or by rate.
class DevelopingBroadbandChildViewController final : public DevelopingChannelScreen {
    Q_OBJECT
public:
    explicit DevelopingBroadbandChildViewController(QWidget* parent = nullptr);
    NTChartView* v1() const { return mergeChart; }
    CustomTableView* customView2() const { return tearDowns.at(0); }
    CustomTableView* customView3() const { return tearDowns.at(1); }
    DashboardSegment* segment1() const { return orderControl; }
    // The teardown order: 0 by count, 1 by rate.
    void Selectbutton1(int index);

protected:
    void loadCharts() override;
    void clearCharts() override;
    void loadPeriodPanels() override;
    void clearPeriodPanels() override;

private:
    void loadTearDowns(int which);

    QPointer<NTChartView> mergeChart;
    std::array<QPointer<CustomTableView>, 2> tearDowns{};
    DashboardSegment* orderControl = nullptr;
    QString tearDown = QStringLiteral("1"); // "1" by count, "2" by rate
};
