#pragma once

#include "core/Request.h"
#include "widgets/charts/ChartData.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class CalendarPopup;
class CustomTableView;
class HeapHistogramChartView;
class NTChartView;
class Popover;
class QWidget;
class TransverseChartView;
class User;

// What every statistics dashboard is made of: panels that each load one request of the
// statistics servlet for the chosen period and build a chart or a table from the reply.
//
// A panel is its own widget and its own load: a period change starts a new load of the
// panel, whose busy layer covers the panel only; a reply of an earlier load that arrives
// late is dropped, and a reply that arrives after the screen is gone touches nothing. A
// failed request flashes the failure strip over the panel and builds nothing; only an
// empty array is "no data" (an empty chart, a table with its header row alone).
namespace StatisticsDashboard {

// The reply as records: anything but an array counts as empty, and so does an element
// that is no record (it is skipped).
QList<QJsonObject> records(const QJsonValue& reply);
// A chart value: the number under the key, a text counting by its leading number ("95.00%" is
// 95, "12.5万" 12.5); 0 when missing or not numeric.
double chartValue(const QJsonObject& record, QLatin1StringView key);
// A label: the text under the key, trimmed; "" for missing, blank or "null".
QString label(const QJsonObject& record, QLatin1StringView key);

// The common request of the statistics servlet: its type, then the session's network and
// area and the period; a screen appends its extra parameters with arg().
Request operatorRequest(const QString& type, const User& user, const QString& statCycle);

// Loads one panel: the request is sent on the load road, the panel's busy layer with its
// "加载中..." shows while it runs, and `build` receives the reply's records on the GUI thread,
// unless the request failed or a newer load of the panel started (or the panel's load was
// cancelled). A reply that is not a list (nothing came, or an object or a bare value) is a
// failure: the panel flashes the failure text and `failed`, when given, rebuilds what the
// panel shows in that case.
void loadPanel(QWidget* panel, const Request& request, std::function<void(const QList<QJsonObject>&)> build,
               std::function<void()> failed = {});
// The same for work that does more than one request (a statistics cycle first, say); the
// work runs on the worker and answers the reply.
void loadPanelWork(QWidget* panel, std::function<QJsonValue()> work,
                   std::function<void(const QList<QJsonObject>&)> build, std::function<void()> failed = {});
// Drops the panel's load under way: a panel that was emptied never fills with what an
// earlier period or pick asked for.
void cancelPanel(QWidget* panel);
// The text of a panel's progress overlay.
QString loadingText();
// The text a failed panel load flashes.
QString failureText();

// Column chart data from records: one series per key (in order), one label per record,
// values written above the columns. When `highlight` is not empty, the last record whose
// label equals it has its column drawn in the highlight colour.
ChartData columnData(const QList<QJsonObject>& records, const QList<QLatin1StringView>& seriesKeys,
                     QLatin1StringView labelKey, const QString& highlight = QString());
// The index of the last record whose label equals `text`; -1 when none does.
int lastLabelIndex(const QList<QJsonObject>& records, QLatin1StringView labelKey, const QString& text);

// Replaces the chart in `slot` by a new column chart in `panel`: `frame` is the chart's
// frame in the panel before it is scaled to 0.9 about its centre.
NTChartView* placeColumnChart(QWidget* panel, QPointer<NTChartView>& slot, const QRect& frame,
                              const ChartData& data);
// The chart's frame once scaled to 0.9 about its centre.
QRect scaledFrame(const QRect& frame);
// A frame scaled about its centre (the controls drawn smaller than their layout frame).
QRect scaledAboutCentre(const QRect& frame, double scale);

// One column of a two-pane table: its reply key, its header text and its width value.
struct TableColumn {
    QLatin1StringView key;
    QString header;
    double width = 0;
};
// Where a table lies in its panel: its origin, its width and the height it stops growing at.
struct TableFrame {
    QPoint origin{10, 50};
    int width = 400;
    int maxHeight = 220;
};
// Table height for a number of data records: 25 points a row and 25 for the header while
// that stays below the frame's limit; taller tables are as high as the limit and scroll.
int tableHeight(int recordCount, int maxHeight = TableFrame().maxHeight);
// Replaces the table in `slot` by a new two-pane table in `panel`: the first `leftCount`
// columns are frozen. `highlightRows` are decimal row numbers with the header as row 0.
CustomTableView* placeTable(QWidget* panel, QPointer<CustomTableView>& slot,
                            const QList<TableColumn>& columns, int leftCount,
                            const QList<QJsonObject>& records, const QStringList& highlightRows = {},
                            const TableFrame& frame = TableFrame());

// Replaces the bar chart in `slot` by a new one in `parent`, scaled like the column charts.
TransverseChartView* placeBarChart(QWidget* parent, QPointer<TransverseChartView>& slot, const QRect& frame,
                                   const ChartData& data);

// Replaces the stacked chart in `slot` by a new one in `panel`, scaled like the column charts.
HeapHistogramChartView* placeStackedChart(QWidget* panel, QPointer<HeapHistogramChartView>& slot,
                                          const QRect& frame, const ChartData& data);

// A list of rows in a popover at `anchor` (150 x 170, rows 32 high): a tap on a row closes the
// popover and hands the row's index to `picked`.
Popover* openListPopover(QWidget* anchor, const QStringList& rows, std::function<void(int)> picked);

// Fetches the current statistics month on the load road (the screen is busy meanwhile) and
// hands it over checked: a reply that is not a month yyyyMM gives the previous calendar month,
// and the failure strip over the screen says that the month could not be read, so that the figures of
// the guessed month are not taken for confirmed ones.
void loadStatMonth(QWidget* screen, std::function<void(const QString&)> done);
// The statistics cycle id as a month, or the month before `today`'s when it is none.
QString checkedMonth(const QString& cycle, const QDate& today);
// "  yyyy年MM月" of a month yyyyMM.
QString monthTitle(const QString& month);

// Removes what a panel shows (a chart or a table) at once.
void clear(QPointer<NTChartView>& chart);
void clear(QPointer<CustomTableView>& table);
void clear(QPointer<TransverseChartView>& chart);
void clear(QPointer<HeapHistogramChartView>& chart);

} // namespace StatisticsDashboard

