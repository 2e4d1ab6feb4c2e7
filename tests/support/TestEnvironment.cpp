#include "TestEnvironment.h"

#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/HttpClient.h"
#include "platform/MediaBackend.h"
#include "platform/Pause.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"
#include "platform/WorkerPool.h"
#include "shell/HomeViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <optional>

namespace {
constexpr int kTestStallSeconds = 3;
constexpr int kRestMs = 30000; // answerHeld()'s wait for the worker pool to come to rest
constexpr int kResetRestMs = 3 * kTestStallSeconds * 1000; // reset()'s wait for the test before's loads

bool poolAtRest() {
    // The queue first: work taken from it between two reads is counted as busy by then.
    return WorkerPool::queuedCount() == 0 && WorkerPool::busyCount() == 0 && WorkerPool::writesPending() == 0;
}
} // namespace

TestEnvironment::TestEnvironment() {
    chooseMediaBackend(); // while no request runs: a video test would otherwise set it under them
    // Each test process gets its own configuration and data folders, so parallel
    // test runs never share a settings file.
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    // Photos go to the documents and pictures folders, which the user-dirs file of that configuration names.
    QDir(home.path()).mkpath(QStringLiteral("config"));
    QFile userDirs(home.path() + QStringLiteral("/config/user-dirs.dirs"));
    if (userDirs.open(QIODevice::WriteOnly)) {
        userDirs.write("XDG_DOCUMENTS_DIR=\"" + (home.path() + QStringLiteral("/documents")).toUtf8() +
                       "\"\n");
        // The photo album a camera picture is kept in.
        userDirs.write("XDG_PICTURES_DIR=\"" + (home.path() + QStringLiteral("/pictures")).toUtf8() + "\"\n");
    }
    Pause::setScale(0);
    HomeViewController::registerAsShell();
    // A count or a reset whose barrier is not met fails the test that asked, which goes on: what it
    // checks next may still tell more. Outside a test function, and off the test's thread, where Qt
    // Test cannot fail one, it is a warning.
    fake.setOnUnsettled([](const QString& what) {
        if (QTest::currentTestFunction() &&
            QThread::currentThread() == QCoreApplication::instance()->thread()) {
            QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        } else {
            qWarning().noquote() << what;
        }
    });
    HttpClient::setStallSeconds(kTestStallSeconds);
    if (!fake.start()) {
        qFatal("the sample server could not start");
    }
    qputenv("QUENDRA_SERVER_URL", fake.baseUrl().toUtf8());
    qputenv("QUENDRA_PROBE_HOST", fake.hostAndPort().toUtf8());
    qputenv("QUENDRA_UPLOAD_URL", QStringLiteral("http://%1/appup/").arg(fake.hostAndPort()).toUtf8());
    // The map services of the sample server: tiles, places and the GIS interface.
    qputenv("QUENDRA_TILE_URL",
            QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(fake.hostAndPort()).toUtf8());
    qputenv("QUENDRA_PLACE_URL", QStringLiteral("http://%1/").arg(fake.hostAndPort()).toUtf8());
    qputenv("QUENDRA_GIS_DEMO_SERVER", fake.hostAndPort().toUtf8());
    // The position source replays a fix in Nanjing.
    qputenv("QUENDRA_POSITION_NMEA", QUENDRA_NMEA_FILE);
    reset();
}

TestEnvironment::~TestEnvironment() {
    // The client forgets its kept connections to a server that goes.
    HttpClient::closeIdleConnections();
    fake.stop();
}

void TestEnvironment::reset() {
    // The writes of the test before are in the file before it goes.
    SettingsStore::flush();
    QFile::remove(SettingsStore::fileName());
    AlertPresenter::clearHistory();
    fake.reset();
    heldStallLimit.reset();
    // Loads the test before started may still be on their way once its screens are gone. They are let
    // finish first (a silent one gives up at the stall limit); a pool that does not rest by then is left
    // as it is. Then the client's kept connections close, and the server reads each to its end before
    // its log is cleared: a request the test before abandoned on its way (its transfer over at once on
    // the client's side) is read, and forgotten, before this test's first one.
    (void)QTest::qWaitFor(poolAtRest, kResetRestMs);
    HttpClient::closeIdleConnections();
    fake.clearRequests();
}

