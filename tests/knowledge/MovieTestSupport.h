#pragma once

// What the product video tests share: the sample video and the movies made from it, the
// player's kept copy, a movie host of the tests' own, and the player's picture.

#include "platform/MoviePlayer.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <QVideoSink>
#include <QWidget>
#include <QtEndian>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

inline QByteArray sampleVideo(const QString& name) {
    QFile file(QStringLiteral(QUENDRA_FIXTURES_DIR "/static/knowledge/videos/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample video with sound, followed in its file by a "free" box (which a
// player skips) up to `bytes`: a long download of a known picture.
inline QByteArray paddedVideo(qint64 bytes) {
    QByteArray out = sampleVideo("product-1.mp4");
    QByteArray head(8, '\0');
    qToBigEndian<quint32>(quint32(bytes - out.size()), head.data());
    head.replace(4, 4, "free");
    out += head;
    out += QByteArray(bytes - out.size(), '\0');
    return out;
}

// `movie` (the sample video or made from it, its header first) with `bytes` inserted at `at`,
// inside its "mdat" box: the box's size grows, and the chunk offsets in its header from `movedFrom`
// on move with what follows.
inline QByteArray inserted(QByteArray movie, qint64 at, const QByteArray& bytes, qint64 movedFrom) {
    const auto at32 = [&movie](qint64 offset) { return qFromBigEndian<quint32>(movie.constData() + offset); };
    const auto put32 = [&movie](qint64 offset, quint32 value) {
        qToBigEndian<quint32>(value, movie.data() + offset);
    };
    const qsizetype mdat = movie.indexOf("mdat") - 4;
    for (qsizetype stco = movie.indexOf("stco"); stco > 0 && stco < mdat;
         stco = movie.indexOf("stco", stco + 4)) {
        const quint32 entries = at32(stco + 8);
        for (quint32 i = 0; i < entries; ++i) {
            const qint64 entry = stco + 12 + 4 * i;
            if (at32(entry) >= movedFrom) {
                put32(entry, at32(entry) + quint32(bytes.size()));
            }
        }
    }
    put32(mdat, at32(mdat) + quint32(bytes.size()));
    movie.insert(at, bytes);
    return movie;
}

// The sample video with sound, its pictures and sound from about the second
// second on moved `gap` bytes further into the file (the chunk offsets in its
// header moved with them): a video whose start is in and plays while the player
// must wait for the rest of its pictures, as a long video on a slow line.
inline QByteArray gappedVideo(qint64 gap) {
    constexpr quint32 split = 16384; // where the pictures of about 1.8 s start
    return inserted(sampleVideo("product-1.mp4"), split, QByteArray(gap, '\0'), split);
}

// A byte count inside the gap of a gappedVideo() whose gap is at least 300 KB: its header and
// first 1.8 s are in, and more than the engine reads ahead while it opens it.
inline constexpr qint64 kInsideTheGap = 16384 + 280 * 1000;

// The sample video with sound, without its pictures: its picture track's box is
// renamed to one that a player skips, so that nothing else in the file moves.
inline QByteArray soundAlone() {
    QByteArray movie = sampleVideo("product-1.mp4");
    const qsizetype trak = movie.indexOf("trak");
    if (trak < 0 || movie.indexOf("vide", trak) > movie.indexOf("trak", trak + 4)) {
        return {};
    }
    movie.replace(trak, 4, "free");
    return movie;
}

// Where the top-level boxes of `type` start in `movie`.
inline QList<qint64> topBoxes(const QByteArray& movie, const char* type) {
    QList<qint64> found;
    for (qint64 at = 0; movie.size() - at >= 8;) {
        const qint64 size = qFromBigEndian<quint32>(movie.constData() + at);
        if (size < 8) {
            break;
        }
        if (movie.mid(at + 4, 4) == type) {
            found.append(at);
        }
        at += size;
    }
    return found;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the player keeps its copy of a video from the network.
inline QString keptCopy(const QUrl& url) {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/movies/" +
           QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex() + ".mp4";
}

// A socket listening on a free loopback port. Nobody accepts on it unless its owner does: by
// itself it is a host that takes connections and never answers. `port` is 0 when none was made.
class ListeningSocket {
public:
    ListeningSocket() : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(fd, 8) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    ~ListeningSocket() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    int descriptor() const { return fd; }

    int port = 0;

private:
    int fd;
};

// A movie host of the test's own, for what the sample server cannot do: it
// answers every GET with its movie (an ETag, the whole size announced, the
// connection closed after), at a rate, or with another status; it can break
// off after a byte count or hold at one until released. It
// records what arrived and whether the client went away before the whole body.
class MovieHost {
public:
    MovieHost() : port(listening.port) {
        acceptor = std::thread([this] { acceptLoop(); });
    }
    ~MovieHost() {
        {
            std::lock_guard<std::mutex> locker(lock);
            stopping = true;
        }
        changed.notify_all();
        acceptor.join();
        for (std::thread& connection : connections) {
            connection.join();
        }
    }

    QUrl url(const QString& scheme = "http") const {
        return QUrl(QString("%1://127.0.0.1:%2/v.mp4").arg(scheme).arg(port));
    }
    void setMovie(const QByteArray& bytes) {
        set([&] { movie = bytes; });
    }
    void setStatus(int code) {
        set([&] { status = code; });
    } // 200: the movie
    void setRate(qint64 bytesPerSecond) {
        set([&] { rate = bytesPerSecond; });
    }
    void setCutAt(qint64 bytes) {
        set([&] { cutAt = bytes; });
    } // -1: never
    void setHoldAt(qint64 bytes) {
        set([&] { holdAt = bytes; });
    } // -1: never
    QList<QByteArray> requests() const {
        return get([&] { return heads; });
    }
    qint64 sent() const {
        return get([&] { return sentBytes; });
    } // body bytes of the last answer
    bool clientLeft() const {
        return get([&] { return left; });
    }
    bool holding() const {
        return get([&] { return held; });
    }

private:
    ListeningSocket listening;

public:
    const int port;

private:
    template <typename Fn> void set(Fn fn) {
        {
            std::lock_guard<std::mutex> locker(lock);
            fn();
        }
        changed.notify_all();
    }
    template <typename Fn> auto get(Fn fn) const -> decltype(fn()) {
        std::lock_guard<std::mutex> locker(lock);
        return fn();
    }
    bool stopped() const {
        return get([&] { return stopping; });
    }

    void acceptLoop() {
        while (!stopped()) {
            pollfd waiting{listening.descriptor(), POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            const int client = ::accept(listening.descriptor(), nullptr, nullptr);
            if (client >= 0) {
                connections.emplace_back([this, client] {
                    serve(client);
                    ::close(client);
                });
            }
        }
    }

    // Reads the request's head; a TLS greeting is kept as it came.
    QByteArray readHead(int client) {
        QByteArray head;
        char buffer[4096];
        while (!head.contains("\r\n\r\n") && !stopped()) {
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                break;
            }
            head.append(buffer, got);
            if (head.startsWith('\x16')) {
                break; // a TLS handshake, which this host does not speak
            }
        }
        return head;
    }

    bool sendAll(int client, const char* data, qint64 size) {
        while (size > 0) {
            const ssize_t put = ::send(client, data, size_t(size), MSG_NOSIGNAL);
            if (put <= 0) {
                return false;
            }
            data += put;
            size -= put;
        }
        return true;
    }

    void serve(int client) {
        const QByteArray head = readHead(client);
        set([&] {
            heads.append(head);
            sentBytes = 0;
            left = false;
        });
        if (!head.startsWith("GET ")) {
            return;
        }
        std::unique_lock<std::mutex> locker(lock);
        const QByteArray body = status == 200 ? movie : QByteArray("no such movie");
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) +
                            " X\r\nContent-Length: " + QByteArray::number(body.size()) +
                            "\r\nContent-Type: video/mp4\r\nETag: \"m1\"\r\n"
                            "Last-Modified: Sat, 12 Dec 2026 10:00:00 GMT\r\nConnection: close\r\n\r\n";
        locker.unlock();
        if (!sendAll(client, answer.constData(), answer.size())) {
            return;
        }
        qint64 at = 0;
        while (at < body.size()) {
            locker.lock();
            changed.wait(locker, [&] {
                held = holdAt >= 0 && at >= holdAt;
                return stopping || !held;
            });
            const qint64 perSlice = rate > 0 ? std::max<qint64>(1, rate / 20) : 64 * 1024;
            qint64 end = std::min<qint64>(body.size(), at + perSlice);
            if (holdAt > at) {
                end = std::min(end, holdAt);
            }
            const bool cut = cutAt >= 0 && end >= cutAt;
            if (cut) {
                end = cutAt;
            }
            const bool paced = rate > 0;
            if (stopping) {
                return;
            }
            locker.unlock();
            if (!sendAll(client, body.constData() + at, end - at)) {
                set([&] { left = true; });
                return;
            }
            at = end;
            set([&] { sentBytes = at; });
            if (cut) {
                return;
            }
            if (paced) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

    std::thread acceptor;
    std::vector<std::thread> connections;
    mutable std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    QByteArray movie;
    int status = 200;
    qint64 rate = 0;
    qint64 cutAt = -1;
    qint64 holdAt = -1;
    bool held = false;
    QList<QByteArray> heads;
    qint64 sentBytes = 0;
    bool left = false;
};

// A player on `stage` at the video screen's place, shown; it has the engine once the media module
// is in (within 30 s), unless the module is missing: the caller checks hasEngine().
inline std::unique_ptr<MoviePlayer> playerWithEngine(QWidget* stage) {
    auto player = std::make_unique<MoviePlayer>(stage);
    player->setGeometry(7, 31, 662, 368);
    player->show();
    static_cast<void>(QTest::qWaitFor([&] { return player->hasEngine(); }, 30000));
    return player;
}

// The picture that shows the frames in the player (or, in full screen, in the window
// above it), and the sink that feeds it; null when the player has no engine.
inline QWidget* pictureOf(QWidget* player) {
    return player->findChild<QWidget*>("moviePicture");
}

inline QVideoSink* sinkOf(QWidget* picture) {
    return picture ? qobject_cast<QVideoSink*>(picture->property("videoSink").value<QObject*>()) : nullptr;
}
