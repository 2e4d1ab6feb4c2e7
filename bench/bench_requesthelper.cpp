// Measures the request helper against the least a request could cost: a raw
// libcurl GET of the same URL followed by QJsonDocument::fromJson. The runs are
// interleaved so that both see the same machine; the median ratio is printed.
#include "FakeServer.h"

#include "core/ApplicationGlobal.h"
#include "platform/AppInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 400;
constexpr int kRecords = 20;

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<QByteArray*>(out)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

QJsonArray rawGet(const QByteArray& url) {
    QByteArray body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return QJsonDocument::fromJson(body).array();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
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

    const QString url =
        ApplicationGlobal::baseUrl() +
        "JSONHomePage?sType=ios&QType=QCustMsg&latnId=025&pageNum=1&managerId=M2501&custName=";
    const QByteArray rawUrl = url.toUtf8();

    std::vector<double> ratios;
    std::vector<double> helperUs;
    std::vector<double> rawUs;
    ApplicationGlobal helper;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int got = static_cast<int>(helper.getInfo(url).toArray().size());
        const double h = static_cast<double>(timer.nsecsElapsed()) / 1000.0;
        timer.restart();
        const int gotRaw = static_cast<int>(rawGet(rawUrl).size());
        const double r = static_cast<double>(timer.nsecsElapsed()) / 1000.0;
        if (got != kRecords || gotRaw != kRecords) {
            std::fprintf(stderr, "unexpected reply size %d / %d\n", got, gotRaw);
            return 1;
        }
        helperUs.push_back(h);
        rawUs.push_back(r);
        ratios.push_back(h / r);
    }
    server.stop();
    std::printf(
        "getInfo of %d records: median %.1f us; raw GET + fromJson: median %.1f us; median ratio %.3f\n",
        kRecords, median(helperUs), median(rawUs), median(ratios));
    return 0;
}
