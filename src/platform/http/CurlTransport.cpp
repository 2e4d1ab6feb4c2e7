#include "platform/HttpTransport.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <map>
#include <mutex>
#include <vector>

// The transfers of HttpClient over libcurl, built as a module of its own and
// loaded on the first request.

namespace {

constexpr std::size_t kMaxIdleHandles = 8; // handles (with their connections) kept between calls

// Host name lookups and TLS sessions are shared by all handles, so a new
// connection to a known server skips the lookup and resumes its TLS session.
// Each kind of shared data has a lock of its own, as libcurl asks.
std::array<std::mutex, CURL_LOCK_DATA_LAST>& shareLocks() {
    static auto* locks = new std::array<std::mutex, CURL_LOCK_DATA_LAST>;
    return *locks;
}

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
    shareLocks()[static_cast<std::size_t>(data)].lock();
}

void unlockShare(CURL*, curl_lock_data data, void*) {
    shareLocks()[static_cast<std::size_t>(data)].unlock();
}

// Detached workers may still be inside a transfer while the process exits, so
// the shared objects below are made once and never destroyed.
CURLSH* share() {
    static CURLSH* const object = [] {
        CURLSH* created = curl_share_init();
        curl_share_setopt(created, CURLSHOPT_LOCKFUNC, lockShare);
        curl_share_setopt(created, CURLSHOPT_UNLOCKFUNC, unlockShare);
        curl_share_setopt(created, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(created, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        return created;
    }();
    return object;
}

size_t receive(char* data, size_t size, size_t count, void* userData);
int checkQuit(void* limits, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

// Every socket the transfers have open, with the handle whose connection it
// is, and the transfers under way with their cancel flag. A transfer that waits
// on a silent server notices the quit or its cancellation only at its next
// progress check, up to a second later; shutting its socket down wakes it at once.
// A cancellation that comes while the transfer is only beginning finds it here
// all the same: the flag is read under the lock that the wake-up takes, so a
// transfer either is seen by the wake-up or sees the flag itself.
//
// The transfer library does not always close a socket through our close
// callback: a transfer stopped while its connection is still being made closes
// the socket itself. Its number is then free for any other socket or file of
// the process (the display's connection, a server's accepted connection), so a
// socket is never shut down by the number the library holds: each one is
// shut down through a duplicate of our own, which nobody else can reuse, and a
// socket the library closed behind our back is forgotten when its transfer ends.
class OpenSockets {
public:
    curl_socket_t open(CURL* handle, int family, int type, int protocol) {
        std::lock_guard<std::mutex> locker(lock);
        if (cancelled(handle)) {
            return CURL_SOCKET_BAD; // no new connection for a transfer that was stopped
        }
        const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
        if (fd < 0) {
            return CURL_SOCKET_BAD;
        }
        Socket entry{handle, ::fcntl(fd, F_DUPFD_CLOEXEC, 0), {}};
        if (entry.own < 0 || ::fstat(fd, &entry.identity) != 0) {
            if (entry.own >= 0) {
                ::close(entry.own);
            }
            ::close(fd);
            return CURL_SOCKET_BAD;
        }
        forgetLocked(fd); // the number of a socket the library closed itself
        sockets.emplace(fd, entry);
        return fd;
    }
    int close(curl_socket_t fd) {
        {
            std::lock_guard<std::mutex> locker(lock);
            forgetLocked(fd);
        }
        return ::close(fd);
    }
    void begin(CURL* handle, const std::atomic<bool>* cancelFlag) {
        if (cancelFlag) {
            std::lock_guard<std::mutex> locker(lock);
            active[handle] = cancelFlag;
            if (cancelFlag->load()) {
                shutDownLocked(handle); // a kept connection it would reuse
            }
        }
    }
    // Called on the transfer's own thread once the library is done with it, so
    // none of the handle's sockets is being closed meanwhile. A number that no
    // longer names the socket opened under it was closed by the library itself.
    void end(CURL* handle) {
        std::lock_guard<std::mutex> locker(lock);
        active.erase(handle);
        for (auto it = sockets.begin(); it != sockets.end();) {
            struct stat now {};
            if (it->second.handle == handle &&
                (::fstat(it->first, &now) != 0 || now.st_ino != it->second.identity.st_ino ||
                 now.st_dev != it->second.identity.st_dev)) {
                ::close(it->second.own);
                it = sockets.erase(it);
            } else {
                ++it;
            }
        }
    }
    void shutDownAll() {
        std::lock_guard<std::mutex> locker(lock);
        for (const auto& [fd, entry] : sockets) {
            ::shutdown(entry.own, SHUT_RDWR);
        }
    }
    void shutDownCancelled() {
        std::lock_guard<std::mutex> locker(lock);
        for (const auto& [fd, entry] : sockets) {
            if (cancelled(entry.handle)) {
                ::shutdown(entry.own, SHUT_RDWR);
            }
        }
    }

private:
    // Both with the lock held.
    bool cancelled(CURL* handle) const {
        const auto transfer = active.find(handle);
        return transfer != active.end() && transfer->second->load();
    }
    void shutDownLocked(CURL* handle) {
        for (const auto& [fd, entry] : sockets) {
            if (entry.handle == handle) {
                ::shutdown(entry.own, SHUT_RDWR);
            }
        }
    }
    void forgetLocked(int fd) {
        const auto known = sockets.find(fd);
        if (known != sockets.end()) {
            ::close(known->second.own);
            sockets.erase(known);
        }
    }

    struct Socket {
        CURL* handle;
        int own;                 // our duplicate: the socket stays what it was while we hold it
        struct stat identity {}; // of the socket as opened, to tell it from a later one of its number
    };
    std::mutex lock;
    std::map<int, Socket> sockets; // by the number the library holds
    std::map<CURL*, const std::atomic<bool>*> active;
};

OpenSockets& openSockets() {
    static auto* const instance = new OpenSockets;
    return *instance;
}

curl_socket_t openSocket(void* handle, curlsocktype, curl_sockaddr* address) {
    return openSockets().open(static_cast<CURL*>(handle), address->family, address->socktype,
                              address->protocol);
}

int closeSocket(void*, curl_socket_t fd) {
    return openSockets().close(fd);
}

// The options every transfer has, set once per handle.
void setFixedOptions(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_SHARE, share());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkQuit);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, curl);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
}

