#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

class QFileInfo;

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class ConnectionServer;

// The sample business server. It answers GET /app/<servlet>?<query> from JSON
// fixture files and records every request it receives.
//
// A request is matched by servlet and query type (the first of "queryType",
// "QType", "qType" present; "_" when none). The fixture folder holds
// <servlet>/<type>.json, optionally narrowed by parameters and a variant:
//     JSONLogin/_@staffCode=1001@pwd=123456.json
//     JSONData/qSoftVersion~forced.json
// A value of the form "yyyy", "yyyyMM" or "yyyyMMdd" in a file name matches any year, month or day
// of that form (landingAdd@areaId=320105@statCycle=yyyyMM.json: the month's figures, whichever month).
// The most specific file whose parameters all match wins; the log suffix
// parameters play no part in matching. A variant is chosen per query type with
// setVariant() (or --variant type=name on the command line). The folder is
// listed once when the server starts; a file is read again when it changed (its time or size), and a
// table is parsed once per change. A fixture with a
// rule file beside it is a table whose rows the request's parameters select
// (RowSelection.h): a list under a grid or a customer, a search, a card by its id. "{{server}}"
// in a fixture is answered as this server's own address, "http://127.0.0.1:<port>".
//
// Every parameter of a request answered from a fixture either selects what is answered or is named as
// one that never does. A parameter selects when the chosen file's name asks for it (@name=value), when
// its rule file selects rows by it (or counts another list that does), or when the answer is empty
// (nothing answered, whatever the value). <fixtures>/never-selects.json names the others, each with
// the reason, by servlet and query type ("*" for any):
//     {"*": {"*": {"sType": "the client's platform, the same on every request"}},
//      "JSONSearch": {"QKnowT": {"limit": "the page size"}}}
// The name "*" names every parameter of its type: a write, whose answer is its outcome whatever was written.
// A blank parameter asks for nothing in particular and is not counted; the answers of a type whose
// variant was chosen are a test's own sample pages, like a reply, and not counted either. What is left
// of a request is its `ignored` parameters: a fixture that answers the same rows whatever their value.
//
// A request that finds no fixture is answered 404 with a plain-text body that
// says what was looked for, logged with qWarning and kept in missingFixtures().
//
// Other paths are served from <fixtures>/static/<path> when such a file exists,
// with the file's ETag and Last-Modified; a request that names the current ETag
// (If-None-Match) or a date not before the file's (If-Modified-Since) gets
// 304 Not Modified. setStaticRate() sends such files slowly (a movie over a slow line).
//
// The photo service lives under /appup/: a multipart POST to uploadHttpServlet
// stores its files (by field name, in the folder its filePath names), and a GET
// of /appup/upload/<folder>/<name> serves them back, slashes doubled or not.
//
// The map services answer from code (MapRoutes.h): tiles under /tiles/<z>/<x>/<y>.png,
// /place/search, /geocode/reverse and the GIS interface's coordinate correction
// and grid lookup, all on the one port. Their requests are logged under the
// route's name as their servlet ("tiles", "place/search", "coordCorrect.do", ...),
// so that faults and replies can be set for them like for any servlet.
//
// Each instance keeps its own fixtures folder, rules, variants and request log.
class FakeServer {
public:
    struct FormPart {
        QString name;
        QString fileName;
        QString contentType;
        QByteArray content;
    };

    struct Request {
        QString method;
        QString path;                         // e.g. "/app/JSONData"
        QByteArray target;                    // raw path and query as received
        QString servlet;                      // e.g. "JSONData"
        QList<QPair<QString, QString>> items; // decoded query parameters, in order
        QMap<QString, QString> params;        // the same, by name
        QByteArray body;                      // raw body of a plain POST
        QString contentType;                  // the request's Content-Type header
        QList<FormPart> parts;                // fields and files of a multipart POST
        QMap<QByteArray, QByteArray> headers; // header fields, names in lower case
        // Of a request answered from a fixture: its parameters with a value that the fixture neither
        // selects by nor names as never selecting, in the request's order.
        QStringList ignored;

