#include "TestEnvironment.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SessionRequests.h"
#include "core/User.h"
#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/SecretaryDevelopingViewController.h"
#include "platform/AppInfo.h"
#include "platform/HttpClient.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/TableView.h"
#include "session/ChangePostController.h"
#include "session/ChangeViewController.h"
#include "session/PostCell.h"
#include "session/SetingsViewController.h"
#include "shell/FunctionViewController.h"
#include "shell/HomePageViewController.h"
#include "shell/HomeViewController.h"
#include "widgets/tables/CustomTableView.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

constexpr int kTapsPerScreen = 40; // a screen's lists, choices and buttons, and what they open

// Texts of buttons a tour leaves alone: they end the session or leave the screen it walks.
const QStringList kLeftAlone{QStringLiteral("退出"), QStringLiteral("注销"), QStringLiteral("退出登录"),
                             QStringLiteral("返回"), QStringLiteral("关闭"), QStringLiteral("取消")};

// Where a widget stands among its window's: its class and those of its parents, with its place. A list
// that is built again stands where it stood, so it is walked once.
QString placeOf(const QWidget* widget, const QString& what) {
    QString key = what;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        key += QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
    }
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return key + QStringLiteral("@%1,%2").arg(at.x()).arg(at.y());
}

// Whether a list still slides its header open: it asks for its page once it is open. (A strip that fades
// or a spinner that turns asks for nothing.)
bool listsMoving() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        const QList<QAbstractAnimation*> animations = window->findChildren<QAbstractAnimation*>();
        return std::any_of(animations.cbegin(), animations.cend(), [](const QAbstractAnimation* animation) {
            return animation->state() == QAbstractAnimation::Running && animation->parent() &&
                   animation->parent()->inherits("ScrollView");
        });
    });
}

// A popover's content belongs to the screen it was opened from (a product picker lies over the window).
bool shownInside(const QWidget* widget, const QWidget* inside) {
    return widget->isVisible() && (inside == nullptr || inside->isAncestorOf(widget) ||
                                   Popover::holding(const_cast<QWidget*>(widget)));
}

// The row a tour opens of a list: the first, or of a statistics table whose rows can be picked the first
// below its header.
int firstRowOf(const TableView* table) {
    const auto* grid = qobject_cast<const CustomTableView*>(table->parentWidget());
    for (const QWidget* w = table->parentWidget(); w && !grid; w = w->parentWidget()) {
        grid = qobject_cast<const CustomTableView*>(w);
    }
    return grid && grid->leftTableView() == table && table->numberOfRows(0) > 1 ? 1 : 0;
}

} // namespace