CURL* newHandle() {
    CURL* created = curl_easy_init();
    if (created) {
        setFixedOptions(created);
    }
    return created;
}

// Idle transfer handles. An easy handle keeps its connections open after a
// transfer, so a request takes the handle that last talked to its server, uses it
// alone on its own thread and puts it back; the next request to that server,
// from whichever thread, finds the connection open. A connection thus belongs to
// one handle and is never used by two threads at once (libcurl does not support
// a connection cache shared between concurrent threads). Concurrent requests
// take different handles and so different connections.
class HandlePool {
public:
    CURL* take(const QByteArray& origin) {
        {
            std::lock_guard<std::mutex> locker(lock);
            for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
                if (it->origin == origin) {
                    CURL* found = it->handle;
                    idle.erase(std::next(it).base());
                    return found;
                }
            }
            if (!idle.empty()) {
                CURL* any = idle.back().handle;
                idle.pop_back();
                return any;
            }
        }
        return newHandle();
    }

    // An idle handle points at nothing of a finished call and carries nothing of
    // it into the next one: a reset undoes every option of the call (a post's, a
    // download's header list) and keeps the handle's connections. It also starts
    // anew the library's count of requests it sent again because a kept connection
    // was dead. This version counts those over the handle's whole life, not per
    // transfer, and fails the transfer that would be the sixth ("Connection died,
    // tried 5 times before giving up"); counted per call, a load is sent again
    // each time its kept connection was dead, however often that happened before.
    void giveBack(CURL* handle, const QByteArray& origin) {
        curl_easy_reset(handle);
        setFixedOptions(handle);
        CURL* surplus = nullptr;
        {
            std::lock_guard<std::mutex> locker(lock);
            idle.push_back(Idle{handle, origin});
            if (idle.size() > kMaxIdleHandles) {
                surplus = idle.front().handle;
                idle.erase(idle.begin());
            }
        }
        if (surplus) {
            curl_easy_cleanup(surplus);
        }
    }

    void closeAll() {
        std::vector<Idle> closing;
        {
            std::lock_guard<std::mutex> locker(lock);
            closing.swap(idle);
        }
        for (const Idle& entry : closing) {
            curl_easy_cleanup(entry.handle);
        }
    }

private:
    struct Idle {
        CURL* handle;
        QByteArray origin;
    };
    std::mutex lock;
    std::vector<Idle> idle;
};

HandlePool& pool() {
    static auto* const instance = new HandlePool;
    return *instance;
}

// "scheme://host:port" of a URL: the part that decides which connection fits.
QByteArray originOf(const QByteArray& url) {
    const qsizetype scheme = url.indexOf("://");
    if (scheme < 0) {
        return url;
    }
    const qsizetype path = url.indexOf('/', scheme + 3);
    return path < 0 ? url : url.left(path);
}

void prepare() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    CURL* handle = nullptr;
    QByteArray body;
    qint64 limit = 0;
    qint64 handedOver = 0; // body bytes given to the download's receiver
    bool tooLarge = false;
    bool stoppedByReceiver = false;
    const HttpDownload* download = nullptr;
    QList<QPair<QByteArray, QByteArray>> headers; // of the answer being received
    char error[CURL_ERROR_SIZE] = {0};
};

