#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class MoviePipe;

// A movie being downloaded into a file, read by the player while it grows.
//
// The download (on a worker) appends to the file and says how far it got; the
// player reads the file through a MovieStreamDevice. A read on a player thread
// that asks for bytes not yet there waits for them; on the GUI thread it never
// waits (the player is opened there only once the movie's start is in).
class MovieArrival {
public:
    explicit MovieArrival(QString file) : path(std::move(file)) {}

    QString file() const { return path; }

    // The writer's side.
    void setExpected(qint64 bytes);
    void arrived(qint64 bytesInFile);
    void finish(bool complete);

    // The readers' side. The whole movie's size: the size the server gave, else
    // what has arrived.
    qint64 size() const;
    bool isComplete() const;
    // Whether the movie's header lists pictures (set by the writer once it is read).
    void setHasPictures(bool listed);
    bool hasPictures() const;
    // Whether the movie is fragmented (set by the writer once its header is read): the
    // player then reads it in order (MoviePipe).
    void setFragmented(bool fragmented);
    bool isFragmented() const;
    // Waits, when `mayWait`, until `end` bytes are in the file, the download
    // ended or `abandoned` is set; answers how many bytes are in the file.
    qint64 waitFor(qint64 end, bool mayWait, const std::atomic<bool>& abandoned);
    // Wakes the reads that wait (a device was abandoned).
    void wake();

private:
    const QString path;
    mutable std::mutex lock;
    std::condition_variable grown;
    qint64 expected = -1;
    qint64 present = 0;
    bool ended = false;
    bool completed = false;
    bool pictures = false;
    bool fragments = false;
};

// The player's view of a MovieArrival: a random-access device over the growing
// file whose size is the whole movie's. abandon() ends every read at once,
// waiting ones included, so that nothing the player does on the GUI thread (a
// stop, a new movie) waits behind a read for bytes that are still on their way.
// A fragmented movie is read in order instead, from a pipe that the device
// opens beside it (MoviePipe): the player then reads it by inOrderAddress().
class MovieStreamDevice : public QIODevice {
public:
    explicit MovieStreamDevice(std::shared_ptr<MovieArrival> arrival);
    ~MovieStreamDevice() override;

    bool open(OpenMode mode) override;
    bool isSequential() const override { return false; }
    qint64 size() const override;
    void abandon();
    // The address the player reads a fragmented movie by, in order; empty when it
    // reads this device.
    QUrl inOrderAddress() const;
    // Reads on the GUI thread that found their bytes missing.
    int shortReadsOnGuiThread() const { return guiShortReads.load(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<MovieArrival> arrival;
    QFile file;
    std::mutex readLock; // the file is read by one thread at a time
    std::atomic<bool> abandoned{false};
    std::atomic<int> guiShortReads{0};
    std::unique_ptr<MoviePipe> pipe;
};

// How much of an MP4 movie must be in before the player may open it: its
// header ("moov") and the opening samples of each of its tracks, wherever they
// lie (the player decodes them while it opens the movie, on a thread where a read
// cannot wait), with a margin after them. A track's opening samples are the first
// few it shows: from the start of its first edit where an edit list trims the
// movie (back to the key picture the decoder starts from), else its first
// samples. Reads the top-level boxes of the `present` bytes of `file`, and the
// header's sample tables once it is whole.
//
// A fragmented movie (its samples in fragments after the header) is read in
// order: it may be opened once its header and its first fragments are in, as
// many as hold the first samples of each track that the player decodes while
// it opens the movie, with the margin after them.
//
// Answers the byte count; `total` when the movie can only be opened whole (the
// header at the end, or not MP4); -1 when the bytes present do not tell yet.
// Nothing past `present` is read.
//
// `pictures`, when given, is set whenever the header is whole within `present`,
// wherever it lies (first, after the pictures, fragmented), and so also when
// `present == total` and the header is readable: true when one of its tracks is
// of pictures by its handler ("vide"), whatever the samples the header lists.
// It is false while the header is not whole yet, and for a movie of sound alone.
// `fragmented`, when given, is set likewise: true when the whole header announces
// fragments ("mvex").
qint64 moviePlayableFrom(QIODevice& file, qint64 present, qint64 total, bool* pictures = nullptr,
                         bool* fragmented = nullptr);

// Whether the header of the whole movie in `file` lists a track of pictures, by the
// tracks' handlers alone ("vide"), wherever the header lies: false for a movie of sound
// alone, one that is not MP4 or whose header is missing. No sample table is read, and
// the walk looks at each box of the header at most once, a block of the file at a time:
// cheap enough for the GUI thread whatever the header claims.
bool movieListsPictures(QIODevice& file);