        QString param(const QString& name) const { return params.value(name); }
    };

    // A count of logged requests. It compares and computes as a plain number; where a test's comparison
    // of it fails, it prints the requests it counted, so that an extra or a missing one is named.
    struct RequestCount {
        qsizetype value = 0;
        QList<Request> counted;

        operator qsizetype() const { return value; }
        // "2 [GET /app/JSONData?..., GET /app/JSONData?...]", a password masked.
        friend char* toString(const RequestCount& count) { return qstrdup(count.text().constData()); }
        QByteArray text() const;
    };
    // Logged requests in the order they were read; size(), count() and length() give a RequestCount.
    class RequestLog : public QList<Request> {
    public:
        RequestLog() = default;
        explicit RequestLog(const QList<Request>& requests) : QList<Request>(requests) {}
        RequestCount size() const;
        RequestCount count() const { return size(); }
        RequestCount length() const { return size(); }
    };

    enum class Fault { None, EmptyArray, NotJson, Http500, Drop, Silent };

    // Decoded query parameters a rule asks for, e.g. {{"pageNum", "2"}}.
    using Match = QMap<QString, QString>;

    explicit FakeServer(const QString& fixturesDir = QString());
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Listens on 127.0.0.1; port 0 picks a free one. False when it cannot listen, also when another
    // program listens on that port already (the port is never shared) or the number is no port;
    // startError() says why.
    bool start(int port = 0);
    QString startError() const { return bindError; }
    void stop();
    int port() const { return boundPort; }
    QString baseUrl() const; // "http://127.0.0.1:<port>/app/"
    QString hostAndPort() const;

    // The requests logged so far, once every request sent before the call has been read
    // (waitUntilAllRead(); one that does not come is told, see setOnUnsettled()).
    RequestLog requests() const;
    RequestLog requests(const QString& servlet) const;
    // Requests that found no fixture, as "<path>?<query>" (a password masked).
    QStringList missingFixtures() const;
    // Forgets the requests and the missing fixtures, once every request sent before the call has been
    // read (waitUntilAllRead()): a request a client abandoned on its way is never read into the log
    // that follows.
    void clearRequests();
    // Waits until everything sent to this server so far has been read and its requests logged: no
    // connection waits to be accepted, no client's bytes to it are still on their way, no connection
    // holds bytes that the server has not read, and no request taken from a connection is still on its
    // way to the log (ConnectionServer::requestsBeingRead()). A connection that its client keeps open
    // with nothing unread counts as read: what comes on it later is sent later; so does the end of a
    // connection, which is no request. The kernel's table of this port's connections says what is
    // unread, so no guess of a delay is involved. False when that has not come within `waitMs`;
    // `unread` then says what was still on its way.
    bool waitUntilAllRead(int waitMs = kAllReadWaitMs, QStringList* unread = nullptr) const;
    static constexpr int kAllReadWaitMs = 30000;
    // How long requests() and clearRequests() wait for everything to be read; kAllReadWaitMs unless set.
    void setAllReadWaitMs(int waitMs) { allReadWaitMs = waitMs; }
    // Called, on the thread that asked, when requests() or clearRequests() found that not everything
    // sent had been read within their wait, with what was still on its way; a warning when unset. A
    // test environment fails the test that asked. Until reset() or a wait that is met, later ones look
    // once instead of waiting again, and are not told.
    void setOnUnsettled(std::function<void(const QString&)> told) { onUnsettled = std::move(told); }
    // Whether requests are logged (the default). A server that runs for a long time and only shows
    // what it answers (the demo) keeps no log and no missing fixtures, so that its memory stays flat.
    void setKeepsLog(bool keeps) { keepsLog = keeps; }
    // Called on the server's thread with each request as its answer is decided, before the answer goes
    // out; set before start().
    void setOnRequest(std::function<void(const Request&)> told) { onRequest = std::move(told); }

