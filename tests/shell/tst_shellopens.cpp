/*
 * Opens customer, subscriber, knowledge and manager screens, some through the shell's function
 * menu and some straight into a bare container, and checks the type, tag, position and settings
 * they end up with. The settings store is the channel between opener and screen: a test writes
 * keys, shows the screen, then reads back what the screen made of them. Each test starts from a
 * fresh environment with a stored session, which has to be in place before a screen is created.
 * Positions reached after a call returns are polled, while results expected at once are checked
 * directly.
 */
#include "ShellTestData.h"
#include "TestEnvironment.h"

#include "customers/CustViewController.h"
#include "customers/MyServController.h"
#include "customers/ServViewController.h"
#include "knowledge/KnowledgeClassificationViewController.h"
#include "managerhome/ManagerHomePageViewController.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "shell/FunctionViewController.h"
#include "shell/HomeViewController.h"

#include <QJsonObject>
#include <QTest>

using namespace ShellTestData;

// What the shell relies on of the screens it opens: the kind a knowledge page was given, the
// first load after the opener's settings, the lists a closing card brings back, and the
// shortcut road back into the shell.
class ShellOpensTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        TestEnvironment::storeSession(TestEnvironment::sessionRecord(kAreaId, kStaffId, kManagerId, kLatnId));
        container = std::make_unique<QWidget>();
        container->resize(954, 698);
        container->show();
    }

    void cleanup() {
        // The cards and lists are children of the container, so this deletes them before the
        // environment is asked for its ignored parameters.
        container.reset();
        env.checkIgnoredParameters();
    }

    void knowledgePage_sendsTheKindItWasGiven_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("kind");
        QTest::newRow("search") << "knowledgeSearch"
                                << "SEARCH";
        QTest::newRow("classification") << "knowledgeClassification"
                                        << "CLASSIFY";
    }

    void knowledgePage_sendsTheKindItWasGiven() {
        QFETCH(QString, entry);
        QFETCH(QString, kind);
        FunctionViewController menu;
        menu.show();
        // The row is looked up by key within group 4, so the entries there can change order
        // without touching this test. A key that is absent from the group would give row -1.
        menu.tableViewDidSelectRowAtIndexPath(menu.table(), 4, menu.choiceTag().at(4).indexOf(entry));
        auto* page = qobject_cast<KnowledgeClassificationViewController*>(menu.openedScreen(entry));
        // The cast gives null both when nothing was opened and when another class of screen was,
        // so the check below covers both cases.
        QVERIFY(page);
        QCOMPARE(page->loadedType(), kind);
        QCOMPARE(viewTag(page), 90051);
        QVERIFY(!menu.viewBack());
    }

    void productVideos_openWithoutTheOverlay() {
        FunctionViewController menu;
        menu.show();
        menu.selectedWith(menu.headViewArray().at(3));
        QWidget* videos = menu.openedScreen("kmyProduct");
        QVERIFY(videos);
        QCOMPARE(viewTag(videos), 90051);
        QVERIFY(!menu.viewBack());
        // Polled, because the page need not have reached its final place when selectedWith
        // returns.
        QTRY_COMPARE(videos->pos(), QPoint(285, -1));
    }

    // A property set after creation and a key written after it are what the first load uses.
    void firstLoad_followsTheOpenersSettings() {
        // Has to be written before the list is shown: showing it uses the value up and leaves "no"
        // behind, which the search list below depends on.
        SettingsStore::setString("userChange", "yes");
        auto* list = new MyServController(container.get());
        list->setQType("F0J");
        SettingsStore::setString("custIdKey", "C1");
        auto* card = new CustViewController(container.get());
        // The card was created while the key held C1. Finding an empty id now and C2 after show
        // proves that the key is read on showing, not in the constructor.
        SettingsStore::setString("custIdKey", "C2");
        QCOMPARE(card->custId(), QString());
        list->show();
        card->show();
        QCOMPARE(list->getQType(), QString("F0J"));
        QCOMPARE(SettingsStore::string("userChange"), QString("no"));
        QCOMPARE(card->custId(), QString("C2"));

        // Without "userChange" the list is a search list, whatever it was given.
        auto* search = new MyServController(container.get());
        // The first list has already turned "userChange" to "no", so the type given here is
        // replaced by "search" once the list is shown.
        search->setQType("F1X");
        search->show();
        QCOMPARE(search->getQType(), QString("search"));
    }

    void cardClosing_bringsItsListsBack_data() {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("fromWarn");
        QTest::addColumn<QList<int>>("comesBack");
        // The container is 954 by 698, so a card that ends at x 1024 or at y 768 lies outside it.
        QTest::addColumn<QPoint>("cardEnd"); // (-1, -1): the card is removed

        QTest::newRow("customer card")
            << true << "function" << QString() << QList<int>{90001, 90103} << QPoint(-1, -1);
        QTest::newRow("subscriber card") << false << "function"
                                         << "isWaringCust" << QList<int>{90007, 90103} << QPoint(1024, 0);
        // Only "isFromWarn" differs from the row above, and it keeps list 90103 where it was.
        QTest::newRow("subscriber card from a warning count")
            << false << "function"
            << "isWaring" << QList<int>{90007} << QPoint(1024, 0);
        // In map mode no list moves, for either kind of card, and the card drops below the
        // container instead of leaving to the right.
        QTest::newRow("customer card on the map")
            << true << "map" << QString() << QList<int>{} << QPoint(150, 768);
        QTest::newRow("subscriber card on the map")
            << false << "map" << QString() << QList<int>{} << QPoint(150, 768);
    }

    void cardClosing_bringsItsListsBack() {
        QFETCH(bool, customer);
        QFETCH(QString, mode);
        QFETCH(QString, fromWarn);
        QFETCH(QList<int>, comesBack);
        QFETCH(QPoint, cardEnd);
        SettingsStore::setString("gridLoadingMode", mode);
        SettingsStore::setString("isFromWarn", fromWarn);
        QMap<int, QWidget*> lists;
        // Plain widgets stand in for the lists and are told apart by their view tag. They start at
        // (0, 0), which differs from the (285, -1) of a list that was brought back.
        for (int tag : {90001, 90007, 90103}) {
            lists[tag] = new QWidget(container.get());
            setViewTag(lists[tag], tag);
            lists[tag]->setGeometry(0, 0, 300, 699);
        }
        // Both branches are cast because the conditional operator needs one common type. The
        // QPointer turns null when the card is deleted, which the removal check at the end relies
        // on.
        QPointer<QWidget> card = customer ? static_cast<QWidget*>(new CustViewController(container.get()))
                                          : static_cast<QWidget*>(new ServViewController(container.get()));
        card->setGeometry(290, 0, 734, 698);
        card->show();
        // Called by name, since the card is held here as a plain QWidget; the method therefore has
        // to stay known to Qt's meta-object system.
        QMetaObject::invokeMethod(card, "canel");
        for (int tag : {90001, 90007, 90103}) {
            QTRY_COMPARE(lists[tag]->pos(), comesBack.contains(tag) ? QPoint(285, -1) : QPoint(0, 0));
        }
        if (cardEnd == QPoint(-1, -1)) {
            QTRY_VERIFY(!card);
        } else {
            QTRY_COMPARE(card->pos(), cardEnd);
        }
    }

    // The manager home's shortcut reaches the shell, which opens the entry; a
    // page whose shell is gone asks nobody.
    void shortcutDo_reachesTheShell() {
        QJsonObject record =
            TestEnvironment::sessionRecord("320104", kStaffId, kManagerId, kLatnId).at(0).toObject();
        // The type has to be in the session before the shell is created, as the test then waits
        // for the shell to bring up its manager home.
        record.insert("salesManagerType", "2");
        TestEnvironment::storeSession(QJsonArray{record});
        // ShortcutDo takes no argument: the entry to open travels in this key, and the same key
        // then finds the opened screen.
        SettingsStore::setString("Shortcut", "warning");
        auto shell = std::make_unique<HomeViewController>();
        shell->show();
        QTRY_VERIFY(shell->managerHome());
        shell->managerHome()->ShortcutDo();
        QVERIFY(shell->functionMenu());
        QVERIFY(shell->functionMenu()->openedScreen("warning"));

        ManagerHomePageViewController orphan;
        orphan.setDelegate(shell.get());
        shell.reset();
        // The page must hold its delegate in a way that notices the deletion. With a plain pointer
        // the call below would reach a destroyed shell.
        QVERIFY(!orphan.getDelegate());
        orphan.ShortcutDo();
    }

private:
    TestEnvironment env;
    std::unique_ptr<QWidget> container;
};

QTEST_MAIN(ShellOpensTest)
#include "tst_shellopens.moc"
