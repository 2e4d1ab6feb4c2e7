// A fast scroll over 100 work-log rows whose photo lookups the sample server
// answers after 500 ms: the most pool threads busy at once and the threads the
// process has (goal: never more workers than the pool's cap), the lookups that
// reached the server (rows that left the screen give theirs up), and then, with
// every row's thumbnail loaded, the memory the thumbnails hold (goal: pictures
// at the size the cell shows them, not the stored pictures).
#include "BenchSetup.h"
#include "FakeServer.h"

#include "core/SettingsKeys.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/WorkerPool.h"
#include "work/MyWorkLogCell.h"
#include "work/MyWorkLogViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int kRows = 100;
constexpr int kServerDelayMs = 500;
constexpr int kFrameMs = 16;      // one scroll step per frame
constexpr double kStepRows = 1.0; // rows moved per frame: a fling

int processThreads() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:")) {
            return line.mid(8).trimmed().toInt();
        }
    }
    return -1;
}

// Resident memory after handing freed memory back, so that what the decoding
// of the stored pictures left behind does not count.
double residentMiB() {
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096.0 / (1024.0 * 1024.0) : -1;
}

int lookups(const FakeServer& server) {
    int count = 0;
    for (const FakeServer::Request& request : server.requests(QStringLiteral("JSONArchive"))) {
        count += request.param(QStringLiteral("QType")) == QLatin1String("QGeneralWLog") ? 1 : 0;
    }
    return count;
}

bool waitFor(const std::function<bool()>& ready, int limitMs) {
    QElapsedTimer wait;
    wait.start();
    while (!ready()) {
        if (wait.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

bool visibleRowsReady(MyWorkLogViewController* screen) {
    for (const IndexPath& index : screen->tableView()->indexPathsForVisibleRows()) {
        if (!screen->thumbnailReady(index.row)) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    prepareBenchProcess(home);
    QApplication app(argc, argv);
    // The cancelled lookups and the missing thumbnail files are reported one by one; not here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    nameBenchApplication();
    Pause::setScale(0);

    FakeServer server;
    if (!startSampleServer(server)) {
        return 1;
    }
    qputenv("QUENDRA_UPLOAD_URL", QStringLiteral("http://%1/appup/").arg(server.hostAndPort()).toUtf8());
    const QJsonObject record{{"managerID", "M2501"}, {"staffID", "S10086"},   {"latnId", "025"},
                             {"areaID", "320102"},   {"staffName", "钱经理"}, {"salesManagerType", "1"}};
    SettingsStore::setArray(SettingsKey::userInfo, QJsonArray{record});

    // 100 logs whose photos are the sample server's stored pictures.
    const QStringList serials{"WL20261201001", "WL20261202002", "WL20261203003", "WL20261205005"};
    QJsonArray records;
    for (int i = 0; i < kRows; ++i) {
        records.append(QJsonObject{{"serialId", serials.at(i % serials.size())},
                                   {"createdDate", "2026-12-01"},
                                   {"accNbr", QString::number(13951700000LL + i)},
                                   {"custName", QStringLiteral("客户%1").arg(i)},
                                   {"workDetail", "走访"}});
    }
    server.setReply(QStringLiteral("JSONArchive"), QStringLiteral("QWorkLogL"),
                    QJsonDocument(records).toJson(QJsonDocument::Compact),
                    {{QStringLiteral("pageNum"), QStringLiteral("1")}});
    server.setDelay(QStringLiteral("JSONArchive"), QStringLiteral("QGeneralWLog"), kServerDelayMs);

    QWidget stage;
    stage.resize(968, 698);
    auto* screen = new MyWorkLogViewController(&stage);
    stage.show();
    PullingRefreshTableView* table = screen->tableView();
    if (!waitFor([screen] { return screen->names().size() == kRows; }, 10000)) {
        std::fprintf(stderr, "the list did not load\n");
        return 1;
    }
    const int threadsBefore = processThreads();
    WorkerPool::resetFigures();

    // The fling: one row per frame from the top to the end of the list.
    int peakThreads = processThreads();
    int peakBusy = 0;
    const double end = kRows * MyWorkLogViewController::kRowHeight - table->height();
    QElapsedTimer fling;
    fling.start();
    for (double y = 0; y <= end; y += kStepRows * MyWorkLogViewController::kRowHeight) {
        table->setContentOffset(QPointF(0, y));
        QElapsedTimer frame;
        frame.start();
        while (frame.elapsed() < kFrameMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, kFrameMs);
            peakThreads = std::max(peakThreads, processThreads());
            peakBusy = std::max(peakBusy, WorkerPool::busyCount());
        }
    }
    table->setContentOffset(QPointF(0, end));
    const qint64 flingMs = fling.elapsed();
    QElapsedTimer lastScreen;
    lastScreen.start();
    waitFor(
        [&] {
            peakThreads = std::max(peakThreads, processThreads());
            return visibleRowsReady(screen);
        },
        20000);
    const qint64 lastScreenMs = lastScreen.elapsed();
    std::printf("fling over %d rows in %lld ms against a %d-ms server; the last screen's thumbnails %lld ms "
                "after it\n",
                kRows, static_cast<long long>(flingMs), kServerDelayMs, static_cast<long long>(lastScreenMs));
    std::printf("pool: cap %d, threads made %d, most busy at once %d (sampled %d)\n", WorkerPool::kThreads,
                WorkerPool::threadCount(), WorkerPool::peakBusyCount(), peakBusy);
    std::printf("process threads: %d before the fling, at most %d during it (the sample server's and Qt's "
                "own included)\n",
                threadsBefore, peakThreads);
    std::printf(
        "photo lookups that reached the server: %d of %d rows; fetches dropped before they started: %d\n",
        lookups(server), kRows, WorkerPool::droppedCount());

    // Every row's thumbnail, loaded screen by screen without a delay.
    server.setDelay(QStringLiteral("JSONArchive"), QStringLiteral("QGeneralWLog"), 0);
    table->setContentOffset(QPointF(0, 0));
    waitFor([screen] { return visibleRowsReady(screen); }, 20000);
    const double rssBefore = residentMiB();
    for (double y = 0; y <= end + 1; y += table->height() / 2.0) {
        table->setContentOffset(QPointF(0, std::min(y, end)));
        waitFor([screen] { return visibleRowsReady(screen); }, 20000);
    }
    QSet<qint64> seen;
    qint64 bytes = 0;
    int ready = 0;
    QSize size;
    for (int row = 0; row < kRows; ++row) {
        if (!screen->thumbnailReady(row)) {
            continue;
        }
        ++ready;
        const QImage picture = screen->thumbnail(row);
        size = picture.size();
        if (!seen.contains(picture.cacheKey())) {
            seen.insert(picture.cacheKey());
            bytes += picture.sizeInBytes();
        }
    }
    std::printf("thumbnails held: %d rows, %dx%d each (the cell shows %dx%d), %.2f MB in all; "
                "resident memory %+.1f MB over the loading of the rows not yet loaded\n",
                ready, size.width(), size.height(), MyWorkLogCell::thumbnailFrame().width(),
                MyWorkLogCell::thumbnailFrame().height(), double(bytes) / 1e6, residentMiB() - rssBefore);
    return 0;
}