    // A parameter that a request carried and its fixture ignored (Request::ignored).
    struct IgnoredParameter {
        QString servlet;
        QString type; // the query type
        QString name;
        QString target; // the first request that carried it, the password masked
    };
    // The ignored parameters since the last call, once per servlet, query type and name, in the order
    // they came. Kept apart from the request log and bounded by the routes: clearRequests() leaves them,
    // so that a test's check after its end sees what it cleared in between.
    QList<IgnoredParameter> takeIgnoredParameters();

    // Faults, delays and replies by route: servlet and query type ("*" for any
    // type), narrowed to requests whose query holds every name and value of
    // `match` when one is given. Setting the same route and match again replaces
    // the rule. Of the rules of one kind that apply, the one that asks for the
    // most wins (a named type counts as one more than "*"; on a tie, the named
    // type, then the later rule); a winning Fault::None, delay 0 or empty reply
    // means an ordinary answer from the fixtures.
    void setFault(const QString& servlet, const QString& type, Fault fault, const Match& match = {});
    void setDelay(const QString& servlet, const QString& type, int milliseconds, const Match& match = {});
    // The answer's body goes out in slices spread evenly over this many milliseconds: a slow
    // link that keeps delivering (a weak mobile signal), unlike a delay, which sends nothing.
    void setTrickle(const QString& servlet, const QString& type, int milliseconds, const Match& match = {});
    void setReply(const QString& servlet, const QString& type, const QByteArray& body,
                  const Match& match = {});
    // Matching requests are recorded and then held at the server, unanswered, until release(): the
    // moment between a request reaching the server and its answer reaching the client.
    void hold(const QString& servlet, const QString& type, const Match& match = {});
    void release(); // answers every held request and holds no more
    // Holds no new request; those held already stay held until release(). For a test whose later
    // request of the same route must be answered before the earlier one.
    void holdNoMore();
    // Answers the held requests of one route ("*": every type of the servlet) and holds no more of
    // them; the others stay held. For a test that orders two held answers.
    void release(const QString& servlet, const QString& type);
    // Requests read from now on wait, taken from their connection but not yet logged, until release()
    // or reset(): the moment in which a request is on its way inside the server, for tests of the
    // barrier (waitUntilAllRead()).
    void holdReadRequests();
    int heldReadRequests() const; // requests waiting there now
    void setVariant(const QString& type, const QString& variant);
    // The server's threads wait for their turn behind the client's (the default): a test of a screen
    // then keeps its GUI thread as a user's device would, however busy the server. A program whose
    // only client waits for each answer in turn (a walk of the sample data) sets false before start():
    // on a busy machine a waiting thread would wait a whole turn of every busy process for each answer.
    void setGivesWayToTheClient(bool givesWay) { givesWayToTheClient = givesWay; }
    // Static files go out at most this many bytes a second, in slices every 50 ms; 0: at once.
    void setStaticRate(qint64 bytesPerSecond);
    // A static file's body goes out up to this many bytes and then waits for release() (a movie held
    // part way on its way); -1: the whole body.
    void holdStaticAt(qint64 bytes);
    bool holdsStatic() const; // a static file's body waits at the hold now
    // Forgets faults, delays, trickles, replies, holds, variants and the static rate and hold; the next
    // barrier that is not met waits in full again.
    void reset();

    // The log suffix the request helper appends; left out when matching fixtures.
    static bool isLogParameter(const QString& name);
    static QString queryType(const QMap<QString, QString>& params);
    // A request target with the value of "pwd" masked, fit for a log.
    static QString maskedTarget(const QByteArray& target);

private:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        bool drop = false;
        bool silent = false;
        int delayMs = 0;
        int trickleMs = 0;
        bool held = false;
        // The release counts when the request was found held: a release that comes before its handler
        // starts waiting still frees it.
        quint64 heldAt = 0;
        quint64 anyTypeAt = 0;
        quint64 ownTypeAt = 0;
        bool staticFile = false; // sent at the static rate
        QStringList ignored;     // Request::ignored
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    template <typename T> struct Rule {
        QString servlet;
        QString type; // a query type or "*"
        Match match;
        T value;
    };
    struct Fixture {
        QString fileName;
        QString type;
        QList<QPair<QString, QString>> conditions;
        QString variant;
    };

