#pragma once

#include "core/User.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "widgets/charts/HeapHistogramChartView.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/tables/CustomTableView.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class CalendarPopup;
class DashboardSegment;
class DevelopingChannelScreen;
class Popover;
class QPushButton;

// The period of the development screens: a month or a day, and the day last picked, which
// the day mode returns to.
struct DevelopingPeriod {
    QString choiceTag;     // "0" month, "1" day
    QString dateDay;       // yyyyMM or yyyyMMdd, sent as statCycle
    QString title;         // yyyy年MM月 or yyyy年MM月dd日, shown behind blanks on the date button
    QString dayDate;       // the remembered day, yyyyMMdd; empty until one is picked or handed over
    QString dayDateString; // its title

    bool isDay() const { return choiceTag != QLatin1String("0"); }

    // A month (the remembered day is kept).
    void setMonth(const QDate& date);
    // A day, remembered when `remember` is set.
    void setDay(const QDate& date, bool remember);
    // Takes the hand-over of the screen that opened this one: [code, period, title]. A day
    // becomes the remembered day. A hand-over with fewer elements, or whose period is not a
    // month (code "0") or a day of the calendar, is refused and changes nothing.
    bool takeHandOver(const QStringList& isChoice);
    // What a screen hands to the next: [code, period, title].
    QStringList handOver() const { return {choiceTag, dateDay, title}; }

    // The period control's items: 月 takes the current month; 日 the remembered day, else
    // yesterday (not remembered).
    void selectMonth(const QDate& today) { setMonth(today); }
    void selectDay(const QDate& today);
    // A date confirmed in the picker, in the current mode.
    void pick(const QDate& date);

    // The picker: the period's day in day mode, else today; a month back a year to today, a
    // day back 30 days to yesterday.
    QDate pickerDate(const QDate& today) const;
    PickerLimits pickerLimits(const QDate& today) const;
    // The month of the period (yyyyMM); today's month when the period holds none.
    QString month(const QDate& today) const;
};

// What the development screens build their panels with.
namespace Developing {

// The product lines, in the order of the line list; each line's dashboard carries its tag.
enum Line { Corvex = 0, Smartphone = 1, Broadband = 2, Orvid = 3 };
constexpr int kLineTags[] = {110001, 110002, 110003, 110004};
QStringList lineNames();

// Growth by item: one column per record, the item named `highlight` in the highlight colour.
ChartData growthChart(const QList<QJsonObject>& records, const QString& highlight);
// The branch, county and area rates: three columns per record with two decimals.
ChartData rateChart(const QList<QJsonObject>& records);
// The four rating bands as one stack per record, labelled by its round.
ChartData ratingStacks(const QList<QJsonObject>& records);

} // namespace Developing

// A product line's development dashboard: panels for the session's network and area and a
// month or a day, the period control and date button, and the list of product lines. Another
// line's dashboard takes this one's place in the same container, handed the period in use,
// and this one goes with its loads; its own line starts it again on the period it opened with.
class DevelopingDashboard : public QWidget {
    Q_OBJECT
public:
    // Set by the opener before the screen is first shown.
    void setIsChoice(const QStringList& choice) { handOver = choice; }
    QStringList isChoice() const { return handOver; }

    const DevelopingPeriod& period() const { return current; }
    DashboardSegment* segment() const { return periodControl; }
    QPushButton* dataBtn() const { return dateButton; }
    QPushButton* popBtn() const { return lineButton; }
    QWidget* panel(int number) const { return panels.value(number - 1); }

    void Selectbutton(int index);
    CalendarPopup* datepickershow();
    void btnToOk(const QDate& picked);
    Popover* showPop();
    void pickLine(int row);

protected:
    // One panel's request: its type and the period parameter of its month request (none when
    // empty); a day is sent without one.
    struct PanelLoad {
        const char* type;
        const char* monthPeriod;
    };
    struct Traits {
        Developing::Line line;
        const char* dateBlanks;   // before the date title when the screen opens
        QList<QRect> panelFrames; // points
        QStringList panelTitles;
        QList<PanelLoad> loads;        // one per panel
        std::array<int, 4> switchTopY; // where each line's dashboard starts its slide
    };
    DevelopingDashboard(const Traits& traits, QWidget* parent);

    // Builds a panel from its records, in place of what it showed.
    virtual void build(int panel, const QList<QJsonObject>& records) = 0;
    // Removes what every panel shows.
    virtual void clearPanels() = 0;

    // Slides a screen in over this dashboard from the right edge.
    void slideOver(QWidget* screen);
    // Hands a by-channel screen this dashboard's period (before it is first shown).
    QStringList periodHandOver() const { return current.handOver(); }
    // The channel types of the records (their names and ids under the keys) in a list at
    // `anchor`: a pick opens a new by-channel screen of `make` on that type, handed the period
    // and the whole list, and keeps it in `opened`.
    Popover* chooseChannelType(QWidget* anchor, const QList<QJsonObject>& records, QLatin1StringView nameKey,
                               QLatin1StringView idKey, std::function<DevelopingChannelScreen*()> make,
                               QPointer<DevelopingChannelScreen>& opened);

    static constexpr int kScreenWidth = 957;  // points
    static constexpr int kScreenHeight = 648; // points
    User user;

private:
    void buildLayout();
    void viewDidLoad();
    void setPeriod(const DevelopingPeriod& period, const QString& blanks);
    void loadPanels();
    void switchTo(Developing::Line row);

    Traits traits;
    QList<QWidget*> panels;
    DashboardSegment* periodControl = nullptr;
    QPushButton* dateButton = nullptr;
    QPushButton* lineButton = nullptr;
    QStringList handOver;
    DevelopingPeriod current;
};
