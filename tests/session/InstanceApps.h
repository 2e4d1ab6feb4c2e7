#pragma once

// The real application started as a later instance, and a stand-in for a running instance that
// holds the claim but answers as a test says: shared by the programs that try one instance per
// settings folder.

#include "platform/InstanceChannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = 60000; // a sanitized application's first frame on a loaded machine
// A later start from exec to exit: seen up to 8 s sanitized on a machine at load 40.
constexpr int kPromptlyMs = 20000;

// The launch sequence's last step says the device token: once per launch.
constexpr char kLaunched[] = "My token is";
constexpr char kHandedOver[] = "a later start was handed over";
constexpr char kNoAnswer[] = "does not answer";

// `of` (a path of the channel) for the instance whose settings live under `configHome`.
QString forHome(const QString& configHome, QString (*of)()) {
    const QByteArray own = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&own] { qputenv("XDG_CONFIG_HOME", own); });
    qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    return of();
}

// The real application, offscreen, on a settings folder of the test's choosing and the sample server.
class App {
public:
    App(const QString& configHome, const QStringList& arguments = {}, const QString& tempFolder = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        if (!tempFolder.isEmpty()) {
            environment.insert(QStringLiteral("TMPDIR"), tempFolder);
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("*.debug=false;default.info=true;quendra.session.info=true"));
        // Killed at the end, which a leak scan would take for leaks.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                               QStringLiteral(":detect_leaks=0"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        clock.start();
        process.start(QStringLiteral(QUENDRA_APP_PROGRAM), arguments);
        process.waitForStarted();
    }
    ~App() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // What the application wrote to its error channel so far (the log).
    QByteArray log() {
        said += process.readAllStandardError();
        return said;
    }
    int count(const char* text) { return static_cast<int>(log().count(text)); }
    bool running() const { return process.state() == QProcess::Running; }
    bool waitForLaunch() {
        QElapsedTimer waited;
        waited.start();
        while (count(kLaunched) == 0 && running() && waited.elapsed() < kStartMs) {
            process.waitForReadyRead(200);
        }
        return count(kLaunched) > 0 && running();
    }
    // Waits for the end; the time from the start to it.
    qint64 waitForEnd() {
        process.waitForFinished(kStartMs);
        return clock.elapsed();
    }
    bool endedWith(int code) const {
        return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == code;
    }
    bool endedWithSuccess() const { return endedWith(0); }
    void kill() {
        process.kill();
        process.waitForFinished(10000);
    }

    QProcess process;

private:
    QElapsedTimer clock;
    QByteArray said;
};

// Stands in, from this process, for an instance on `configHome`'s settings that never answers: it holds
// the claim and, if asked, listens on the channel without ever reading, until it ends.
class SilentInstance {
public:
    SilentInstance(const QString& configHome, bool listens) {
        const QString lock = forHome(configHome, &InstanceChannel::lockPath);
        QDir().mkpath(QFileInfo(lock).absolutePath());
        claim = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        held = claim >= 0 && ::flock(claim, LOCK_EX | LOCK_NB) == 0;
        if (!listens) {
            return;
        }
        path = QFile::encodeName(forHome(configHome, &InstanceChannel::socketPath));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        Q_ASSERT(static_cast<size_t>(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        held = held && ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               ::listen(listener, 16) == 0;
    }
    ~SilentInstance() { end(); }
    SilentInstance(const SilentInstance&) = delete;
    SilentInstance& operator=(const SilentInstance&) = delete;

    bool isHeld() const { return held; }
    // Waits until a start is queued on the channel.
    bool waitForCaller() const {
        pollfd waiting{listener, POLLIN, 0};
        return ::poll(&waiting, 1, kStartMs) == 1;
    }
    // Takes the queued start and, once its line has come, closes the connection unread.
    void hangUp() const {
        const int connection = ::accept(listener, nullptr, nullptr);
        pollfd line{connection, POLLIN, 0};
        ::poll(&line, 1, kStartMs);
        ::close(connection);
    }
    // Takes the queued start, as an instance whose GUI thread is busy does: its line is read and answered
    // `ms` after the connection came.
    void answerAfter(int ms) const {
        const int connection = ::accept(listener, nullptr, nullptr);
        QElapsedTimer busy;
        busy.start();
        pollfd line{connection, POLLIN, 0};
        ::poll(&line, 1, kStartMs);
        char received[512];
        while (::recv(connection, received, sizeof received, MSG_DONTWAIT) > 0) {
        }
        QTest::qSleep(static_cast<int>(std::max<qint64>(0, ms - busy.elapsed())));
        ::send(connection, "ok\n", 3, MSG_NOSIGNAL);
        ::close(connection);
    }
    // Closes the channel, with whatever is still queued on it, and lets the claim go.
    void end() {
        if (listener >= 0) {
            ::close(listener);
            ::unlink(path.constData());
            listener = -1;
        }
        if (claim >= 0) {
            ::close(claim);
            claim = -1;
        }
    }

private:
    int claim = -1;
    int listener = -1;
    QByteArray path;
    bool held = false;
};

} // namespace