// A tour of the demo's sample users as the README names them: each signs in with the login form's
// request (2002 then takes each of its roles), its home page opens and every row of its function menu
// is opened in turn. On each screen the tour looks around as a user does: it opens the first row of every
// list (a detail, and the lists and tabs of that detail; the first below a statistics table's header), every
// item of every segmented choice, every button that names what it opens, once each, and every item of a
// list such a button opens over the window (a product or channel picker, opened again for each). The
// operator dashboards' pages, the 协销 figures of a customer manager's home and 切换岗位 (its search and
// a unit's posts) are opened by name. The screens' own requests must ask nothing the sample data
// ignores (the check after each tour); the requests and the taps are printed, for a look at what the demo
// serves each user.
class SampleTourTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        walked.clear();
        picks.clear();
        openedBy.clear();
        lastButton.clear();
    }

    void cleanup() {
        const QList<FakeServer::Request> requests = env.server().requests();
        qInfo().noquote() << requests.size() << "requests:";
        for (const FakeServer::Request& request : requests) {
            qInfo().noquote() << "  " << request.method << FakeServer::maskedTarget(request.target)
                              << (request.ignored.isEmpty()
                                      ? QString()
                                      : QStringLiteral("  (ignored: %1)").arg(request.ignored.join(", ")));
        }
        env.checkIgnoredParameters();
    }

    void tour_data() {
        QTest::addColumn<QString>("staffCode");
        QTest::addColumn<QString>("role"); // the manager code of the role taken; empty: the login's own
        // Two programs share the users, so that each stays well within its time on a busy machine.
#ifndef QUENDRA_TOUR_OF_MANAGERS
        QTest::newRow("1001") << "1001" << QString();
        QTest::newRow("2002 客户经理") << "2002"
                                       << "M2602";
#else
        QTest::newRow("7007") << "7007" << QString();
        QTest::newRow("2002 片区经理") << "2002"
                                       << "M2601";
        QTest::newRow("2002 营业厅销售助理") << "2002"
                                             << "M2603";
#endif
    }

    void tour() {
        QFETCH(QString, staffCode);
        QFETCH(QString, role);

        const QJsonValue login = TestEnvironment::onWorker([&staffCode] {
            return ApplicationGlobal().getInfo(
                Request(QLatin1StringView("JSONLogin"), QStringLiteral("sType=ios"))
                    .arg(QLatin1StringView("staffCode"), staffCode)
                    .text(QLatin1StringView("pwd"), QStringLiteral("123456"))
                    .arg(QLatin1StringView("latnId"), QStringLiteral("025"))
                    .arg(QLatin1StringView("sVersion"), AppInfo::bundleVersion())
                    .arg(QLatin1StringView("tType"), QStringLiteral("ipad")));
        });
        QVERIFY(login.isArray() && !login.toArray().isEmpty());
        TestEnvironment::storeSession(login.toArray());
        if (!role.isEmpty()) {
            const QString first = User::storedReply().at(0).toObject().value("managerID").toString();
            const SessionRequests::Roles roles =
                TestEnvironment::onWorker([&first] { return SessionRequests::roleList(first); });
            QVERIFY(roles.managerId.contains(role));
            const QJsonValue chosen =
                TestEnvironment::onWorker([&role] { return SessionRequests::loginAsRole(role); });
            QVERIFY(chosen.isArray());
            TestEnvironment::storeSession(chosen.toArray());
        }

        {
            HomeViewController shell;
            shell.resize(1024, 748);
            shell.show();
            QTRY_VERIFY_WITH_TIMEOUT(!LoadRoad::isShielded(&shell), 30000);
            QVERIFY(env.answerHeld());
            const QWidget* home = nullptr;
            for (const char* kind :
                 {"SecretaryViewController", "HomePageViewController", "ManagerHomePageViewController"}) {
                for (const QWidget* page : shell.findChildren<QWidget*>()) {
                    if (page->isVisible() && page->inherits(kind)) {
                        home = page;
                    }
                }
            }
            QVERIFY(home);
            // The customer manager's home: the 协销 panel's figures of a day and of a month open their lists,
            // before the walk leaves the home (a manager the sample holds no assisted sales for has none).
            const auto* own = qobject_cast<const HomePageViewController*>(home);
            if (TableView* assisted = own ? own->assistTable() : nullptr;
                assisted && assisted->numberOfRows(0) > 1) {
                for (const char* column : {"column1", "column2"}) {
                    auto* figure =
                        assisted->cellForRow({0, 1})->findChild<QPushButton*>(QLatin1String(column));
                    QVERIFY(figure);
                    figure->click();
                    QVERIFY(settle());
                }
            }
            // The operator dashboards: each page of the bar is a screen of its own.
            if (!home->inherits("SecretaryViewController")) {
                QVERIFY(goDeeper(home, nullptr, kTapsPerScreen) >= 0);
            } else {
                for (const QString& page :
                     {QStringLiteral("首页"), QStringLiteral("收入"), QStringLiteral("发展"),
                      QStringLiteral("欠费"), QStringLiteral("用户数"), QStringLiteral("排名"),
                      QStringLiteral("信息")}) {
                    QPushButton* opens = nullptr;
                    for (QPushButton* button : home->findChildren<QPushButton*>()) {
                        opens = button->parentWidget() == home && button->text() == page ? button : opens;
                    }
                    QVERIFY2(opens, qPrintable(page));
                    opens->click();
                    QVERIFY(settle());
                    // Corvex's additions open its channels' table and chart with a tap on their chart.
                    for (SecretaryDevelopingViewController* line :
                         home->findChildren<SecretaryDevelopingViewController*>()) {
                        if (line->isVisible() && line->leftDownView()) {
                            QTRY_VERIFY(!LoadRoad::isLoading(line->leftDownView(), "panel"));
                            QTest::mouseClick(line->leftDownView(), Qt::LeftButton);
                            QVERIFY(settle());
                        }
                    }
                    // A page of four product lines, each with four kinds of channel, takes more taps than a
                    // screen.
                    QVERIFY(goDeeper(home, nullptr, 4 * kTapsPerScreen) >= 0);
                }
            }
            // 切换岗位: the posts of the first unit of the tree, and a search for the user's own name.
            shell.SwitchUser();
            ChangeViewController* change = shell.setingsScreen()->changeView();
            QVERIFY(change);
            change->changeView(1);
            QVERIFY(settle());
            ChangePostController* posts = change->postView;
            QVERIFY(posts);
            posts->textFiled->setText(
                User::storedReply().at(0).toObject().value("staffName").toString().left(1));
            posts->search();
            QVERIFY(settle());
            if (posts->tableViewC && posts->tableViewC->numberOfRows(0) > 0) {
                auto* unit = static_cast<PostCell*>(posts->tableViewC->cellForRow({0, 0}));
                unit->detailButton->click();
                QVERIFY(settle());
            }
        }

        // Every row of the function menu, each in a menu of its own.
        int rows = 0;
        const FunctionViewController sections;
        for (int s = 0; s < sections.choiceTag().size(); ++s) {
            for (int r = 0; r < sections.choiceTag().at(s).size(); ++r) {
                const auto menu = std::make_unique<FunctionViewController>();
                menu->resize(968, 698);
                menu->show();
                menu->tableViewDidSelectRowAtIndexPath(menu->table(), s, r);
                // A row's screen asks once it has slid in, and a list opened over the overlay takes it
                // away once its data is in.
                QVERIFY(settle());
                QTRY_VERIFY_WITH_TIMEOUT(!menu->viewBack(), 30000);
                QVERIFY(env.answerHeld());
                QVERIFY(goDeeper(nullptr, menu->table(), kTapsPerScreen) >= 0);
                ++rows;
            }
        }
        QVERIFY(rows > 5);
    }

