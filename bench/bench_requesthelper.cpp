// Measures the request helper, with the log suffix of a stored session, against
// the least a request could cost: a raw libcurl GET of the same URL (suffix
// included) on one handle that keeps its connection, followed by
// QJsonDocument::fromJson. The helper keeps its connections too. The runs are
// interleaved so that both see the same machine; the median ratio is printed.
//
// Then what a write pays for its connection of its own: the same getInfo queued
// on the worker pool as a load (on a kept connection, as every write went before)
// and as a write (a new connection, closed after it); and a photo pair's
// multipart post as HttpClient sends it (a write) against a raw libcurl post of
// the same parts on a handle that keeps its connection. Pairs alternate their
// order; medians of each side and of the per-pair ratios are printed.
#include "FakeServer.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/User.h"
#include "platform/AppInfo.h"
#include "platform/HttpClient.h"
#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr int kRuns = 1000;
constexpr int kRecords = 20;

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<QByteArray*>(out)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

QJsonArray rawGet(CURL* curl, const QByteArray& url) {
    QByteArray body;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);
    return QJsonDocument::fromJson(body).array();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

constexpr int kWriteRuns = 500;

// Runs `fetch` on the worker pool, as a write or as a load, and waits for it;
// answers the microseconds from queueing to its end and whether it succeeded.
template <typename Fetch> std::pair<double, bool> onPool(bool write, Fetch fetch) {
    auto done = std::make_shared<std::promise<bool>>(); // held by the work until the pool lets it go
    std::future<bool> result = done->get_future();
    QElapsedTimer timer;
    timer.start();
    auto work = [done, &fetch] { done->set_value(fetch()); };
    if (write) {
        WorkerPool::runWrite(work);
    } else {
        WorkerPool::run(work);
    }
    const bool ok = result.get();
    return {static_cast<double>(timer.nsecsElapsed()) / 1000.0, ok};
}