    Answer answer(const Request& request);
    std::optional<Answer> uploadAnswer(const Request& request);
    // `wholeTable`: a table's rows without its page (RowSelection.h), for a count.
    // `selecting` gathers the parameters that chose the answer (see the class comment).
    std::optional<QByteArray> fixtureFor(const Request& request, QString* notFound, bool wholeTable = false,
                                         QSet<QString>* selecting = nullptr) const;
    QStringList ignoredParameters(const Request& request, const QSet<QString>& selecting) const;
    // Whether a request's value meets a file name's: the same text, or a period of the named form.
    static bool conditionMet(const QString& value, const QString& wanted);
    void noteIgnored(const Request& request, const QStringList& names);
    QByteArray staticFile(const QString& path, QByteArray* contentType, QFileInfo* info = nullptr) const;
    static void describeStaticFile(const Request& request, const QFileInfo& info, Answer* reply);
    void listFixtures();
    void loadNeverSelecting();
    template <typename T>
    static void setRule(QList<Rule<T>>& rules, const QString& servlet, const QString& type,
                        const Match& match, const T& value);
    template <typename T>
    static const Rule<T>* bestRule(const QList<Rule<T>>& rules, const Request& request, const QString& type);

    const QString fixtures;
    QString staticRoot;                           // canonical path of <fixtures>/static, empty when absent
    QHash<QString, QList<Fixture>> listing;       // by servlet; written only while no request is served
    QHash<QString, QSet<QString>> neverSelecting; // by "<servlet> <type>", "*" for any; likewise
    // Fixture files as last read, by path: read again when the file changed.
    struct ReadFile {
        QDateTime modified;
        qint64 size = -1;
        QByteArray body;     // "{{server}}" replaced
        QJsonDocument table; // parsed once a rule asks for it
        bool parsed = false;
    };
    mutable QMutex filesLock;
    mutable QHash<QString, ReadFile> readFiles;
    // Whether everything sent to the server has been read (waitUntilAllRead()); `unread` gets what has not.
    bool allRead(QStringList* unread) const;
    // The barrier of requests() and clearRequests() (`asked`): waits, and tells when it is not met.
    void settle(const char* asked) const;
    // The file's body and, when `parse`, its parsed document; false when it cannot be read.
    bool readFixture(const QString& path, bool parse, ReadFile* file) const;
    std::unique_ptr<ConnectionServer> server;
    std::thread thread;
    int boundPort = 0;
    QString bindError;
    std::atomic<bool> stopping{false};
    std::atomic<qint64> staticRate{0};
    bool givesWayToTheClient = true;
    qint64 staticHoldAt = -1;       // under `lock`
    std::atomic<int> staticHeld{0}; // bodies waiting at it

    bool keepsLog = true;
    std::function<void(const Request&)> onRequest;
    int allReadWaitMs = kAllReadWaitMs;
    std::function<void(const QString&)> onUnsettled;
    mutable std::atomic<bool> unsettled{false}; // a barrier was not met since the last reset()

    mutable QMutex lock;
    QList<Request> received;
    bool readsHeld = false; // holdReadRequests()
    int readsWaiting = 0;
    QStringList missingLog;
    QList<IgnoredParameter> ignoredLog;
    QList<Rule<Fault>> faults;
    QList<Rule<int>> delays;
    QList<Rule<int>> trickles;
    QList<Rule<QByteArray>> replies;
    QList<Rule<bool>> holds;
    quint64 releases = 0;                  // grows at each release(); a held request waits for it to change
    QHash<QString, quint64> routeReleases; // by "<servlet> <type>": grows at each release() of the route
    QWaitCondition released;
    QMap<QString, QString> variants;
    QHash<QString, QByteArray> uploads; // posted pictures by "upload/<folder>/<name>"
};
