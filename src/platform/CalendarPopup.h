#pragma once

#include "platform/Popover.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>

class QCalendarWidget;
class QPushButton;

// A period of whole days, both ends included. A one-day period starts and ends
// on the same day.
struct DatePeriod {
    QDate startDate;
    QDate endDate;

    static DatePeriod oneDay(const QDate& day) { return {day, day}; }
    bool isValid() const { return startDate.isValid() && endDate.isValid() && startDate <= endDate; }
    friend bool operator==(const DatePeriod&, const DatePeriod&) = default;
};

// The date picker of the forms: a month calendar in a popover, weeks starting
// on Monday. A new picker holds the one-day period of today. Opened, it reports
// its period at once, then again after every pick:
//
//     auto* picker = new CalendarPopup;
//     connect(picker, &CalendarPopup::periodChanged, this, [this](const DatePeriod& p) {
//         dateLabel->setText(p.endDate.toString("yyyy-MM-dd"));
//     });
//     picker->presentFromWidget(dateButton);
//     ...
//     picker->dismiss(); // or a tap outside it: the picker is gone either way
//
// In the single-day mode each pick is a one-day period. In the range mode the
// first pick starts a period of one day and the second closes it (whichever of
// the two days is earlier starts it); the pick after that starts a new period.
// Days outside the minimum and maximum dates cannot be picked and are drawn in
// the disabled text colour; a preset is brought inside them.
//
// With confirmation, "确定" and "取消" stand under the calendar: a pick only
// marks the period, "确定" reports it through confirmed() and closes the picker,
// "取消" closes it.
class CalendarPopup : public QWidget {
    Q_OBJECT
public:
    enum class Selection { SingleDay, Range };

    static constexpr int kWidth = 320;  // points
    static constexpr int kHeight = 260; // points

    explicit CalendarPopup(QWidget* parent = nullptr);

    void setSelection(Selection mode);
    Selection selection() const { return mode; }

    Qt::DayOfWeek firstDayOfWeek() const;
    void setFirstDayOfWeek(Qt::DayOfWeek day);

    // Either bound may be left invalid (no bound on that side).
    void setDateRange(const QDate& minimum, const QDate& maximum);
    QDate minimumDate() const { return minimum; }
    QDate maximumDate() const { return maximum; }

    // Adds the confirmation buttons; set before the picker is presented.
    void setConfirmation(bool withButtons);
    bool hasConfirmation() const { return confirmBar != nullptr && !confirmBar->isHidden(); }
    // What "确定" does: reports the period through confirmed() and closes the picker.
    void confirm();

    // The preset period, brought inside the bounds; reported again only when the picker opens.
    void setPeriod(const DatePeriod& preset);
    DatePeriod period() const { return current; }

    // Shows the picker in a popover pointing at `anchor` and reports its period.
    void presentFromWidget(QWidget* anchor, Popover::ArrowEdge edge = Popover::ArrowOnTop);
    bool isPresented() const;
    // Closes the picker; it is deleted with its popover.
    void dismiss();

    // What a tap on a day does: ignored outside the bounds, else a new period reported.
    void pick(const QDate& day);

    QCalendarWidget* calendarWidget() const { return calendar; }

signals:
    void periodChanged(const DatePeriod& period);
    void confirmed(const DatePeriod& period);

private:
    QDate bounded(const QDate& day) const;
    bool inBounds(const QDate& day) const;
    void markPeriod();
    void greyOutOfBounds();

    QCalendarWidget* calendar = nullptr;
    QWidget* confirmBar = nullptr;
    QPointer<Popover> popover;
    Selection mode = Selection::SingleDay;
    QDate minimum;
    QDate maximum;
    DatePeriod current;
    DatePeriod marked;
    QList<QDate> greyed;    // days of the shown page drawn as out of bounds
    bool rangeOpen = false; // a range pick has its first day and waits for the second
};
