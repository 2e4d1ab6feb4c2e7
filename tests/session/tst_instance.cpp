#include "InstanceApps.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// One running instance per settings folder, tried with the application itself:
// a later start of any kind hands over to it and ends, and only the instance
// ever runs on (and writes) that folder's settings.
class InstanceTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { env.checkIgnoredParameters(); }

    void laterStart_handsOverAndEnds_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("launchesAgain");
        QTest::newRow("plain start") << QStringList{} << false;
        QTest::newRow("URL from qorl") << QStringList{"--source-application", "qorl", "qorl://open"} << true;
        QTest::newRow("URL from another application")
            << QStringList{"--source-application", "other", "qorl://open"} << false;
    }

    void laterStart_handsOverAndEnds() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, launchesAgain);
        QTemporaryDir home;
        App first(home.path());
        QVERIFY2(first.waitForLaunch(), first.log().constData());

        App later(home.path(), arguments);
        const qint64 took = later.waitForEnd();
        QVERIFY2(later.endedWithSuccess(), later.log().constData());
        QVERIFY2(took < kPromptlyMs, QByteArray::number(took));
        QVERIFY(!later.log().contains(kLaunched));

        QTRY_COMPARE_WITH_TIMEOUT(first.count(kHandedOver), 1, 10000);
        if (launchesAgain) {
            QTRY_COMPARE_WITH_TIMEOUT(first.count(kLaunched), 2, 10000);
        } else {
            QTest::qWait(300);
            QCOMPARE(first.count(kLaunched), 1);
        }
        QVERIFY(first.running());
    }

    // A killed instance leaves its socket behind and its claim goes with it: the next start runs, and
    // takes the starts after it.
    void afterKill_nextStartRuns() {
        QTemporaryDir home;
        App first(home.path());
        QVERIFY2(first.waitForLaunch(), first.log().constData());
        first.kill();
        QVERIFY(QFile::exists(socketPathFor(home.path())));

        App next(home.path());
        QVERIFY2(next.waitForLaunch(), next.log().constData());
        App later(home.path());
        later.waitForEnd();
        QVERIFY2(later.endedWithSuccess(), later.log().constData());
        QTRY_COMPARE_WITH_TIMEOUT(next.count(kHandedOver), 1, 10000);
        QVERIFY(next.running());
    }

    // Two starts at the same moment: one runs, the other hands over to it and ends.
    void twoStartsAtOnce_oneRuns() {
        QTemporaryDir home;
        App one(home.path());
        App other(home.path());
        QTRY_VERIFY_WITH_TIMEOUT(!one.running() || !other.running(), kStartMs);
        App& ended = one.running() ? other : one;
        App& runs = one.running() ? one : other;
        ended.waitForEnd();
        QVERIFY2(ended.endedWithSuccess(), ended.log().constData());
        QVERIFY2(runs.waitForLaunch(), runs.log().constData());
        QTRY_COMPARE_WITH_TIMEOUT(runs.count(kHandedOver), 1, 10000);
        QVERIFY(!ended.log().contains(kLaunched));
        QTest::qWait(300);
        QVERIFY(runs.running());
    }

    // Another settings folder is another instance: both run.
    void otherSettingsFolder_runsBeside() {
        QTemporaryDir home;
        QTemporaryDir otherHome;
        App first(home.path());
        QVERIFY2(first.waitForLaunch(), first.log().constData());
        App other(otherHome.path());
        QVERIFY2(other.waitForLaunch(), other.log().constData());
        QCOMPARE(first.count(kHandedOver), 0);
        QVERIFY(socketPathFor(home.path()) != socketPathFor(otherHome.path()));
    }

    // Every start on the same settings meets on one channel, whatever its temporary folder (a launcher's
    // and a terminal's often differ), and on a settings path deeper than a socket's address holds: from
    // the first channel path that no longer fits in one with its closing zero on.
    void laterStart_otherTemporaryFolder_handsOver_data() {
        QTest::addColumn<int>("socketPathBytes");
        QTest::newRow("channel path just too long for an address")
            << static_cast<int>(sizeof(sockaddr_un::sun_path));
        QTest::newRow("settings path longer than an address") << 240;
    }

    void laterStart_otherTemporaryFolder_handsOver() {
        QFETCH(int, socketPathBytes);
        QTemporaryDir home;
        QTemporaryDir firstTemp;
        QTemporaryDir laterTemp;
        const QString deepHome = homeWithSocketPathOf(home.path(), socketPathBytes);
        QCOMPARE(QFile::encodeName(socketPathFor(deepHome)).size(), socketPathBytes);
        App first(deepHome, {}, firstTemp.path());
        QVERIFY2(first.waitForLaunch(), first.log().constData());

        App later(deepHome, {}, laterTemp.path());
        later.waitForEnd();
        QVERIFY2(later.endedWithSuccess(), later.log().constData());
        QVERIFY(!later.log().contains(kLaunched));
        QTRY_COMPARE_WITH_TIMEOUT(first.count(kHandedOver), 1, 10000);
        QVERIFY(first.running());
    }

private:
    // The channel of the instance whose settings live under `configHome`.
    static QString socketPathFor(const QString& configHome) {
        return forHome(configHome, &InstanceChannel::socketPath);
    }
    // A settings folder under `base` whose channel path is `bytes` long (folders of at most 100 letters).
    static QString homeWithSocketPathOf(const QString& base, int bytes) {
        QString deep = base;
        qsizetype missing = bytes - QFile::encodeName(socketPathFor(base)).size();
        while (missing > 0) {
            // "/" and up to 100 letters, never leaving a single byte that no folder can take.
            qsizetype step = std::min<qsizetype>(missing, 101);
            if (missing - step == 1) {
                --step;
            }
            deep += QLatin1Char('/') + QString(step - 1, QLatin1Char('d'));
            missing -= step;
        }
        return deep;
    }

    TestEnvironment env; // the sample server the applications talk to
};

QTEST_MAIN(InstanceTest)
#include "tst_instance.moc"
