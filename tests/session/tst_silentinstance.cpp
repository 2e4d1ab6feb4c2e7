#include "InstanceApps.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <QTest>

// A later start beside an instance that does not take it at once: one that holds the claim and stays
// silent, one that answers late, one that quits while the start comes. These rows wait out the later
// start's own limits, so they run in a program of their own beside the hand-over tests.
class SilentInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { env.checkIgnoredParameters(); }

    // An instance that holds the claim but never takes a start: the later start ends, says why, and fails;
    // it never runs beside it. One that answers late, its GUI thread busy for longer than a single try's
    // wait, is given the whole wait and takes the start.
    void laterStart_silentInstance_endsAndSaysWhy_data() {
        QTest::addColumn<bool>("listens");
        QTest::addColumn<int>("answersAfterMs"); // never: -1
        QTest::newRow("holds the claim, no channel") << false << -1;
        QTest::newRow("listens, never answers") << true << -1;
        QTest::newRow("answers after 5 s") << true << 5000;
    }

    void laterStart_silentInstance_endsAndSaysWhy() {
        QFETCH(bool, listens);
        QFETCH(int, answersAfterMs);
        QTemporaryDir home;
        SilentInstance silent(home.path(), listens);
        QVERIFY(silent.isHeld());

        App later(home.path());
        if (listens) {
            QVERIFY(silent.waitForCaller());
        }
        if (answersAfterMs >= 0) {
            silent.answerAfter(answersAfterMs);
        }
        later.waitForEnd();
        if (answersAfterMs >= 0) {
            QVERIFY2(later.endedWithSuccess(), later.log().constData());
            QVERIFY2(!later.log().contains(kNoAnswer), later.log().constData());
        } else {
            QVERIFY2(later.endedWith(1), later.log().constData());
            QVERIFY2(later.log().contains(kNoAnswer), later.log().constData());
        }
        QVERIFY(!later.log().contains(kLaunched));
    }

    // A start that comes while the instance quits is not lost: the instance closes the connection unread or
    // ends with the start still queued, and the start runs once the claim has gone.
    void laterStart_duringQuit_runsOnceClaimGoes_data() {
        QTest::addColumn<bool>("hangsUp");
        QTest::newRow("closes the connection unread") << true;
        QTest::newRow("ends with the start queued") << false;
    }

    void laterStart_duringQuit_runsOnceClaimGoes() {
        QFETCH(bool, hangsUp);
        QTemporaryDir home;
        SilentInstance quitting(home.path(), true);
        QVERIFY(quitting.isHeld());

        App later(home.path());
        QVERIFY(quitting.waitForCaller());
        if (hangsUp) {
            quitting.hangUp();
            QVERIFY(quitting.waitForCaller()); // it tries again
        }
        quitting.end();
        QVERIFY2(later.waitForLaunch(), later.log().constData());
    }

private:
    TestEnvironment env; // the sample server the applications talk to
};

QTEST_MAIN(SilentInstanceTest)
#include "tst_silentinstance.moc"
