// Measures the request helper, with the log suffix of a stored session, against
// the least a request could cost: a raw libcurl GET of the same URL (suffix
// included) on one handle that keeps its connection, followed by
// QJsonDocument::fromJson. The helper keeps its connections too. The runs are
// interleaved so that both see the same machine; the median ratio is printed.
#include "FakeServer.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/User.h"
#include "platform/AppInfo.h"
#include "platform/HttpClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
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
    HttpClient::closeIdleConnections();
    server.stop();
    std::printf(
        "getInfo of %d records: median %.1f us; raw GET + fromJson: median %.1f us; median ratio %.3f\n",
        kRecords, median(helperUs), median(rawUs), median(ratios));
    return 0;
}
