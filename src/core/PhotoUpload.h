#pragma once

#include "platform/HttpClient.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// The photo exchange with the upload service, shared by every screen that
// attaches a picture to a record.
//
// A chosen picture becomes a pair of JPEG files in the documents folder, named
// from the clock: "qorl<yyyyMMddHHmmss>.jpg" (560 x 768) and the same name with
// an "s" in front (200 x 245). The pair is posted to the service's
// "uploadHttpServlet" as a multipart form, and the stored pictures are read back
// by plain GET from "<upload base>upload/<stored path>".
//
// Posting and reading block the calling thread: call them inside a load's work.
namespace PhotoUpload {

inline constexpr QSize kPictureSize{560, 768};
inline constexpr QSize kThumbnailSize{200, 245};
inline constexpr int kTimeoutSeconds = 10;

// The service's base URL, ending in "/appup/" (QUENDRA_UPLOAD_URL); by default
// port 8080 on the business server's host.
QString uploadBase();

// The folder the pairs are written to.
QString documentsFolder();

// The picture stretched to exactly `size` (the aspect ratio is not kept).
QImage scaled(const QImage& picture, QSize size);

// Writes the pair for `picture` and answers the main file's name, or an empty
// text when a file could not be written. A name already taken in the folder
// steps the time stamp one second on, so two pictures of one second never
// replace each other.
QString preparePair(const QImage& picture);

// A camera picture as taken is also kept in the photo album (the pictures
// folder), as "IMG_<yyyyMMddHHmmss>.jpg". Answers the file's path, or an empty
// text when it could not be written.
QString saveToAlbum(const QImage& picture);

// "upload/<short name>/dWorkDiary" as the service's form wants it.
QString uploadFolder(const QString& shortName);
// The path a log record stores for its picture: "/<short name>/dWorkDiary/<name>".
QString storedPath(const QString& shortName, const QString& photoName);

// Posts the pair named `photoName`, read from the documents folder under
// `fileName` (by default that same name), so that another picture can go under
// the name a record already holds. Fails (ok false) when a file of the pair is
// missing, on an HTTP error and after the time-out.
HttpResponse post(const QString& photoName, const QString& shortName, const QString& fileName = QString());

// Addresses of a stored picture and of its thumbnail (every "qorl" → "sqorl").
QString pictureUrl(const QString& storedPath);
QString thumbnailUrl(const QString& storedPath);

// The stored picture, or a null image when nothing decodable came back.
QImage readPicture(const QString& storedPath);
// The thumbnail, falling back to the full picture; a null image when neither reads.
QImage readThumbnail(const QString& storedPath);

// Tests fix the clock the names come from and shorten the time-out; an empty
// clock or a value <= 0 restores the default.
void setClock(std::function<QDateTime()> clock);
void setTimeoutSeconds(int seconds);

} // namespace PhotoUpload
