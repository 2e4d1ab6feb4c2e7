/*
 * Turns a picture into two JPEG files, posts both in one form and reads stored pictures back. The
 * name made by preparePair ties the steps together: post finds the files by it, and storedPath
 * puts it into the path a record keeps. The small picture differs only by an "s" before the name,
 * so both are found from one text. A clock and a time-out override are shared by all threads.
 */
#include "core/PhotoUpload.h"

#include "core/ServerConfig.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>

namespace {

// Guards clockOverride, since a std::function must not be called while another thread replaces it.
QMutex clockLock;
std::function<QDateTime()> clockOverride;
// 0 means no override, and post then falls back to kTimeoutSeconds.
std::atomic<int> timeoutOverride{0};

// A replaced clock runs while the lock is held, so it must not call setClock: this mutex is not
// recursive and the thread would wait for itself.
QDateTime now() {
    QMutexLocker locker(&clockLock);
    return clockOverride ? clockOverride() : QDateTime::currentDateTime();
}

bool writeJpeg(const QImage& image, const QString& path) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    return writer.write(image);
}

// A failed request gives empty bytes, which decode turns into a null image, so the readers have
// one failure value to test.
QByteArray readWhole(const QString& url) {
    const HttpResponse response = HttpClient::get(QUrl(url).toEncoded());
    return response.ok ? response.body : QByteArray();
}

QImage decode(const QByteArray& data) {
    return data.isEmpty() ? QImage() : QImage::fromData(data);
}

} // namespace

namespace PhotoUpload {

QString uploadBase() {
    QString base = qEnvironmentVariable("QUENDRA_UPLOAD_URL").trimmed();
    if (base.isEmpty()) {
        const QUrl business(ServerConfig::businessBaseUrl());
        base = QStringLiteral("http://%1:8080/appup/").arg(business.host());
    }
    if (!base.endsWith(QLatin1Char('/'))) {
        base.append(QLatin1Char('/'));
    }
    return base;
}

QString documentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(folder);
    return folder;
}

QImage scaled(const QImage& picture, QSize size) {
    QImage result(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and JPEG has no transparency: the white shows
    // wherever the picture is transparent.
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    return result;
}

QString preparePair(const QImage& picture) {
    if (picture.isNull()) {
        return QString();
    }
    const QDir folder(documentsFolder());
    QDateTime stamp = now();
    QString name;
    for (;;) {
        name = QStringLiteral("qorl%1.jpg").arg(stamp.toString(QStringLiteral("yyyyMMddHHmmss")));
        // Both names must be free, so a thumbnail left without its main file also blocks a stamp.
        // The step works on the whole date and time: after 235959 comes 000000 of the next day.
        if (!folder.exists(name) && !folder.exists(QLatin1Char('s') + name)) {
            break;
        }
        stamp = stamp.addSecs(1);
    }
    // The second file is tried only after the first succeeded, and a name is answered only when
    // both were written.
    if (!writeJpeg(scaled(picture, kPictureSize), folder.filePath(name)) ||
        !writeJpeg(scaled(picture, kThumbnailSize), folder.filePath(QLatin1Char('s') + name))) {
        return QString();
    }
    return name;
}

QString saveToAlbum(const QImage& picture) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (picture.isNull() || folder.isEmpty() || !QDir().mkpath(folder)) {
        return QString();
    }
    const QDir album(folder);
    QDateTime stamp = now();
    QString path;
    do {
        path = album.filePath(
            QStringLiteral("IMG_%1.jpg").arg(stamp.toString(QStringLiteral("yyyyMMddHHmmss"))));
        // The stamp moves on after the path is built, so when the loop ends the path still holds
        // the name just found free.
        stamp = stamp.addSecs(1);
    } while (QFileInfo::exists(path));
    return writeJpeg(picture, path) ? path : QString();
}

QString uploadFolder(const QString& shortName) {
    return QStringLiteral("upload/%1/dWorkDiary").arg(shortName);
}

QString storedPath(const QString& shortName, const QString& photoName) {
    return QStringLiteral("/%1/dWorkDiary/%2").arg(shortName, photoName);
}

HttpResponse post(const QString& photoName, const QString& shortName, const QString& fileName) {
    const QDir folder(documentsFolder());
    // The source names the files on disk, photoName the names sent: with "qorlB.jpg" as fileName
    // and "qorlA.jpg" as photoName, qorlB.jpg and sqorlB.jpg travel as qorlA.jpg and sqorlA.jpg.
    const QString source = fileName.isEmpty() ? photoName : fileName;
    QList<HttpFormPart> parts{{QStringLiteral("type"), QByteArray("photo"), QString(), QString()}};
    for (const QString& prefix : {QString(), QStringLiteral("s")}) {
        QFile file(folder.filePath(prefix + source));
        if (photoName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            HttpResponse missing;
            missing.error = QStringLiteral("no file %1").arg(file.fileName());
            return missing;
        }
        const QString name = prefix + photoName;
        parts.append({name, file.readAll(), name, QStringLiteral("image/jpeg")});
    }
    // One arg call fills all three places at once; chained calls could take a "%2" inside
    // percent-encoded text for a place marker. The folder's slashes are exempt from encoding.
    const QString url = QStringLiteral("%1uploadHttpServlet?newName=%2&filePath=%3")
                            .arg(uploadBase(), QString::fromLatin1(QUrl::toPercentEncoding(photoName)),
                                 QString::fromLatin1(QUrl::toPercentEncoding(uploadFolder(shortName), "/")));
    const int limit = timeoutOverride.load();
    return HttpClient::postMultipart(url.toLatin1(), parts, limit > 0 ? limit : kTimeoutSeconds);
}

QString pictureUrl(const QString& path) {
    return QStringLiteral("%1upload/%2").arg(uploadBase(), path);
}

QString thumbnailUrl(const QString& path) {
    return pictureUrl(QString(path).replace(QLatin1String("qorl"), QLatin1String("sqorl")));
}

QImage readPicture(const QString& path) {
    return decode(readWhole(pictureUrl(path)));
}

QImage readThumbnail(const QString& path) {
    // A thumbnail that does not decode costs a second blocking request, for the full picture.
    const QImage thumbnail = decode(readWhole(thumbnailUrl(path)));
    return thumbnail.isNull() ? readPicture(path) : thumbnail;
}

void setClock(std::function<QDateTime()> clock) {
    QMutexLocker locker(&clockLock);
    clockOverride = std::move(clock);
}

void setTimeoutSeconds(int seconds) {
    timeoutOverride = seconds;
}

} // namespace PhotoUpload
