// The sample business server as a program, for the demo:
//     quendra-fakeserver --port 8080 [--fixtures DIR] [--variant qSoftVersion=forced]
// Exit status 1: it cannot listen on that port (taken, or not allowed); 2: a bad argument.
#include "FakeServer.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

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
    if (!server.start(port)) {
        std::fprintf(stderr,
                     "quendra-fakeserver: cannot listen on 127.0.0.1:%d: %s\n"
                     "quendra-fakeserver: choose another port with --port N\n",
                     port, qPrintable(server.startError()));
        return 1;
    }
    std::printf("quendra-fakeserver: serving %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);

    // Print each request as it arrives, so that the demo shows what the application sends.
    qsizetype printed = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto requests = server.requests();
        for (; printed < requests.size(); ++printed) {
            // The login request carries a password; the log shows it masked.
            const FakeServer::Request& request = requests.at(printed);
            // A parameter its fixture answers the same whatever its value is named, so that the demo
            // shows where the sample data falls short.
            const QString ignored = request.ignored.isEmpty()
                                        ? QString()
                                        : QStringLiteral("   (the sample data ignores %1)")
                                              .arg(request.ignored.join(QStringLiteral(", ")));
            std::printf("%s %s%s\n", qPrintable(request.method),
                        qPrintable(FakeServer::maskedTarget(request.target)), qPrintable(ignored));
        }
        std::fflush(stdout);
    });
    poll.start(200);
    return app.exec();
}
