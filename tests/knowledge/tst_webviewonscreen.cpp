// The first web page of a process on a real X server (the test starts its own Xvfb): the web engine's
// view comes into the window without the window being made anew, so the screen never shows the
// server's black between an old window and a new one. A second process of this program reads the
// screen back all the while, since this one's GUI thread is busy making the engine just then.
//
// Where Xvfb is not installed the test is skipped and says so; set QUENDRA_SHOTS_DIR to keep the
// screen with the page as a PNG file.
#include "KnowledgeTestData.h"
#include "ScreenReads.h"
#include "TestEnvironment.h"
#include "Xvfb.h"

#include "core/SettingsKeys.h"
#include "knowledge/KnowledgeClassificationViewController.h"
#include "platform/BusyLayer.h"
#include "platform/LoadRoad.h"
#include "platform/SettingsStore.h"
#include "platform/WebView.h"
#include "shell/HomeViewController.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr char kWatchScreen[] = "--watch-screen";

// Whether every sampled point of `image` is black: what the X server shows where no window is.
bool blackAllOver(const QImage& image) {
    for (int y = image.height() / 24; y < image.height(); y += image.height() / 12) {
        for (int x = image.width() / 32; x < image.width(); x += image.width() / 16) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 12 || qGreen(pixel) > 12 || qBlue(pixel) > 12) {
                return false;
            }
        }
    }
    return true;
}

// The watching process: reads the area ("x,y,width,height") back from the screen, again and again,
// until its input closes; says "reading" after the first read and, at the end, how many reads it
// made and how many of them were black all over.
int watchScreen(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList numbers = QString::fromLatin1(argv[2]).split(QLatin1Char(','));
    if (numbers.size() != 4) {
        return 2;
    }
    const QRect area(numbers.at(0).toInt(), numbers.at(1).toInt(), numbers.at(2).toInt(),
                     numbers.at(3).toInt());
    QScreen* screen = QGuiApplication::primaryScreen();
    int reads = 0;
    int black = 0;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const QImage shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        black += blackAllOver(shot) ? 1 : 0;
        if (++reads == 1) {
            std::printf("reading\n");
            std::fflush(stdout);
        }
        if (::poll(&input, 1, 0) > 0) { // the input closed: enough
            break;
        }
    }
    std::printf("%d %d\n", reads, black);
    return 0;
}

// Counts the changes of a widget's native window.
class WindowChanges : public QObject {
public:
    explicit WindowChanges(QWidget* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::WinIdChange ? 1 : 0;
        return false;
    }
    int count = 0;
};

QByteArray xvfbProblem;
bool xvfbMissing = false;

} // namespace

class WebViewOnScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!xvfbProblem.isEmpty()) {
            if (xvfbMissing) {
                QSKIP(xvfbProblem.constData());
            }
            QFAIL(xvfbProblem.constData());
        }
        env.reset();
        KnowledgeTestData::startSession();
    }
    void cleanup() { env.checkIgnoredParameters(); }

    // Signed in, the process's first 知识库查询 from the menu: the window keeps its X window while the web
    // view appears and the page loads, and no read of the screen meanwhile finds the window black.
    void firstWebPage_keepsTheWindowAndShowsNoBlack() {
        HomeViewController shell;
        shell.move(0, 0);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QTRY_VERIFY_WITH_TIMEOUT(shell.home() && !LoadRoad::isShielded(&shell), 20000);
        QVERIFY(!shell.findChild<WebView*>());
        const WId window = shell.winId();
        WindowChanges changes(&shell);

        QProcess watcher;
        watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QRect area(shell.mapToGlobal(QPoint(0, 0)), shell.size());
        watcher.start(
            QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(kWatchScreen),
             QStringLiteral("%1,%2,%3,%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())});
        QVERIFY(watcher.waitForStarted(30000));
        QVERIFY(watcher.waitForReadyRead(30000));
        QCOMPARE(watcher.readLine().trimmed(), QByteArray("reading"));

        SettingsStore::setString(SettingsKey::Shortcut, QStringLiteral("knowledgeSearch"));
        shell.viewAWillDoThisActionQ();
        KnowledgeClassificationViewController* screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (screen = shell.findChild<KnowledgeClassificationViewController*>()) && screen->webView(), 20000);
        WebView* page = screen->webView();
        QVERIFY(page->hasEngine());
        QTRY_VERIFY_WITH_TIMEOUT(!BusyLayer::over(screen), 30000);
        // The page on the screen: its heading's blue in the view's place.
        const QRect view(page->mapToGlobal(QPoint(0, 0)), page->size());
        QTRY_VERIFY_WITH_TIMEOUT(colourShare(view) > 0.002, 20000);
        keepShot(QStringLiteral("first-web-page.png"));

        watcher.closeWriteChannel();
        QVERIFY(watcher.waitForFinished(30000));
        QCOMPARE(watcher.exitCode(), 0);
        const QList<QByteArray> counts = watcher.readAll().trimmed().split(' ');
        QCOMPARE(counts.size(), 2);
        qInfo("%s reads of the screen, %s of them black", counts.at(0).constData(), counts.at(1).constData());
        QVERIFY(counts.at(0).toInt() > 1);
        QCOMPARE(counts.at(1).toInt(), 0);
        QCOMPARE(changes.count, 0);
        QCOMPARE(shell.winId(), window);
    }

private:
    TestEnvironment env;
};

int main(int argc, char* argv[]) {
    if (argc > 2 && qstrcmp(argv[1], kWatchScreen) == 0) {
        return watchScreen(argc, argv);
    }
    // The server outlives the application, which holds a connection to it.
    Xvfb server;
    const QByteArray display = server.start();
    if (display.isEmpty()) {
        xvfbProblem = server.why;
        xvfbMissing = server.missing;
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    WebViewOnScreenTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webviewonscreen.moc"
