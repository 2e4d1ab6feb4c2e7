/*
 * Keeps a period of days over a month calendar and shades it there. Taps arrive in pick() and
 * presets in setPeriod(); both replace the current period, move the calendar's selection and
 * redraw the shading, but of the two only pick() reports the change. The bounds are applied
 * through bounded(), on which picking, presets and the grey text all rest. The popover is made at
 * the first presentation, and closing goes through it from then on.
 */
#include "platform/CalendarPopup.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTextCharFormat>

namespace {
const QColor kPeriodShade(0xc8, 0xdc, 0xf5);
constexpr int kConfirmBarHeight = 50; // points
} // namespace

CalendarPopup::CalendarPopup(QWidget* parent) : QWidget(parent) {
    resize(kWidth, kHeight);
    calendar = new QCalendarWidget(this);
    calendar->setGeometry(0, 0, kWidth, kHeight);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(true);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // This signal comes from mouse clicks, so the setSelectedDate() calls in this class do not
    // lead back into pick().
    connect(calendar, &QCalendarWidget::clicked, this, &CalendarPopup::pick);
    connect(calendar, &QCalendarWidget::currentPageChanged, this, &CalendarPopup::greyOutOfBounds);
    current = DatePeriod::oneDay(QDate::currentDate());
    calendar->setSelectedDate(current.endDate);
    markPeriod();
}

void CalendarPopup::setSelection(Selection selection) {
    mode = selection;
    // A half-made range is forgotten, so the next pick starts a new period; the current period
    // itself stays.
    rangeOpen = false;
}

Qt::DayOfWeek CalendarPopup::firstDayOfWeek() const {
    return calendar->firstDayOfWeek();
}

void CalendarPopup::setFirstDayOfWeek(Qt::DayOfWeek day) {
    calendar->setFirstDayOfWeek(day);
    // Another first weekday shifts which days of the neighbouring months the page covers.
    greyOutOfBounds();
}

void CalendarPopup::setDateRange(const QDate& minimumDay, const QDate& maximumDay) {
    minimum = minimumDay;
    maximum = maximumDay;
    // Crossed bounds collapse onto the minimum: 10 May to 3 May leaves only 10 May to pick.
    if (minimum.isValid() && maximum.isValid() && maximum < minimum) {
        maximum = minimum;
    }
    // The calendar gets real dates for an open side, while the members stay invalid so that
    // bounded() skips that side.
    calendar->setDateRange(minimum.isValid() ? minimum : QDate(100, 1, 1),
                           maximum.isValid() ? maximum : QDate(9999, 12, 31));
    // Brings the current period inside the new bounds, without a signal. The calendar's own range
    // is set first, so that it accepts the new selection.
    setPeriod(current);
    greyOutOfBounds();
}

void CalendarPopup::setConfirmation(bool withButtons) {
    // The bar is built once and later only shown or hidden. It lies below the calendar, so the
    // widget grows from 260 to 310 points with it.
    if (withButtons && confirmBar == nullptr) {
        confirmBar = new QWidget(this);
        confirmBar->setGeometry(0, kHeight, kWidth, kConfirmBarHeight);
        auto* ok = new QPushButton(QStringLiteral("确定"), confirmBar);
        ok->setObjectName(QStringLiteral("btnToOk"));
        ok->setGeometry(17, 4, 127, 42);
        connect(ok, &QPushButton::clicked, this, &CalendarPopup::confirm);
        auto* cancel = new QPushButton(QStringLiteral("取消"), confirmBar);
        cancel->setObjectName(QStringLiteral("btnToCanel"));
        cancel->setGeometry(176, 4, 127, 42);
        connect(cancel, &QPushButton::clicked, this, &CalendarPopup::dismiss);
    }
    if (confirmBar != nullptr) {
        confirmBar->setVisible(withButtons);
    }
    resize(kWidth, withButtons ? kHeight + kConfirmBarHeight : kHeight);
}

void CalendarPopup::confirm() {
    const DatePeriod chosen = current;
    dismiss();
    // The signal goes out after dismiss() has returned, so dismiss() must not delete this object
    // on the spot.
    emit confirmed(chosen);
}