bool rawPost(CURL* curl, const QByteArray& url, const QList<HttpFormPart>& parts) {
    QByteArray body;
    curl_mime* mime = curl_mime_init(curl);
    for (const HttpFormPart& part : parts) {
        curl_mimepart* field = curl_mime_addpart(mime);
        curl_mime_name(field, part.name.toUtf8().constData());
        curl_mime_data(field, part.data.constData(), static_cast<size_t>(part.data.size()));
        if (!part.fileName.isEmpty()) {
            curl_mime_filename(field, part.fileName.toUtf8().constData());
            curl_mime_type(field, part.contentType.toUtf8().constData());
        }
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_mime_free(mime);
    return code == CURLE_OK && status == 200;
}

struct Sides {
    std::vector<double> before, now, ratios;
    void add(double was, double is) {
        before.push_back(was);
        now.push_back(is);
        ratios.push_back(is / was);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir settingsHome;
    curl_global_init(CURL_GLOBAL_DEFAULT);

    FakeServer server;
    if (!server.start()) {
        std::fprintf(stderr, "cannot start the sample server\n");
        return 1;
    }
    QJsonArray records;
    for (int i = 0; i < kRecords; ++i) {
        records.append(QJsonObject{{"custId", QString::number(320100000 + i)},
                                   {"custName", QStringLiteral("南京市玄武区第%1小学").arg(i)},
                                   {"custAddr", QStringLiteral("南京市玄武区中山东路%1号").arg(100 + i)},
                                   {"custType", "政企客户"},
                                   {"linkMan", QStringLiteral("张伟%1").arg(i)}});
    }
    server.setReply("JSONHomePage", "QCustMsg", QJsonDocument(records).toJson(QJsonDocument::Compact));
    qputenv("QUENDRA_SERVER_URL", server.baseUrl().toUtf8());
    qputenv("XDG_CONFIG_HOME", (settingsHome.path() + "/config").toUtf8());
    // A signed-in session as the login stores it, so every request carries the log suffix.
    User::storeReply(QJsonArray{QJsonObject{{"SID", "1"},
                                            {"areaID", "3201"},
                                            {"areaName", "玄武区"},
                                            {"latnId", "025"},
                                            {"managerID", "M2501"},
                                            {"managerTypeID", "1"},
                                            {"managerTypeName", "客户经理"},
                                            {"salesManagerType", "2"},
                                            {"staffCode", "1001"},
                                            {"staffID", "S10086"},
                                            {"staffName", "王小明"},
                                            {"sumAreaId", "32"}}},
                     {QStringLiteral("userInfo")});

    const Request request =
        Request(QLatin1StringView("JSONHomePage"), QStringLiteral("sType=ios&QType=QCustMsg"))
            .arg(QLatin1StringView("latnId"), QStringLiteral("025"))
            .arg(QLatin1StringView("pageNum"), 1)
            .arg(QLatin1StringView("managerId"), QStringLiteral("M2501"))
            .arg(QLatin1StringView("custName"), QString());
    const QString url = request.url();
    // What the helper appends for the session above.
    const QByteArray suffix =
        "&queryAreaId=3201&logStaffId=S10086&logManagerId=M2501&logLatnId=025&sysVersion=" +
        AppInfo::bundleVersion().toUtf8() + "&terminalType=ipad";
    const QByteArray rawUrl = url.toUtf8() + suffix;
    CURL* raw = curl_easy_init();

    std::vector<double> ratios;
    std::vector<double> helperUs;
    std::vector<double> rawUs;
    ApplicationGlobal helper;
    int failed = 0;
    // The helper refuses the GUI thread, so both sides are measured on a worker.
    std::thread runs([&] {
        for (int i = 0; i < kRuns && failed == 0; ++i) {
            // Whichever goes first in a pair finds its server thread idle longer and
            // pays for waking it, so the order alternates.
            const auto timed = [](auto fetch, int* size) {
                QElapsedTimer timer;
                timer.start();
                *size = static_cast<int>(fetch().size());
                return static_cast<double>(timer.nsecsElapsed()) / 1000.0;
            };
            const auto viaHelper = [&] { return helper.getInfo(request).toArray(); };
            const auto viaRaw = [&] { return rawGet(raw, rawUrl); };
            int got = 0;
            int gotRaw = 0;
            double h = 0;
            double r = 0;
            if (i % 2 == 0) {
                h = timed(viaHelper, &got);
                r = timed(viaRaw, &gotRaw);
            } else {
                r = timed(viaRaw, &gotRaw);
                h = timed(viaHelper, &got);
            }
            if (got != kRecords || gotRaw != kRecords) {
                std::fprintf(stderr, "unexpected reply size %d / %d\n", got, gotRaw);
                failed = 1;
                break;
            }
            helperUs.push_back(h);
            rawUs.push_back(r);
            ratios.push_back(h / r);
        }
    });
    runs.join();
    if (failed != 0) {
        return failed;
    }
    const QByteArray sent = server.requests().constFirst().target;
    if (!sent.endsWith(suffix)) {
        std::fprintf(stderr, "the helper sent no session suffix: %s\n", sent.constData());
        return 1;
    }
    curl_easy_cleanup(raw);

    // A write against a load: the same request, the same road but for the connection.
    Sides get;
    for (int i = 0; i < kWriteRuns && failed == 0; ++i) {
        const auto fetch = [&helper, &request] {
            return helper.getInfo(request).toArray().size() == kRecords;
        };
        const bool writeFirst = i % 2 == 1;
        const auto first = onPool(writeFirst, fetch);
        const auto second = onPool(!writeFirst, fetch);
        if (!first.second || !second.second) {
            std::fprintf(stderr, "a request failed\n");
            failed = 1;
        }
        get.add(writeFirst ? second.first : first.first, writeFirst ? first.first : second.first);
    }
    // A photo pair's post (a 560 x 768 picture and its thumbnail, as a work log sends them).
    const QByteArray uploadUrl = "http://" + server.hostAndPort().toUtf8() +
                                 "/appup/uploadHttpServlet?newName=qorl1.jpg&filePath=upload/nj/dWorkDiary";
    const QList<HttpFormPart> parts{{QStringLiteral("type"), QByteArray("photo"), QString(), QString()},
                                    {QStringLiteral("qorl1.jpg"), QByteArray(60000, 'p'),
                                     QStringLiteral("qorl1.jpg"), QStringLiteral("image/jpeg")},
                                    {QStringLiteral("sqorl1.jpg"), QByteArray(9000, 't'),
                                     QStringLiteral("sqorl1.jpg"), QStringLiteral("image/jpeg")}};
    CURL* kept = curl_easy_init();
    Sides post;
    std::thread posts([&] {
        for (int i = 0; i < kWriteRuns && failed == 0; ++i) {
            const auto viaClient = [&] {
                QElapsedTimer timer;
                timer.start();
                const bool ok = HttpClient::postMultipart(uploadUrl, parts).ok;
                return std::pair<double, bool>(static_cast<double>(timer.nsecsElapsed()) / 1000.0, ok);
            };
            const auto viaKept = [&] {
                QElapsedTimer timer;
                timer.start();
                const bool ok = rawPost(kept, uploadUrl, parts);
                return std::pair<double, bool>(static_cast<double>(timer.nsecsElapsed()) / 1000.0, ok);
            };
            std::pair<double, bool> was;
            std::pair<double, bool> is;
            if (i % 2 == 0) {
                was = viaKept();
                is = viaClient();
            } else {
                is = viaClient();
                was = viaKept();
            }
            if (!was.second || !is.second) {
                std::fprintf(stderr, "a post failed\n");
                failed = 1;
            }
            post.add(was.first, is.first);
        }
    });
    posts.join();
    curl_easy_cleanup(kept);
    HttpClient::closeIdleConnections();
    server.stop();
    if (failed != 0) {
        return failed;
    }
    std::printf(
        "getInfo of %d records: median %.1f us; raw GET + fromJson: median %.1f us; median ratio %.3f\n",
        kRecords, median(helperUs), median(rawUs), median(ratios));
    std::printf("getInfo on the pool as a load (kept connection): median %.1f us; as a write (a connection "
                "of its own): median %.1f us; median ratio %.3f\n",
                median(get.before), median(get.now), median(get.ratios));
    std::printf("photo pair post, raw on a kept connection: median %.1f us; HttpClient (a connection of "
                "its own): median %.1f us; median ratio %.3f\n",
                median(post.before), median(post.now), median(post.ratios));
    return 0;
}
