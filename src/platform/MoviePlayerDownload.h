#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class MovieArrival;

// The movie player's download of a movie from the network into its cache
// folder, and what the player learns of a whole movie file before it decides
// how a movie that showed nothing ends. Used by MoviePlayer alone.

// How a download ended.
struct MovieFetched {
    enum class Outcome { Downloaded, Unchanged, Failed };
    Outcome outcome = Outcome::Failed;
    QString error;
    bool bodyArrived = false; // a new movie had begun to arrive
};

// Where a movie from the network is kept: a file in the cache folder named by
// its address, so the same address is downloaded once while it stays the same.
QString cachedMovieFile(const QUrl& url);

// Downloads the movie into its cache file (on a worker), asking the server
// whether a kept copy is still current. The movie arrives in `arrival`'s file,
// which takes the cache file's place once it is whole; `ready` is called once
// the player may open it (its reads waiting for the rest): as soon as its first
// boxes tell how it is read (MovieLayout), a movie of unknown size never. At most
// `maxBytes` are taken.
MovieFetched fetchMovie(const QUrl& url, const QString& file, const std::shared_ptr<MovieArrival>& arrival,
                        qint64 maxBytes, const std::function<void()>& ready);

// Whether the header of the whole movie in `file` lists a track of pictures
// (false for a file that cannot be read, is not MP4 or lists none), by the tracks'
// kinds alone: it reads no sample table, and may be asked on the GUI thread.
bool movieFileListsPictures(const QString& file);
