#include "FakeServer.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kSilentLimitMs = 120000; // a silent route gives up after two minutes at most
std::atomic<bool> stopping{false};

QString routeKey(const QString& servlet, const QString& type) {
    return servlet + QLatin1Char('|') + type;
}

QString decode(const std::string& part) {
    QByteArray bytes = QByteArray::fromStdString(part);
    bytes.replace('+', ' '); // form encoding, as the server's servlet container reads it
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QByteArray contentTypeFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        return "text/html; charset=utf-8";
    }
    if (suffix == QLatin1String("png")) {
        return "image/png";
    }
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return "image/jpeg";
    }
    if (suffix == QLatin1String("svg")) {
        return "image/svg+xml";
    }
    if (suffix == QLatin1String("json")) {
        return "application/json; charset=utf-8";
    }
    return "application/octet-stream";
}

} // namespace

FakeServer::FakeServer(const QString& fixturesDir)
    : fixtures(fixturesDir.isEmpty() ? QStringLiteral(QUENDRA_FIXTURES_DIR) : fixturesDir) {}

FakeServer::~FakeServer() {
    stop();
}

bool FakeServer::isLogParameter(const QString& name) {
    static const QStringList names = {QStringLiteral("queryAreaId"),  QStringLiteral("logStaffId"),
                                      QStringLiteral("logManagerId"), QStringLiteral("logLatnId"),
                                      QStringLiteral("sysVersion"),   QStringLiteral("terminalType")};
    return names.contains(name);
}

QString FakeServer::queryType(const QMap<QString, QString>& params) {
    for (const char* key : {"queryType", "QType", "qType"}) {
        const QString value = params.value(QLatin1String(key));
        if (!value.isEmpty()) {
            return value;
        }
    }
    return QStringLiteral("_");
}

