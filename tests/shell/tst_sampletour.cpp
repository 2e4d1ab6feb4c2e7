#include "TestEnvironment.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SessionRequests.h"
#include "core/User.h"
#include "platform/AppInfo.h"
#include "platform/LoadRoad.h"
#include "platform/SettingsStore.h"
#include "shell/FunctionViewController.h"
#include "shell/HomeViewController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

// A tour of the demo's sample users as the README names them: each signs in with the login form's
// request (2002 then takes each of its roles), its home page opens and every row of its function menu
// is opened in turn. The screens' own requests must ask nothing the sample data ignores (the check after
// each tour); the requests are printed, for a look at what the demo serves each user.
class SampleTourTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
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
        QTest::newRow("1001") << "1001" << QString();
        QTest::newRow("7007") << "7007" << QString();
        QTest::newRow("2002 片区经理") << "2002"
                                       << "M2601";
        QTest::newRow("2002 客户经理") << "2002"
                                       << "M2602";
        QTest::newRow("2002 营业厅销售助理") << "2002"
                                             << "M2603";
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
        }

        // Every row of the function menu, each in a menu of its own.
        int rows = 0;
        const FunctionViewController sections;
        for (int s = 0; s < sections.choiceTag().size(); ++s) {
            for (int r = 0; r < sections.choiceTag().at(s).size(); ++r) {
                const auto menu = std::make_unique<FunctionViewController>();
                menu->resize(968, 698);
                menu->show();
                const qsizetype before = env.server().requests().size();
                menu->tableViewDidSelectRowAtIndexPath(menu->table(), s, r);
                // A row's screen asks once it has slid in (a row that asks nothing is given a few
                // seconds), and a list opened over the overlay takes it away once its data is in.
                (void)QTest::qWaitFor([&] { return env.server().requests().size() > before; }, 5000);
                QTRY_VERIFY_WITH_TIMEOUT(!menu->viewBack(), 30000);
                QVERIFY(env.answerHeld());
                ++rows;
            }
        }
        QVERIFY(rows > 5);
    }

private:
    TestEnvironment env;
};

QTEST_MAIN(SampleTourTest)
#include "tst_sampletour.moc"