void CalendarPopup::setPeriod(const DatePeriod& preset) {
    // An invalid start becomes today and an invalid end becomes the start. With a minimum of 10
    // May, a preset of 3 to 12 May becomes 10 to 12 May, and one of 1 to 3 May becomes 10 May
    // alone.
    QDate start = bounded(preset.startDate.isValid() ? preset.startDate : QDate::currentDate());
    QDate end = bounded(preset.endDate.isValid() ? preset.endDate : start);
    if (end < start) {
        std::swap(start, end);
    }
    current = {start, end};
    rangeOpen = false;
    calendar->setSelectedDate(current.endDate);
    markPeriod();
}

void CalendarPopup::presentFromWidget(QWidget* anchor, Popover::ArrowEdge edge) {
    if (!popover) {
        popover = new Popover(this);
        // The size is handed over only when the popover is made, which is why the confirmation bar
        // has to be chosen before.
        popover->setContentSize(size());
    }
    popover->presentFromWidget(anchor, edge);
    emit periodChanged(current);
}

bool CalendarPopup::isPresented() const {
    return popover && popover->isPresented();
}

void CalendarPopup::dismiss() {
    if (popover) {
        popover->dismiss();
    } else {
        // Without a popover there is nothing to take the picker along, so it arranges its own
        // deletion.
        deleteLater();
    }
}

void CalendarPopup::pick(const QDate& day) {
    if (!day.isValid() || !inBounds(day)) {
        return;
    }
    // In range mode, tapping 12, 8 and 20 gives 12 to 12, then 8 to 12, then 20 to 20 with the
    // range open again. Tapping 12 twice closes a one-day range.
    if (mode == Selection::Range && rangeOpen) {
        current =
            day < current.startDate ? DatePeriod{day, current.startDate} : DatePeriod{current.startDate, day};
        rangeOpen = false;
    } else {
        current = DatePeriod::oneDay(day);
        rangeOpen = mode == Selection::Range;
    }
    calendar->setSelectedDate(day);
    markPeriod();
    emit periodChanged(current);
}

QDate CalendarPopup::bounded(const QDate& day) const {
    if (minimum.isValid() && day < minimum) {
        return minimum;
    }
    if (maximum.isValid() && day > maximum) {
        return maximum;
    }
    return day;
}

bool CalendarPopup::inBounds(const QDate& day) const {
    return bounded(day) == day;
}

// The calendar only shades the background of a day it will not pick and keeps its text black;
// the text of such a day on the shown page takes the disabled colour, so that it does not look
// like a day to tap.
void CalendarPopup::greyOutOfBounds() {
    for (const QDate& day : std::as_const(greyed)) {
        calendar->setDateTextFormat(day, QTextCharFormat());
    }
    greyed.clear();
    const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
    if (!first.isValid()) {
        return;
    }
    // For a month starting on a Wednesday with weeks from Monday this is (3 - 1 + 7) % 7 = 2, so
    // the loop starts two days before the first. Adding 7 keeps the remainder from going negative
    // when weeks start on Sunday (day 7).
    const int back = (first.dayOfWeek() - int(calendar->firstDayOfWeek()) + 7) % 7;
    QTextCharFormat disabled;
    disabled.setForeground(calendar->palette().brush(QPalette::Disabled, QPalette::Text));
    constexpr int kShownDays = 42; // six weeks
    for (QDate day = first.addDays(-back); day < first.addDays(kShownDays - back); day = day.addDays(1)) {
        if (!inBounds(day)) {
            calendar->setDateTextFormat(day, disabled);
            greyed.append(day);
        }
    }
}

// The days of the period are shaded so that a range shows as one band.
void CalendarPopup::markPeriod() {
    // By now the current period has already been replaced, so the days to clear come from the copy
    // kept at the last shading.
    if (marked.isValid()) {
        for (QDate day = marked.startDate; day <= marked.endDate; day = day.addDays(1)) {
            calendar->setDateTextFormat(day, QTextCharFormat());
        }
    }
    marked = current;
    if (!marked.isValid()) {
        return;
    }
    QTextCharFormat shade;
    shade.setBackground(kPeriodShade);
    for (QDate day = marked.startDate; day <= marked.endDate; day = day.addDays(1)) {
        calendar->setDateTextFormat(day, shade);
    }
}
