#pragma once

#include "FakeServer.h"

#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

// For a test that needs the secret service: it fails where scripts/test promised a private keyring and
// none answers, and is skipped, saying why, where none was promised. QSKIP and QFAIL end the test
// function they are written in, hence a macro.
#define QUENDRA_REQUIRE_SECRET_SERVICE()                                                                     \
    do {                                                                                                     \
        if (!TestEnvironment::secretServiceAnswers()) {                                                      \
            if (!qEnvironmentVariableIsEmpty("QUENDRA_TEST_KEYRING")) {                                      \
                QFAIL("a private keyring was promised, but no secret service answers");                      \
            }                                                                                                \
            QSKIP("no secret service answers here; scripts/test runs the tests with one of their own");      \
        }                                                                                                    \
    } while (false)

// What every screen test needs: settings in a temporary folder of its own
// (tests run in parallel), pauses at zero,
// the sample server started on a free port with the application pointed at it
// (business server and network probe), a short stall limit so that silent
// routes do not slow the run, and an empty alert history.
//
//     TestEnvironment env;            // in initTestCase()
//     env.server().setFault(...);
//     env.storeSession(records);      // "userInfo" and "userInfoApp"
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    FakeServer& server() { return fake; }
    QString baseUrl() const { return fake.baseUrl(); }

    // Removes every stored setting and forgets alerts, requests, missing fixtures and server rules.
    void reset();

    // Stores a login reply as the current session (both keys by default).
    static void storeSession(const QJsonArray& reply, bool alsoAsApp = true);
    // A one-record login reply with the given identifiers.
    static QJsonArray sessionRecord(const QString& areaId, const QString& staffId, const QString& managerId,
                                    const QString& latnId);

    // Whether a secret service answers on this session bus (asked once per process). scripts/test runs
    // the tests with a private keyring of their own and sets QUENDRA_TEST_KEYRING; a test program run
    // by hand outside it may have none.
    static bool secretServiceAnswers();

    // Until the returned guard goes, a silent route hangs as long as a real silent server makes it
    // (the application's stall limit), not the short stall limit of the tests.
    [[nodiscard]] static std::shared_ptr<void> serverStallLimit();

    // Holds the server's answers to matching requests (FakeServer::hold) until answerHeld(), so that a
    // test orders two answers by waiting for the first. Meanwhile a held request is no stall: the
    // application's own stall limit applies instead of the tests' short one.
    void hold(const QString& servlet, const QString& type, const FakeServer::Match& match = {});
    // Answers every held request and returns at once: for a test that then waits for what the answers
    // show.
    void release();
    // Answers every held request and waits until the application has taken the answers in: the
    // worker pool has nothing left to do and what it handed to the GUI thread has been delivered.
    // False when the pool did not come to rest. A test that shows a late answer is dropped checks
    // right after it.
    [[nodiscard]] bool answerHeld();

    // Fails the running test, called from its cleanup(), on a parameter that one of its requests carried
    // and that the sample data ignores: its fixture answers the same whatever the value, and
    // never-selects.json does not name it (FakeServer.h). A screen then shows the same figures for any
    // value, so no test of it would see a wrong one sent. Each servlet, query type and parameter is
    // named once, with a request that carried it; requests the test cleared from the log count too.
    void checkIgnoredParameters();
    // For a test that sends such a parameter on purpose: `name` on requests of `servlet` passes the
    // next check.
    void expectIgnored(const QString& servlet, const QString& name);
    // What checkIgnoredParameters() fails with: each such parameter since the last check that
    // expectIgnored() did not name, as "<servlet> <type>: <name>   (<a request>)"; empty when none. It
    // forgets them and the expectations, as the check does.
    QStringList takeUnexpectedIgnoredParameters();

    // The raw query (after "?") of the n-th request the server received for a servlet.
    QByteArray query(const QString& servlet, int n = 0) const;
    // The raw query of the first request for a servlet whose query starts with `prefix`, for
    // requests that run side by side and so arrive in no fixed order.
    QByteArray queryStartingWith(const QString& servlet, const QByteArray& prefix) const;

    // Runs `work` on a thread of its own and waits for its result: the request
    // helper refuses the GUI thread, on which a test's own slots run.
    template <typename Work> static std::invoke_result_t<Work&> onWorker(Work work) {
        using Result = std::invoke_result_t<Work&>;
        if constexpr (std::is_void_v<Result>) {
            std::thread(std::move(work)).join();
        } else {
            Result result{};
            std::thread([&result, &work] { result = work(); }).join();
            return result;
        }
    }

private:
    QTemporaryDir home; // settings and documents of this test process only
    FakeServer fake;
    std::shared_ptr<void> heldStallLimit; // the application's stall limit while answers are held
    QSet<QString> expectedIgnored;        // "<servlet> <name>", until the next check
};
