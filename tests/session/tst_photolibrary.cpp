#include "platform/ImagePicker.h"
#include "platform/QtTranslations.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

// The photo library's chooser: the folder it opens in, and its file list in Chinese like the rest.
class PhotoLibraryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QtTranslations::installChinese();
        QVERIFY(home.isValid());
        // The user's folders of this test alone: the pictures folder is found from these.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    }

    void init() {
        QVERIFY(QDir(home.path()).removeRecursively());
        QVERIFY(QDir().mkpath(home.filePath(".config")));
        over = std::make_unique<QWidget>();
        over->resize(1024, 748);
        over->show();
    }

    void cleanup() { over.reset(); }

    void opensInThePictures_data() {
        QTest::addColumn<QString>("userDirs"); // the desktop's names of the user's folders
        QTest::addColumn<QString>("made");     // the folder that exists, under the home folder
        QTest::addColumn<QString>("opensIn");  // under the home folder
        QTest::newRow("pictures folder") << QString() << "Pictures"
                                         << "Pictures";
        QTest::newRow("named by the desktop") << "XDG_PICTURES_DIR=\"$HOME/照片\"\n"
                                              << "照片"
                                              << "照片";
        QTest::newRow("none: the home folder") << QString() << QString() << QString();
    }
    void opensInThePictures() {
        QFETCH(QString, userDirs);
        QFETCH(QString, made);
        QFETCH(QString, opensIn);
        if (!userDirs.isEmpty()) {
            QFile dirs(home.filePath(".config/user-dirs.dirs"));
            QVERIFY(dirs.open(QIODevice::WriteOnly));
            dirs.write(userDirs.toUtf8());
        }
        if (!made.isEmpty()) {
            QVERIFY(QDir(home.path()).mkpath(made));
        }
        QFileDialog* dialog = openLibrary();
        QVERIFY(dialog);
        QCOMPARE(dialog->directory().absolutePath(), QDir(home.filePath(opensIn)).absolutePath());
    }

    // Folders are "文件夹", sizes and dates written as the application's locale writes them, whatever
    // the system's locale (the environment's) is.
    void listSpeaksChinese() {
        const QDir pictures(home.filePath("Pictures"));
        QVERIFY(pictures.mkpath("相册"));
        QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(pictures.filePath("a.jpg")));
        QFileDialog* dialog = openLibrary();
        QVERIFY(dialog);
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list);
        const QAbstractItemModel* model = list->model();
        const auto row = [&](const QString& name) {
            for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
                if (model->index(r, 0, list->rootIndex()).data().toString() == name) {
                    return r;
                }
            }
            return -1;
        };
        QTRY_VERIFY(row("相册") >= 0 && row("a.jpg") >= 0);
        const auto text = [&](const QString& name, int column) {
            return model->index(row(name), column, list->rootIndex()).data().toString();
        };
        const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
        const auto date = [&](const QString& name) {
            return chinese.toString(QFileInfo(pictures.filePath(name)).lastModified(), QLocale::ShortFormat);
        };
        QCOMPARE(text("相册", 2), QStringLiteral("文件夹"));
        QCOMPARE(text("相册", 3), date("相册"));
        QCOMPARE(text("a.jpg", 3), date("a.jpg"));
        QCOMPARE(text("a.jpg", 1), chinese.formattedDataSize(QFileInfo(pictures.filePath("a.jpg")).size()));
        QCOMPARE(text("相册", 1), QString());
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("修改日期"));
    }

    // Every column is as wide as what it shows in Chinese (a picture's size, "Windows BMP 图像", a
    // date with its time), nothing is cut, and the list needs no sideways scrolling.
    void listColumnsHoldTheirTexts() {
        const QDir pictures(home.filePath("Pictures"));
        QVERIFY(pictures.mkpath("相册"));
        QVERIFY(QImage(200, 150, QImage::Format_RGB32).save(pictures.filePath("IMG_20261212_093012.bmp")));
        QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(pictures.filePath("门店照片.png")));
        QFileDialog* dialog = openLibrary();
        QVERIFY(dialog);
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list);
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 3);
        const QHeaderView* header = list->header();
        const QAbstractItemView* view = list; // the texts' width, public through the base class
        for (int column = 0; column < 4; ++column) {
            QTRY_VERIFY2(header->sectionSize(column) >= view->sizeHintForColumn(column),
                         qPrintable(QStringLiteral("column %1: %2 for texts of %3")
                                        .arg(column)
                                        .arg(header->sectionSize(column))
                                        .arg(view->sizeHintForColumn(column))));
        }
        QVERIFY(header->length() <= list->viewport()->width());
    }

private:
    QFileDialog* openLibrary() {
        ImagePicker::pickFromLibrary(over.get(), [](const QImage&) {});
        auto* dialog = over->findChild<QFileDialog*>();
        if (dialog) {
            dialog->setAttribute(Qt::WA_DeleteOnClose);
        }
        return dialog;
    }

    QTemporaryDir home;
    std::unique_ptr<QWidget> over;
};

QTEST_MAIN(PhotoLibraryTest)
#include "tst_photolibrary.moc"
