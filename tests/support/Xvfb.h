#pragma once

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// An X server of a test's own on a free display, which it tells through a pipe once it takes clients:
// for what only a real X server shows (a picture in a native window of its own stacked over the
// widgets, a window made anew). The test reads the whole screen back from it.
class Xvfb {
public:
    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // The display (":N"), or empty with the reason in `why`.
    QByteArray start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            missing = true;
            why =
                "Xvfb is not installed (package xvfb, see scripts/install-deps): the screen is not looked at "
                "on a real X server";
            return {};
        }
        int told[2];
        if (::pipe(told) != 0) {
            why = "no pipe for Xvfb";
            return {};
        }
        const QByteArray path = QFile::encodeName(program);
        const QByteArray fd = QByteArray::number(told[1]);
        pid = ::fork();
        if (pid == 0) {
            ::close(told[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execl(path.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(told[1]);
        QByteArray number;
        pollfd wait{told[0], POLLIN, 0};
        // A busy machine may take a while to start it; the display comes as a number and a newline.
        while (!number.endsWith('\n') && ::poll(&wait, 1, 30000) > 0) {
            char c = 0;
            if (::read(told[0], &c, 1) != 1) {
                break;
            }
            number.append(c);
        }
        ::close(told[0]);
        if (!number.endsWith('\n')) {
            why = "Xvfb did not tell its display within 30 s";
            return {};
        }
        return ':' + number.trimmed();
    }

    bool missing = false; // not installed: a test skips, where any other problem fails it
    QByteArray why;

private:
    pid_t pid = -1;
};
