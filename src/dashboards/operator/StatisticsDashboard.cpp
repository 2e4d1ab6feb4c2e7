/*
 * Turns replies of the statistics servlet into charts and tables, and supplies the period, picker
 * and popover helpers that go with them. Data runs from a panel load through records() to the
 * caller's build callback, which passes the list to columnData or placeTable and puts the result
 * in the panel. The placing helpers delete what the given slot holds before they fill it, so a
 * slot has one chart or table at a time. Panel loads share one load key, through which cancelPanel
 * finds them. The period and picker helpers keep no state and take today's date as an argument.
 */
#include "dashboards/operator/StatisticsDashboard.h"

#include "core/ApplicationGlobal.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/BusyLayer.h"
#include "platform/CalendarPopup.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "widgets/charts/ChartMath.h"
#include "widgets/charts/HeapHistogramChartView.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/charts/TransverseChartView.h"
#include "widgets/tables/CustomTableView.h"
#include "widgets/tables/MessageStrip.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

constexpr int kRowHeight = 25; // points
constexpr double kChartScale = 0.9;
constexpr int kScrollMethod = 1; // frozen pane as wide as its columns
// loadPanelWork and cancelPanel must use the same key: the panel and this key together name the
// load, so a different key here or there would leave a cancelled load running.
const QString kPanelLoad = QStringLiteral("panel");
const QSize kListSize(150, 170);   // points
constexpr int kListRowHeight = 32; // points

// A new chart of its kind in place of the one in `slot`, drawn from `data` at 0.9 of `frame`.
template <typename Chart>
Chart* placeChart(QWidget* panel, QPointer<Chart>& slot, const QRect& frame, const ChartData& data) {
    // The slot is a QPointer, so it reads null when the old chart already went with its panel, and
    // deleting null does nothing. The old chart goes first so that two charts never lie over each
    // other.
    delete slot.data();
    auto* chart = new Chart(StatisticsDashboard::scaledFrame(frame), panel);
    chart->setData(data);
    chart->setAttribute(Qt::WA_TranslucentBackground);
    // A child added to a parent that is already visible stays hidden until it is shown.
    chart->show();
    slot = chart;
    return chart;
}

} // namespace

namespace StatisticsDashboard {

QList<QJsonObject> records(const QJsonValue& reply) {
    QList<QJsonObject> list;
    if (!reply.isArray()) {
        return list;
    }
    for (const QJsonValue& value : reply.toArray()) {
        if (value.isObject()) {
            list.append(value.toObject());
        }
    }
    return list;
}

double chartValue(const QJsonObject& record, QLatin1StringView key) {
    // A missing key gives an undefined JSON value rather than an error, and the conversion turns
    // that into 0, so callers need no check of their own.
    return ChartMath::floatValue(QVariant::fromValue(record.value(key)));
}

QString label(const QJsonObject& record, QLatin1StringView key) {
    return StringUtil::toNotNilString(record.value(key));
}

Request operatorRequest(const QString& type, const User& user, const QString& statCycle) {
    return Request(QLatin1StringView("JSONOperatorRresponsibilityServlet"),
                   QStringLiteral("sType=ios&QType=") + type)
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("areaId"), user.areaID)
        .arg(QLatin1StringView("statCycle"), statCycle);
}

QString failureText() {
    return QStringLiteral("获取数据失败！");
}

QString loadingText() {
    return QStringLiteral("加载中...");
}

void loadPanelWork(QWidget* panel, std::function<QJsonValue()> work,
                   std::function<void(const QList<QJsonObject>&)> build, std::function<void()> failed) {
    // The callbacks are moved into the reply handler because they run long after this function has
    // returned. The panel is held as a plain pointer, which relies on the load being tied to the
    // panel and dropped with it.
    LoadRoad::start(
        panel, kPanelLoad, std::move(work),
        [panel, build = std::move(build), failed = std::move(failed)](const QJsonValue& reply) {
            // Only a list is an answer; an object or a bare value comes from a fault of the server.
            if (!reply.isArray()) {
                MessageStrip::flash(panel, failureText());
                // `failed` is optional, and calling an empty std::function would throw.
                if (failed) {
                    failed();
                }
                return;
            }
            build(records(reply));
        },
        LoadRoad::Shield::BusyLayer);
    BusyLayer::showOver(panel, loadingText());
}

