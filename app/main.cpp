#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quendra"));
    QApplication::setApplicationName(QStringLiteral("Quendra"));

    // The launch sequence replaces this empty root screen.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quendra"));
    window.setFixedSize(1024, 748);
    window.show();
    return app.exec();
}
