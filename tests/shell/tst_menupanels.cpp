/*
 * Builds the menu's warning and subscriber-change panels on a plain widget and checks what they
 * show, ask and open against the test server. Each test creates a panel on the menu made by
 * init(), then waits until BusyLayer no longer lies over it, because texts and taps count only
 * after the reply. A tap puts a list next to the panel as another child of the menu and moves the
 * panel aside; closing the list moves it back. Session, version and clock are set before the panel
 * exists, since its query carries values taken from them.
 */
#include "ShellTestData.h"
#include "TestEnvironment.h"

#include "core/ApplicationGlobal.h"
#include "customers/CustDetailViewController.h"
#include "customers/CustExpListController.h"
#include "customers/CustViewController.h"
#include "customers/MyServController.h"
#include "customers/ServViewController.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "shell/MyWarningViewController.h"
#include "shell/QueryResultViewController.h"
#include "shell/UserChangeViewController.h"
#include "widgets/tables/MessageStrip.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace ShellTestData;

// The warning summary and the subscriber change panel, each placed as the menu
// places it: on a menu-sized view, over the menu's darkening overlay.
class MenuPanelsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        TestEnvironment::storeSession(TestEnvironment::sessionRecord(kAreaId, kStaffId, kManagerId, kLatnId));
        // The first of a month is chosen on purpose: the day before 2026-03-01 is 2026-02-28, so
        // taking one off the day number alone would give a wrong date in the change panel's query.
        ApplicationGlobal::setClock([] { return QDateTime(QDate(2026, 3, 1), QTime(9, 30)); });
        shell = std::make_unique<QWidget>();
        shell->resize(1024, 748);
        shell->show();
        // The shell owns the menu, and the menu owns the panels, lists and cards the tests create
        // with plain new.
        menu = new QWidget(shell.get());
        menu->setGeometry(70, 50, 954, 698);
        // The overlay is found again by its tag 90301. The panels have to remove it once their
        // load has ended, whether it brought data or not.
        new DimView(menu, QRect(0, 0, 968, 698), 0.2, 90301);
        menu->show();
    }

    void cleanup() {
        // Deleting the shell takes the menu and whatever still lies on it along, so menu must not
        // be used again until init() sets it.
        shell.reset();
        env.checkIgnoredParameters();
    }

    void warning_showsFiveCounts_data() {
        // Stored as int so that 0 can mean that no fault is set; the test casts other values back
        // to FakeServer::Fault. An empty reply column likewise leaves the server's own answer in
        // place.
        QTest::addColumn<int>("fault"); // 0: the sample reply
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("sample reply") << 0 << QByteArray()
                                      << QStringList{"到期产品 (10)", "欠费客户 (10)", "预警用户 (10)",
                                                     "拆机用户 (10)", "潜在用户 (10)"};
        // A failed load is no count of zero: the titles stand alone under the strip.
        QTest::newRow("no reply") << int(FakeServer::Fault::Http500) << QByteArray()
                                  << QStringList{"到期产品", "欠费客户", "预警用户", "拆机用户", "潜在用户"};
        // An array without a record is a successful load, so each title gets a zero and no strip
        // appears.
        QTest::newRow("empty reply") << int(FakeServer::Fault::EmptyArray) << QByteArray()
                                     << QStringList{"到期产品 (0)", "欠费客户 (0)", "预警用户 (0)",
                                                    "拆机用户 (0)", "潜在用户 (0)"};
        // The number 5 is read as well as a string would be and gives (5). The text "null" and the
        // three keys left out of the record give (0).
        QTest::newRow("missing and numeric values")
            << 0 << QByteArray(R"([{"qOweCust_int":5,"qWarnCust_int":"null"}])")
            << QStringList{"到期产品 (0)", "欠费客户 (5)", "预警用户 (0)", "拆机用户 (0)", "潜在用户 (0)"};
    }

    void warning_showsFiveCounts() {
        QFETCH(int, fault);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, texts);
        if (fault) {
            env.server().setFault("JSONData", "qHomeNum", FakeServer::Fault(fault));
        }
        if (!reply.isEmpty()) {
            env.server().setReply("JSONData", "qHomeNum", reply);
        }
        auto* panel = new MyWarningViewController(menu);
        panel->show();
        // The layer has to be there as soon as show() returns. The reply is handled in the event
        // loop, which runs again in the QTRY below.
        QVERIFY(BusyLayer::over(panel));
        QTRY_VERIFY(!BusyLayer::over(panel));
        QVERIFY(!childWithTag(menu, 90301));
        // Buttons and labels count from 1 while the expected texts count from 0; a button's tag
        // equals its number.
        for (int i = 1; i <= 5; ++i) {
            QCOMPARE(panel->label(i)->text(), texts.at(i - 1));
            QCOMPARE(viewTag(panel->button(i)), i);
        }
        const MessageStrip* strip = MessageStrip::current(panel);
        // The strip is tied to the failed request alone: the empty and the incomplete reply must
        // not raise it.
        QCOMPARE(strip != nullptr, fault == int(FakeServer::Fault::Http500));
        if (strip) {
            QCOMPARE(strip->text(), QString("获取数据失败！"));
        }
        // The index counts from zero, so this is the third JSONData request since the reset.
        QCOMPARE(env.query("JSONData", 2),
                 withLogSuffix("sType=ios&queryType=qHomeNum&managerId=M2501&latnId=025&statCycleId=202611"
                               "&dayStatCycleId=20261211"));
    }

    void warning_countOpensItsList_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("qType");
        // Buttons 1 to 3 store isWaring and buttons 4 and 5 isWaringCust; the spelling is part of
        // the stored value and has to match exactly.
        QTest::addColumn<QString>("fromWarn");
        QTest::addColumn<QString>("title");

        QTest::newRow("1 expiring") << 1 << "QMaturityServ"
                                    << "isWaring"
                                    << "到期产品";
        QTest::newRow("2 arrears") << 2 << "QMCustOwe"
                                   << "isWaring"
                                   << "欠费客户";
        QTest::newRow("3 warned") << 3 << "QWarnCust"
                                  << "isWaring"
                                  << "预警用户";
        QTest::newRow("4 torn down") << 4 << "QDisassembleServ"
                                     << "isWaringCust"
                                     << "拆机用户";
        QTest::newRow("5 potential") << 5 << "QPotentialServ"
                                     << "isWaringCust"
                                     << "潜在用户";
    }

    // Follows one tap through its effects: the settings the list works from, the list itself, the
    // panel's move to the left and the highlight of the tapped count.
    void warning_countOpensItsList() {
        QFETCH(int, button);
        QFETCH(QString, qType);
        QFETCH(QString, fromWarn);
        QFETCH(QString, title);

        auto* panel = new MyWarningViewController(menu);

        panel->show();
        // Starting from x 285 makes the later check for x 0 meaningful, as the panel can only get
        // there through the tap.
        panel->setGeometry(285, -1, 300, 698);
        QTRY_VERIFY(!BusyLayer::over(panel));
        panel->button(button)->click();

        QCOMPARE(SettingsStore::string("qType"), qType);
        QCOMPARE(SettingsStore::string("isFromWarn"), fromWarn);
        QCOMPARE(panel->reg(), qType);
        QueryResultViewController* list = panel->queryView();
        QVERIFY(list);
        QCOMPARE(list->parentWidget(), menu);
        // A list created on its own carries tag 1000001, so 90103 has to come from the panel that
        // opened it.
        QCOMPARE(viewTag(list), 90103);
        // The panel ends up covering x 0 to 300 and the list starts at 290, so the two overlap by
        // 10 pixels.
        QCOMPARE(list->geometry(), QRect(290, -1, 300, 699));
        QCOMPARE(list->titleText(), title);
        QCOMPARE(panel->geometry(), QRect(0, 0, 300, 698));
        // All five are checked, so a highlight that spread to another count would fail as well.
        for (int i = 1; i <= 5; ++i) {
            const bool tapped = i == button;
            QCOMPARE(ImageResource::backgroundImageName(panel->button(i)),
                     QString(tapped ? "background_04.png" : "text.png"));
            QCOMPARE(panel->label(i)->styleSheet().contains("white"), tapped);
        }
    }

    // The count's background image lies behind its label only once; a rule that
    // reached the label drew a second frame inside the button.
    void warning_countBackgroundStaysOnTheButton() {
        auto* panel = new MyWarningViewController(menu);
        panel->show();
        QTRY_VERIFY(!BusyLayer::over(panel));
        QPushButton* count = panel->button(1);
        const QImage normal = count->grab().toImage();
        // The label's left edge, above its text.
        const QPoint labelEdge = panel->label(1)->geometry().topLeft() + QPoint(1, 15);
        // The reference point sits at half the button's width, away from the label's left edge. A
        // frame drawn by the label would colour the edge pixel and leave this one as it was.
        const QPoint inside(count->width() / 2, 15);
        QCOMPARE(normal.pixelColor(labelEdge), normal.pixelColor(inside));
        // The tap swaps text.png for background_04.png, so the same comparison is repeated with
        // the second image.
        count->click();
        const QImage tapped = count->grab().toImage();
        QCOMPARE(tapped.pixelColor(labelEdge), tapped.pixelColor(inside));
    }

    void warning_backClosesListAndCard() {
        auto* panel = new MyWarningViewController(menu);
        panel->show();
        QTRY_VERIFY(!BusyLayer::over(panel));
        panel->button(2)->click();
        // QPointer turns null when its object is deleted, which lets the end of the test watch the
        // screens disappear.
        QPointer<QueryResultViewController> list = panel->queryView();
        QTRY_COMPARE(list->rowCount(), 6);
        list->tableViewDidSelectRowAtIndexPath(0);
        QPointer<CustViewController> card = list->myCustView();
        QVERIFY(card);
        QCOMPARE(card->custId(), QString("C20030000"));
        // The card is a sibling of the list, so deleting the list would not delete it; the way
        // back has to close it as a separate step.
        QCOMPARE(card->parentWidget(), menu);
        // The chain the card opened: its satellite list, a customer detail and its subscriber card.
        auto* satellites = new CustExpListController(menu);
        auto* detail = new CustDetailViewController(menu);
        QPointer<ServViewController> chainCard = new ServViewController(menu);
        // These links are the one path from the card to chainCard. All of these screens are
        // children of the menu, so closing has to walk card, satellites, detail and chainCard in
        // turn.
        card->setCustSatelliteListView(satellites);
        satellites->setCustListView(detail);
        detail->setServView(chainCard);

        list->findChild<QPushButton*>("backButton")->click();
        QCOMPARE(panel->geometry(), QRect(285, -1, 300, 698));
        // The checks retry because a deletion may wait for the event loop.
        QTRY_VERIFY(!list);
        QTRY_VERIFY(!card);
        QTRY_VERIFY(!chainCard);
        QVERIFY(!panel->queryView());
    }

    void change_showsYesterdaysCounters_data() {
        QTest::addColumn<bool>("replies");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("sample reply")
            << true << QStringList{"用户增加(6)个", "用户减少(6)个", "用户拆机(5)个", "保号停机(5)个"};
        QTest::newRow("no reply") << false << QStringList{"用户增加", "用户减少", "用户拆机", "保号停机"};
    }

    void change_showsYesterdaysCounters() {
        QFETCH(bool, replies);
        QFETCH(QStringList, texts);
        if (!replies) {
            // Here an answer arrives but cannot be parsed. It has to end like a failed request,
            // with bare titles and a strip.
            env.server().setFault("JSONHomePage", "QServMsgIndex", FakeServer::Fault::NotJson);
        }
        auto* panel = new UserChangeViewController(menu);
        panel->show();
        QTRY_VERIFY(!BusyLayer::over(panel));
        QVERIFY(!childWithTag(menu, 90301));
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(panel->label(i)->text(), texts.at(i - 1));
        }
        QCOMPARE(MessageStrip::current(panel) != nullptr, !replies);
        // dateTime is the day before the clock's date: 20260228 for 1 March 2026.
        QCOMPARE(env.query("JSONHomePage"),
                 withLogSuffix("sType=ios&QType=QServMsgIndex&latnId=025&managerId=M2501&dateTime=20260228"));
    }

    void change_counterOpensSubscriberList_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("mode");
        QTest::newRow("added") << 1 << "1";
        QTest::newRow("removed") << 2 << "2";
        QTest::newRow("torn down") << 3 << "F1X";
        QTest::newRow("suspended") << 4 << "F0J";
    }

    void change_counterOpensSubscriberList() {
        QFETCH(int, button);
        QFETCH(QString, mode);
        auto* panel = new UserChangeViewController(menu);
        panel->show();
        setViewTag(panel, 90021);
        QTRY_VERIFY(!BusyLayer::over(panel));

        // A first list of another counter is replaced by the tapped one.
        panel->button(button % 4 + 1)->click();
        QPointer<MyServController> first = panel->servlist();
        panel->button(button)->click();
        QTRY_VERIFY(!first);

        MyServController* list = panel->servlist();
        QCOMPARE(list->getQType(), mode);
        QCOMPARE(SettingsStore::string("userChange"), QString("no"));
        QCOMPARE(viewTag(list), 90503);
        QCOMPARE(list->parentWidget(), menu);
        QCOMPARE(list->geometry(), QRect(290, -1, 300, 699));
        QCOMPARE(panel->geometry(), QRect(0, 0, 300, 698));
        for (int i = 1; i <= 4; ++i) {
            // The first tap highlighted another label, so this also proves that the old highlight
            // was taken back.
            QCOMPARE(panel->label(i)->styleSheet().contains("white"), i == button);
        }

        // The list's own close brings the panel back.
        list->canel();
        QCOMPARE(panel->geometry(), QRect(285, -1, 300, 698));
    }

    void change_closeRemovesPanelListAndCard() {
        QPointer<UserChangeViewController> panel = new UserChangeViewController(menu);
        panel->show();
        QTRY_VERIFY(!BusyLayer::over(panel));
        panel->button(1)->click();
        QPointer<MyServController> list = panel->servlist();
        QVERIFY(list);
        QTest::mouseClick(panel->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        QTRY_VERIFY(!panel);
        // The list belongs to the menu and not to the panel, so it goes only if the panel's close
        // takes it along.
        QTRY_VERIFY(!list);
    }

private:
    // Members are destroyed in reverse order, so env outlives the shell and the widgets on it.
    TestEnvironment env;
    std::unique_ptr<QWidget> shell;
    QWidget* menu = nullptr;
};

QTEST_MAIN(MenuPanelsTest)
#include "tst_menupanels.moc"