void loadPanel(QWidget* panel, const Request& request, std::function<void(const QList<QJsonObject>&)> build,
               std::function<void()> failed) {
    loadPanelWork(
        panel, [request] { return ApplicationGlobal().getInfo(request); }, std::move(build),
        std::move(failed));
}

void cancelPanel(QWidget* panel) {
    if (panel) {
        LoadRoad::cancel(panel, kPanelLoad);
    }
}

int lastLabelIndex(const QList<QJsonObject>& records, QLatin1StringView labelKey, const QString& text) {
    int found = -1;
    // The scan does not stop at the first match, so a later duplicate wins: the labels "01", "02",
    // "01" searched for "01" give 2.
    for (int i = 0; i < records.size(); ++i) {
        if (label(records.at(i), labelKey) == text) {
            found = i;
        }
    }
    return found;
}

// Keeps the series and the labels in step: groupData[s][i] and xAxisLabel[i] come from record i. A
// missing value is still appended, as 0, since skipping it would shift the later columns against
// their labels. Three records and two keys give two series of three values; no records give two
// empty series.
ChartData columnData(const QList<QJsonObject>& records, const QList<QLatin1StringView>& seriesKeys,
                     QLatin1StringView labelKey, const QString& highlight) {
    ChartData data;
    data.groupData = ChartGroups(seriesKeys.size());
    for (const QJsonObject& record : records) {
        for (int s = 0; s < seriesKeys.size(); ++s) {
            data.groupData[s].append(chartValue(record, seriesKeys.at(s)));
        }
        data.xAxisLabel.append(label(record, labelKey));
    }
    data.isNeedShowData = true;
    // A record without a label reads as empty text, so searching for an empty highlight would
    // colour such a record.
    if (!highlight.isEmpty()) {
        const int index = lastLabelIndex(records, labelKey, highlight);
        if (index >= 0) {
            data.needChangeColorIndex = QString::number(index);
        }
    }
    return data;
}

QRect scaledFrame(const QRect& frame) {
    return scaledAboutCentre(frame, kChartScale);
}

// Width and height are rounded first and the result is then moved onto the old centre. A frame at
// (0, 0) of 400 x 200 scaled by 0.9 becomes 360 x 180 at (20, 10).
QRect scaledAboutCentre(const QRect& frame, double scale) {
    QRect scaled(0, 0, qRound(frame.width() * scale), qRound(frame.height() * scale));
    scaled.moveCenter(frame.center());
    return scaled;
}

NTChartView* placeColumnChart(QWidget* panel, QPointer<NTChartView>& slot, const QRect& frame,
                              const ChartData& data) {
    return placeChart(panel, slot, frame, data);
}

int tableHeight(int recordCount, int maxHeight) {
    // The extra row is the header. With the limit of 220, seven records give 25 x 8 = 200, while
    // eight would need 225 and get 220.
    const int height = kRowHeight * (recordCount + 1);
    return height < maxHeight ? height : maxHeight;
}

CustomTableView* placeTable(QWidget* panel, QPointer<CustomTableView>& slot,
                            const QList<TableColumn>& columns, int leftCount,
                            const QList<QJsonObject>& records, const QStringList& highlightRows,
                            const TableFrame& frame) {
    QJsonObject header;
    QJsonObject widths;
    QStringList leftKeys;
    QStringList rightKeys;
    // The column order lives in the two key lists, because a QJsonObject does not keep the order
    // of insertion. With leftCount 1 the first column goes to the frozen pane and the others to
    // the scrolling one.
    for (int i = 0; i < columns.size(); ++i) {
        const TableColumn& column = columns.at(i);
        const QString key(column.key);
        header.insert(key, column.header);
        widths.insert(key, column.width);
        (i < leftCount ? leftKeys : rightKeys).append(key);
    }
    // The header is element 0 of the table's data, so record i becomes row i + 1. A caller that
    // highlights a record found by its index has to add that one.
    QJsonArray data{header};
    for (const QJsonObject& record : records) {
        data.append(record);
    }
    clear(slot);
    auto* table = new CustomTableView(data, widths,
                                      QSizeF(frame.width, tableHeight(int(records.size()), frame.maxHeight)),
                                      kScrollMethod, leftKeys, rightKeys, panel);
    if (!highlightRows.isEmpty()) {
        table->setShowColorRow(highlightRows);
    }
    table->move(frame.origin);
    table->show();
    slot = table;
    return table;
}