// The operator family's period: year, month or day, each sent as its own statistics cycle.
struct OperatorPeriod {
    enum Code { Year = 1, Month = 2, Day = 3 };

    QString choiceTag; // "1" year, "2" month, "3" day
    QString dateDay;   // "yyyy", "yyyyMM" or "yyyyMMdd", sent as statCycle
    QString title;     // the date button's title

    // The period of the mode for a date (a period change passes yesterday).
    static OperatorPeriod of(Code code, const QDate& date);
    // Yesterday by the calendar, from today.
    static QDate yesterday(const QDate& today);
    Code code() const { return Code(choiceTag.toInt()); }
    // The date the picker shows for a period: the first of the month in month mode. A period
    // text too short or not a date gives the previous calendar month (month mode) or
    // yesterday (day mode).
    QDate pickerDate(const QDate& today) const;
};

// The picker's limits counted from the moment it opens: month mode 360 days back to one day
// back, day mode 30 days back to one day back.
struct PickerLimits {
    QDate minimum;
    QDate maximum;
    static PickerLimits of(OperatorPeriod::Code code, const QDate& today);
    // Days back to one day back.
    static PickerLimits daysBack(int days, const QDate& today);
};

// Opens the date picker at `anchor`, within the limits and showing `shown`, with "确定" and
// "取消" under the calendar: a tap on a day only marks it, "确定" hands the marked day to `picked`
// and closes the picker; "取消" or a tap outside closes it and changes nothing.
CalendarPopup* openDatePicker(QWidget* anchor, const QDate& shown, const PickerLimits& limits,
                              std::function<void(const QDate&)> picked);

// Day of the year of `day` (from 1) and the number of days of its year.
int getdays(const QDate& day);
int getYearDays(const QDate& day);
// The reference line of the year gone by, "%f" of getdays x 100 / getYearDays in single
// precision (27.397261 on the 100th day of a 365-day year).
QString yearProgressLine(const QDate& day);