bool FakeServer::start(int port) {
    stopping = false;
    server = std::make_unique<httplib::Server>();
    // A reply goes out as two writes (head, then body). Without this the body of
    // a reply on a kept-open connection waits for the client's delayed ACK (40 ms
    // on Linux), as no production server lets it.
    server->set_tcp_nodelay(true);
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Request request;
        request.method = QString::fromStdString(req.method);
        request.path = QString::fromStdString(req.path);
        request.target = QByteArray::fromStdString(req.target);
        request.body = QByteArray::fromStdString(req.body);
        for (const auto& [name, file] : req.files) {
            request.parts.append(
                FormPart{QString::fromStdString(file.name), QString::fromStdString(file.filename),
                         QString::fromStdString(file.content_type), QByteArray::fromStdString(file.content)});
        }
        const int query = request.target.indexOf('?');
        if (query >= 0) {
            const QByteArray text = request.target.mid(query + 1);
            for (const QByteArray& pair : text.split('&')) {
                if (pair.isEmpty()) {
                    continue;
                }
                const int eq = pair.indexOf('=');
                const QString name = decode((eq < 0 ? pair : pair.left(eq)).toStdString());
                const QString value = eq < 0 ? QString() : decode(pair.mid(eq + 1).toStdString());
                request.items.append({name, value});
                if (!request.params.contains(name)) {
                    request.params.insert(name, value);
                }
            }
        }
        if (request.path.startsWith(QLatin1String("/app/"))) {
            request.servlet = request.path.mid(5);
        }
        {
            QMutexLocker locker(&lock);
            received.append(request);
        }

        const Answer reply = answer(request);
        if (reply.delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        }
        if (reply.silent) {
            for (int waited = 0; waited < kSilentLimitMs && !stopping; waited += 20) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (reply.drop) {
            // Promise a body, then close the connection before sending it.
            res.set_content_provider(64, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.status = reply.status;
        res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    };
    server->Get(".*", handler);
    server->Post(".*", handler);

    if (port == 0) {
        boundPort = server->bind_to_any_port("127.0.0.1");
    } else {
        boundPort = server->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (boundPort <= 0) {
        server.reset();
        boundPort = 0;
        return false;
    }
    thread = std::thread([this] { server->listen_after_bind(); });
    // The socket is bound already, so connections queue up until the loop runs;
    // waiting for it keeps stop() from racing the start.
    for (int i = 0; i < 500 && !server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void FakeServer::stop() {
    stopping = true;
    if (server) {
        server->stop();
    }
    if (thread.joinable()) {
        thread.join();
    }
    server.reset();
}

QString FakeServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/app/").arg(boundPort);
}

QString FakeServer::hostAndPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(boundPort);
}

QList<FakeServer::Request> FakeServer::requests() const {
    QMutexLocker locker(&lock);
    return received;
}

QList<FakeServer::Request> FakeServer::requests(const QString& servlet) const {
    QList<Request> matching;
    for (const Request& request : requests()) {
        if (request.servlet == servlet) {
            matching.append(request);
        }
    }
    return matching;
}

void FakeServer::clearRequests() {
    QMutexLocker locker(&lock);
    received.clear();
}

void FakeServer::setFault(const QString& servlet, const QString& type, Fault fault) {
    QMutexLocker locker(&lock);
    faults.insert(routeKey(servlet, type), fault);
}

void FakeServer::setDelay(const QString& servlet, const QString& type, int milliseconds) {
    QMutexLocker locker(&lock);
    delays.insert(routeKey(servlet, type), milliseconds);
}

void FakeServer::setReply(const QString& servlet, const QString& type, const QByteArray& body) {
    QMutexLocker locker(&lock);
    replies.insert(routeKey(servlet, type), body);
}

void FakeServer::setVariant(const QString& type, const QString& variant) {
    QMutexLocker locker(&lock);
    variants.insert(type, variant);
}

void FakeServer::reset() {
    QMutexLocker locker(&lock);
    faults.clear();
    delays.clear();
    replies.clear();
    variants.clear();
}

FakeServer::Answer FakeServer::answer(const Request& request) const {
    Answer reply;
    const QString type = queryType(request.params);
    Fault fault = Fault::None;
    {
        QMutexLocker locker(&lock);
        for (const QString& key :
             {routeKey(request.servlet, type), routeKey(request.servlet, QStringLiteral("*"))}) {
            if (fault == Fault::None && faults.contains(key)) {
                fault = faults.value(key);
            }
            if (reply.delayMs == 0 && delays.contains(key)) {
                reply.delayMs = delays.value(key);
            }
            if (reply.body.isEmpty() && replies.contains(key)) {
                reply.body = replies.value(key);
            }
        }
    }
    switch (fault) {
    case Fault::EmptyArray:
        reply.body = "[]";
        return reply;
    case Fault::NotJson:
        reply.body = "<html><body>Service temporarily unavailable</body></html>";
        reply.contentType = "text/html";
        return reply;
    case Fault::Http500:
        reply.status = 500;
        reply.body = "<html><body>500 Internal Server Error</body></html>";
        reply.contentType = "text/html";
        return reply;
    case Fault::Drop:
        reply.drop = true;
        return reply;
    case Fault::Silent:
        reply.silent = true;
        reply.body = "[]";
        return reply;
    case Fault::None:
        break;
    }
    if (!reply.body.isEmpty()) {
        return reply;
    }
    QByteArray contentType;
    const QByteArray file = staticFile(request.path, &contentType);
    if (!file.isNull()) {
        reply.body = file;
        reply.contentType = contentType;
        return reply;
    }
    reply.body = fixtureFor(request);
    if (reply.body.isNull()) {
        reply.status = 404;
        reply.body = "no fixture for this request";
        reply.contentType = "text/plain";
    }
    return reply;
}

QByteArray FakeServer::staticFile(const QString& path, QByteArray* contentType) const {
    const QString root = QDir(fixtures + QStringLiteral("/static")).canonicalPath();
    if (root.isEmpty()) {
        return QByteArray();
    }
    const QString candidate = QFileInfo(root + path).canonicalFilePath();
    // Only files inside the static folder are served.
    if (candidate.isEmpty() || !candidate.startsWith(root + QLatin1Char('/')) ||
        !QFileInfo(candidate).isFile()) {
        return QByteArray();
    }
    QFile file(candidate);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    *contentType = contentTypeFor(candidate);
    return file.readAll();
}

QByteArray FakeServer::fixtureFor(const Request& request) const {
    if (request.servlet.isEmpty() || request.servlet.contains(QLatin1Char('/')) ||
        request.servlet.contains(QLatin1String(".."))) {
        return QByteArray();
    }
    const QString type = queryType(request.params);
    QString variant;
    {
        QMutexLocker locker(&lock);
        variant = variants.value(type);
    }
    const QDir folder(fixtures + QLatin1Char('/') + request.servlet);
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);

    QString best;
    int bestScore = -1;
    for (const QString& fileName : files) {
        QString stem = fileName.chopped(5);
        QString fileVariant;
        const int tilde = stem.indexOf(QLatin1Char('~'));
        if (tilde >= 0) {
            fileVariant = stem.mid(tilde + 1);
            stem = stem.left(tilde);
        }
        QStringList conditions = stem.split(QLatin1Char('@'));
        if (conditions.takeFirst() != type) {
            continue;
        }
        if (!fileVariant.isEmpty() && fileVariant != variant) {
            continue;
        }
        bool matches = true;
        for (const QString& condition : conditions) {
            const int eq = condition.indexOf(QLatin1Char('='));
            const QString name = eq < 0 ? condition : condition.left(eq);
            const QString value = eq < 0 ? QString() : condition.mid(eq + 1);
            if (isLogParameter(name) || !request.params.contains(name) ||
                request.params.value(name) != value) {
                matches = false;
                break;
            }
        }
        if (!matches) {
            continue;
        }
        const int score = static_cast<int>(conditions.size()) + (fileVariant.isEmpty() ? 0 : 100);
        if (score > bestScore) {
            bestScore = score;
            best = fileName;
        }
    }
    if (best.isEmpty()) {
        return QByteArray();
    }
    QFile file(folder.filePath(best));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
