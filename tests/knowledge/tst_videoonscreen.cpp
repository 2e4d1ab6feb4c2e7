// The product video on a real X server, where a picture in a window of its own
// would be stacked above everything the application draws (offscreen, such a
// window is simply not seen). The test starts its own Xvfb and reads the whole
// screen back from it: an alert over a playing video shows whole, and after the
// log-out the login form is not covered by the video's last picture.
//
// Where Xvfb is not installed the test is skipped and says so; set
// QUENDRA_SHOTS_DIR to keep the two screens it reads as PNG files.
#include "ScreenReads.h"
#include "TestEnvironment.h"
#include "Xvfb.h"

#include "core/SettingsKeys.h"
#include "knowledge/KnowledgeVideoViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/LoadRoad.h"
#include "platform/SettingsStore.h"
#include "session/loginViewController.h"
#include "shell/HomeViewController.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdlib>

namespace {

QJsonArray session() {
    QJsonObject record = TestEnvironment::sessionRecord("320102", "S20017", "M2501", "025").at(0).toObject();
    record.insert("salesManagerType", "1");
    record.insert("staffName", "李秀英");
    return QJsonArray{record};
}

// The share of pixels in `area` (global) that the screen shows otherwise than
// the window's own widgets render them: 0 when nothing lies over the widgets.
double foreignShare(QWidget* window, const QRect& area) {
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = window->grab(QRect(window->mapFromGlobal(area.topLeft()), area.size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (screen.size() != area.size() || drawn.size() != area.size()) {
        return 1;
    }
    qint64 differing = 0;
    for (int y = 0; y < area.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const int distance = std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                                 std::abs(qBlue(a[x]) - qBlue(b[x]));
            differing += distance > 24 ? 1 : 0;
        }
    }
    return double(differing) / (qint64(area.width()) * area.height());
}

QByteArray xvfbProblem;
bool xvfbMissing = false;

} // namespace

class VideoOnScreenTest : public QObject {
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
        AppInfo::setBundleVersion("1.0");
        TestEnvironment::storeSession(session());
    }
    void cleanup() { env.checkIgnoredParameters(); }

    // Signed in, the product videos opened from the menu and the first video
    // playing: the log-out's question shows whole over the picture, and once
    // it is answered the login form lies over everything, the player's place
    // included.
    void logout_overAPlayingVideo() {
        HomeViewController shell;
        shell.move(0, 0);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QTRY_VERIFY_WITH_TIMEOUT(shell.home() && !LoadRoad::isShielded(&shell), 20000);
        SettingsStore::setString(SettingsKey::Shortcut, QStringLiteral("kmyProduct"));
        shell.viewAWillDoThisActionQ();
        KnowledgeVideoViewController* screen = nullptr;
        QTRY_VERIFY((screen = shell.findChild<KnowledgeVideoViewController*>()) && screen->player());
        MoviePlayer* player = screen->player();
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->currentPlaybackTime() > 500, 30000);
        const QRect picture(player->mapToGlobal(QPoint(0, 0)), QSize(player->width(), player->height() - 40));
        // The screen read back shows the video: what follows looks at the real picture.
        QTRY_VERIFY_WITH_TIMEOUT(colourShare(picture) > 0.2, 10000);

        QPushButton* logout = nullptr;
        for (QPushButton* button : shell.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("注销") && button->isVisible()) {
                logout = button;
            }
        }
        QVERIFY(logout);
        QTest::mouseClick(logout, Qt::LeftButton);
        AlertView* alert = AlertPresenter::current();
        QVERIFY(alert && alert->message() == QStringLiteral("确定注销此用户？"));
        QWidget* panel = alert->findChild<QWidget*>(QStringLiteral("alertPanel"));
        QVERIFY(panel);
        const QRect panelArea(panel->mapToGlobal(QPoint(0, 0)), panel->size());
        QVERIFY(panelArea.intersects(picture));
        QVERIFY(player->isPlaying());
        // Inside the rounded corners the panel is opaque: what the screen shows there is what the
        // widgets draw, text and buttons, whatever frame plays under it.
        const QRect inside = panelArea.adjusted(12, 12, -12, -12);
        QTRY_VERIFY2_WITH_TIMEOUT(
            foreignShare(&shell, inside) < 0.02,
            qPrintable(QString("%1 of the alert differs from its drawing").arg(foreignShare(&shell, inside))),
            10000);
        keepShot(QStringLiteral("alert-over-video.png"));

        QVERIFY(alert->pressButton(QStringLiteral("确定")));
        QTRY_VERIFY(shell.loginView() && shell.loginView()->isVisible());
        // The signed-out session's video does not play on under the form.
        QVERIFY(!screen->isVisible());
        QVERIFY(!player->isPlaying());
        // The login form's fields lie where the picture was.
        const QRect form(shell.loginView()->mapToGlobal(QPoint(0, 0)), shell.loginView()->size());
        QVERIFY(form.contains(picture));
        QTRY_VERIFY2_WITH_TIMEOUT(
            foreignShare(&shell, picture) < 0.02,
            qPrintable(QString("%1 of the login form is covered").arg(foreignShare(&shell, picture))), 10000);
        keepShot(QStringLiteral("after-logout.png"));
    }

private:
    TestEnvironment env;
};

int main(int argc, char* argv[]) {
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
        // Nothing here draws through OpenGL: the server's software driver is left unloaded, with
        // what it keeps for the life of the process.
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    VideoOnScreenTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_videoonscreen.moc"
