// Every picture a screen names is one of our own drawings, compiled in: the
// test reads the sources under src/, collects each quoted picture name (and
// each compiled-in path a style sheet points at) and asks the image lookup the
// screens use for it. A name that resolves to nothing, or to a drawing that
// shows nothing, fails with the place that uses it.

#include "platform/ImageResource.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

namespace {

// Quoted texts that end like a picture but name files the application writes
// itself, not drawings it shows.
const QStringList kNotPictures = {
    QStringLiteral("qorl%1.jpg"), // the photo pair a form saves before the upload
    QStringLiteral("IMG_%1.jpg"), // a camera picture kept in the album
};

struct Use {
    QString place; // file:line
    QString name;
};

// The first use of each picture name in the sources, by name.
QMap<QString, Use> pictureNamesUnder(const QString& srcDir) {
    static const QRegularExpression quoted(QStringLiteral("\"([^\"\\\\]*\\.(?:png|jpe?g|gif|svg))\""),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression styleUrl(QStringLiteral("url\\((:/[^)]+)\\)"));
    QMap<QString, Use> found;
    QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString relative = QDir(srcDir).relativeFilePath(path);
        int number = 0;
        while (!file.atEnd()) {
            ++number;
            const QString line = QString::fromUtf8(file.readLine());
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(QLatin1String("//")) || trimmed.startsWith(QLatin1Char('*'))) {
                continue; // a comment may quote a name as an example
            }
            for (const QRegularExpression* pattern : {&quoted, &styleUrl}) {
                for (auto match = pattern->globalMatch(line); match.hasNext();) {
                    const QString name = match.next().captured(1);
                    // A bare suffix (".svg") is how the lookup spells a kind of file, not a name.
                    if (!name.startsWith(QLatin1Char('.')) && !kNotPictures.contains(name) &&
                        !found.contains(name)) {
                        found.insert(name, {QStringLiteral("%1:%2").arg(relative).arg(number), name});
                    }
                }
            }
        }
    }
    return found;
}

bool showsSomething(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class PictureTest : public QObject {
    Q_OBJECT

private slots:
    // The scan itself works: it finds the names of the screens everybody sees.
    void scanFindsTheScreensNames() {
        const QMap<QString, Use> names = pictureNamesUnder(QStringLiteral(QUENDRA_SOURCE_DIR "/src"));
        for (const char* known : {"welcome_bg.png", "building.gif", "x_02.png", "014图标_首页1.png",
                                  ":/charts/images/back_button.svg"}) {
            QVERIFY2(names.contains(QString::fromUtf8(known)), known);
        }
    }

    void everyNamedPictureIsDrawn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("place");
        const QMap<QString, Use> names = pictureNamesUnder(QStringLiteral(QUENDRA_SOURCE_DIR "/src"));
        for (const Use& use : names) {
            QTest::newRow(use.name.toUtf8().constData()) << use.name << use.place;
        }
    }
    void everyNamedPictureIsDrawn() {
        QFETCH(QString, name);
        QFETCH(QString, place);
        // A name is spelled out where it is used, so that this scan sees it.
        QVERIFY2(!name.contains(QLatin1Char('%')), qPrintable(place + ": a picture name made at run time"));
        QImage picture;
        if (name.startsWith(QLatin1String(":/"))) {
            QVERIFY2(QFile::exists(name), qPrintable(place + ": no compiled-in file " + name));
            picture = ImageResource::readFile(name);
        } else {
            picture = ImageResource::pixmap(name).toImage();
        }
        QVERIFY2(!picture.isNull(), qPrintable(place + ": no drawing for " + name));
        QVERIFY2(showsSomething(picture), qPrintable(place + ": the drawing for " + name + " is empty"));
    }
};

QTEST_MAIN(PictureTest)
#include "tst_pictures.moc"