#ifndef QUENDRA_TOUR_OF_MANAGERS
    // Every role of the sample's sign-ins (a staff code's roles, and the posts one can switch to) opens
    // the home of its kind: a hall's sales assistant the sales assistant's dashboard of its own hall, whose
    // panels answer the hall's figures.
    void everyRole_opensTheHomeOfItsKind_data() {
        QTest::addColumn<QString>("managerId");
        QTest::addColumn<QString>("roleName");
        const QDir logins(QStringLiteral(QUENDRA_FIXTURES_DIR "/JSONLogin"));
        const QStringList files = logins.entryList({QStringLiteral("_@managerID=*.json")}, QDir::Files);
        for (const QString& file : files) {
            QFile login(logins.filePath(file));
            QVERIFY(login.open(QIODevice::ReadOnly));
            const QJsonObject role = QJsonDocument::fromJson(login.readAll()).array().at(0).toObject();
            const QString managerId = role.value("managerID").toString();
            QTest::addRow("%s %s", qPrintable(managerId),
                          qPrintable(role.value("managerTypeName").toString()))
                << managerId << role.value("managerTypeName").toString();
        }
        QVERIFY(files.size() >= 10);
    }

    void everyRole_opensTheHomeOfItsKind() {
        QFETCH(QString, managerId);
        QFETCH(QString, roleName);
        const QJsonValue chosen =
            TestEnvironment::onWorker([&managerId] { return SessionRequests::loginAsRole(managerId); });
        QVERIFY(chosen.isArray() && !chosen.toArray().isEmpty());
        TestEnvironment::storeSession(chosen.toArray());
        env.server().clearRequests();
        HomeViewController shell;
        shell.resize(1024, 748);
        shell.show();
        QTRY_VERIFY_WITH_TIMEOUT(!LoadRoad::isShielded(&shell), 30000);
        QVERIFY(env.answerHeld());
        const bool assistant = roleName == QStringLiteral("营业厅销售助理");
        const auto shown = [&shell](const char* kind) {
            const QList<QWidget*> pages = shell.findChildren<QWidget*>();
            return std::any_of(pages.cbegin(), pages.cend(), [kind](const QWidget* page) {
                return page->isVisible() && page->inherits(kind);
            });
        };
        QCOMPARE(shown("SecretaryViewController"), assistant);
        if (!assistant) {
            return;
        }
        // The dashboard's panels, asked again: each answers rows of the hall.
        int panels = 0;
        for (const FakeServer::Request& request : env.server().requests()) {
            if (request.servlet != QLatin1String("JSONOperatorRresponsibilityServlet")) {
                continue;
            }
            const QByteArray url =
                QStringLiteral("http://%1").arg(env.server().hostAndPort()).toUtf8() + request.target;
            const QJsonValue reply = TestEnvironment::onWorker(
                [url] { return QJsonDocument::fromJson(HttpClient::get(url).body).array(); });
            QVERIFY2(!reply.toArray().isEmpty(), request.target.constData());
            ++panels;
        }
        QVERIFY2(panels >= 4, qPrintable(QString::number(panels)));
    }
