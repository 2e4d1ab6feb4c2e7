#include "DashboardTestData.h"
#include "TestEnvironment.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/SecretaryArrearsViewController.h"
#include "dashboards/operator/SecretaryViewController.h"
#include "platform/AppInfo.h"
#include "platform/CalendarPopup.h"

#include <QPushButton>
#include <QTest>

#include <memory>

using namespace DashboardTestData;

// The pages the home page's bar opens, as the user reaches them.
class OperatorPagesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        signIn();
    }

    void cleanup() {
        arrears.reset();
        home.reset();
    }

    void arrearsOpening_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("statCycle");
        QTest::addColumn<QString>("title");
        const QDate day = QDate::currentDate().addDays(-1);
        QTest::newRow("arrears button") << "button" << yesterday() << "    " + day.toString("yyyy年MM月dd日");
        QTest::newRow("double tap, day") << "day" << yesterday() << "  " + day.toString("yyyy年MM月dd日");
        const QDate picked = QDate::currentDate().addDays(-6);
        QTest::newRow("double tap, picked day")
            << "picked" << picked.toString("yyyyMMdd") << "  " + picked.toString("yyyy年MM月dd日");
        QTest::newRow("double tap, month")
            << "month" << yesterday() << "    " + day.toString("yyyy年MM月dd日");
    }
    // The arrears page opens on the home page's day only from a double tap in day mode.
    void arrearsOpening() {
        QFETCH(QString, how);
        QFETCH(QString, statCycle);
        openHome();
        if (how == "picked") {
            screenPicks(QDate::currentDate().addDays(-6));
        } else if (how == "month") {
            home->segment()->select(1);
            QTRY_VERIFY(home->v1() && home->v2());
        }
        env.server().clearRequests();
        if (how == "button") {
            QTest::mouseClick(home->button(4), Qt::LeftButton);
        } else {
            QTest::mouseDClick(home->customView(), Qt::LeftButton);
        }
        QTRY_VERIFY(home->pageView(SecretaryViewController::Arrears));
        auto* page =
            qobject_cast<SecretaryArrearsViewController*>(home->pageView(SecretaryViewController::Arrears));
        QVERIFY(page);
        QCOMPARE(home->addIndex(), 3);
        QVERIFY(home->button(4)->property("selected").toBool());
        QTRY_COMPARE(page->pos(), QPoint(0, 50));
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        for (const char* type : {"gridDeptTop15ByMoney", "gridDeptTop15ByRate", "contractDeptTop15ByMoney",
                                 "contractDeptTop15ByRate"}) {
            QVERIFY2(env.queryStartingWith(kServlet, commonQuery(type, statCycle) + "&").size() > 0, type);
        }
        QTEST(page->dateBtn()->text(), "title");
        // A second press of the open page's button creates nothing.
        QTest::mouseClick(home->button(4), Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(home->pageView(SecretaryViewController::Arrears), page);
    }

    void arrearsHeights_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("height");
        QTest::newRow("none") << 0 << 25;
        QTest::newRow("three") << 3 << 100;
        QTest::newRow("fifteen") << 15 << 400;
        QTest::newRow("twenty") << 20 << 400;
    }
    void arrearsHeights() {
        QFETCH(int, records);
        env.server().setReply(kServlet, "contractDeptTop15ByRate", replyOf(records, [](int i) {
                                  return QJsonObject{{"contractNum", QString::number(i)}};
                              }));
        if (records == 0) {
            env.server().setFault(kServlet, "contractDeptTop15ByRate", FakeServer::Fault::EmptyArray);
        }
        openArrears();
        QTRY_VERIFY(arrears->customView(4));
        QTEST(arrears->customView(4)->height(), "height");
        QCOMPARE(arrears->customView(4)->geometry().topLeft(), QPoint(15, 10));
        QCOMPARE(arrears->customView(4)->width(), 809);
    }

    // The arrows walk pages 1 to 4; each end hides its own arrow.
    void arrearsArrows() {
        openArrears();
        QVERIFY(arrears->leftButton()->isHidden() && !arrears->rightButton()->isHidden());
        for (int page = 2; page <= 4; ++page) {
            QTest::mouseClick(arrears->rightButton(), Qt::LeftButton);
            QCOMPARE(arrears->pageNum(), page);
            QTRY_COMPARE(arrears->currentPage(), page - 1);
        }
        QVERIFY(!arrears->leftButton()->isHidden() && arrears->rightButton()->isHidden());
        QTest::mouseClick(arrears->leftButton(), Qt::LeftButton);
        QCOMPARE(arrears->pageNum(), 3);
        QVERIFY(!arrears->rightButton()->isHidden());
    }

    void arrearsHandOver_data() {
        QTest::addColumn<QString>("sendDate");
        QTest::addColumn<QString>("statCycle");
        QTest::newRow("a day") << "20130511"
                               << "20130511";
        QTest::newRow("too short") << "201305" << yesterday();
        QTest::newRow("not a day") << "20131345" << yesterday();
    }
    // A handed-over day is taken only when it is one.
    void arrearsHandOver() {
        QFETCH(QString, sendDate);
        QFETCH(QString, statCycle);
        arrears = std::make_unique<SecretaryArrearsViewController>();
        arrears->setIssend(true);
        arrears->setSendDate(sendDate);
        arrears->show();
        QCOMPARE(arrears->dateDay(), statCycle);
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
    }

    // Picking a day reloads the four pages for it and keeps the page in view.
    void arrearsPick() {
        openArrears();
        QTest::mouseClick(arrears->rightButton(), Qt::LeftButton);
        QTRY_VERIFY(arrears->customView(1) && arrears->customView(4));
        env.server().clearRequests();
        CalendarPopup* picker = arrears->datepickershow();
        QCOMPARE(picker->minimumDate(), QDate::currentDate().addDays(-4380));
        QCOMPARE(picker->maximumDate(), QDate::currentDate().addDays(-1));
        const QDate day = QDate::currentDate().addDays(-100);
        picker->pick(day);
        QTRY_COMPARE(env.server().requests(kServlet).size(), 4);
        for (const auto& request : env.server().requests(kServlet)) {
            QCOMPARE(request.param("statCycle"), day.toString("yyyyMMdd"));
        }
        QCOMPARE(arrears->pageNum(), 2);
        QTRY_VERIFY(arrears->customView(1) && arrears->customView(4));
        QCOMPARE(arrears->page(1)->findChildren<CustomTableView*>().size(), 1);
    }

private:
    void openHome() {
        home = std::make_unique<SecretaryViewController>();
        home->show();
        QTRY_VERIFY(home->v1() && home->v2() && home->v3() && home->customView());
    }

    void screenPicks(const QDate& day) {
        CalendarPopup* picker = home->datepickershow();
        picker->pick(day);
        QTRY_COMPARE(home->period().dateDay, day.toString("yyyyMMdd"));
        QTRY_VERIFY(home->customView());
    }

    void openArrears() {
        arrears = std::make_unique<SecretaryArrearsViewController>();
        arrears->show();
        QTRY_VERIFY(arrears->customView(1) && arrears->customView(2) && arrears->customView(3) &&
                    arrears->customView(4));
    }

    TestEnvironment env;
    std::unique_ptr<SecretaryViewController> home;
    std::unique_ptr<SecretaryArrearsViewController> arrears;
};

QTEST_MAIN(OperatorPagesTest)
#include "tst_operatorpages.moc"
