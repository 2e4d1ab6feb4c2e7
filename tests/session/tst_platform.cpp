#include "PaintWatch.h"
#include "TestEnvironment.h"

#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/BusyLayer.h"
#include "platform/DrawingThread.h"
#include "platform/HandOver.h"
#include "platform/HttpClient.h"
#include "platform/ImageResource.h"
#include "platform/InstanceChannel.h"
#include "platform/PictureCache.h"
#include "platform/Popover.h"
#include "platform/QtTranslations.h"
#include "platform/RasterBands.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "platform/WorkerPool.h"

#include <httplib.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A loopback server for what the sample server does not do: it drips a reply
// one byte at a time, redirects any number of hops, sends bodies of a given size
// plain or compressed, never answers, and notes the client port of each request
// (requests with the same port shared a connection).
class EdgeServer {
public:
    EdgeServer() {
        server.Get("/port", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            res.set_content("{}", "application/json");
        });
        server.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            // Forty bytes over four seconds: fast enough for any stall limit.
            res.set_chunked_content_provider("application/json",
                                             [this](size_t offset, httplib::DataSink& sink) {
                                                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                                 if (offset == 40) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return !stopping && sink.write(" ", 1);
                                             });
        });
        server.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left > 0) {
                res.set_redirect("/redirect/" + std::to_string(left - 1));
            } else {
                res.set_content("[]", "application/json");
            }
        });
        server.Get(R"(/(plain|deflate)/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const QByteArray body(std::stoll(req.matches[2]), '0');
            if (req.matches[1] == "plain") {
                res.set_content(body.toStdString(), "application/json");
                return;
            }
            // qCompress writes a zlib stream behind a four-byte length, which is
            // what the "deflate" content coding carries.
            res.set_header("Content-Encoding", "deflate");
            res.set_content(qCompress(body, 9).mid(4).toStdString(), "application/json");
        });
        server.Get("/silent", [this](const httplib::Request& req, httplib::Response& res) {
            note(req);
            while (!stopping) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            res.set_content("[]", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    ~EdgeServer() {
        HttpClient::closeIdleConnections();
        stopping = true;
        server.stop();
        thread.join();
    }

    QByteArray url(const QByteArray& path) const {
        return "http://127.0.0.1:" + QByteArray::number(port) + path;
    }

    QList<int> ports() {
        std::lock_guard<std::mutex> locker(lock);
        return seenPorts;
    }

private:
    void note(const httplib::Request& req) {
        std::lock_guard<std::mutex> locker(lock);
        seenPorts.append(req.remote_port);
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex lock;
    QList<int> seenPorts;
};

constexpr char kQuitWhileLoading[] = "--quit-while-loading";
constexpr char kLoading[] = "loading"; // the child's first line: both requests are on their way
constexpr char kCannotWrite[] = "--cannot-write";

QJsonArray sampleSession() {
    return QJsonArray{QJsonObject{{"managerID", "M2501"}, {"staffName", "王晓明"}, {"areaID", "320102"}},
                      QJsonObject{{"managerID", "M2502"}, {"staffName", "王晓明"}, {"areaID", "320104"}}};
}

std::atomic<int> settingsWarnings{0};
QtMessageHandler previousHandler = nullptr;

// Counts the settings store's warnings, which may come from its own thread,
// and passes every other message on.
void countSettingsWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && qstrcmp(context.category, "quendra.settings") == 0) {
        ++settingsWarnings;
        return;
    }
    previousHandler(type, context, message);
}

// The child of settings_cannotWrite_warningSaysCauseAndWhereKept: a fresh process (whose logging
// is not yet set up, which is when a late look at errno read the wrong cause) writes into the settings
// folder it is given, with a folder in the way of the new file ("file") or of the journal ("journal").
int cannotWrite(int argc, char* argv[]) {
    qputenv("XDG_CONFIG_HOME", argv[2]);
    QCoreApplication app(argc, argv);
    const QString file = SettingsStore::fileName();
    const QString blocker = qstrcmp(argv[3], "journal") == 0
                                ? file + QStringLiteral(".journal")
                                : file + QStringLiteral(".new%1").arg(::getpid());
    if (!QDir().mkpath(blocker)) {
        return 2;
    }
    SettingsStore::setString(QStringLiteral("key"), QStringLiteral("value"));
    SettingsStore::flush();
    return SettingsStore::string(QStringLiteral("key")) == QLatin1String("value") ? 0 : 1;
}

// The child of http_quitWhileRequestHangs: an application with a request under
// way on the HTTP client's own worker and one on a screen's worker, which quits
// when its parent writes a line. Once its workers have stopped, it says how long that took from the
// line ("stopped after N ms"): the parent times the quit itself, not a sanitized exit on a busy machine.
int quitWhileLoading(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QByteArray url = argv[2];
    HttpClient::getAsync(url, &app, [](const HttpResponse&) {});
    startWorker([url] { HttpClient::get(url); });
    std::printf("%s\n", kLoading); // however long a sanitized start took, the parent waits for this
    std::fflush(stdout);
    QElapsedTimer sinceQuit;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        sinceQuit.start();
        QCoreApplication::quit();
    });
    // Connected after the worker pool's own handler, which stops and waits for the workers.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&] {
        std::printf("stopped after %lld ms\n", static_cast<long long>(sinceQuit.elapsed()));
        std::fflush(stdout);
    });
    return app.exec();
}

} // namespace

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void init() { env.reset(); }
    void cleanup() { env.checkIgnoredParameters(); }

    void settings_storeKindsAsText() {
        SettingsStore::setArray("userInfo", QJsonArray{QJsonObject{{"managerID", "M1"}}});
        SettingsStore::setBool("autoLogin", true);
        SettingsStore::setString("userName", "王,晓明");
        QCOMPARE(SettingsStore::array("userInfo").first().toObject().value("managerID").toString(),
                 QStringLiteral("M1"));
        QCOMPARE(SettingsStore::boolean("autoLogin"), true);
        QCOMPARE(SettingsStore::string("userName"), QStringLiteral("王,晓明"));
        QVERIFY(SettingsStore::array("userName").isEmpty()); // text that is no JSON array
        QVERIFY(!SettingsStore::boolean("missing"));
        QVERIFY(SettingsStore::boolean("missing", true));

        SettingsStore::flush(); // the journal folded into the file
        QFile file(SettingsStore::fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray ini = file.readAll();
        QVERIFY(ini.contains("autoLogin=true"));
        QVERIFY(ini.contains("managerID"));
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                       QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        SettingsStore::remove("userInfo");
        QVERIFY(!SettingsStore::contains("userInfo"));
        QVERIFY(SettingsStore::contains("autoLogin"));
    }

    void settings_textsReadBackByQSettings_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "userName"
                               << "1001";
        QTest::newRow("chinese") << "staffName"
                                 << "王晓明";
        QTest::newRow("separators") << "a"
                                    << "x,y;z=w";
        QTest::newRow("quotes and backslashes") << "a"
                                                << "say \"hi\" \\ C:\\path";
        QTest::newRow("controls") << "a"
                                  << QStringLiteral("line\nnext\ttab\r\x01"
                                                    "f\x7f");
        QTest::newRow("nul before a hex digit") << "a"
                                                << QString::fromUtf16(u"a\0b\0"
                                                                      "7",
                                                                      5);
        QTest::newRow("outer blanks") << "a"
                                      << "  padded ";
        QTest::newRow("at sign") << "a"
                                 << "@Variant(x)";
        QTest::newRow("json") << "userInfo"
                              << "[{\"managerID\":\"M1\",\"name\":\"a,b \\\"c\\\"\"}]";
        QTest::newRow("empty") << "a"
                               << "";
        QTest::newRow("beyond the basic plane") << "a"
                                                << "😀 ok";
        QTest::newRow("key with blank and chinese") << "最后 刷新"
                                                    << "x";
        QTest::newRow("key in a group") << "group/sub"
                                        << "x";
    }

    // The file stays in the dialect QSettings reads, and a file changed by another
    // writer is read in again.
    void settings_textsReadBackByQSettings() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        // A folder of its own, so that QSettings reads this file afresh.
        QTemporaryDir folder;
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        const auto restore = qScopeGuard([&configHome] { qputenv("XDG_CONFIG_HOME", configHome); });

        SettingsStore::setString(QStringLiteral("before"), QStringLiteral("1"));
        SettingsStore::setString(key, value);
        SettingsStore::setString(QStringLiteral("zafter"), QStringLiteral("2"));
        SettingsStore::flush(); // the journal folded into the file
        {
            QSettings reader(SettingsStore::fileName(), QSettings::IniFormat);
            QCOMPARE(reader.value(key).typeId(), int(QMetaType::QString));
            QCOMPARE(reader.value(key).toString(), value);
            QCOMPARE(reader.value("before").toString(), QStringLiteral("1"));
            QCOMPARE(reader.value("zafter").toString(), QStringLiteral("2"));
            reader.setValue(QStringLiteral("other"), QStringLiteral("written by another"));
        }
        QCOMPARE(SettingsStore::string(QStringLiteral("other")), QStringLiteral("written by another"));
        QCOMPARE(SettingsStore::string(key), value);
    }

    void settings_batchIsOneWrite_unchangedIsNone() {
        const quint64 start = SettingsStore::writeCount();
        User::storeReply(sampleSession(), {QStringLiteral("userInfo"), QStringLiteral("userInfoApp")});
        QCOMPARE(SettingsStore::writeCount() - start, quint64(1));
        QCOMPARE(SettingsStore::array("userInfoApp"), User::storedReply());
        // Storing the same again changes nothing and writes nothing.
        User::storeReply(sampleSession(), {QStringLiteral("userInfo"), QStringLiteral("userInfoApp")});
        SettingsStore::remove(QStringLiteral("absent"));
        QCOMPARE(SettingsStore::writeCount() - start, quint64(1));

        // A value written on one thread is read on the next read of another.
        std::thread([] {
            SettingsStore::setString(QStringLiteral("fromWorker"), QStringLiteral("w"));
        }).join();
        QCOMPARE(SettingsStore::string(QStringLiteral("fromWorker")), QStringLiteral("w"));
        QString seen;
        SettingsStore::setString(QStringLiteral("fromGui"), QStringLiteral("g"));
        std::thread([&seen] { seen = SettingsStore::string(QStringLiteral("fromGui")); }).join();
        QCOMPARE(seen, QStringLiteral("g"));
        SettingsStore::flush();
    }

    // Writes on the GUI thread while two other threads read and write keys of their own: every write that
    // returned reads back as written, in memory and, once flushed, in the file, whatever the store's thread
    // was folding meanwhile.
    void settings_concurrentWritesAllKept() {
        constexpr int kEach = 3000;
        const auto key = [](char thread, int i) {
            return QStringLiteral("%1%2").arg(QLatin1Char(thread)).arg(i);
        };
        const auto valueOf = [](char thread, int i) {
            return QStringLiteral("%1-%2").arg(i).arg(QLatin1Char(thread));
        };
        std::atomic<bool> go{false};
        const auto worker = [&](char own, char other) {
            return std::thread([&, own, other] {
                while (!go.load()) {
                    std::this_thread::yield();
                }
                for (int i = 0; i < kEach; ++i) {
                    SettingsStore::setString(key(own, i), valueOf(own, i));
                    SettingsStore::contains(key(other, i));
                    SettingsStore::string(key('g', i / 2));
                }
            });
        };
        std::thread a = worker('a', 'b');
        std::thread b = worker('b', 'a');
        go = true;
        for (int i = 0; i < kEach; ++i) {
            SettingsStore::setString(key('g', i), valueOf('g', i));
        }
        a.join();
        b.join();

        const auto wrongKeys = [&](const std::function<QString(const QString&)>& read) {
            QStringList wrong;
            for (const char thread : {'g', 'a', 'b'}) {
                for (int i = 0; i < kEach; ++i) {
                    if (read(key(thread, i)) != valueOf(thread, i)) {
                        wrong << key(thread, i);
                    }
                }
            }
            return wrong;
        };
        const QStringList inMemory = wrongKeys([](const QString& k) { return SettingsStore::string(k); });
        QVERIFY2(inMemory.isEmpty(), qPrintable(QStringLiteral("%1 of %2 lost or wrong in memory, e.g. %3")
                                                    .arg(inMemory.size())
                                                    .arg(3 * kEach)
                                                    .arg(inMemory.mid(0, 5).join(QLatin1Char(' ')))));
        SettingsStore::flush();
        // Read from a copy: QSettings may answer from a file it read before of the same size and time.
        QTemporaryDir copyFolder;
        const QString copy = copyFolder.path() + QStringLiteral("/copy.ini");
        QVERIFY(QFile::copy(SettingsStore::fileName(), copy));
        const QSettings file(copy, QSettings::IniFormat);
        const QStringList inFile = wrongKeys([&file](const QString& k) { return file.value(k).toString(); });
        QVERIFY2(inFile.isEmpty(), qPrintable(QStringLiteral("%1 of %2 lost or wrong in the file, e.g. %3")
                                                  .arg(inFile.size())
                                                  .arg(3 * kEach)
                                                  .arg(inFile.mid(0, 5).join(QLatin1Char(' ')))));
    }

    // A fold that cannot write the file (a folder where its new file would go stops it, for root too): the
    // writes are kept in memory and in the journal, the log says so once, the fold is tried again until it
    // lands, and a start meanwhile takes the journal in.
    void settings_foldCannotWrite_keepsWrites() {
        QTemporaryDir home;
        const QString folder = home.path() + QStringLiteral("/Quendra");
        const QString blocker = folder + QStringLiteral("/Quendra.ini.new%1").arg(::getpid());
        QVERIFY(QDir().mkpath(blocker));
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        const auto restore = qScopeGuard([&configHome] { qputenv("XDG_CONFIG_HOME", configHome); });
        settingsWarnings = 0;
        previousHandler = qInstallMessageHandler(countSettingsWarnings);
        const auto uninstall = qScopeGuard([] { qInstallMessageHandler(previousHandler); });

        constexpr int kWrites = 200;
        for (int i = 0; i < kWrites; ++i) {
            SettingsStore::setString(QStringLiteral("k%1").arg(i), QString::number(i));
            if (i % 50 == 0) {
                SettingsStore::flush(); // a fold tried at once, which fails again
            }
        }
        for (int i = 0; i < kWrites; ++i) {
            QCOMPARE(SettingsStore::string(QStringLiteral("k%1").arg(i)), QString::number(i));
        }
        QCOMPARE(settingsWarnings.load(), 1);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/Quendra.ini")));

        // A start now, on a copy of the folder: the journal is taken in.
        const QString next = home.path() + QStringLiteral("/next");
        QVERIFY(QDir().mkpath(next + QStringLiteral("/Quendra")));
        QVERIFY(QFile::copy(folder + QStringLiteral("/Quendra.ini.journal"),
                            next + QStringLiteral("/Quendra/Quendra.ini.journal")));
        qputenv("XDG_CONFIG_HOME", next.toUtf8());
        for (int i = 0; i < kWrites; ++i) {
            QCOMPARE(SettingsStore::string(QStringLiteral("k%1").arg(i)), QString::number(i));
        }
        SettingsStore::flush();
        QCOMPARE(QSettings(next + QStringLiteral("/Quendra/Quendra.ini"), QSettings::IniFormat)
                     .value(QStringLiteral("k%1").arg(kWrites - 1))
                     .toString(),
                 QString::number(kWrites - 1));

        // Back in the blocked folder, which this process takes in as its own again; once nothing is in the
        // way, a retry lands the file without a write asking for it. The fold of the taking-in has failed
        // before the way is cleared, so that only a retry can land it.
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        QCOMPARE(SettingsStore::string(QStringLiteral("k0")), QStringLiteral("0"));
        SettingsStore::flush();
        QVERIFY(QFile::exists(folder + QStringLiteral("/Quendra.ini.journal")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/Quendra.ini")));
        QVERIFY(QDir(blocker).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(folder + QStringLiteral("/Quendra.ini.journal")), 40000);
        QCOMPARE(QSettings(folder + QStringLiteral("/Quendra.ini"), QSettings::IniFormat)
                     .value(QStringLiteral("k%1").arg(kWrites - 1))
                     .toString(),
                 QString::number(kWrites - 1));
    }

    void settings_cannotWrite_warningSaysCauseAndWhereKept_data() {
        QTest::addColumn<QString>("inTheWay");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("new file") << "file"
                                  << "Quendra.ini.new"
                                  << "in memory and in the journal";
        QTest::newRow("journal") << "journal"
                                 << "Quendra.ini.journal"
                                 << "in memory only";
    }

    // The warning names the failing call's own cause, and where the values are, truly.
    void settings_cannotWrite_warningSaysCauseAndWhereKept() {
        QFETCH(QString, inTheWay);
        QFETCH(QString, failed);
        QFETCH(QString, kept);
        QTemporaryDir home;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {kCannotWrite, home.path(), inTheWay});
        QVERIFY(child.waitForFinished(30000));
        const QString log = QString::fromLocal8Bit(child.readAllStandardError());
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(log.count(QStringLiteral("settings: cannot")), 1);
        const QString cause = QStringLiteral("(%1)").arg(QString::fromLocal8Bit(std::strerror(EISDIR)));
        const QString folder = home.path() + QStringLiteral("/Quendra/");
        QVERIFY2(
            log.contains(QRegularExpression(QRegularExpression::escape(folder + failed) +
                                            QStringLiteral("\\d* ") + QRegularExpression::escape(cause))),
            qPrintable(log));
        QVERIFY2(log.contains(kept), qPrintable(log));
        if (inTheWay == QLatin1String("journal")) {
            QVERIFY2(!log.contains(QStringLiteral("in the journal")), qPrintable(log));
        }
    }

    // What makes a kill or a power cut safe is the order: the write in the journal before it returns; the
    // new file on the disk before it takes the file's name; that name on the disk before the journal goes.
    void settings_foldOrder() {
        QTemporaryDir home;
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        const auto restore = qScopeGuard([&configHome] { qputenv("XDG_CONFIG_HOME", configHome); });
        std::mutex lock;
        QStringList operations;
        SettingsStore::setFileOperationLog([&](const QString& operation) {
            std::lock_guard<std::mutex> guard(lock);
            operations << operation;
        });
        const auto stop = qScopeGuard([] { SettingsStore::setFileOperationLog({}); });

        SettingsStore::Batch().setString("a", "1").setString("b", "2").commit();
        SettingsStore::flush();
        const QString folder = home.path() + QStringLiteral("/Quendra");
        const QString file = folder + QStringLiteral("/Quendra.ini");
        const QString journal = file + QStringLiteral(".journal");
        const QString fresh = file + QStringLiteral(".new%1").arg(::getpid());
        std::lock_guard<std::mutex> guard(lock);
        QCOMPARE(operations,
                 (QStringList{"append " + journal, "write " + fresh, "sync " + fresh,
                              "rename " + fresh + " " + file, "sync " + folder, "remove " + journal}));
        QVERIFY(!QFile::exists(journal));
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("b").toString(), QStringLiteral("2"));
    }

    void viewTags_findDepthFirst() {
        QWidget root;
        auto* a = new QWidget(&root);
        auto* b = new QWidget(a);
        setViewTag(b, 90301);
        setViewTag(&root, 7);
        QCOMPARE(viewWithTag(&root, 90301), b);
        QCOMPARE(viewWithTag(&root, 7), &root);
        QCOMPARE(viewWithTag(&root, 5), nullptr);
        QCOMPARE(viewWithTag(nullptr, 5), nullptr);
        QCOMPARE(viewTag(a), 0);
    }

    void alert_isReadableAndPressable() {
        QWidget window;
        window.resize(1024, 748);
        window.show();
        int pressedIndex = -1;
        AlertPresenter::show(&window, "版本更新", "发现新版本", {"取消", "更新"}, 3,
                             [&](int index) { pressedIndex = index; });
        AlertView* alert = AlertPresenter::current();
        QVERIFY(alert);
        QCOMPARE(alert->tag(), 3);
        QCOMPARE(alert->geometry(), window.rect());
        auto* update = alert->findChild<QPushButton*>("alertButton1");
        QVERIFY(update);
        QCOMPARE(update->text(), QStringLiteral("更新"));
        QTest::mouseClick(update, Qt::LeftButton);
        QCOMPARE(pressedIndex, 1);
        QCOMPARE(AlertPresenter::current(), nullptr);

        AlertPresenter::tip(&window, "获取数据失败！");
        QCOMPARE(AlertPresenter::history().size(), 2);
        QCOMPARE(AlertPresenter::history().last().title, QStringLiteral("提示"));
        QCOMPARE(AlertPresenter::history().last().buttons, QStringList{"知道了"});
        QVERIFY(AlertPresenter::current()->pressButton("知道了"));
        QVERIFY(AlertPresenter::visible().isEmpty());
    }

    void alert_dropsCallbackOfClosedScreen_data() {
        QTest::addColumn<bool>("closeScreen");
        QTest::newRow("screen still open") << false;
        QTest::newRow("screen closed meanwhile") << true;
    }

    void alert_dropsCallbackOfClosedScreen() {
        QFETCH(bool, closeScreen);
        QWidget window;
        window.resize(1024, 748);
        window.show();
        auto* screen = new QWidget(&window);
        bool called = false;
        AlertPresenter::tip(screen, "获取数据失败！", [&](int) { called = true; });
        if (closeScreen) {
            delete screen;
        }
        QVERIFY(AlertPresenter::current());
        QVERIFY(AlertPresenter::current()->pressButton("知道了"));
        QCOMPARE(called, !closeScreen);
    }

    void busyLayer_coversAndSwallowsTouches() {
        QWidget screen;
        screen.resize(954, 698);
        auto* button = new QPushButton("go", &screen);
        button->setGeometry(10, 10, 100, 40);
        QSignalSpy clicks(button, &QPushButton::clicked);
        screen.show();

        BusyLayer* layer = BusyLayer::showOver(&screen);
        QCOMPARE(BusyLayer::showOver(&screen), layer); // one layer per view
        QCOMPARE(layer->geometry(), screen.rect());
        QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(50, 30));
        QCOMPARE(clicks.count(), 0);
        QImage frame(screen.size(), QImage::Format_ARGB32);
        frame.fill(Qt::white);
        screen.render(&frame);
        const QColor dimmed = frame.pixelColor(500, 600);
        QVERIFY(dimmed.red() > 150 && dimmed.red() < 200); // white under 30 % black

        BusyLayer::hideOver(&screen);
        QCOMPARE(BusyLayer::over(&screen), nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }

    // Every drawing given comes back, in the order given, all made on one thread that is not the
    // GUI thread (its fonts are loaded once), and that thread, like the pool's, does not take the
    // processor from the GUI thread when it wakes.
    void drawingThread_drawsEveryPictureOnOneBackgroundThread() {
        constexpr int kDrawings = 200;
        std::mutex lock;
        QSet<Qt::HANDLE> threads;
        QList<int> order;
        QSet<int> policies;
        std::vector<std::shared_future<QImage>> pictures;
        for (int i = 0; i < kDrawings; ++i) {
            auto picture = DrawingThread::run([&, i] {
                const std::lock_guard held(lock);
                threads.insert(QThread::currentThreadId());
                order.append(i);
                policies.insert(sched_getscheduler(0));
                return QImage(i + 1, 1, QImage::Format_ARGB32_Premultiplied);
            });
            QVERIFY(picture);
            pictures.push_back(*picture);
        }
        for (int i = 0; i < kDrawings; ++i) {
            QCOMPARE(pictures[i].get().width(), i + 1);
        }
        QTRY_COMPARE(DrawingThread::pending(), 0);
        QCOMPARE(order.size(), kDrawings);
        QVERIFY(std::is_sorted(order.begin(), order.end()));
        QCOMPARE(threads.size(), 1);
        QVERIFY(!threads.contains(QThread::currentThreadId()));

        std::promise<int> poolPolicy;
        WorkerPool::run([&poolPolicy] { poolPolicy.set_value(sched_getscheduler(0)); });
        policies.insert(poolPolicy.get_future().get());
        QCOMPARE(policies, QSet<int>{SCHED_BATCH});
    }

    // Drawing band by band must leave the pixels one drawing would: a picture at either pixel
    // ratio and of a height that is no multiple of a band, a translucent fill, a rounded panel and
    // a turned picture under a clip.
    void rasterBands_drawTheSamePixels_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("height");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("picture, one band") << "picture" << 40 << 1.0;
        QTest::newRow("picture, 3 bands and a rest") << "picture" << 229 << 1.0;
        QTest::newRow("picture at ratio 2") << "picture" << 229 << 2.0;
        QTest::newRow("translucent fill") << "fill" << 229 << 1.0;
        QTest::newRow("rounded panel") << "panel" << 110 << 1.0;
        QTest::newRow("turned picture") << "turned" << 120 << 1.0;
    }

    void rasterBands_drawTheSamePixels() {
        QFETCH(QString, what);
        QFETCH(int, height);
        QFETCH(qreal, ratio);
        QImage picture(QSize(150, height) * ratio, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixelColor(
                    x, y, QColor::fromRgb(x * 7 % 256, y * 3 % 256, (x ^ y) % 256, (x + y) % 256));
            }
        }
        picture.setDevicePixelRatio(ratio);
        const QRect area(7, 5, 150, height);
        const QTransform turn = QTransform().translate(80, 70).rotate(37);
        const auto draw = [&](bool banded) {
            QImage ground(320, 300, QImage::Format_RGB32);
            ground.fill(QColor(40, 120, 200));
            QPainter painter(&ground);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            if (what == "picture") {
                banded ? RasterBands::drawImage(painter, area.topLeft(), picture)
                       : painter.drawImage(QPointF(area.topLeft()), picture);
            } else if (what == "fill") {
                banded ? RasterBands::fillRect(painter, area, QColor(0, 0, 0, 77))
                       : painter.fillRect(area, QColor(0, 0, 0, 77));
            } else if (what == "panel") {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 0, 0, 204));
                const auto panel = [&] { painter.drawRoundedRect(area, 10, 10); };
                banded ? RasterBands::clipped(painter, area, RasterBands::kLines / 3, panel) : panel();
            } else {
                const QRectF source(-10, -60, 20, 80);
                const auto turned = [&] {
                    painter.setTransform(turn, true);
                    painter.drawImage(source.topLeft(), picture.copy(0, 0, 20, 80));
                };
                if (banded) {
                    RasterBands::clipped(painter, turn.mapRect(source).toAlignedRect(),
                                         RasterBands::kLines / 8, turned);
                } else {
                    turned();
                }
            }
            painter.end();
            return ground;
        };
        // A turned picture's smoothed edge is summed per band where a band ends: a pixel there may
        // come out one step of 255 off, which no eye sees; everything else is exact.
        const QImage banded = draw(true);
        const QImage whole = draw(false);
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const QColor a = banded.pixelColor(x, y);
                const QColor b = whole.pixelColor(x, y);
                worst = std::max(
                    {worst, qAbs(a.red() - b.red()), qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())});
            }
        }
        QCOMPARE(worst, what == "turned" ? qMin(worst, 1) : 0);
    }

    void popover_followsItsMovingAnchor() {
        QWidget window;
        window.resize(1024, 748);
        auto* form = new QWidget(&window);
        form->setGeometry(0, -56, 1024, 748); // lifted while a field is edited
        auto* anchor = new QPushButton("本地网", form);
        anchor->setGeometry(382, 412, 260, 40);
        window.show();

        auto* popover = new Popover(new QWidget);
        popover->setContentSize(QSize(300, 500));
        popover->presentFromWidget(anchor, Popover::ArrowOnRight);
        const QRect before = popover->geometry();
        form->move(0, 0); // editing ended: the form slides back
        QCOMPARE(popover->geometry(), before.translated(0, 56));
        QCOMPARE(popover->geometry().right() + 1, anchor->mapTo(&window, QPoint(0, 0)).x());
        popover->dismiss();
    }

    // Every subsystem's resource file is there without any code asking for it.
    void compiledInResources_registerThemselves_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("sign-in background") << ":/images/session/welcome_bg.png";
        QTest::newRow("guide page") << ":/images/session/guide1.svg";
        QTest::newRow("shell image") << ":/images/shell/text.svg";
        QTest::newRow("gauge picture") << ":/charts/images/gaugeback.svg";
        QTest::newRow("digital font") << ":/charts/fonts/DSEG7Classic-Regular.ttf";
    }

    void compiledInResources_registerThemselves() {
        QFETCH(QString, path);
        QVERIFY(QFile::exists(path));
    }

    void imageResource_findsAndStretchesByName() {
        QVERIFY(!ImageResource::pixmap("welcome_bg.png").isNull());
        QCOMPARE(ImageResource::pixmap("welcome_bg.png", QSize(1024, 748)).size(), QSize(1024, 748));
        QCOMPARE(ImageResource::pixmap("guide1.svg", QSize(200, 100)).size(), QSize(200, 100));
        QVERIFY(!ImageResource::pixmap("text.png").isNull()); // drawn as SVG under the same name
        QVERIFY(ImageResource::pixmap("no-such-image.png").isNull());
    }

    // A kept picture is rendered once: every later call, from any thread, gets that one rendering
    // (one cache key), at the size asked for and as the file reads.
    void pictureCache_keepsOneRendering() {
        const PictureCache::Picture picture =
            PictureCache::named(QStringLiteral("guide2.svg"), QSize(120, 60));
        QVERIFY(!picture.path.isEmpty());
        const QImage first = PictureCache::kept(picture);
        QCOMPARE(first.size(), QSize(120, 60));
        // An opaque picture is kept without its alpha channel; its pixels are the file's.
        QCOMPARE(first.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 ImageResource::readFile(picture.path, picture.size));
        QCOMPARE(PictureCache::kept(picture).cacheKey(), first.cacheKey());
        qint64 onWorker = 0;
        std::thread worker([&] { onWorker = PictureCache::kept(picture).cacheKey(); });
        worker.join();
        QCOMPARE(onWorker, first.cacheKey());
        // Another size is another rendering; a name without a file none.
        QCOMPARE(PictureCache::kept({picture.path, QSize(60, 30)}).size(), QSize(60, 30));
        QVERIFY(PictureCache::kept(PictureCache::named(QStringLiteral("no-such-image.png"))).isNull());
    }

    // Prepared pictures are rendered on a worker; the image views then show the kept renderings.
    void pictureCache_preparesOnAWorker() {
        const QList<PictureCache::Picture> pictures{
            PictureCache::named(QStringLiteral("guide3.svg")),
            PictureCache::named(QStringLiteral("guide4.svg"), QSize(90, 50))};
        QVERIFY(!PictureCache::isPrepared(pictures));
        PictureCache::prepare(pictures);
        QTRY_VERIFY_WITH_TIMEOUT(PictureCache::isPrepared(pictures), 20000);
        const QImage kept = PictureCache::kept(pictures.at(1));
        QCOMPARE(kept.size(), QSize(90, 50));
        const auto shown = [](const QPixmap& pixmap) {
            return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        QCOMPARE(shown(ImageResource::pixmap(QStringLiteral("guide4.svg"), QSize(90, 50))),
                 kept.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QCOMPARE(shown(ImageResource::pixmap(QStringLiteral("guide3.svg"))),
                 ImageResource::readFile(pictures.at(0).path));
        // Preparing again starts nothing new; unknown names are left out.
        PictureCache::prepare(pictures + QList{PictureCache::named(QStringLiteral("no-such-image.png"))});
        QCOMPARE(PictureCache::kept(pictures.at(1)).cacheKey(), kept.cacheKey());
    }

    // An image view given a picture that its worker may still be rendering shows the kept rendering
    // once it is there (the one pixmap made of it), and a view gone first is left alone. The pixmap of
    // an opaque picture shares the kept pixels instead of converting a copy on the GUI thread.
    void pictureCache_viewShowsThePictureOnceRendered() {
        const QString name = QStringLiteral("guide5.svg");
        const PictureCache::Picture picture = PictureCache::named(name);
        QVERIFY(!PictureCache::holds(picture));
        PictureCache::prepare({picture});
        QLabel view;
        ImageResource::setImage(&view, name);
        auto* gone = new QLabel;
        ImageResource::setImage(gone, name);
        delete gone;
        QCOMPARE(ImageResource::imageName(&view), name);
        QTRY_VERIFY_WITH_TIMEOUT(!view.pixmap().isNull(), 20000);
        QCOMPARE(view.pixmap().cacheKey(), PictureCache::keptPixmap(picture).cacheKey());

        const PictureCache::Picture opaque =
            PictureCache::named(QStringLiteral("guide2.svg"), QSize(100, 50));
        const QImage kept = PictureCache::kept(opaque);
        QVERIFY(!kept.hasAlphaChannel());
        QCOMPARE(PictureCache::keptPixmap(opaque).toImage().constBits(), kept.constBits());
    }

    // A picture with soft edges or a shadow stays see-through where it is: every pixel of this one is
    // partly transparent (none opaque, none clear), and the kept image and the pixmap shown from it
    // keep each pixel's alpha and colour.
    void pictureCache_keepsPartialTransparency() {
        QImage picture(16, 8, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixel(x, y, qRgba(40 + 12 * x, 200 - 20 * y, 90, 60 + 10 * x + 5 * y));
            }
        }
        QTemporaryDir folder;
        const PictureCache::Picture file{folder.filePath(QStringLiteral("shadow.png")), QSize()};
        QVERIFY(picture.save(file.path));
        for (const QImage& keptOrShown :
             {PictureCache::kept(file), PictureCache::keptPixmap(file).toImage()}) {
            const QImage kept = keptOrShown.convertToFormat(QImage::Format_ARGB32); // not premultiplied
            QCOMPARE(kept.size(), picture.size());
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb want = picture.pixel(x, y);
                    const QRgb got = kept.pixel(x, y);
                    const int off =
                        std::max({std::abs(qAlpha(got) - qAlpha(want)), std::abs(qRed(got) - qRed(want)),
                                  std::abs(qGreen(got) - qGreen(want)), std::abs(qBlue(got) - qBlue(want))});
                    QVERIFY2(off <= 3, qPrintable(QStringLiteral("pixel %1,%2: %3 kept as %4")
                                                      .arg(x)
                                                      .arg(y)
                                                      .arg(want, 8, 16)
                                                      .arg(got, 8, 16)));
                }
            }
        }
    }

    // Work started after a screen's first frame: never inside the call, after a
    // paint of the screen or of what lies on it when it is shown, at the first
    // pass of the event loop when it is not, and never for a screen gone first.
    void afterFirstFrame_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("hidden screen") << false << false;
        QTest::newRow("shown screen") << true << false;
        QTest::newRow("screen gone first") << true << true;
    }

    void afterFirstFrame() {
        QFETCH(bool, shown);
        QFETCH(bool, closedFirst);
        auto* window = new QWidget;
        window->resize(400, 300);
        auto* screen = new QWidget(window);
        screen->setGeometry(window->rect());
        auto* cover =
            new StretchedImage("welcome_bg.png", screen); // opaque: the screen itself is not painted
        cover->setGeometry(screen->rect());
        int paints = 0;
        bool painted = false;
        bool ranAfterPaint = false;
        int runs = 0;
        PaintWatch watch(cover, [&] {
            ++paints;
            painted = true;
        });
        ViewDidLoad::afterFirstFrame(screen, [&] {
            ++runs;
            ranAfterPaint = painted;
        });
        QCOMPARE(runs, 0);
        if (shown) {
            window->show();
        }
        if (closedFirst) {
            delete window;
            window = nullptr;
        }
        QTest::qWait(250); // longer than the longest wait for a frame
        QCOMPARE(runs, closedFirst ? 0 : 1);
        if (shown && !closedFirst) {
            QVERIFY(ranAfterPaint);
        }
        delete window;
    }

    void stretchedImage_drawsTheWholeImageOverItsView() {
        QWidget window;
        window.resize(1024, 748);
        auto* background = new StretchedImage("welcome_bg.png", &window);
        background->setGeometry(window.rect());
        QCOMPARE(ImageResource::imageName(background), QStringLiteral("welcome_bg.png"));
        const QImage source = ImageResource::pixmap("welcome_bg.png").toImage();
        const QImage drawn = window.grab().toImage();
        QCOMPARE(drawn.pixelColor(0, 0), source.pixelColor(0, 0));
        QCOMPARE(drawn.pixelColor(1023, 747), source.pixelColor(source.width() - 1, source.height() - 1));
    }

    // The channel a second start hands its URL through: open to its owner only,
    // over a name a crashed instance left behind, deaf to anything but one line of JSON.
    void instanceChannel_handsOverSafely() {
        const QByteArray path = QFile::encodeName(InstanceChannel::socketPath());
        {
            QFile stale(InstanceChannel::socketPath());
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        QStringList opened;
        auto channel = std::make_unique<InstanceChannel>();
        QVERIFY(channel->listen([&](const QString& url, const QString& by) { opened << url + " | " + by; }));
        struct stat info {};
        QCOMPARE(::stat(path.constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & 077, 0u);

        // Raw senders: a line that is no JSON object, and a flood without an end of line.
        const auto sendRaw = [&](const QByteArray& bytes) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
            QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            std::thread writer([fd, bytes] {
                for (qsizetype sent = 0; sent < bytes.size();) {
                    const ssize_t n = ::send(fd, bytes.constData() + sent,
                                             static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
                    if (n <= 0) {
                        break;
                    }
                    sent += n;
                }
                ::close(fd);
            });
            writer.detach();
        };
        sendRaw("not json\n");
        sendRaw(QByteArray(100 * 1024, 'x'));
        // The sender waits for the answer, which this thread gives: it runs beside.
        std::atomic<InstanceChannel::Delivery> delivery{InstanceChannel::Delivery::Failed};
        std::atomic<bool> done{false};
        std::thread sender([&] {
            delivery = InstanceChannel::handToRunningInstance("qorl://a b", "portal");
            done = true;
        });
        QTRY_VERIFY(done.load());
        sender.join();
        QCOMPARE(delivery.load(), InstanceChannel::Delivery::Taken);
        QTRY_COMPARE(opened, QStringList{"qorl://a b | portal"});
        QTest::qWait(100);
        QCOMPARE(opened.size(), 1);

        // Nobody reads the line: the sender does not wait for ever.
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(InstanceChannel::handToRunningInstance("qorl://busy", "portal", 300),
                 InstanceChannel::Delivery::Unanswered);
        QVERIFY(waited.elapsed() < 2000);
        QTRY_COMPARE(opened.size(), 2); // read once this thread is free again

        channel.reset();
        QVERIFY(!QFile::exists(InstanceChannel::socketPath()));
        QCOMPARE(InstanceChannel::handToRunningInstance("qorl://late", "portal", 200),
                 InstanceChannel::Delivery::Failed);
    }

    void http_multipartPost() {
        const QByteArray jpeg("\xFF\xD8\xFF\xE0 fake picture", 18);
        const HttpResponse response = HttpClient::postMultipart(
            env.server().baseUrl().toUtf8() + "uploadHttpServlet?fileName=a.jpg",
            {HttpFormPart{"workId", "W1", {}, {}}, HttpFormPart{"file", jpeg, "a.jpg", "image/jpeg"}}, 10);
        QCOMPARE(response.status, 404L); // no fixture: the request still arrived whole
        const auto received = env.server().requests("uploadHttpServlet");
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().method, QStringLiteral("POST"));
        const auto parts = received.first().parts;
        QCOMPARE(parts.size(), 2);
        const auto file =
            std::find_if(parts.begin(), parts.end(), [](const auto& p) { return p.name == "file"; });
        QVERIFY(file != parts.end());
        QCOMPARE(file->fileName, QStringLiteral("a.jpg"));
        QCOMPARE(file->contentType, QStringLiteral("image/jpeg"));
        QCOMPARE(file->content, jpeg);
    }

    void http_asyncDropsResultForClosedReceiver() {
        auto* receiver = new QObject;
        bool called = false;
        env.hold("JSONData", "*"); // until the receiver is gone
        HttpClient::getAsync(env.baseUrl().toUtf8() + "JSONData?queryType=qLatn", receiver,
                             [&](const HttpResponse&) { called = true; });
        delete receiver;
        QVERIFY(env.answerHeld());
        QVERIFY(!called);

        QObject alive;
        HttpResponse got;
        HttpClient::getAsync(env.baseUrl().toUtf8() + "JSONData?queryType=qLatn", &alive,
                             [&](const HttpResponse& r) { got = r; });
        QTRY_VERIFY(got.ok);
        QVERIFY(got.body.contains("连云港"));
    }

    void http_reusesConnectionAcrossThreads() {
        EdgeServer edge;
        const QByteArray url = edge.url("/port");
        QVERIFY(HttpClient::get(url).ok);
        for (int i = 0; i < 2; ++i) { // each load runs on a thread of its own
            std::thread load([&url] { HttpClient::get(url); });
            load.join();
        }
        QVERIFY(HttpClient::get(url).ok);
        const QList<int> ports = edge.ports();
        QCOMPARE(ports.size(), 4);
        QCOMPARE(QSet<int>(ports.begin(), ports.end()).size(), 1);
    }

    // Only the dripping reply's row shortens the overall limit: the other rows' transfers keep the
    // default, so that a body at the limit arrives whole however slowly a busy machine moves it.
    void http_limits_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("totalSeconds"); // 0: the default limit
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qsizetype>("bodySize");
        const QByteArray limit = QByteArray::number(kTestBodyLimit);
        const QByteArray aboveLimit = QByteArray::number(kTestBodyLimit + 1);
        QTest::newRow("dripping reply stopped by the overall limit")
            << QByteArray("/drip") << 1 << false << qsizetype(0);
        QTest::newRow("five redirects followed") << QByteArray("/redirect/5") << 0 << true << qsizetype(2);
        QTest::newRow("sixth redirect refused") << QByteArray("/redirect/6") << 0 << false << qsizetype(0);
        QTest::newRow("plain body at the limit") << "/plain/" + limit << 0 << true << kTestBodyLimit;
        QTest::newRow("plain body above the limit") << "/plain/" + aboveLimit << 0 << false << qsizetype(0);
        QTest::newRow("compressed body at the limit") << "/deflate/" + limit << 0 << true << kTestBodyLimit;
        QTest::newRow("compressed body above the limit")
            << "/deflate/" + aboveLimit << 0 << false << qsizetype(0);
        QTest::newRow("compressed bomb") << QByteArray("/deflate/") + QByteArray::number(256 * kTestBodyLimit)
                                         << 0 << false << qsizetype(0);
    }

    void http_limits() {
        QFETCH(QByteArray, path);
        QFETCH(int, totalSeconds);
        QFETCH(bool, ok);
        QFETCH(qsizetype, bodySize);
        EdgeServer edge;
        HttpClient::setTotalSeconds(totalSeconds);
        HttpClient::setMaxBodyBytes(kTestBodyLimit);
        const HttpResponse response = HttpClient::get(edge.url(path));
        HttpClient::setTotalSeconds(0);
        HttpClient::setMaxBodyBytes(0);
        QCOMPARE(response.ok, ok);
        QCOMPARE(response.body.size(), bodySize);
        if (totalSeconds > 0) {
            // The drip keeps sending, so no stall limit ends it: the transfer library says the time ran out.
            QVERIFY2(response.error.contains(QLatin1String("timed out")), qPrintable(response.error));
        }
    }

    void http_quitWhileRequestHangs() {
        EdgeServer edge;
        QProcess child;
        // The quit is timed, not the leak scan a sanitized build runs at every exit.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {kQuitWhileLoading, QString::fromUtf8(edge.url("/silent"))});
        QVERIFY(child.waitForStarted());
        // The child's start is waited for by its line, not by a time; its requests then reach the server
        // in the time two local requests take.
        while (child.state() == QProcess::Running && !child.canReadLine()) {
            child.waitForReadyRead(1000);
        }
        QCOMPARE(child.readLine().trimmed(), QByteArray(kLoading));
        // Both requests are under way once the silent server holds them.
        QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::Running && edge.ports().size() == 2, 30000);
        child.write("quit\n");
        // Waiting for the hanging requests would take the stall limit (60 s); stopping them is at once,
        // not at the transfer library's next progress check (about a second).
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QByteArray said = child.readAllStandardOutput();
        const QRegularExpressionMatch stopped =
            QRegularExpression(QStringLiteral("stopped after (\\d+) ms")).match(QString::fromUtf8(said));
        QVERIFY2(stopped.hasMatch(), said.constData());
        QVERIFY2(stopped.captured(1).toInt() < 500, said.constData());
    }

    // An image view given another picture while its first one is still being rendered shows the one
    // it names now, and the first one's rendering, when it comes, leaves the view alone. The worker
    // is held on a pipe it reads as a picture, ahead of the first one, until the test lets it go.
    void pictureCache_viewShowsTheLatestPicture() {
        const QString first = QStringLiteral("pic_19.svg");  // a violet square
        const QString latest = QStringLiteral("pic_20.svg"); // a blue one
        const PictureCache::Picture firstPicture = PictureCache::named(first);
        QVERIFY(!PictureCache::holds(firstPicture));
        QTemporaryDir folder;
        const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("held.png")));
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        // Writing nothing and closing ends the worker's read; it waits for the worker to open the pipe.
        bool released = false;
        const auto release = [&] {
            QDeadlineTimer deadline(20000);
            int end = -1;
            while (end < 0 && !deadline.hasExpired()) {
                end = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
                if (end < 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            released = end >= 0;
            if (released) {
                ::close(end);
            }
        };
        auto releaseAtEnd = qScopeGuard([&] {
            if (!released) {
                release();
            }
        });
        PictureCache::prepare({{QString::fromLocal8Bit(pipe), QSize()}, firstPicture});

        QLabel view;
        view.resize(64, 64);
        ImageResource::setImage(&view, first);
        ImageResource::setImage(&view, latest);
        QVERIFY(PictureCache::isRendering(firstPicture));
        bool firstTold = false; // told after the view, which asked first
        PictureCache::whenPrepared(firstPicture, &view, [&firstTold] { firstTold = true; });
        release();
        QVERIFY(released);
        QTRY_VERIFY_WITH_TIMEOUT(firstTold, 20000);

        const auto shown = [](const QString& name) {
            QLabel label;
            label.resize(64, 64);
            ImageResource::setImage(&label, name);
            return label.grab().toImage();
        };
        QVERIFY(shown(first) != shown(latest));
        QCOMPARE(ImageResource::imageName(&view), latest);
        QCOMPARE(view.grab().toImage(), shown(latest));
    }

    // Last: the default locale and Qt's catalogue stay for the rest of the process.
    void qtSpeaksChinese() {
        QtTranslations::installChinese();
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));

        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2026, 3, 14));
        auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("三月"));
        QCOMPARE(calendar.locale().dayName(6, QLocale::ShortFormat), QStringLiteral("周六"));
    }

private:
    static constexpr qsizetype kTestBodyLimit = 256 * 1024; // bytes

    TestEnvironment env;
};

// QTEST_MAIN leaves no room for the child's own entry point.
int main(int argc, char* argv[]) {
    if (argc > 2 && qstrcmp(argv[1], kQuitWhileLoading) == 0) {
        return quitWhileLoading(argc, argv);
    }
    if (argc > 3 && qstrcmp(argv[1], kCannotWrite) == 0) {
        return cannotWrite(argc, argv);
    }
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    PlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform.moc"
