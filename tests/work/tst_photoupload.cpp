/*
 * Takes photos through their whole course: an image becomes a JPEG pair on disk, the pair is
 * posted to a fake server as one multipart request, and the stored pictures are read back. The
 * tests share one TestEnvironment and the process-wide clock and time-out of PhotoUpload, so init
 * sets these to known values before each test. With the clock frozen, file names can be compared
 * literally. The last test enters through PhotoChoice with a real widget and must run the event
 * loop before any answer arrives.
 */
#include "TestEnvironment.h"

#include "core/PhotoChoice.h"
#include "core/PhotoUpload.h"
#include "platform/AlertPresenter.h"
#include "platform/ImagePicker.h"
#include "platform/LoadRoad.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

// The photo pair, its upload to the sample server and reading it back.
class PhotoUploadTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row as well as each plain test. The folder has to go
    // every time, because pairNames counts its files and the null picture test expects it empty.
    void init() {
        env.reset();
        env.server().clearRequests();
        QDir(PhotoUpload::documentsFolder()).removeRecursively();
        PhotoUpload::setClock([] { return QDateTime(QDate(2013, 5, 20), QTime(14, 30, 5)); });
        // Zero selects the upload's own limit, which post_timeOutIsTenSeconds measures; it also
        // undoes the one second set by post_givesUpAfterTimeOut.
        PhotoUpload::setTimeoutSeconds(0);
    }
    void cleanup() {
        // The last test installs a clock that captures this and writes namedOn; a clock without
        // captures takes its place before the next test.
        PhotoUpload::setClock([] { return QDateTime(QDate(2013, 5, 20), QTime(14, 30, 5)); });
        env.checkIgnoredParameters();
    }
    void cleanupTestCase() { PhotoUpload::setClock({}); }

    // Pictures of one second never share a name: the later one steps a second on.
    void pairNames_data() {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QString>("lastName");
        QTest::newRow("one") << 1 << "qorl20130520143005.jpg";
        QTest::newRow("two in one second") << 2 << "qorl20130520143006.jpg";
        QTest::newRow("three in one second") << 3 << "qorl20130520143007.jpg";
    }
    void pairNames() {
        QFETCH(int, pictures);
        QFETCH(QString, lastName);
        QString name;
        for (int i = 0; i < pictures; ++i) {
            name = PhotoUpload::preparePair(picture(QSize(640, 480)));
        }
        QCOMPARE(name, lastName);
        const QDir folder(PhotoUpload::documentsFolder());
        // Each picture leaves two files, so three pictures leave six. A reused name would
        // overwrite an earlier pair and lower the count.
        QCOMPARE(folder.entryList(QDir::Files).size(), 2 * pictures);
        // Real JPEG files at the two sizes, whatever the picture's shape.
        const QList<QPair<QString, QSize>> files{{name, PhotoUpload::kPictureSize},
                                                 {QLatin1Char('s') + name, PhotoUpload::kThumbnailSize}};
        for (const auto& [file, size] : files) {
            QImageReader reader(folder.filePath(file));
            QCOMPARE(reader.format(), QByteArray("jpeg"));
            QCOMPARE(reader.size(), size);
        }
    }

    void pairNames_nullPictureWritesNothing() {
        QVERIFY(PhotoUpload::preparePair(QImage()).isEmpty());
        // QDir counts an absent folder as empty, so this holds whether or not preparePair creates
        // the folder that init removed.
        QVERIFY(QDir(PhotoUpload::documentsFolder()).isEmpty());
    }

    // The service receives the text field and both files in order, stores them and serves
    // them back at the readers' address (the stored path's slash after "upload/").
    void post_sendsPartsInOrderAndReadsBack() {
        const QString name = PhotoUpload::preparePair(picture(QSize(300, 400)));
        const HttpResponse response = PhotoUpload::post(name, QStringLiteral("nj"));
        QVERIFY2(response.ok, qPrintable(response.error));

        const QList<FakeServer::Request> posts = env.server().requests(QStringLiteral("uploadHttpServlet"));
        // init cleared the request log, so a count of one also shows that the upload was not sent
        // twice.
        QCOMPARE(posts.size(), 1);
        const FakeServer::Request& post = posts.first();
        QCOMPARE(post.method, QStringLiteral("POST"));
        // The boundary's own value is left open, so only the text leading up to it is compared.
        QVERIFY2(post.contentType.startsWith(QStringLiteral("multipart/form-data; charset=utf-8; boundary=")),
                 qPrintable(post.contentType));
        // The new name and the target folder are request parameters, not form parts: the body
        // holds just the three parts counted below.
        QCOMPARE(post.param(QStringLiteral("newName")), QStringLiteral("qorl20130520143005.jpg"));
        QCOMPARE(post.param(QStringLiteral("filePath")), QStringLiteral("upload/nj/dWorkDiary"));
        QCOMPARE(post.parts.size(), 3);
        QCOMPARE(post.parts[0].name, QStringLiteral("type"));
        QCOMPARE(post.parts[0].content, QByteArray("photo"));
        QVERIFY(post.parts[0].fileName.isEmpty());
        QCOMPARE(post.parts[1].name, name);
        QCOMPARE(post.parts[1].fileName, name);
        QCOMPARE(post.parts[1].contentType, QStringLiteral("image/jpeg"));
        QCOMPARE(post.parts[2].name, QLatin1Char('s') + name);
        QCOMPARE(post.parts[2].contentType, QStringLiteral("image/jpeg"));

        const QString stored = PhotoUpload::storedPath(QStringLiteral("nj"), name);
        // The stored path drops the leading "upload" of filePath but keeps its slash, hence the
        // double slash in the addresses below. For the thumbnail the "s" goes before the file
        // name, not before the path.
        QCOMPARE(stored, QStringLiteral("/nj/dWorkDiary/qorl20130520143005.jpg"));
        QCOMPARE(PhotoUpload::pictureUrl(stored),
                 PhotoUpload::uploadBase() + QStringLiteral("upload//nj/dWorkDiary/qorl20130520143005.jpg"));
        QCOMPARE(PhotoUpload::thumbnailUrl(stored),
                 PhotoUpload::uploadBase() + QStringLiteral("upload//nj/dWorkDiary/sqorl20130520143005.jpg"));
        QCOMPARE(PhotoUpload::readPicture(stored).size(), PhotoUpload::kPictureSize);
        QCOMPARE(PhotoUpload::readThumbnail(stored).size(), PhotoUpload::kThumbnailSize);
    }

    // Thumbnail first, then the full picture, then nothing.
    void readThumbnail_fallsBack() {
        const QString name = PhotoUpload::preparePair(picture(QSize(300, 400)));
        QFile::remove(QDir(PhotoUpload::documentsFolder()).filePath(QLatin1Char('s') + name));
        // The temporary QFile closes at the end of the statement and leaves a file of zero bytes,
        // so post still finds both files of the pair.
        QFile(QDir(PhotoUpload::documentsFolder()).filePath(QLatin1Char('s') + name))
            .open(QIODevice::WriteOnly);
        QVERIFY(PhotoUpload::post(name, QStringLiteral("nj")).ok); // an empty thumbnail arrives
        const QString stored = PhotoUpload::storedPath(QStringLiteral("nj"), name);
        // The size tells which picture was answered: the empty thumbnail cannot be decoded, so the
        // full picture comes back instead.
        QCOMPARE(PhotoUpload::readThumbnail(stored).size(), PhotoUpload::kPictureSize);
        QVERIFY(PhotoUpload::readThumbnail(QStringLiteral("/nj/dWorkDiary/qorl19990101000000.jpg")).isNull());
    }

    void post_failsWithoutFiles() {
        QVERIFY(!PhotoUpload::post(QStringLiteral("qorl20130520143005.jpg"), QStringLiteral("nj")).ok);
        QVERIFY(!PhotoUpload::post(QString(), QStringLiteral("nj")).ok);
        // Both calls fail before anything is sent, the first because init removed the folder that
        // would hold the named file.
        QVERIFY(env.server().requests(QStringLiteral("uploadHttpServlet")).isEmpty());
    }

    void post_givesUpAfterTimeOut() {
        env.server().setFault(QStringLiteral("uploadHttpServlet"), QStringLiteral("*"),
                              FakeServer::Fault::Silent);
        PhotoUpload::setTimeoutSeconds(1);
        const QString name = PhotoUpload::preparePair(picture(QSize(300, 400)));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!PhotoUpload::post(name, QStringLiteral("nj")).ok);
        QVERIFY(clock.elapsed() < 2900); // the time-out, not the stall limit
        HttpClient::closeIdleConnections();
    }

    // Without a shorter limit an unanswered upload gives up after its own ten
    // seconds, long before the client's stall limit.
    void post_timeOutIsTenSeconds() {
        env.server().setFault(QStringLiteral("uploadHttpServlet"), QStringLiteral("*"),
                              FakeServer::Fault::Silent);
        const int stall = HttpClient::stallSeconds();
        // With the stall limit at 60 seconds, an end near ten seconds can only come from the
        // upload's own limit.
        HttpClient::setStallSeconds(60);
        const QString name = PhotoUpload::preparePair(picture(QSize(300, 400)));
        QElapsedTimer clock;
        clock.start();
        const HttpResponse response = PhotoUpload::post(name, QStringLiteral("nj"));
        const qint64 elapsed = clock.elapsed();
        // Restored ahead of the checks, since a failing QVERIFY returns at once and would leave 60
        // seconds in force for later tests.
        HttpClient::setStallSeconds(stall);
        HttpClient::closeIdleConnections();
        QVERIFY(!response.ok);
        QVERIFY2(elapsed >= 9900 && elapsed < 12000, qPrintable(QString::number(elapsed)));
    }

    // A picked picture takes a load's road: the camera's album copy and the
    // pair are written on a worker while the busy layer covers the form, and
    // the form hears the pair's name once it is written; a library file is
    // read the same way. A pair that cannot be written is told, a form that
    // went hears nothing.
    void choice_picturesAreReadAndWrittenOnAWorker_data() {
        QTest::addColumn<QString>("source"); // "camera", "library", "nothing" or "gone"
        QTest::newRow("camera picture") << "camera";
        QTest::newRow("library file") << "library";
        QTest::newRow("no picture") << "nothing";
        QTest::newRow("form gone meanwhile") << "gone";
    }

    void choice_picturesAreReadAndWrittenOnAWorker() {
        QFETCH(QString, source);
        namedOn = nullptr;
        // The clock is called by whichever thread names the pair, so it can record that thread.
        // The field is atomic because a worker writes it while the test's thread reads it.
        PhotoUpload::setClock([this] {
            namedOn = QThread::currentThread();
            return QDateTime(QDate(2013, 5, 20), QTime(14, 30, 5));
        });
        auto form = std::make_unique<QWidget>();
        form->resize(600, 400);
        form->show();
        // Becomes null when the form is deleted, so the callbacks can ask about the form without
        // touching a dead widget.
        QPointer<QWidget> guard(form.get());
        const QString album = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // The album is not emptied between rows, so the check at the end compares against this
        // count.
        const qsizetype inAlbum = QDir(album).entryList(QDir::Files).size();

        QString name;
        int answers = 0;
        bool shieldedWhileAnswered = false;
        const auto accepted = [&](const QString& pairName) {
            name = pairName;
            ++answers;
            shieldedWhileAnswered = guard && LoadRoad::isShielded(guard);
        };
        QImage picked;
        if (source == "library") {
            ImagePicker::setChosenFileForTests(
                QDir(QStringLiteral(QUENDRA_FIXTURES_DIR))
                    .filePath(QStringLiteral("static/appup/upload/nj/dWorkDiary/qorl20261203102245.jpg")));
            bool readShielded = false;
            PhotoChoice::fromLibrary(form.get(), [&](const QImage& picture, bool fromCamera) {
                // A failure here leaves only the lambda; picked then stays null and the wait below
                // fails the test.
                QVERIFY(!fromCamera);
                picked = picture;
                readShielded = LoadRoad::isShielded(guard);
            });
            // Cleared before the event loop runs again, so the chosen file must already have been
            // taken during the call.
            ImagePicker::setChosenFileForTests(QString());
            QTRY_VERIFY(!picked.isNull());
            QVERIFY2(readShielded, "the file is read behind the busy layer");
        } else if (source != "nothing") {
            picked = picture(QSize(400, 300));
        }
        // In the "nothing" row picked is still a null image, which is how a pair that cannot be
        // written is brought about.
        PhotoChoice::accept(form.get(), picked, source == "camera", accepted);
        QCOMPARE(answers, 0); // nothing is written before the call returns to the event loop
        QVERIFY(LoadRoad::isShielded(form.get()));
        if (source == "gone") {
            form.reset();
            // Runs the event loop long enough for a late answer to show up; the locals that
            // accepted refers to are still alive here.
            QTest::qWait(200);
            QCOMPARE(answers, 0);
            return;
        }
        if (source == "nothing") {
            QTRY_VERIFY(!LoadRoad::isShielded(form.get()));
            QCOMPARE(answers, 0);
            QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("照片保存失败！"));
            return;
        }
        QTRY_COMPARE(answers, 1);
        QCOMPARE(name, QStringLiteral("qorl20130520143005.jpg"));
        QVERIFY2(shieldedWhileAnswered, "the busy layer covers the form until the pair is there");
        // A null value would mean the clock was never asked; the test's own thread would mean the
        // form's thread did the work.
        QVERIFY(namedOn.load() && namedOn.load() != QThread::currentThread());
        QVERIFY(QFile::exists(QDir(PhotoUpload::documentsFolder()).filePath(name)));
        QVERIFY(QFile::exists(QDir(PhotoUpload::documentsFolder()).filePath("s" + name)));
        QCOMPARE(QDir(album).entryList(QDir::Files).size(), inAlbum + (source == "camera" ? 1 : 0));
        // The layer was still up during the answer, so its removal has to be waited for.
        QTRY_VERIFY(!LoadRoad::isShielded(form.get()));
    }

private:
    static QImage picture(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        // QImage leaves new pixels uninitialised, so they are filled; one flat colour will do, as
        // the tests compare sizes and formats only.
        image.fill(QColor(72, 106, 154));
        return image;
    }

    TestEnvironment env;
    std::atomic<QThread*> namedOn{nullptr}; // the thread that named the last pair
};

// The widgets above need the application object this macro creates, and a Q_OBJECT class defined
// in a .cpp needs its moc output included below.
QTEST_MAIN(PhotoUploadTest)
#include "tst_photoupload.moc"
