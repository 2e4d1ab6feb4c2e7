#include "MovieTestSupport.h"
#include "TestEnvironment.h"

#include "platform/BusyLayer.h"
#include "platform/MoviePlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>

namespace {

// A sound server of the test's own that plays into nothing (a null sink), so that the engine has a
// sound output on a machine without a sound device, as a tablet has one. Started before the
// application object, which asks for the sound devices once; stopped when the program ends.
class NullSoundServer {
public:
    NullSoundServer() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !folder.isValid()) {
            why = QStringLiteral("no pulseaudio program to give the engine a sound output");
            return;
        }
        const QString socket = folder.filePath(QStringLiteral("native"));
        server.setProgram(program);
        server.setArguments({QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                             QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
                             QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
                             QStringLiteral("--load=module-null-sink sink_name=quiet"),
                             QStringLiteral("--load=module-native-protocol-unix socket=") + socket});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        environment.insert(QStringLiteral("HOME"), folder.path());
        server.setProcessEnvironment(environment);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start();
        if (!server.waitForStarted(10000)) {
            why = QStringLiteral("pulseaudio did not start");
            return;
        }
        // The server is there once its socket is.
        QElapsedTimer waiting;
        waiting.start();
        while (!QFileInfo::exists(socket) && waiting.elapsed() < 10000 &&
               server.state() == QProcess::Running) {
            QThread::msleep(20);
        }
        if (!QFileInfo::exists(socket)) {
            why = QStringLiteral("pulseaudio made no socket");
            return;
        }
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    }
    ~NullSoundServer() {
        server.kill();
        server.waitForFinished(5000);
    }

    QString why; // empty once the server answers

private:
    QTemporaryDir folder;
    QProcess server;
};

std::optional<NullSoundServer>& soundServer() {
    static std::optional<NullSoundServer> server;
    return server;
}

} // namespace

// A movie of sound alone, with a sound output that plays into nothing: it shows no spinner, plays
// and is told ended at its end, once, from its file and from its download.
class MovieSoundTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!soundServer()->why.isEmpty()) {
            QSKIP(qPrintable(soundServer()->why));
        }
        if (QMediaDevices::audioOutputs().isEmpty()) {
            QSKIP("the sound server lists no output");
        }
    }

    void init() {
        env.reset();
        stage = std::make_unique<QWidget>();
        stage->resize(1024, 748);
        stage->show();
    }

    void cleanup() { stage.reset(); }

    void soundAlone_isToldEndedAtItsEnd_data() {
        QTest::addColumn<bool>("downloaded");
        QTest::newRow("from its file") << false;
        QTest::newRow("from its download") << true;
    }

    void soundAlone_isToldEndedAtItsEnd() {
        QFETCH(bool, downloaded);
        const QByteArray movie = soundAlone();
        QVERIFY(!movie.isEmpty());
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("sound.mp4"), movie));
        MovieHost host;
        host.setMovie(movie);
        host.setRate(8 * 1024); // its 30 KB over some 4 s, as long as it plays
        const QUrl url = downloaded ? host.url() : QUrl::fromLocalFile(folder.filePath("sound.mp4"));
        const auto stallLimit = TestEnvironment::serverStallLimit();

        const auto player = playerWithEngine(stage.get());
        QVERIFY(player->hasEngine());
        auto* time = player->findChild<QLabel*>("movieTime");
        QVERIFY(time);
        QSignalSpy finished(player.get(), &MoviePlayer::playbackFinished);
        player->setContentUrl(url);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(!player->isLoading() && player->isPlaying(), 20000);
        QVERIFY(!BusyLayer::over(player.get()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.first().first().value<MoviePlayer::FinishReason>(),
                 MoviePlayer::FinishReason::PlaybackEnded);
        QVERIFY(!player->isLoading());
        QCOMPARE(time->text(), QString("00:04 / 00:04"));
        QTest::qWait(300); // an end told twice would come by now
        QCOMPARE(finished.size(), 1);
    }

private:
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

int main(int argc, char* argv[]) {
    soundServer().emplace();
    int status = 0;
    {
        QApplication app(argc, argv);
        MovieSoundTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    soundServer().reset();
    return status;
}

#include "tst_moviesound.moc"
