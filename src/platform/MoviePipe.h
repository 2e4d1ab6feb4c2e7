#pragma once

#include <QFile>
#include <QUrl>

#include <atomic>
#include <memory>
#include <thread>

class MovieArrival;

// A fragmented movie read in order while it downloads: a pipe that a thread of
// its own fills from the growing file as the bytes arrive, which the player
// opens by address(). FFmpeg reads a pipe as a stream it cannot seek, and so
// takes a fragmented movie's fragments one after another as it plays. Given
// bytes it can seek, it looks for every fragment while it opens the movie, and
// one opened before the last fragment is in would end where the bytes then
// present end.
//
// The pipe ends (the engine reads the movie's end) once the download has ended,
// whole or broken off (the download's outcome tells which), or once abandon()
// was called, at once, whatever the filler was waiting for; the engine must be
// done with the address before the pipe goes.
class MoviePipe {
public:
    explicit MoviePipe(std::shared_ptr<MovieArrival> arrival);
    ~MoviePipe();
    MoviePipe(const MoviePipe&) = delete;
    MoviePipe& operator=(const MoviePipe&) = delete;

    // Makes the pipe and starts filling it from the start of the file.
    bool open();
    QUrl address() const;
    // The pipe ends at once: a read that waits for bytes gets the end.
    void abandon();

private:
    void fill();
    bool writeAll(const char* data, qint64 size);

    std::shared_ptr<MovieArrival> arrival;
    QFile file;
    int readEnd = -1;
    int writeEnd = -1;
    int wakeUp = -1; // abandon() writes here, which ends a filler's wait for room in the pipe
    std::atomic<bool> abandoned{false};
    std::thread filler;
};
