// The demo's sample server program over many requests: its resident memory when it has started, after a
// warm-up of 200 requests, and after each of two rounds of 5,000 more (login, a table query, a list
// query, a path without a fixture, in turn, on one kept connection as the application's loads ride one),
// and how many request lines it printed.
//     bench_fakeservermemory [requests per round]
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <curl/curl.h>

#include <cstdio>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Fifty turns through the four targets. Growth is counted from the figure after them, so memory
// the server takes once, at first use, is kept out of it.
constexpr int kWarmUp = 200;

// Binds to port 0 on the loopback address, for which the system picks a free port, and reads the
// number back. The socket is closed again so that the server can bind the port itself. Returns 0
// on failure.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// Reads the VmRSS line, which is in kB: "VmRSS: 20480 kB" gives 20.0. Returns -1 when the file or
// the line is not there, as after the process has ended.
double residentMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

// Without a write function libcurl would print the bodies among the figures. It must return the
// full byte count, since libcurl takes any other number as a write error and fails the request.
size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Reuses one handle, which lets libcurl keep the connection. Only transport errors count as
// failed: an HTTP error status, as for a path the server does not have, still gives CURLE_OK.
int sendRequests(CURL* curl, int port, int count) {
    static const char* const targets[] = {
        "/app/JSONLogin?staffCode=1001&pwd=123456&sType=1",
        "/app/JSONData?QType=QAreaBPad&areaId=1",
        "/app/JSONData?QType=QDayStatCycleId",
        "/favicon.ico",
    };
    int failed = 0;
    for (int n = 0; n < count; ++n) {
        const QByteArray url = QByteArray("http://127.0.0.1:") + QByteArray::number(port) + targets[n % 4];
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        if (curl_easy_perform(curl) != CURLE_OK) {
            ++failed;
        }
    }
    return failed;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int perRound = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const int port = freePort();
    QTemporaryFile printed;
    if (port <= 0 || !printed.open()) {
        std::fprintf(stderr, "no free port or no file for the program's output\n");
        return 1;
    }
    QProcess server;
    server.setProgram(QStringLiteral(QUENDRA_FAKESERVER_PROGRAM));
    server.setArguments({QStringLiteral("--port"), QString::number(port)});
    // To a file, not a pipe: nothing here reads a pipe while the requests run, so a full one would
    // block the server.
    server.setStandardOutputFile(printed.fileName());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start();
    if (!server.waitForStarted(10000)) {
        std::fprintf(stderr, "the sample server program did not start\n");
        return 1;
    }
    // Its first line says where it serves.
    for (int waited = 0; !QFile(printed.fileName()).size() && waited < 30000; waited += 10) {
        // Being started does not mean listening yet, hence the wait for output, at most 3,000
        // sleeps of 10 ms.
        QThread::msleep(10);
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    const double started = residentMiB(server.processId());
    int failed = sendRequests(curl, port, kWarmUp);
    const double warm = residentMiB(server.processId());
    failed += sendRequests(curl, port, perRound);
    const double first = residentMiB(server.processId());
    failed += sendRequests(curl, port, perRound);
    const double second = residentMiB(server.processId());
    curl_easy_cleanup(curl);
    server.terminate();
    // The output is read only after the server has had time to end, so that lines written late are
    // counted.
    server.waitForFinished(10000);

    QFile output(printed.fileName());
    // With the default rounds 200 + 5,000 + 5,000 requests and the first line make 10,201; -1
    // means the file could not be read.
    const int lines = output.open(QIODevice::ReadOnly) ? int(output.readAll().count('\n')) : -1;
    std::printf("resident memory: %.1f MiB started, %.1f MiB after %d requests, %.1f MiB after %d more "
                "(%+.1f MiB), %.1f MiB after %d more (%+.1f MiB)\n",
                started, warm, kWarmUp, first, perRound, first - warm, second, perRound, second - first);
    std::printf("requests failed: %d; lines printed: %d (one a request, and the first)\n", failed, lines);
    return 0;
}
