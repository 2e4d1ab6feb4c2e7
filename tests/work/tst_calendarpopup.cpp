#include "platform/CalendarPopup.h"

#include <QCalendarWidget>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

Q_DECLARE_METATYPE(DatePeriod)

namespace {

// Where the calendar draws a day of the shown month, in the picker's coordinates. The first grid
// row holds the weekday names; in the first week a number above 7 is the month before's.
QRect dayCell(CalendarPopup& picker, int day) {
    auto* grid = picker.calendarWidget()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (!grid) {
        return {};
    }
    const QAbstractItemModel* model = grid->model();
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const int shown = model->index(row, column).data().toInt();
            if (shown == day && !(row == 1 && shown > 7)) {
                const QRect cell = grid->visualRect(model->index(row, column));
                return QRect(grid->viewport()->mapTo(&picker, cell.topLeft()), cell.size());
            }
        }
    }
    return {};
}

// The darkest pixel of a cell: the colour its number is written in.
int inkLightness(const QImage& image, const QRect& cell) {
    int darkest = 255;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            darkest = qMin(darkest, QColor(image.pixel(x, y)).lightness());
        }
    }
    return darkest;
}

} // namespace

class CalendarPopupTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(1024, 768);
        anchor = new QPushButton(QStringLiteral("date"), window.get());
        anchor->setGeometry(100, 100, 80, 30);
        window->show();
    }
    void cleanup() { window.reset(); }

    void opening_reportsTodayAsOneDay_mondayFirst() {
        QPointer<CalendarPopup> picker = new CalendarPopup;
        QSignalSpy reports(picker.data(), &CalendarPopup::periodChanged);
        QCOMPARE(picker->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(picker->calendarWidget()->firstDayOfWeek(), Qt::Monday);

        picker->presentFromWidget(anchor);
        QVERIFY(picker->isPresented());
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.at(0).at(0).value<DatePeriod>(), DatePeriod::oneDay(QDate::currentDate()));

        picker->dismiss();
        QTRY_VERIFY(!picker);
    }

    // The bounds hold for a preset and for a pick alike.
    void bounds_holdForPresetAndPick_data() {
        QTest::addColumn<QDate>("preset");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QDate>("shown");   // the period's one day after the preset
        QTest::addColumn<bool>("reported"); // the pick reached the listener
        const QDate in(2026, 12, 10);
        QTest::newRow("inside") << in << QDate(2026, 12, 20) << in << true;
        QTest::newRow("preset before the minimum") << QDate(2026, 11, 2) << in << QDate(2026, 12, 1) << true;
        QTest::newRow("preset after the maximum") << QDate(2027, 2, 1) << in << QDate(2026, 12, 31) << true;
        QTest::newRow("pick before the minimum") << in << QDate(2026, 11, 30) << in << false;
        QTest::newRow("pick after the maximum") << in << QDate(2027, 1, 1) << in << false;
        QTest::newRow("bounds themselves")
            << QDate(2026, 12, 1) << QDate(2026, 12, 31) << QDate(2026, 12, 1) << true;
    }

    void bounds_holdForPresetAndPick() {
        QFETCH(QDate, preset);
        QFETCH(QDate, picked);
        QFETCH(QDate, shown);
        QFETCH(bool, reported);
        CalendarPopup picker;
        picker.setDateRange(QDate(2026, 12, 1), QDate(2026, 12, 31));
        picker.setPeriod(DatePeriod::oneDay(preset));
        QCOMPARE(picker.period(), DatePeriod::oneDay(shown));
        QCOMPARE(picker.calendarWidget()->minimumDate(), QDate(2026, 12, 1));
        QCOMPARE(picker.calendarWidget()->maximumDate(), QDate(2026, 12, 31));

        QSignalSpy reports(&picker, &CalendarPopup::periodChanged);
        picker.pick(picked);
        QCOMPARE(reports.size(), reported ? 1 : 0);
        QCOMPARE(picker.period(), DatePeriod::oneDay(reported ? picked : shown));
    }

    void rangeMode_secondPickClosesThePeriod() {
        CalendarPopup picker;
        picker.setSelection(CalendarPopup::Selection::Range);
        QSignalSpy reports(&picker, &CalendarPopup::periodChanged);
        picker.pick(QDate(2026, 12, 20));
        QCOMPARE(picker.period(), DatePeriod::oneDay(QDate(2026, 12, 20)));
        picker.pick(QDate(2026, 12, 8)); // an earlier day starts the period
        QCOMPARE(picker.period(), (DatePeriod{QDate(2026, 12, 8), QDate(2026, 12, 20)}));
        picker.pick(QDate(2026, 12, 24));
        QCOMPARE(picker.period(), DatePeriod::oneDay(QDate(2026, 12, 24)));
        QCOMPARE(reports.size(), 3);
    }

    // A tap on a day of the month grid picks it.
    void clickOnADay_picksIt() {
        auto* picker = new CalendarPopup;
        picker->setPeriod(DatePeriod::oneDay(QDate(2026, 12, 10)));
        picker->presentFromWidget(anchor);
        QSignalSpy reports(picker, &CalendarPopup::periodChanged);
        emit picker->calendarWidget()->clicked(QDate(2026, 12, 17));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(picker->period(), DatePeriod::oneDay(QDate(2026, 12, 17)));
        picker->dismiss();
    }

    // Turning the calendar to another month with its arrows writes the days outside the bounds
    // of that month in the disabled text colour too, and the days inside in the ordinary one.
    void turnedMonth_greysDaysOutOfBounds_data() {
        QTest::addColumn<QDate>("preset");
        QTest::addColumn<QList<int>>("turns"); // +1 the next month's arrow, -1 the previous one's
        QTest::addColumn<int>("month");        // the month then shown
        QTest::addColumn<int>("outside");      // a day of the month then shown, outside the bounds
        QTest::addColumn<int>("inside");       // a weekday inside them (weekends are written in red)
        // Bounds 10 March to 20 April 2026.
        QTest::newRow("next month") << QDate(2026, 3, 15) << QList<int>{1} << 4 << 25 << 15;
        QTest::newRow("previous month") << QDate(2026, 4, 15) << QList<int>{-1} << 3 << 5 << 20;
        QTest::newRow("there and back") << QDate(2026, 4, 15) << QList<int>{-1, 1, -1} << 3 << 6 << 19;
    }
    void turnedMonth_greysDaysOutOfBounds() {
        QFETCH(QDate, preset);
        QFETCH(QList<int>, turns);
        QFETCH(int, month);
        QFETCH(int, outside);
        QFETCH(int, inside);
        CalendarPopup picker;
        // The preset first, so that the bounds are drawn on its month and any other month shown
        // takes its greying from the turn alone.
        picker.setPeriod(DatePeriod::oneDay(preset));
        picker.setDateRange(QDate(2026, 3, 10), QDate(2026, 4, 20));
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        for (int turn : turns) {
            auto* arrow = picker.calendarWidget()->findChild<QToolButton*>(
                turn > 0 ? QStringLiteral("qt_calendar_nextmonth") : QStringLiteral("qt_calendar_prevmonth"));
            QVERIFY(arrow);
            QTest::mouseClick(arrow, Qt::LeftButton);
        }
        QCOMPARE(picker.calendarWidget()->monthShown(), month);

        const QImage image = picker.grab().toImage();
        const QRect out = dayCell(picker, outside);
        const QRect in = dayCell(picker, inside);
        QVERIFY(!out.isEmpty() && !in.isEmpty());
        const int disabled =
            picker.calendarWidget()->palette().color(QPalette::Disabled, QPalette::Text).lightness();
        const int outInk = inkLightness(image, out);
        const int inInk = inkLightness(image, in);
        const QString seen =
            QStringLiteral("outside %1, inside %2, disabled text %3").arg(outInk).arg(inInk).arg(disabled);
        QVERIFY2(qAbs(outInk - disabled) <= 30, qPrintable(seen));
        QVERIFY2(inInk < 80, qPrintable(seen));
    }

private:
    std::unique_ptr<QWidget> window;
    QPushButton* anchor = nullptr;
};

QTEST_MAIN(CalendarPopupTest)
#include "tst_calendarpopup.moc"
