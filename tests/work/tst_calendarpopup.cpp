#include "platform/CalendarPopup.h"

#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(DatePeriod)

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

private:
    std::unique_ptr<QWidget> window;
    QPushButton* anchor = nullptr;
};

QTEST_MAIN(CalendarPopupTest)
#include "tst_calendarpopup.moc"
