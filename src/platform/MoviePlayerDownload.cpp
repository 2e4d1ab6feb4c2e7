/*
 * Fetches a movie over HTTP into the arrival's file, which players may read as it grows, then
 * moves it over the cached copy. Each chunk is written, searched for the movie's header and only
 * then announced, which wakes waiting readers. Every way out of the fetch finishes the arrival, or
 * a reader could wait for ever. Validators saved beside the cached copy let a later fetch end with
 * a 304.
 */
#include "platform/MoviePlayerDownload.h"

#include "platform/HttpClient.h"
#include "platform/MoviePlayerStream.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>

namespace {

// A movie plays while it downloads, so its download may take longer than a
// reply's 60 s; a stalled one still gives up after the stall time.
constexpr int kMovieTransferSeconds = 600;

// What the server said of the kept copy ("etag", "last-modified"), beside it.
QString validatorsFile(const QString& movie) {
    return movie + QStringLiteral(".validators");
}

// A missing or unparsable file gives an empty object, so no condition is sent and the movie is
// asked for in full.
QJsonObject readValidators(const QString& movie) {
    QFile file(validatorsFile(movie));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The file is replaced even when the response has neither header, so that a former movie's
// validators do not stay beside the new one.
void writeValidators(const QString& movie, const HttpResponse& response) {
    QJsonObject validators;
    for (const char* name : {"etag", "last-modified"}) {
        const QByteArray value = response.header(name);
        if (!value.isEmpty()) {
            validators.insert(QLatin1String(name), QString::fromLatin1(value));
        }
    }
    QSaveFile out(validatorsFile(movie));
    if (out.open(QIODevice::WriteOnly)) {
        out.write(QJsonDocument(validators).toJson(QJsonDocument::Compact));
        out.commit();
    }
}

} // namespace

QString cachedMovieFile(const QUrl& url) {
    const QByteArray key = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex();
    const QString suffix = QFileInfo(url.path()).suffix();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/movies/") +
           QString::fromLatin1(key) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

MovieFetched fetchMovie(const QUrl& url, const QString& file, const std::shared_ptr<MovieArrival>& arrival,
                        qint64 maxBytes, const std::function<void()>& ready) {
    using Outcome = MovieFetched::Outcome;
    MovieFetched result;
    HttpDownload how;
    how.maxBodyBytes = maxBytes;
    how.totalSeconds = kMovieTransferSeconds;
    // Conditions go out only when there is a copy to fall back on; a 304 without one would leave
    // nothing to play.
    if (QFileInfo::exists(file)) {
        const QJsonObject validators = readValidators(file);
        const QByteArray etag = validators.value(QLatin1String("etag")).toString().toLatin1();
        const QByteArray modified = validators.value(QLatin1String("last-modified")).toString().toLatin1();
        if (!etag.isEmpty()) {
            how.headers.append("If-None-Match: " + etag);
        }
        if (!modified.isEmpty()) {
            how.headers.append("If-Modified-Since: " + modified);
        }
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(arrival->file());
    QFile probe(arrival->file());
    // Unbuffered, so that the probe and the player's own handles find the bytes in the file as
    // soon as a write returns.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        !probe.open(QIODevice::ReadOnly)) {
        arrival->finish(false);
        result.error = QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString());
        return result;
    }
    qint64 written = 0;
    MovieLayout layout; // read on as the bytes arrive, each box once
    bool told = false;  // the player was told it may open the movie, or that it waits for all of it
    how.received = [&](const char* data, qint64 size, qint64 expected) {
        if (written == 0) {
            arrival->setExpected(expected);
        }
        if (out.write(data, size) != size) {
            return false;
        }
        written += size;
        const MovieLayout::Reading reading =
            told ? MovieLayout::Reading::Whole : layout.read(probe, written, expected);
        const bool opens =
            reading == MovieLayout::Reading::InPlace || reading == MovieLayout::Reading::InOrder;
        // This must come before ready(), because a stream device checks on opening whether the
        // movie is fragmented and sets up its pipe by that.
        if (opens) {
            arrival->setHeader(layout.listsPictures(), reading == MovieLayout::Reading::InOrder,
                               layout.lengthMs());
        }
        arrival->arrived(written);
        // With 1000 bytes expected and the header whole at 300, ready() runs once, at that chunk;
        // a header completed only by the last chunk leaves it uncalled.
        if (!told && opens && written < expected) {
            told = true;
            ready();
        } else if (reading == MovieLayout::Reading::Whole) {
            told = true; // nothing opens before the whole movie is in
        }
        return true;
    };
    const HttpResponse response = HttpClient::download(url.toEncoded(), how);
    out.close();
    result.bodyArrived = written > 0;
    // Tested ahead of ok, so an unchanged movie is not reported as an error; the kept copy and its
    // validators stay.
    if (response.status == 304) {
        arrival->finish(false);
        QFile::remove(arrival->file());
        result.outcome = Outcome::Unchanged;
        return result;
    }
    if (!response.ok) {
        arrival->finish(false);
        QFile::remove(arrival->file());
        result.error =
            response.error.isEmpty() ? QStringLiteral("HTTP status %1").arg(response.status) : response.error;
        return result;
    }
    arrival->finish(true);
    // The player may read the file still: it goes on reading it under its new name.
    if (std::rename(QFile::encodeName(arrival->file()).constData(), QFile::encodeName(file).constData()) !=
        0) {
        result.error = QStringLiteral("cannot keep %1").arg(file);
        return result;
    }
    // Saved after the rename: new validators beside the old movie could earn a 304 later and keep
    // the old one in use.
    writeValidators(file, response);
    result.outcome = Outcome::Downloaded;
    return result;
}

bool movieFileListsPictures(const QString& file) {
    QFile movie(file);
    if (!movie.open(QIODevice::ReadOnly)) {
        return false;
    }
    return movieListsPictures(movie);
}