void TestEnvironment::hold(const QString& servlet, const QString& type, const FakeServer::Match& match) {
    if (!heldStallLimit) {
        heldStallLimit = serverStallLimit();
    }
    fake.hold(servlet, type, match);
}

void TestEnvironment::release() {
    fake.release();
    heldStallLimit.reset();
}

bool TestEnvironment::answerHeld() {
    fake.release();
    // What the answers start may take a while on a busy machine; the limit only counts when the pool
    // never comes to rest.
    const bool rested = QTest::qWaitFor(poolAtRest, kRestMs);
    // A worker hands its result over (a queued call) before it counts as done; a delivered result
    // may hand over once more.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
    }
    heldStallLimit.reset();
    return rested;
}

void TestEnvironment::checkIgnoredParameters() {
    const QStringList found = takeUnexpectedIgnoredParameters();
    if (!found.isEmpty()) {
        QTest::qFail(
            qPrintable(QStringLiteral("the sample data answers whatever the value of these parameters "
                                      "(select by them or name them in never-selects.json):\n  ") +
                       found.join(QStringLiteral("\n  "))),
            __FILE__, __LINE__);
    }
}

QStringList TestEnvironment::takeUnexpectedIgnoredParameters() {
    QStringList found;
    for (const FakeServer::IgnoredParameter& ignored : fake.takeIgnoredParameters()) {
        const QString route = ignored.servlet + QLatin1Char(' ') + ignored.name;
        if (expectedIgnored.contains(route)) {
            continue;
        }
        found.append(QStringLiteral("%1 %2: %3   (%4)")
                         .arg(ignored.servlet, ignored.type, ignored.name, ignored.target));
    }
    expectedIgnored.clear();
    return found;
}

void TestEnvironment::expectIgnored(const QString& servlet, const QString& name) {
    expectedIgnored.insert(servlet + QLatin1Char(' ') + name);
}

void TestEnvironment::storeSession(const QJsonArray& reply, bool alsoAsApp) {
    QStringList keys{QStringLiteral("userInfo")};
    if (alsoAsApp) {
        keys << QStringLiteral("userInfoApp");
    }
    User::storeReply(reply, keys);
}

QJsonArray TestEnvironment::sessionRecord(const QString& areaId, const QString& staffId,
                                          const QString& managerId, const QString& latnId) {
    QJsonObject record{{QStringLiteral("areaID"), areaId},
                       {QStringLiteral("staffID"), staffId},
                       {QStringLiteral("managerID"), managerId},
                       {QStringLiteral("latnId"), latnId},
                       {QStringLiteral("staffName"), QStringLiteral("王晓明")},
                       {QStringLiteral("areaName"), QStringLiteral("玄武区分局")},
                       {QStringLiteral("managerTypeID"), QStringLiteral("1")},
                       {QStringLiteral("managerTypeName"), QStringLiteral("客户经理")},
                       {QStringLiteral("salesManagerType"), QStringLiteral("1")}};
    return QJsonArray{record};
}

std::shared_ptr<void> TestEnvironment::serverStallLimit() {
    HttpClient::setStallSeconds(0); // the application's own limit
    return std::shared_ptr<void>(nullptr, [](void*) { HttpClient::setStallSeconds(kTestStallSeconds); });
}

QByteArray TestEnvironment::query(const QString& servlet, int n) const {
    const auto requests = fake.requests(servlet);
    if (n < 0 || n >= requests.size()) {
        return QByteArray();
    }
    const QByteArray target = requests.at(n).target;
    const int mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

QByteArray TestEnvironment::queryStartingWith(const QString& servlet, const QByteArray& prefix) const {
    const auto requests = fake.requests(servlet);
    for (int n = 0; n < requests.size(); ++n) {
        const QByteArray found = query(servlet, n);
        if (found.startsWith(prefix)) {
            return found;
        }
    }
    return QByteArray();
}

bool TestEnvironment::secretServiceAnswers() {
    static const bool answers = [] {
        QObject context;
        std::optional<SecretStore::Outcome> outcome;
        SecretStore::read(QStringLiteral("probe"), &context,
                          [&outcome](SecretStore::Outcome said, const QString&) { outcome = said; });
        static_cast<void>(QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 30000));
        return outcome && *outcome != SecretStore::Outcome::Unavailable;
    }();
    return answers;
}
