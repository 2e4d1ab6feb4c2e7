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
// player's engine reads the file through a MovieStreamDevice, on threads of its
// own: a read that asks for bytes not yet there waits for them, until they come,
// the download ends or the device is abandoned. The GUI thread never reads it.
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
    // What the writer learnt of the movie from its header, once it is read: whether it lists
    // pictures, whether it is fragmented (the player then reads it in order, MoviePipe), and
    // its length as the header gives it (ms; 0 when it gives none).
    void setHeader(bool listsPictures, bool fragmented, qint64 lengthMs);
    bool hasPictures() const;
    bool isFragmented() const;
    qint64 headerLength() const;
    // Waits until `end` bytes are in the file, the download ended or `abandoned`
    // is set; answers how many bytes are in the file.
    qint64 waitFor(qint64 end, const std::atomic<bool>& abandoned);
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
    qint64 length = 0;
};

// The engine's view of a MovieArrival: a random-access device over the growing
// file whose size is the whole movie's. A read waits for its bytes, so the
// engine never takes a movie for ended where its bytes are only late. abandon()
// ends every read at once, waiting ones included (they fail), so that the engine
// lets go of a movie that was stopped or replaced without waiting for its bytes.
// A fragmented movie is read in order instead, from a pipe that the device
// opens beside it (MoviePipe): the engine then reads it by inOrderAddress().
class MovieStreamDevice : public QIODevice {
public:
    explicit MovieStreamDevice(std::shared_ptr<MovieArrival> arrival);
    ~MovieStreamDevice() override;

    bool open(OpenMode mode) override;
    bool isSequential() const override { return false; }
    qint64 size() const override;
    void abandon();
    // The address the engine reads a fragmented movie by, in order; empty when it
    // reads this device.
    QUrl inOrderAddress() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<MovieArrival> arrival;
    QFile file;
    std::mutex readLock; // the file is read by one thread at a time
    std::atomic<bool> abandoned{false};
    std::unique_ptr<MoviePipe> pipe;
};

// How the player's engine may read a movie that is still downloading, learnt from
// the first boxes of an MP4 file as they arrive. An MP4 movie whose header comes
// first and announces fragments ("mvex") is read in order, through a pipe: given
// bytes it can seek, the engine would look for every fragment while it opens the
// movie. Any other movie is read in place, where the engine asks, each read waiting
// for its bytes (a header at the end is waited for). A movie of unknown size is
// only opened whole.
//
// The reading goes on where it stood at each call: each top-level box's head is
// read once, and the header's own boxes (each track's up to its handler) once it
// is whole; no sample table is read.
class MovieLayout {
public:
    enum class Reading { NotYet, InPlace, InOrder, Whole };

    // What the `present` bytes of `file`, a movie of `total` bytes (<= 0: unknown), tell.
    Reading read(QIODevice& file, qint64 present, qint64 total);
    // Known once the header was read: whether it lists a track of pictures, and the movie's
    // length as the header gives it (ms; 0 when it gives none).
    bool listsPictures() const { return pictures; }
    qint64 lengthMs() const { return length; }

private:
    qint64 at = 0;        // the next top-level box
    qint64 moovEnd = -1;  // the header's end, once its head is read
    qint64 moovBody = -1; // where its body starts
    Reading decided = Reading::NotYet;
    bool pictures = false;
    qint64 length = 0;
};

// Whether the header of the whole movie in `file` lists a track of pictures, by the
// tracks' handlers alone ("vide"), wherever the header lies: false for a movie of sound
// alone, one that is not MP4 or whose header is missing. No sample table is read, and
// the walk looks at each box of the header at most once, a block of the file at a time:
// cheap enough for the GUI thread whatever the header claims.
bool movieListsPictures(QIODevice& file);