TransverseChartView* placeBarChart(QWidget* parent, QPointer<TransverseChartView>& slot, const QRect& frame,
                                   const ChartData& data) {
    return placeChart(parent, slot, frame, data);
}

HeapHistogramChartView* placeStackedChart(QWidget* panel, QPointer<HeapHistogramChartView>& slot,
                                          const QRect& frame, const ChartData& data) {
    return placeChart(panel, slot, frame, data);
}

Popover* openListPopover(QWidget* anchor, const QStringList& rows, std::function<void(int)> picked) {
    // Builds one flat button per row and ties each to its index.
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* popover = new Popover(list);
    QPointer<Popover> guard(popover);
    // One callable is shared by the handlers of all rows, so a callback that carries state has a
    // single copy of it whichever row is tapped.
    auto shared = std::make_shared<std::function<void(int)>>(std::move(picked));
    for (int row = 0; row < rows.size(); ++row) {
        auto* item = new QPushButton(rows.at(row), list);
        item->setFixedHeight(kListRowHeight);
        item->setFlat(true);
        item->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px; font-size: 12px;"));
        // The anchor is the context of the connection: once it is destroyed, a tap no longer
        // reaches `picked`. The popover is watched through the guard, as it may be gone before the
        // handler runs. It is dismissed before the callback, so the callback may open something
        // else at the same anchor.
        QObject::connect(item, &QPushButton::clicked, anchor, [guard, shared, row] {
            if (guard) {
                guard->dismiss();
            }
            (*shared)(row);
        });
        column->addWidget(item);
    }
    // Takes up the spare height so that a short list stays at the top: three rows fill 96 of the
    // 170 points.
    column->addStretch();
    popover->setContentSize(kListSize);
    popover->presentFromWidget(anchor, Popover::ArrowOnTop);
    return popover;
}

void loadStatMonth(QWidget* screen, std::function<void(const QString&)> done) {
    // This load has a key of its own, so it is separate from a panel load started on the same
    // widget.
    LoadRoad::start(
        screen, QStringLiteral("statCycle"), [] { return ApplicationGlobal().getStat(); },
        [screen, done = std::move(done)](const QString& cycle) {
            const QString month = checkedMonth(cycle, QDate::currentDate());
            // checkedMonth returns its trimmed input when that is valid, so a difference here
            // means the month was replaced. Comparing with the trimmed text keeps mere surrounding
            // blanks from being reported as a failure. `done` runs in both cases and receives a
            // usable month.
            if (month != cycle.trimmed()) {
                MessageStrip::flash(screen, failureText());
            }
            done(month);
        },
        LoadRoad::Shield::BusyLayer);
}

QString checkedMonth(const QString& cycle, const QDate& today) {
    const QString month = cycle.trimmed();
    // Appending a first day lets the calendar check the month number: "202402" is tested as
    // 20240201 and passes, "202413" fails as 20241301. On a day in January 2024 the fallback is
    // "202312".
    if (month.size() == 6 &&
        QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd")).isValid()) {
        return month;
    }
    return today.addMonths(-1).toString(QStringLiteral("yyyyMM"));
}

QString monthTitle(const QString& month) {
    return QStringLiteral("  %1年%2月").arg(month.left(4), month.mid(4));
}

void clear(QPointer<TransverseChartView>& chart) {
    // Deleted at once rather than with deleteLater, so the old view is gone before a caller builds
    // the next one in its place. A null slot is fine.
    delete chart.data();
    chart = nullptr;
}

