// The sample business server as a program, for the demo:
//     quendra-fakeserver --port 8080 [--fixtures DIR] [--variant qSoftVersion=forced]
// Exit status 1: it cannot listen on that port (taken, or not allowed); 2: a bad argument.
#include "FakeServer.h"

#include <QGuiApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

// A port is written as a whole number from 1 to 65535, in digits only: no sign, no blanks, nothing after.
// The pattern is anchored at the very end of the text: "$" would also match before a closing line end.
std::optional<int> portNumber(const QString& text) {
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}")));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    const int port = text.toInt();
    if (port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

} // namespace

int main(int argc, char* argv[]) {
    // The street-map tiles carry text, which needs the GUI library; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The arguments are checked before the GUI library starts: a bad one is refused at once.
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        args.append(QString::fromLocal8Bit(argv[i]));
    }
    int port = 8080;
    QString fixtures;
    QList<QPair<QString, QString>> variants;
    for (int i = 1; i < args.size(); ++i) {
        const QString arg = args.at(i);
        const QString next = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (arg == QLatin1String("--port") && i + 1 < args.size()) {
            const std::optional<int> number = portNumber(next);
            if (!number) {
                std::fprintf(stderr,
                             "quendra-fakeserver: \"%s\" is not a port: a port is a whole number from 1 to "
                             "65535\n",
                             qPrintable(next));
                return 2;
            }
            port = *number;
            ++i;
        } else if (arg == QLatin1String("--fixtures") && !next.isEmpty()) {
            fixtures = next;
            ++i;
        } else if (arg == QLatin1String("--variant") && next.contains(QLatin1Char('='))) {
            variants.append({next.section(QLatin1Char('='), 0, 0), next.section(QLatin1Char('='), 1)});
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: quendra-fakeserver --port N [--fixtures DIR] [--variant type=name]...\n");
            return 2;
        }
    }

    QGuiApplication app(argc, argv);
    FakeServer server(fixtures);
    for (const auto& [type, name] : variants) {
        server.setVariant(type, name);
    }
    // The demo runs for as long as someone tries the application: it keeps no log of what it answered
    // (its memory stays flat), and prints each request as it is answered, so that the demo shows what
    // the application sends. The handler threads print one whole line at a time.
    server.setKeepsLog(false);
    QMutex printing;
    server.setOnRequest([&printing](const FakeServer::Request& request) {
        // A parameter its fixture answers the same whatever its value is named, so that the demo
        // shows where the sample data falls short.
        const QString ignored = request.ignored.isEmpty()
                                    ? QString()
                                    : QStringLiteral("   (the sample data ignores %1)")
                                          .arg(request.ignored.join(QStringLiteral(", ")));
        // The login request carries a password; the log shows it masked.
        const QByteArray line = request.method.toUtf8() + ' ' +
                                FakeServer::maskedTarget(request.target).toUtf8() + ignored.toUtf8() + '\n';
        QMutexLocker locker(&printing);
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    });
    if (!server.start(port)) {
        std::fprintf(stderr,
                     "quendra-fakeserver: cannot listen on 127.0.0.1:%d: %s\n"
                     "quendra-fakeserver: choose another port with --port N\n",
                     port, qPrintable(server.startError()));
        return 1;
    }
    std::printf("quendra-fakeserver: serving %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