#endif

private:
    // Once the screens have asked what they ask, the answers handed over, and what those start asked too.
    bool settle() {
        for (int round = 0; round < 20; ++round) {
            const qsizetype before = env.server().requests().size();
            // A list asks for its first page once its header has slid open.
            if (!QTest::qWaitFor([] { return !listsMoving(); }, 10000) || !env.answerHeld()) {
                return false;
            }
            if (env.server().requests().size() == before) {
                return true;
            }
        }
        return false;
    }

    // Goes deeper into what shows inside `inside` (every window when null), as a user looks around:
    // the first row of every list (which opens its detail), every item of every segmented choice and every
    // button that names what it opens (a tab, a counter, a period), each once, then into what those
    // opened, until nothing new shows or `budget` taps are spent. `skip` is left alone.
    int goDeeper(const QWidget* inside, const QWidget* skip, int budget) {
        int taps = 0;
        while (taps < budget) {
            bool tapped = false;
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget* window : windows) {
                if (!window->isVisible()) {
                    continue;
                }
                for (TableView* table : window->findChildren<TableView*>()) {
                    if (table == skip || (skip && skip->isAncestorOf(table)) || !shownInside(table, inside) ||
                        table->numberOfSections() == 0 || table->numberOfRows(0) == 0) {
                        continue;
                    }
                    if (!walked.contains(placeOf(table, QStringLiteral("row")))) {
                        walked.insert(placeOf(table, QStringLiteral("row")));
                        walkedLast = placeOf(table, QStringLiteral("row"));
                        const IndexPath first{0, firstRowOf(table)};
                        table->selectRow(first);
                        emit table->didSelectRow(first);
                        tapped = true;
                        break;
                    }
                }
                if (tapped) {
                    break;
                }
                for (DashboardSegment* segment : window->findChildren<DashboardSegment*>()) {
                    if (!shownInside(segment, inside)) {
                        continue;
                    }
                    // A choice may make its control anew: the old one is not read after the tap.
                    for (int i = 0; !tapped && i < segment->count(); ++i) {
                        const QString key = placeOf(segment, QString::number(i));
                        if (i != segment->selectedSegmentIndex() && !walked.contains(key)) {
                            walked.insert(key);
                            walkedLast = key;
                            segment->select(i);
                            tapped = true;
                        }
                    }
                    if (tapped) {
                        break;
                    }
                }
                if (tapped) {
                    break;
                }
                // A list a button opened over the window (a picker) first: each of its items once, the
                // picker opened again for the next.
                QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
                std::stable_partition(buttons.begin(), buttons.end(), [](QPushButton* button) {
                    return Popover::holding(button) != nullptr;
                });
                // A list that came with an answer after its button's tap is that button's.
                QList<Popover*> known = presented(window);
                known.removeIf([this](const Popover* shown) { return !openedBy.contains(shown); });
                if (!lastButton.isEmpty()) {
                    noteOpenedPicker(lastButton, window, known);
                }
                // What shows is walked before a picker is opened again for its next item.
                for (const bool again : {false, true}) {
                    for (QPushButton* button : std::as_const(buttons)) {
                        const QString text = button->text().trimmed();
                        if (!shownInside(button, inside) || !button->isEnabled() || text.isEmpty() ||
                            kLeftAlone.contains(text) ||
                            qobject_cast<DashboardSegment*>(button->parentWidget()) ||
                            (skip && skip->isAncestorOf(button))) {
                            continue;
                        }
                        const QString key = placeOf(button, text);
                        // A picker by its place: it shows the item picked last.
                        const QString picker = placeOf(button, QString());
                        if (again ? picks.value(picker).isEmpty() || showsItsList(picker, window)
                                  : walked.contains(key) || picks.contains(picker)) {
                            continue;
                        }
                        walked.insert(key);
                        walkedLast = key;
                        if (const Popover* holder = Popover::holding(button)) {
                            picks[openedBy.value(holder)].removeAll(text);
                        }
                        const QList<Popover*> before = presented(window);
                        lastButton = picker;
                        button->click(); // may take the button's screen away
                        noteOpenedPicker(picker, window, before);
                        tapped = true;
                        break;
                    }
                    if (tapped) {
                        break;
                    }
                }
                if (tapped) {
                    break;
                }
            }
            if (!tapped) {
                break;
            }
            ++taps;
            QElapsedTimer clock;
            clock.start();
            const bool rested = settle();
            qInfo().noquote() << "tap" << walkedLast << clock.elapsed() << "ms";
            if (!rested) {
                qWarning() << "the screens did not come to rest after a tap";
                return -1;
            }
        }
        return taps;
    }

    // The lists shown over a window.
    static QList<Popover*> presented(QWidget* window) {
        QList<Popover*> shown = window->findChildren<Popover*>();
        shown.removeIf([](const Popover* popover) { return !popover->isPresented(); });
        return shown;
    }

    // A button that opened a list over the window (a picker): the texts of the list's items not picked yet.
    void noteOpenedPicker(const QString& key, QWidget* window, const QList<Popover*>& before) {
        for (Popover* opened : presented(window)) {
            if (before.contains(opened)) {
                continue;
            }
            QStringList left = picks.contains(key) ? picks.value(key) : QStringList();
            if (!picks.contains(key)) {
                for (const QPushButton* item : opened->findChildren<QPushButton*>()) {
                    const QString text = item->text().trimmed();
                    if (!text.isEmpty() && !kLeftAlone.contains(text)) {
                        left.append(text);
                    }
                }
            }
            picks.insert(key, left);
            openedBy.insert(opened, key);
        }
    }

    // Whether the list the button at `key` opened is still shown.
    bool showsItsList(const QString& key, QWidget* window) const {
        const QList<Popover*> shown = presented(window);
        return std::any_of(shown.cbegin(), shown.cend(),
                           [this, &key](const Popover* popover) { return openedBy.value(popover) == key; });
    }

    QString lastButton;                      // the place of the button tapped last, without its text
    QHash<QString, QStringList> picks;       // a picker's place -> the texts of its items not picked yet
    QHash<const Popover*, QString> openedBy; // a list shown over the window -> the button that opened it
    QSet<QString> walked;                    // the places tapped in this tour
    QString walkedLast;
    TestEnvironment env;
};

QTEST_MAIN(SampleTourTest)
#include "tst_sampletour.moc"