// Called with the decoded body piece by piece; a body past the limit stops the
// transfer there, so a compressed bomb never unpacks into memory. A download's
// 2xx body goes to its receiver as it comes.
size_t receive(char* data, size_t size, size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    const size_t bytes = size * count;
    const qint64 sofar = transfer->body.size() + transfer->handedOver;
    if (sofar + static_cast<qint64>(bytes) > transfer->limit) {
        transfer->tooLarge = true;
        transfer->body.clear();
        return 0; // a count other than the one given aborts the transfer
    }
    long status = 0;
    curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    if (transfer->download && transfer->download->received && status >= 200 && status < 300) {
        curl_off_t expected = -1;
        curl_easy_getinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        if (!transfer->download->received(data, static_cast<qint64>(bytes), static_cast<qint64>(expected))) {
            transfer->stoppedByReceiver = true;
            return 0;
        }
        transfer->handedOver += static_cast<qint64>(bytes);
        return bytes;
    }
    transfer->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// Collects the header fields of the answer; a status line (a redirect's next
// answer) starts them anew.
size_t receiveHeader(char* data, size_t size, size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    const size_t bytes = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
        transfer->headers.clear();
        return bytes;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) {
        transfer->headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return bytes;
}

// Stops the transfer when the application quits or its work was cancelled.
int checkQuit(void* limits, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* given = static_cast<const HttpTransferLimits*>(limits);
    const auto set = [](const std::atomic<bool>* flag) {
        return flag && flag->load(std::memory_order_relaxed);
    };
    return given && (set(given->quitting) || set(given->cancelled)) ? 1 : 0;
}

HttpResponse failed(const QString& error) {
    HttpResponse response;
    response.error = error;
    return response;
}

// One transfer: a GET, or a multipart POST when parts are given.
//
// A read (a load, a read-only post) takes a pooled handle and so rides on a
// connection kept from an earlier request. When such a connection turns out dead
// before the first byte of the answer, the library sends the request again on a
// new connection by itself, and this version has no switch against it: what a
// read needs, but a server that read a write and then closed may have acted on
// it. So a write takes a handle of its own, which holds no connection from
// before, and forbids reuse, so the connection it makes (and a redirect's)
// closes when its answer is in. The library resends only on a connection it
// reused, never on a new one: a write whose connection ends without an answer
// fails once and says so.
HttpResponse transfer(const QByteArray& url, const QList<HttpFormPart>* parts,
                      const HttpTransferLimits& limits, const HttpDownload* download) {
    prepare();
    const QByteArray origin = originOf(url);
    CURL* curl = limits.write ? newHandle() : pool().take(origin);
    if (!curl) {
        return failed(QStringLiteral("cannot create a transfer"));
    }

    Transfer state;
    state.handle = curl;
    state.limit = limits.maxBodyBytes;
    state.download = download;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, receiveHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, state.error);
    // A transfer that makes no progress (under a byte a second, the fixed low-speed limit) for
    // stallSeconds gives up, however long it has run; one that keeps receiving runs until
    // totalSeconds, so a slow but live server is not cut off while a silent one is.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<HttpTransferLimits*>(&limits));
    if (limits.write) {
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    }

    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    if (parts) {
        // The names are UTF-8 and the form says so; libcurl appends the boundary.
        headers = curl_slist_append(headers, "Content-Type: multipart/form-data; charset=utf-8");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        mime = curl_mime_init(curl);
        for (const HttpFormPart& part : *parts) {
            curl_mimepart* field = curl_mime_addpart(mime);
            curl_mime_name(field, part.name.toUtf8().constData());
            curl_mime_data(field, part.data.constData(), static_cast<size_t>(part.data.size()));
            if (!part.fileName.isEmpty()) {
                curl_mime_filename(field, part.fileName.toUtf8().constData());
            }
            if (!part.contentType.isEmpty()) {
                curl_mime_type(field, part.contentType.toUtf8().constData());
            }
        }
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        if (download) {
            for (const QByteArray& line : download->headers) {
                headers = curl_slist_append(headers, line.constData());
            }
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        }
    }

    openSockets().begin(curl, limits.cancelled);
    const CURLcode code = curl_easy_perform(curl);
    openSockets().end(curl);
    HttpResponse response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    if (code != CURLE_OK) {
        if (state.stoppedByReceiver) {
            response.error = QStringLiteral("the receiver stopped the transfer");
        } else if (state.tooLarge) {
            response.error = QStringLiteral("reply body above %1 bytes dropped").arg(state.limit);
        } else if (limits.quitting && limits.quitting->load()) {
            response.error = QStringLiteral("the application is quitting");
        } else if (limits.cancelled && limits.cancelled->load()) {
            response.error = QStringLiteral("the request was cancelled");
        } else {
            response.error = QString::fromUtf8(state.error[0] ? state.error : curl_easy_strerror(code));
        }
    } else {
        // An error page's body is kept: it says what went wrong.
        response.ok = response.status >= 200 && response.status < 300;
        response.body = std::move(state.body);
        response.headers = std::move(state.headers);
        if (!response.ok) {
            response.error = QStringLiteral("HTTP status %1").arg(response.status);
        }
    }
    if (limits.write) {
        curl_easy_cleanup(curl);
    } else {
        pool().giveBack(curl, origin);
    }
    if (mime) {
        curl_mime_free(mime);
    }
    curl_slist_free_all(headers);
    return response;
}

void closeIdle() {
    pool().closeAll();
}

void abortAll() {
    openSockets().shutDownAll();
}

void abortCancelled() {
    openSockets().shutDownCancelled();
}

} // namespace

extern "C" Q_DECL_EXPORT const HttpTransport* quendra_httpTransport() {
    static const HttpTransport transport{transfer, closeIdle, abortAll, abortCancelled};
    return &transport;
}
