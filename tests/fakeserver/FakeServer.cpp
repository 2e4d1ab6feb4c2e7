#include "FakeServer.h"

#include "ConnectionServer.h"
#include "GisRoutes.h"
#include "KernelSockets.h"
#include "MapRoutes.h"
#include "RowSelection.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#endif

namespace {

constexpr int kSilentLimitMs = 120000; // a silent route gives up after two minutes at most
constexpr int kNamedCandidates = 8;    // fixture files a missing-fixture message lists at most
constexpr int kHandlerThreads = 64;    // requests answered at once (each delayed one holds a thread)
constexpr size_t kTrickleSliceMs = 50; // a trickled body goes out a slice at a time, this far apart
constexpr int kLongestPauseMs = 8;     // the barrier's longest look away from the kernel's queues

// These names are compared exactly, case included. They are left out of the ignored parameters,
// and a fixture whose file name makes one of them a condition never matches.
constexpr QLatin1String kLogParameters[] = {QLatin1String("queryAreaId"),  QLatin1String("logStaffId"),
                                            QLatin1String("logManagerId"), QLatin1String("logLatnId"),
                                            QLatin1String("sysVersion"),   QLatin1String("terminalType")};

// The sample server stands for a machine of its own: its threads, woken by the client's requests,
// wait for their turn instead of taking the processor from the client's GUI thread, as a remote
// server's never could.
void giveWayToTheClient() {
#ifdef Q_OS_LINUX
    // SCHED_BATCH accepts no priority but 0, so the zeroed struct is needed. The result is not
    // looked at: where the call fails, the thread goes on under the policy it had.
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
#endif
}

// Each task is one connection, served from its first request to its end on one thread.
class HandlerThreads : public httplib::TaskQueue {
public:
    explicit HandlerThreads(bool yields) : givesWay(yields) {}
    void enqueue(std::function<void()> work) override {
        pool.enqueue([work = std::move(work), givesWay = givesWay] {
            // Being thread_local, this is initialised once in each pool thread, by the first task
            // that thread runs; later tasks find it set and make no system call.
            thread_local const bool marked = givesWay && (giveWayToTheClient(), true);
            Q_UNUSED(marked);
            work();
        });
    }
    void shutdown() override { pool.shutdown(); }

private:
    const bool givesWay;
    // A connection holds its thread between requests too, so the number bounds open connections
    // and not only requests in work: with 64 kept open, the next one waits in the queue until one
    // of them ends.
    httplib::ThreadPool pool{kHandlerThreads};
};

// The plus signs are replaced before the percent codes are decoded, so that an encoded plus
// survives: "a%2Bb+c" becomes "a+b c". In the other order both would end up as spaces.
QString decode(const std::string& part) {
    QByteArray bytes = QByteArray::fromStdString(part);
    bytes.replace('+', ' '); // form encoding, as the server's servlet container reads it
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// Goes by the last suffix whatever its case, so "a.PNG" is a png; a file without a known suffix
// goes out as plain bytes.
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

// An empty folder name means the one set when the program was built. Nothing is read from the
// folder before start().
FakeServer::FakeServer(const QString& fixturesDir)
    : fixtures(fixturesDir.isEmpty() ? QStringLiteral(QUENDRA_FIXTURES_DIR) : fixturesDir) {}

// The thread has to be joined before its member is destroyed, since destroying a joinable
// std::thread ends the program.
FakeServer::~FakeServer() {
    stop();
}

bool FakeServer::isLogParameter(const QString& name) {
    return std::any_of(std::begin(kLogParameters), std::end(kLogParameters),
                       [&name](QLatin1String logName) { return name == logName; });
}

// The first spelling with a value that is not empty wins, so "queryType=&QType=5" is type "5". A
// request without a type gets "_", which makes "_.json" the name of its fixture file.
QString FakeServer::queryType(const QMap<QString, QString>& params) {
    for (const char* key : {"queryType", "QType", "qType"}) {
        const QString value = params.value(QLatin1String(key));
        if (!value.isEmpty()) {
            return value;
        }
    }
    return QStringLiteral("_");
}

// Works on the target as it was sent, before decoding: "/app/x?pwd=abc&b=2" becomes
// "/app/x?pwd=***&b=2". The name must follow "?" or "&", so a longer name that merely ends in
// "pwd" keeps its value.
QString FakeServer::maskedTarget(const QByteArray& target) {
    const QRegularExpression password(QStringLiteral("([?&]pwd=)[^&]*"));
    return QString::fromUtf8(target).replace(password, QStringLiteral("\\1***"));
}

// Returns true with the socket bound, or false with the reason in bindError. Port 0 takes any free
// port, which baseUrl() then tells. A running server must be stopped first: a new thread is
// assigned below, and assigning over a joinable std::thread ends the program.
bool FakeServer::start(int port) {
    // The socket library takes the port modulo 65536; a number out of range would be served elsewhere.
    if (port < 0 || port > 65535) {
        bindError = QStringLiteral("%1 is not a port: a port is a whole number from 1 to 65535").arg(port);
        return false;
    }
    // stop() leaves this set, and every wait in the handler looks at it; without clearing it a
    // restarted server would hold nothing.
    stopping = false;
    listFixtures();
    server = std::make_unique<ConnectionServer>();
    // A reply goes out as two writes (head, then body). Without this the body of
    // a reply on a kept-open connection waits for the client's delayed ACK (40 ms
    // on Linux), as no production server lets it.
    server->set_tcp_nodelay(true);
    // A delayed answer holds its thread for the whole delay, also when the client
    // gave up; enough threads keep a fast scroll's abandoned requests from
    // queueing the next ones, as a production server's would.
    server->new_task_queue = [givesWay = givesWayToTheClient] { return new HandlerThreads(givesWay); };
    // `streamed` holds a multipart body's parts in the order they came in, when the
    // route read them as a stream (the parser's own list is sorted by name).
    const auto handler = [this](const httplib::Request& req, httplib::Response& res,
                                const QList<FormPart>* streamed) {
        {
            QMutexLocker locker(&lock);
            // A request stopped here has left its socket but is not in the log, so its connection
            // stays marked and allRead() stays false until release() or reset() lets it go on.
            if (readsHeld) {
                ++readsWaiting;
                while (readsHeld && !stopping) {
                    released.wait(&lock, 20);
                }
                --readsWaiting;
            }
        }
        Request request;
        request.method = QString::fromStdString(req.method);
        request.path = QString::fromStdString(req.path);
        request.target = QByteArray::fromStdString(req.target);
        request.body = QByteArray::fromStdString(req.body);
        request.contentType = QString::fromStdString(req.get_header_value("Content-Type"));
        for (const auto& [name, value] : req.headers) {
            // Names are stored in lower case because describeStaticFile() looks them up that way,
            // however the client wrote them.
            request.headers.insert(QByteArray::fromStdString(name).toLower(),
                                   QByteArray::fromStdString(value));
        }
        if (streamed) {
            request.parts = *streamed;
        }
        // With streamed parts this goes over an empty container, so that no part is added a second
        // time.
        for (const auto& [name, file] : streamed ? decltype(req.files)() : req.files) {
            request.parts.append(
                FormPart{QString::fromStdString(file.name), QString::fromStdString(file.filename),
                         QString::fromStdString(file.content_type), QByteArray::fromStdString(file.content)});
        }
        // The query is split here from the raw target to keep order and repeats. "a=1&a=2&&b"
        // gives the items a=1, a=2 and b with no value, while params keeps the first value of each
        // name, a=1. Only the first "=" divides a pair, so "x=1=2" has the value "1=2".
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
        // "/app/" is five characters long, so "/app/list" gives the servlet "list". Paths outside
        // it take the name that the map routes give them; fixtureFor() finds nothing for an empty
        // one.
        if (request.path.startsWith(QLatin1String("/app/"))) {
            request.servlet = request.path.mid(5);
        } else if (request.path == QLatin1String("/appup/uploadHttpServlet")) {
            request.servlet = QStringLiteral("uploadHttpServlet");
        } else {
            request.servlet = MapRoutes::routeOf(request.path);
        }
        // The answer is chosen before the request is logged, because answer() notes the release
        // counters. Whoever sees the request in the log and then calls release() changes a counter
        // already noted, so the wait below ends. Noted after the logging, the counters could
        // already include that release and the request would stay held.
        const Answer reply = answer(request);
        request.ignored = reply.ignored;
        {
            QMutexLocker locker(&lock);
            if (keepsLog) {
                received.append(request);
            }
        }
        // Must follow the append to the log. If the mark went first, allRead() could find the
        // request neither on its way nor being read while the log still lacked it.
        ConnectionServer::requestLogged();
        // Called on the connection's own thread with `lock` free, before any hold or delay, so the
        // callback sees the request while its client is still waiting for the answer.
        if (onRequest) {
            onRequest(request);
        }
        if (reply.held) {
            const QString anyType = request.servlet + QLatin1String(" *");
            const QString ownType = request.servlet + QLatin1Char(' ') + queryType(request.params);
            QMutexLocker locker(&lock);
            // Compares counters with the values noted in answer() rather than looking at the hold
            // rules, so a new hold set right after a release cannot catch this request again. Any
            // one of the three changing is enough: release() for all, release() for the servlet
            // with "*", or release() for the request's own type.
            while (releases == reply.heldAt && routeReleases.value(anyType) == reply.anyTypeAt &&
                   routeReleases.value(ownType) == reply.ownTypeAt && !stopping) {
                released.wait(&lock, 20);
            }
        }
        // This sleep does not look at `stopping`, so stop() takes as long as the delay still has
        // to run.
        if (reply.delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        }
        if (reply.silent) {
            // Waits in steps of 20 ms so that a stop is noticed soon. After the limit the reply is
            // sent after all, with the body that answer() gave it.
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
        for (const auto& [name, value] : reply.headers) {
            res.set_header(name.toStdString(), value.toStdString());
        }
        if (reply.trickleMs > 0 && !reply.body.isEmpty()) {
            const auto body = std::make_shared<std::string>(reply.body.toStdString());
            // Aims at one slice per 50 ms, but never more slices than bytes. 1000 bytes over 400
            // ms make 8 slices of 125 bytes, 50 ms apart; 3 bytes over 400 ms make 3 slices of one
            // byte, 133 ms apart. The body must not be empty, or the upper bound of the clamp
            // would lie below its lower one.
            const size_t slices =
                std::clamp<size_t>(size_t(reply.trickleMs) / kTrickleSliceMs, 1, body->size());
            const size_t slice = (body->size() + slices - 1) / slices;
            const auto pause =
                std::chrono::milliseconds(reply.trickleMs) / int((body->size() + slice - 1) / slice);
            // The library calls this again with the next offset until the whole body is out, after
            // the handler has returned; the shared pointer keeps the body alive until then.
            // Returning false gives the transfer up, which is how a stop cuts it short.
            res.set_content_provider(
                body->size(), reply.contentType.toStdString(),
                [this, body, slice, pause](size_t offset, size_t length, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(pause);
                    sink.write(body->data() + offset, std::min(length, slice));
                    return !stopping.load();
                });
            return;
        }
        const qint64 rate = staticRate.load();
        bool heldPart = false;
        {
            QMutexLocker locker(&lock);
            heldPart = staticHoldAt >= 0;
        }
        // Rate and hold are looked at once, here: a static reply that starts with neither goes out
        // whole, and setting one later does not touch it. A 304 has no body to slow down.
        if (reply.staticFile && (rate > 0 || heldPart) && reply.status == 200) {
            const auto body = std::make_shared<std::string>(reply.body.toStdString());
            // Twenty slices a second: at 100000 bytes per second, 5000 bytes go out every 50 ms.
            // At least one byte goes each time, so a rate under 20 still sends 20 bytes a second.
            // With a hold alone, slices are 64 KiB and follow without a pause.
            const auto slice = static_cast<size_t>(rate > 0 ? std::max<qint64>(1, rate / 20) : 64 * 1024);
            res.set_content_provider(
                body->size(), reply.contentType.toStdString(),
                [this, body, slice, rate](size_t offset, size_t length, httplib::DataSink& sink) {
                    size_t most = std::min(length, slice);
                    {
                        // Held for the test and the wait only. The sleep and the write below run
                        // without it, so a slow transfer does not keep other requests from their
                        // rules and log.
                        QMutexLocker locker(&lock);
                        if (staticHoldAt >= 0 && qint64(offset) >= staticHoldAt) {
                            ++staticHeld;
                            while (staticHoldAt >= 0 && qint64(offset) >= staticHoldAt && !stopping) {
                                released.wait(&lock, 20);
                            }
                            --staticHeld;
                        }
                        // Cuts the slice so that the transfer stops exactly at the hold. With a
                        // hold at 100000 and slices of 65536, the second slice is cut to 34464
                        // bytes and the next call waits at offset 100000.
                        if (staticHoldAt > qint64(offset)) {
                            most = std::min(most, size_t(staticHoldAt - qint64(offset)));
                        }
                    }
                    if (rate > 0) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    }
                    sink.write(body->data() + offset, most);
                    return !stopping.load();
                });
            return;
        }
        res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    };
    // The first callback opens a part with empty content and the second adds each piece of data to
    // the part opened last. So the list keeps the order of the body, and a large part may arrive
    // in many pieces.
    server->Post("/appup/uploadHttpServlet", [handler](const httplib::Request& req, httplib::Response& res,
                                                       const httplib::ContentReader& reader) {
        QList<FormPart> parts;
        if (req.is_multipart_form_data()) {
            reader(
                [&parts](const httplib::MultipartFormData& file) {
                    parts.append(FormPart{QString::fromStdString(file.name),
                                          QString::fromStdString(file.filename),
                                          QString::fromStdString(file.content_type), QByteArray()});
                    return true;
                },
                [&parts](const char* data, size_t length) {
                    parts.last().content.append(data, static_cast<qsizetype>(length));
                    return true;
                });
        } else {
            // A body of another kind is still read to its end: bytes left on a connection that
            // stays open would be taken for the start of its next request.
            reader([](const char*, size_t) { return true; });
        }
        handler(req, res, &parts);
    });
    // Takes any path, so that one without a fixture also gets as far as answer(), which logs it as
    // missing and says what it looked for.
    server->Get(
        ".*", [handler](const httplib::Request& req, httplib::Response& res) { handler(req, res, nullptr); });
    server->Post(
        ".*", [handler](const httplib::Request& req, httplib::Response& res) { handler(req, res, nullptr); });

    // The library's own socket options set SO_REUSEPORT, with which a second server binds the port
    // that a first one listens on and the kernel deals the connections out between the two. Without
    // it that bind fails; SO_REUSEADDR still lets a restart bind beside its last run's connections
    // that wait out their TIME_WAIT.
    server->set_socket_options([](int socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // An errno left by some earlier call would otherwise be reported as the reason why the bind
    // failed.
    errno = 0;
    if (port == 0) {
        boundPort = server->bind_to_any_port("127.0.0.1");
    } else {
        boundPort = server->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (boundPort <= 0) {
        // The library closes the socket and returns; the bind's errno is what is left.
        const int error = errno;
        bindError = error == EADDRINUSE ? QStringLiteral("the port is taken: another program listens on it")
                    : error != 0        ? QString::fromLocal8Bit(std::strerror(error))
                                        : QStringLiteral("the socket could not be bound");
        server.reset();
        boundPort = 0;
        return false;
    }
    bindError.clear();
    // The accepting thread gives way like the handler threads do. It takes the setting by value,
    // as it was at the start.
    thread = std::thread([this, givesWay = givesWayToTheClient] {
        if (givesWay) {
            giveWayToTheClient();
        }
        server->listen_after_bind();
    });
    // The socket is bound already, so connections queue up until the loop runs;
    // waiting for it keeps stop() from racing the start.
    for (int i = 0; i < 500 && !server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The order matters: the flag is set first, so that a woken wait sees it; the connections end
// next; the thread is joined while the server object it uses still exists, and only then is that
// destroyed. Calling it again, or without a start, does no harm to anything, as both the server
// and the thread are checked. The port number stays as it was.
void FakeServer::stop() {
    stopping = true;
    {
        // Taken before waking, so that a handler which has just tested its condition and is about
        // to wait cannot miss the call.
        QMutexLocker locker(&lock);
        released.wakeAll();
    }
    // Connections that their clients keep open end at once, as does every wait of an answer.
    if (server) {
        server->stopServing();
    }
    if (thread.joinable()) {
        thread.join();
    }
    server.reset();
}

// Reads the names of the fixture files once, so that a request costs one file
// read and no folder listing.
void FakeServer::listFixtures() {
    // Must run while no connection is served, because handler threads read the listing and the
    // static folder's path without a lock.
    listing.clear();
    {
        QMutexLocker locker(&filesLock); // read with another port's address
        readFiles.clear();
    }
    // Empty when there is no such folder, in which case staticFile() finds nothing.
    staticRoot = QDir(fixtures + QStringLiteral("/static")).canonicalPath();
    const QDir root(fixtures);
    for (const QString& servlet : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QList<Fixture>& files = listing[servlet];
        const QDir folder(root.filePath(servlet));
        // Sorted by name, which decides ties: of equally good fixtures, fixtureFor() takes the
        // first in this order.
        for (const QString& fileName :
             folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            if (RowSelection::isRuleFile(fileName)) {
                continue;
            }
            Fixture fixture;
            fixture.fileName = fileName;
            // Takes ".json" off, then the variant, then the conditions.
            // "12@areaId=5@month=yyyyMM~big.json" is type "12" in variant "big", with areaId=5 and
            // month=yyyyMM as conditions. A condition without "=" gets an empty value, so the
            // parameter must be there and be empty.
            QString stem = fileName.chopped(5);
            const int tilde = stem.indexOf(QLatin1Char('~'));
            if (tilde >= 0) {
                fixture.variant = stem.mid(tilde + 1);
                stem = stem.left(tilde);
            }
            QStringList conditions = stem.split(QLatin1Char('@'));
            fixture.type = conditions.takeFirst();
            for (const QString& condition : conditions) {
                const int eq = condition.indexOf(QLatin1Char('='));
                fixture.conditions.append(
                    {eq < 0 ? condition : condition.left(eq), eq < 0 ? QString() : condition.mid(eq + 1)});
            }
            files.append(fixture);
        }
    }
    loadNeverSelecting();
}

// Reads three levels, servlet, type and parameter name, into sets under the key "servlet type";
// the value beside a name is not used. A file that is absent, or that does not parse, leaves the
// table empty, and the start goes on.
void FakeServer::loadNeverSelecting() {
    neverSelecting.clear();
    QFile file(fixtures + QStringLiteral("/never-selects.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    QJsonParseError error{};
    const QJsonObject servlets = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << "sample server: never-selects.json is no JSON object:" << error.errorString();
    }
    for (auto servlet = servlets.constBegin(); servlet != servlets.constEnd(); ++servlet) {
        const QJsonObject types = servlet.value().toObject();
        for (auto type = types.constBegin(); type != types.constEnd(); ++type) {
            QSet<QString>& names = neverSelecting[servlet.key() + QLatin1Char(' ') + type.key()];
            const QJsonObject reasons = type.value().toObject();
            for (auto name = reasons.constBegin(); name != reasons.constEnd(); ++name) {
                names.insert(name.key());
            }
        }
    }
}

// Gives the names that had a value but no effect on the fixture chosen, each once and in the order
// of the request. `selecting` holds the names that did have an effect, as fixtureFor() collected
// them.
QStringList FakeServer::ignoredParameters(const Request& request, const QSet<QString>& selecting) const {
    const QString type = queryType(request.params);
    const QString star = QStringLiteral("*");
    QSet<QString> named;
    // Joins up to four sets, since either the servlet or the type may be "*" in the file. For
    // servlet "s" and type "12" these are "s 12", "s *", "* 12" and "* *". A "*" among the names
    // excuses every parameter.
    for (const QString& servlet : {request.servlet, star}) {
        for (const QString& kind : {type, star}) {
            named.unite(neverSelecting.value(servlet + QLatin1Char(' ') + kind));
        }
    }
    QStringList ignored;
    for (const auto& [name, value] : request.items) {
        const bool typeName = name == QLatin1String("queryType") || name == QLatin1String("QType") ||
                              name == QLatin1String("qType");
        if (value.trimmed().isEmpty() || typeName || isLogParameter(name) || selecting.contains(name) ||
            named.contains(name) || named.contains(star) || ignored.contains(name)) {
            continue;
        }
        ignored.append(name);
    }
    return ignored;
}

// Uses the port actually bound, so it is of use only after start() has returned true; after
// start(0) it is the way to learn the port.
QString FakeServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/app/").arg(boundPort);
}

QString FakeServer::hostAndPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(boundPort);
}

// Hands the requests on together with their number, so that text() can show what was counted and
// not just how many.
FakeServer::RequestCount FakeServer::RequestLog::size() const {
    return RequestCount{QList<Request>::size(), *this};
}

// Two requests read as "2 [GET /app/a, POST /app/b]", none as "0". Targets are masked as in the
// other messages.
QByteArray FakeServer::RequestCount::text() const {
    QByteArray text = QByteArray::number(value);
    if (!counted.isEmpty()) {
        QStringList lines;
        for (const Request& request : counted) {
            lines.append(request.method + QLatin1Char(' ') + maskedTarget(request.target));
        }
        text += " [" + lines.join(QStringLiteral(", ")).toUtf8() + ']';
    }
    return text;
}

// Settles before taking the lock: a handler needs the same lock to log its request, so waiting
// with it held would keep out the very requests waited for.
FakeServer::RequestLog FakeServer::requests() const {
    settle("requests()");
    QMutexLocker locker(&lock);
    return RequestLog(received);
}

FakeServer::RequestLog FakeServer::requests(const QString& servlet) const {
    RequestLog matching;
    for (const Request& request : requests()) {
        if (request.servlet == servlet) {
            matching.append(request);
        }
    }
    return matching;
}

// The kernel lists the sockets of this server's port: its listening socket, its end of each connection,
// and the clients' ends, which are on this machine too. It is asked first: a request whose bytes had
// left its connection's socket by then is marked as being read when the marks are looked at, until it
// is in the log.
bool FakeServer::allRead(QStringList* unread) const {
    QList<KernelSockets::Socket> sockets;
    if (!KernelSockets::ofPort(unsigned(boundPort), &sockets)) {
        sockets.clear(); // nothing to go by but the server's own marks
    }
    QStringList found;
    // Without a list to fill, one reason is enough: the loop below then returns at the first
    // socket with something pending. With a list, every reason is gathered for the message.
    const auto note = [&found, unread](const QString& why) {
        if (unread || found.isEmpty()) {
            found.append(why);
        }
    };
    const quint32 loopback = htonl(INADDR_LOOPBACK); // an address as its bytes in order
    const auto port = unsigned(boundPort);
    // A client's connection shows up twice, once from each end. The server's end, whose local port
    // is ours, tells what has arrived and is not read; the client's end, whose remote port is
    // ours, tells what has not got across yet.
    for (const KernelSockets::Socket& socket : std::as_const(sockets)) {
        if (socket.localAddress == loopback && socket.localPort == port) {
            if (socket.state == KernelSockets::Listen) {
                // For a listening socket this field counts connections waiting to be accepted, not
                // bytes.
                if (socket.toRead > 0) {
                    note(QStringLiteral("%1 connection(s) waiting to be accepted").arg(socket.toRead));
                }
            } else if (socket.state == KernelSockets::SynReceived ||
                       socket.state == KernelSockets::NewSynReceived) {
                note(QStringLiteral("a connection from port %1 being made").arg(socket.remotePort));
            } else if (socket.state == KernelSockets::Established ||
                       socket.state == KernelSockets::CloseWait || socket.state == KernelSockets::Close) {
                // The client's end of the connection, once received, counts as one unread byte: no request.
                const quint64 bytes = socket.toRead - (socket.state == KernelSockets::CloseWait ? 1 : 0);
                // The first test is needed for a socket in CloseWait with nothing to read: taking
                // one from zero wraps round to a huge number of bytes.
                if (socket.toRead > 0 && bytes > 0) {
                    note(QStringLiteral("%1 bytes from port %2 not read").arg(bytes).arg(socket.remotePort));
                }
            } // else the server has closed its end and reads nothing more from it
        } else if (socket.remoteAddress == loopback && socket.remotePort == port) {
            if (socket.state == KernelSockets::SynSent || socket.toSend > 0) {
                note(QStringLiteral("%1 bytes from port %2 on their way")
                         .arg(socket.toSend)
                         .arg(socket.localPort));
            }
        }
        if (!unread && !found.isEmpty()) {
            return false;
        }
    }
    // Needs a server; waitUntilAllRead() returns before calling this when there is none.
    for (const int client : server->requestsBeingRead()) {
        note(QStringLiteral("a request from port %1 read and not yet logged").arg(client));
    }
    if (unread) {
        *unread = found;
    }
    return found.isEmpty();
}

// True as soon as nothing is pending, and at once when no server runs. With `waitMs` 0 it looks
// without waiting. `unread` gets the reasons only if the time runs out.
bool FakeServer::waitUntilAllRead(int waitMs, QStringList* unread) const {
    if (!server) {
        return true;
    }
    QElapsedTimer waited;
    waited.start();
    int pause = 1; // ms
    for (;;) {
        // Noted before looking, so that a change which comes while allRead() is at work makes the
        // wait below return at once instead of being slept through.
        const quint64 seen = server->changes();
        if (allRead(nullptr)) {
            return true;
        }
        const qint64 left = waitMs - waited.elapsed();
        if (left <= 0) {
            break;
        }
        // A connection of the server that starts, takes a request in, logs it or ends wakes the wait at
        // once. What only the kernel moves on (bytes on their way, a connection being made or waiting
        // for its thread) is looked at again after a pause that grows to a few milliseconds.
        server->waitForChange(seen, int(std::min<qint64>(pause, left)));
        // Without a change the pauses go 1, 2, 4, 8 and stay at 8 ms; any change sets them back to
        // 1, as more is likely to follow soon.
        pause = server->changes() != seen ? 1 : std::min(2 * pause, kLongestPauseMs);
    }
    // Looks once more, this time gathering reasons. What was still pending a moment ago may have
    // been read by now, and then the answer is true after all.
    return allRead(unread);
}

// Waits the full time only until it fails once. After that, `unsettled` makes later calls look
// without waiting and keep quiet, so one stuck request costs one wait and one message. The flag
// clears once everything is read, or by reset().
void FakeServer::settle(const char* asked) const {
    const bool told = unsettled.load();
    QStringList unread;
    if (waitUntilAllRead(told ? 0 : allReadWaitMs, &unread)) {
        unsettled = false;
        return;
    }
    if (told) {
        return;
    }
    unsettled = true;
    const QString what =
        QStringLiteral("sample server: %1 waited %2 ms for everything sent to the server to be read, and "
                       "it was not: %3")
            .arg(QLatin1String(asked))
            .arg(allReadWaitMs)
            .arg(unread.join(QStringLiteral("; ")));
    if (onUnsettled) {
        onUnsettled(what);
    } else {
        qWarning().noquote() << what;
    }
}

QStringList FakeServer::missingFixtures() const {
    QMutexLocker locker(&lock);
    return missingLog;
}

// Settles first, or a request sent before the clearing could be logged after it and be counted
// with the next ones. The ignored parameters stay until takeIgnoredParameters() fetches them.
void FakeServer::clearRequests() {
    settle("clearRequests()");
    QMutexLocker locker(&lock);
    received.clear();
    missingLog.clear();
}

// Keeps one entry for each servlet, type and name, with the target of the first request that
// showed it. Takes `lock` itself, so the caller must not hold it.
void FakeServer::noteIgnored(const Request& request, const QStringList& names) {
    if (names.isEmpty()) {
        return;
    }
    const QString type = queryType(request.params);
    QMutexLocker locker(&lock);
    for (const QString& name : names) {
        const bool known =
            std::any_of(ignoredLog.cbegin(), ignoredLog.cend(), [&](const IgnoredParameter& seen) {
                return seen.name == name && seen.type == type && seen.servlet == request.servlet;
            });
        if (!known) {
            ignoredLog.append({request.servlet, type, name, maskedTarget(request.target)});
        }
    }
}

// Fetches and empties the list in one step under the lock, so that no entry is lost or handed out
// twice.
QList<FakeServer::IgnoredParameter> FakeServer::takeIgnoredParameters() {
    QMutexLocker locker(&lock);
    return std::exchange(ignoredLog, {});
}

// A rule for the same servlet, type and conditions is changed where it stands; any other goes to
// the end. The place matters, as bestRule() lets the later of two equal rules win. The caller
// holds `lock`.
template <typename T>
void FakeServer::setRule(QList<Rule<T>>& rules, const QString& servlet, const QString& type,
                         const Match& match, const T& value) {
    for (Rule<T>& rule : rules) {
        if (rule.servlet == servlet && rule.type == type && rule.match == match) {
            rule.value = value;
            return;
        }
    }
    rules.append(Rule<T>{servlet, type, match, value});
}

// Gives the rule that asks for the most among those the request meets, or null. The pointer leads
// into the list itself, so it must be used before `lock` is let go.
template <typename T>
const FakeServer::Rule<T>* FakeServer::bestRule(const QList<Rule<T>>& rules, const Request& request,
                                                const QString& type) {
    const Rule<T>* best = nullptr;
    int bestScore = -1;
    for (const Rule<T>& rule : rules) {
        const bool named = rule.type != QLatin1String("*");
        if (rule.servlet != request.servlet || (named && rule.type != type)) {
            continue;
        }
        bool matches = true;
        for (auto it = rule.match.cbegin(); it != rule.match.cend() && matches; ++it) {
            const auto found = request.params.constFind(it.key());
            matches = found != request.params.cend() && found.value() == it.value();
        }
        if (!matches) {
            continue;
        }
        // Every condition counts two and a named type one more, so that among
        // rules asking for as many things the named type wins; later rules win ties.
        const int score = 2 * (static_cast<int>(rule.match.size()) + (named ? 1 : 0)) + (named ? 1 : 0);
        // A named type without conditions scores 3, "*" with one condition 2 and \"*\" with two
        // conditions 4. So a named type outdoes one condition, but not two.
        if (score >= bestScore) {
            bestScore = score;
            best = &rule;
        }
    }
    return best;
}

// Fault::None is a rule like the others: set for one type, it exempts that type from a fault set
// for the servlet's \"*\".
void FakeServer::setFault(const QString& servlet, const QString& type, Fault fault, const Match& match) {
    QMutexLocker locker(&lock);
    setRule(faults, servlet, type, match, fault);
}

void FakeServer::setDelay(const QString& servlet, const QString& type, int milliseconds, const Match& match) {
    QMutexLocker locker(&lock);
    setRule(delays, servlet, type, match, milliseconds);
}

void FakeServer::setTrickle(const QString& servlet, const QString& type, int milliseconds,
                            const Match& match) {
    QMutexLocker locker(&lock);
    setRule(trickles, servlet, type, match, milliseconds);
}

// An empty body counts as no reply, since answer() then goes on to the routes and fixtures. A
// fault on the same request goes before the reply.
void FakeServer::setReply(const QString& servlet, const QString& type, const QByteArray& body,
                          const Match& match) {
    QMutexLocker locker(&lock);
    setRule(replies, servlet, type, match, body);
}

void FakeServer::hold(const QString& servlet, const QString& type, const Match& match) {
    QMutexLocker locker(&lock);
    setRule(holds, servlet, type, match, true);
}

// Lets go of everything held: answers, static files and requests not yet logged. The counter frees
// the answers already waiting, while clearing the rules lets later requests pass.
void FakeServer::release() {
    QMutexLocker locker(&lock);
    holds.clear();
    staticHoldAt = -1;
    readsHeld = false;
    ++releases;
    released.wakeAll();
}

// With a named type only the holds set for that very type go. A hold on \"*\" stays for later
// requests, although those of this type that wait now are freed by the counter.
void FakeServer::release(const QString& servlet, const QString& type) {
    QMutexLocker locker(&lock);
    holds.removeIf([&](const Rule<bool>& rule) {
        return rule.servlet == servlet && (type == QLatin1String("*") || rule.type == type);
    });
    ++routeReleases[servlet + QLatin1Char(' ') + type];
    released.wakeAll();
}

// Leaves the counters alone, so answers held already go on waiting for a release, while new
// requests are no longer held.
void FakeServer::holdNoMore() {
    QMutexLocker locker(&lock);
    holds.clear();
}

// Kept by type alone, so it applies to that type in every servlet.
void FakeServer::setVariant(const QString& type, const QString& variant) {
    QMutexLocker locker(&lock);
    variants.insert(type, variant);
}

// Zero means no limit, and a negative number is taken as zero. A transfer under way keeps the rate
// it began with.
void FakeServer::setStaticRate(qint64 bytesPerSecond) {
    staticRate = std::max<qint64>(0, bytesPerSecond);
}

// A negative number lifts the hold. Waiting transfers are woken to compare again, so moving the
// hold further on lets them run up to the new place.
void FakeServer::holdStaticAt(qint64 bytes) {
    QMutexLocker locker(&lock);
    staticHoldAt = bytes < 0 ? -1 : bytes;
    released.wakeAll();
}

bool FakeServer::holdsStatic() const {
    return staticHeld.load() > 0;
}

// Drops every rule and frees whatever is held, but keeps the request log, the ignored parameters
// and the uploads. The release counter is raised and not set to zero, as an old value could equal
// one that a waiting answer has noted.
void FakeServer::reset() {
    staticRate = 0;
    unsettled = false;
    QMutexLocker locker(&lock);
    faults.clear();
    delays.clear();
    trickles.clear();
    replies.clear();
    variants.clear();
    holds.clear();
    staticHoldAt = -1;
    readsHeld = false;
    ++releases;
    released.wakeAll();
}

void FakeServer::holdReadRequests() {
    QMutexLocker locker(&lock);
    readsHeld = true;
}

int FakeServer::heldReadRequests() const {
    QMutexLocker locker(&lock);
    return readsWaiting;
}

// The photo service: a posted pair is kept under "upload/<filePath>/<field name>" and
// read back from /appup/upload/<stored path>, where the readers put a slash of
// their own before the stored path's leading one.
std::optional<FakeServer::Answer> FakeServer::uploadAnswer(const Request& request) {
    static const QString service = QStringLiteral("/appup/");
    if (!request.path.startsWith(service)) {
        return std::nullopt;
    }
    // Repeats because one pass turns four slashes into two. With \"upload/a\" as filePath and the
    // field \"p1\", the key is \"upload/a/p1\", which a later GET of \"/appup/upload//a/p1\"
    // finds.
    const auto normalised = [](QString path) {
        while (path.contains(QLatin1String("//"))) {
            path.replace(QLatin1String("//"), QLatin1String("/"));
        }
        return path;
    };
    Answer reply;
    QMutexLocker locker(&lock);
    if (request.servlet == QLatin1String("uploadHttpServlet") && request.method == QLatin1String("POST")) {
        const QString folder = request.param(QStringLiteral("filePath"));
        int files = 0;
        for (const FormPart& part : request.parts) {
            // Form fields without a file name are neither kept nor counted. A second file under
            // the same key replaces the first.
            if (!part.fileName.isEmpty()) {
                uploads.insert(normalised(folder + QLatin1Char('/') + part.name), part.content);
                ++files;
            }
        }
        reply.body = QStringLiteral("{\"files\":%1}").arg(files).toUtf8();
        return reply;
    }
    const auto stored = uploads.constFind(normalised(request.path.mid(service.size())));
    if (stored == uploads.cend()) {
        return std::nullopt; // perhaps a picture among the static fixtures
    }
    reply.body = *stored;
    reply.contentType = "image/jpeg";
    return reply;
}

FakeServer::Answer FakeServer::answer(const Request& request) {
    Answer reply;
    const QString type = queryType(request.params);
    Fault fault = Fault::None;
    {
        // Rules and counters are read under one lock. A release() therefore comes either before,
        // and the hold is gone, or after, and changes a counter noted here.
        QMutexLocker locker(&lock);
        if (const auto* rule = bestRule(faults, request, type)) {
            fault = rule->value;
        }
        if (const auto* rule = bestRule(delays, request, type)) {
            reply.delayMs = rule->value;
        }
        if (const auto* rule = bestRule(trickles, request, type)) {
            reply.trickleMs = rule->value;
        }
        if (const auto* rule = bestRule(replies, request, type)) {
            reply.body = rule->value;
        }
        if (const auto* rule = bestRule(holds, request, type)) {
            reply.held = rule->value;
            reply.heldAt = releases;
            reply.anyTypeAt = routeReleases.value(request.servlet + QLatin1String(" *"));
            reply.ownTypeAt = routeReleases.value(request.servlet + QLatin1Char(' ') + type);
        }
    }
    // A fault overrides a set reply, but the delay, hold and trickle found above stay in the
    // Answer, so a failure can also come late.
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
    std::optional<MapRoutes::Reply> map = GisRoutes::answer(request);
    if (map || (map = MapRoutes::answer(request.path, request.params))) {
        reply.status = map->status;
        reply.body = map->body;
        reply.contentType = map->contentType;
        return reply;
    }
    if (const std::optional<Answer> upload = uploadAnswer(request)) {
        Answer stored = *upload;
        // uploadAnswer() builds an Answer of its own, so the delay has to be carried over.
        stored.delayMs = reply.delayMs;
        return stored;
    }
    QByteArray contentType;
    QFileInfo info;
    const QByteArray file = staticFile(request.path, &contentType, &info);
    if (!file.isNull()) {
        reply.body = file;
        reply.contentType = contentType;
        describeStaticFile(request, info, &reply);
        return reply;
    }
    QString notFound;
    QSet<QString> selecting;
    if (const auto fixture = fixtureFor(request, &notFound, false, &selecting)) {
        reply.body = *fixture;
        // An empty answer answers no row whatever the values. A variant is a test's own sample pages,
        // chosen like a reply.
        bool variant = false;
        {
            QMutexLocker locker(&lock);
            variant = variants.contains(type);
        }
        // Compared as JSON, so that an empty list written with spaces or line breaks counts as
        // empty too.
        if (!variant && QJsonDocument::fromJson(reply.body) != QJsonDocument(QJsonArray())) {
            reply.ignored = ignoredParameters(request, selecting);
            noteIgnored(request, reply.ignored);
        }
        return reply;
    }
    // Said loudly, so that a screen test sees a failure it can trace rather than
    // an empty list.
    const QString target = maskedTarget(request.target);
    qWarning().noquote() << "sample server:" << notFound << "- request" << target;
    {
        QMutexLocker locker(&lock);
        if (keepsLog) {
            missingLog.append(target);
        }
    }
    reply.status = 404;
    reply.body = notFound.toUtf8();
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
}

// The file's validators, and 304 when the request's own still hold.
void FakeServer::describeStaticFile(const Request& request, const QFileInfo& info, Answer* reply) {
    const QDateTime modified = info.lastModified().toUTC();
    // Built from size and time of change, so an edited file gets a new tag without its content
    // being read for it. QLocale::c() below keeps the day and month names English on any system.
    const QByteArray etag =
        '"' + QByteArray::number(info.size()) + '-' + QByteArray::number(modified.toMSecsSinceEpoch()) + '"';
    const QByteArray date =
        QLocale::c().toString(modified, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
    reply->staticFile = true;
    reply->headers = {{"ETag", etag}, {"Last-Modified", date}};
    const QByteArray ifNoneMatch = request.headers.value("if-none-match");
    const QByteArray ifModifiedSince = request.headers.value("if-modified-since");
    bool unchanged = false;
    // If the request sends a tag, the tag alone decides and the date is not looked at. It must
    // equal the whole header, so a list of tags gets the full file.
    if (!ifNoneMatch.isEmpty()) {
        unchanged = ifNoneMatch == etag;
    } else if (!ifModifiedSince.isEmpty()) {
        const QDateTime since = QLocale::c().toDateTime(QString::fromLatin1(ifModifiedSince).chopped(4),
                                                        QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
        // Compared in whole seconds, because the header's date has no fractions: a file changed at
        // 12:00:00.700 is announced as 12:00:00 and would otherwise always seem newer than its own
        // date.
        unchanged = since.isValid() && modified.toSecsSinceEpoch() <=
                                           QDateTime(since.date(), since.time(), Qt::UTC).toSecsSinceEpoch();
    }
    if (unchanged) {
        reply->status = 304;
        reply->body.clear();
    }
}

QByteArray FakeServer::staticFile(const QString& path, QByteArray* contentType, QFileInfo* info) const {
    if (staticRoot.isEmpty()) {
        return QByteArray();
    }
    // Resolves \"..\" and links first, so the test below sees where the file really lies; the
    // result is empty if it does not exist. The slash added in that test keeps out a neighbouring
    // folder whose name merely begins with \"static\".
    const QString candidate = QFileInfo(staticRoot + path).canonicalFilePath();
    // Only files inside the static folder are served.
    if (candidate.isEmpty() || !candidate.startsWith(staticRoot + QLatin1Char('/')) ||
        !QFileInfo(candidate).isFile()) {
        return QByteArray();
    }
    QFile file(candidate);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    *contentType = contentTypeFor(candidate);
    if (info) {
        *info = QFileInfo(candidate);
    }
    return file.readAll();
}

bool FakeServer::conditionMet(const QString& value, const QString& wanted) {
    if (value == wanted) {
        return true;
    }
    // A period by its form: "yyyy" a year, "yyyyMM" a month, "yyyyMMdd" a day.
    static const QStringList forms{QStringLiteral("yyyy"), QStringLiteral("yyyyMM"),
                                   QStringLiteral("yyyyMMdd")};
    if (!forms.contains(wanted) || value.size() != wanted.size() ||
        !std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit(); })) {
        return false;
    }
    // Fills a year or month up to a full day so that one date check serves all three forms:
    // \"2019\" becomes 20190101 and \"201902\" becomes 20190201, while \"201913\" becomes 20191301
    // and is refused.
    const QString day = value + QStringLiteral("0101").right(8 - value.size());
    return QDate::fromString(day, QStringLiteral("yyyyMMdd")).isValid();
}

// Picks the best fixture of the request's type and gives its body, cut down by its rule file if it
// has one. `notFound` is set when there is no result. `selecting`, which may be null, gathers the
// parameters that had a say. It takes `lock` and `filesLock` itself, so neither may be held by the
// caller.
std::optional<QByteArray> FakeServer::fixtureFor(const Request& request, QString* notFound, bool wholeTable,
                                                 QSet<QString>* selecting) const {
    if (request.servlet.isEmpty()) {
        *notFound = QStringLiteral("no fixture for %1 (looked for %2/static%1)").arg(request.path, fixtures);
        return std::nullopt;
    }
    const QString type = queryType(request.params);
    QString variant;
    {
        QMutexLocker locker(&lock);
        variant = variants.value(type);
    }
    // Only names read from the fixture folder reach the file system, so a
    // servlet such as "../x" finds nothing.
    const auto servlet = listing.constFind(request.servlet);
    const Fixture* best = nullptr;
    int bestScore = -1;
    QStringList candidates;
    if (servlet != listing.cend()) {
        for (const Fixture& fixture : servlet.value()) {
            if (fixture.type != type) {
                continue;
            }
            // Noted before variant and conditions are checked, so that the message can name the
            // files that had the right type but did not fit.
            candidates.append(fixture.fileName);
            if (!fixture.variant.isEmpty() && fixture.variant != variant) {
                continue;
            }
            const bool matches = std::all_of(
                fixture.conditions.cbegin(), fixture.conditions.cend(), [&](const auto& condition) {
                    const auto found = request.params.constFind(condition.first);
                    return !isLogParameter(condition.first) && found != request.params.cend() &&
                           conditionMet(found.value(), condition.second);
                });
            if (!matches) {
                continue;
            }
            const int score =
                static_cast<int>(fixture.conditions.size()) + (fixture.variant.isEmpty() ? 0 : 100);
            // A variant's 100 outweighs the conditions: it beats a plain fixture with two
            // conditions, which scores 2. Plain fixtures stay in the running, as the fallback
            // where the variant has no file. Unlike in bestRule(), the first of equals wins.
            if (score > bestScore) {
                bestScore = score;
                best = &fixture;
            }
        }
    }
    if (best) {
        const QString path =
            fixtures + QLatin1Char('/') + request.servlet + QLatin1Char('/') + best->fileName;
        QFile rule(RowSelection::ruleFileFor(path));
        // The rule file's presence is what makes the fixture a table to select rows from; without
        // it the body goes out as it was read.
        const bool table = rule.open(QIODevice::ReadOnly);
        ReadFile read;
        if (readFixture(path, table, &read)) {
            const QByteArray& body = read.body;
            if (selecting) {
                for (const auto& condition : best->conditions) {
                    selecting->insert(condition.first);
                }
            }
            if (!table) {
                return body;
            }
            const QByteArray ruleText = rule.readAll();
            if (selecting) {
                selecting->unite(RowSelection::selectingParameters(ruleText));
            }
            // Lets a rule count the rows that another servlet's fixture gives for certain
            // parameters, by calling this method again. Names that select there join the same set,
            // and a fixture that is not found counts as no rows.
            const auto countRows = [this, selecting](const QString& listServlet,
                                                     const RowSelection::Params& params) {
                Request counted;
                counted.servlet = listServlet;
                counted.params = params;
                QString unused;
                return static_cast<int>(
                    QJsonDocument::fromJson(fixtureFor(counted, &unused, true, selecting).value_or("[]"))
                        .array()
                        .size());
            };
            // Rows can be selected only from an array; anything else, text that does not parse
            // included, goes out whole.
            if (!read.table.isArray()) {
                return body;
            }
            return RowSelection::select(read.table, ruleText, request.params, countRows, !wholeTable);
        }
        *notFound =
            QStringLiteral("no fixture for %1 type %2 (%3 cannot be read)").arg(request.servlet, type, path);
        return std::nullopt;
    }
    QString text =
        QStringLiteral("no fixture for %1 type %2 (looked for %3/%1/%2[@name=value...][~variant].json")
            .arg(request.servlet, type, fixtures);
    if (!candidates.isEmpty()) {
        const bool more = candidates.size() > kNamedCandidates;
        text += QStringLiteral("; none of %1%2 matches")
                    .arg(candidates.first(std::min<qsizetype>(candidates.size(), kNamedCandidates))
                             .join(QStringLiteral(", ")),
                         more ? QStringLiteral(", ...") : QString());
    }
    if (!variant.isEmpty()) {
        text += QStringLiteral("; variant %1").arg(variant);
    }
    *notFound = text + QLatin1Char(')');
    return std::nullopt;
}

// Keeps each file as read until its time or size changes. An entry stored without parsing does not
// serve a caller that needs the table; one with it serves both.
bool FakeServer::readFixture(const QString& path, bool parse, ReadFile* file) const {
    const QFileInfo info(path);
    // Taken before the file is read: if it changes in between, the entry carries the older time
    // and the next request reads it again.
    const QDateTime modified = info.lastModified();
    {
        QMutexLocker locker(&filesLock);
        const auto known = readFiles.constFind(path);
        if (known != readFiles.cend() && known->modified == modified && known->size == info.size() &&
            (known->parsed || !parse)) {
            *file = *known;
            return true;
        }
    }
    // Read without the lock, so that a large file does not hold up other requests. Two threads may
    // read the same file at once; the later one's entry stays.
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    ReadFile read;
    read.modified = modified;
    read.size = info.size();
    // Addresses of this very server, whatever port it listens on.
    read.body = source.readAll().replace("{{server}}", QByteArray("http://") + hostAndPort().toUtf8());
    if (parse) {
        read.table = QJsonDocument::fromJson(read.body);
        read.parsed = true;
    }
    *file = read;
    QMutexLocker locker(&filesLock);
    readFiles.insert(path, read);
    return true;
}