void clear(QPointer<HeapHistogramChartView>& chart) {
    delete chart.data();
    chart = nullptr;
}

void clear(QPointer<NTChartView>& chart) {
    delete chart.data();
    chart = nullptr;
}

void clear(QPointer<CustomTableView>& table) {
    delete table.data();
    table = nullptr;
}

} // namespace StatisticsDashboard

// For 5 March 2024 the cycles are "2024", "202403" and "20240305". The day case leaves the switch
// and shares the final return, so a code outside the enum is treated as a day too.
OperatorPeriod OperatorPeriod::of(Code code, const QDate& date) {
    switch (code) {
    case Year:
        return {QStringLiteral("1"), date.toString(QStringLiteral("yyyy")),
                QStringLiteral("  ") + date.toString(QStringLiteral("yyyy年"))};
    case Month:
        return {QStringLiteral("2"), date.toString(QStringLiteral("yyyyMM")),
                QStringLiteral("  ") + date.toString(QStringLiteral("yyyy年MM月"))};
    case Day:
        break;
    }
    return {QStringLiteral("3"), date.toString(QStringLiteral("yyyyMMdd")),
            QStringLiteral("  ") + date.toString(QStringLiteral("yyyy年MM月dd日"))};
}

QDate OperatorPeriod::yesterday(const QDate& today) {
    return today.addDays(-1);
}

// The length is checked before parsing, and "yyyyMM" parses to the first of that month. Year mode
// takes the day branch: its four-character text is not eight long, so the picker shows yesterday.
QDate OperatorPeriod::pickerDate(const QDate& today) const {
    if (code() == Month) {
        const QDate month =
            dateDay.size() == 6 ? QDate::fromString(dateDay, QStringLiteral("yyyyMM")) : QDate();
        if (month.isValid()) {
            return month;
        }
        const QDate previous = today.addMonths(-1);
        return QDate(previous.year(), previous.month(), 1);
    }
    const QDate day = dateDay.size() == 8 ? QDate::fromString(dateDay, QStringLiteral("yyyyMMdd")) : QDate();
    return day.isValid() ? day : yesterday(today);
}

PickerLimits PickerLimits::of(OperatorPeriod::Code code, const QDate& today) {
    constexpr int kMonthReach = 360; // days: the month picker reaches back twelve 30-day months
    constexpr int kDayReach = 30;    // days
    // Year mode gets the day reach as well. With today 31 March 2024 the month picker starts at 6
    // April 2023 and the day picker at 1 March 2024; both end on 30 March.
    return daysBack(code == OperatorPeriod::Month ? kMonthReach : kDayReach, today);
}

// `days` has to be at least 1, or the minimum would fall after the maximum.
PickerLimits PickerLimits::daysBack(int days, const QDate& today) {
    return {today.addDays(-days), today.addDays(-1)};
}

CalendarPopup* openDatePicker(QWidget* anchor, const QDate& shown, const PickerLimits& limits,
                              std::function<void(const QDate&)> picked) {
    auto* picker = new CalendarPopup;
    picker->setSelection(CalendarPopup::Selection::SingleDay);
    picker->setDateRange(limits.minimum, limits.maximum);
    picker->setPeriod(DatePeriod::oneDay(shown));
    picker->setConfirmation(true);
    // With single-day selection the confirmed period covers one day, so its end is the picked
    // date. The anchor is the context, so nothing is called after it is destroyed.
    QObject::connect(picker, &CalendarPopup::confirmed, anchor,
                     [picked = std::move(picked)](const DatePeriod& chosen) { picked(chosen.endDate); });
    picker->presentFromWidget(anchor);
    return picker;
}

int getdays(const QDate& day) {
    return day.dayOfYear();
}

int getYearDays(const QDate& day) {
    return day.daysInYear();
}

QString yearProgressLine(const QDate& day) {
    // The float arithmetic shows in the printed digits: in double the 100th day of 365 would print
    // 27.397260 instead of 27.397261. Day 183 of a leap year gives 50.000000.
    const float share = float(getdays(day)) * 100.0f / float(getYearDays(day));
    return QString::asprintf("%f", double(share));
}
