#include "platform/ImagePicker.h"

#include "platform/CameraBackend.h"
#include "platform/LoadRoad.h"
#include "platform/ModuleLoader.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

#include <memory>

namespace {

// The columns of Qt's file list: name, size, type, date modified.
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;
// The chooser in the 1024 x 748 window: room for a long photo name beside its size, type and date.
const QSize kChooserSize(800, 520);
constexpr int kPlacesWidth = 150; // points

QString testFile;

// The chosen file is read on a worker while the busy layer covers `over`: a
// camera's picture takes long to decode.
void deliver(QPointer<QWidget> over, const QString& path, const std::function<void(const QImage&)>& chosen) {
    if (!over || path.isEmpty()) {
        return;
    }
    LoadRoad::start(
        over.data(), QStringLiteral("imagePicker.read"), [path] { return QImage(path); },
        [chosen](const QImage& picture) {
            if (!picture.isNull()) {
                chosen(picture);
            }
        },
        LoadRoad::Shield::BusyLayer);
}

// Qt's file list writes sizes and dates in the system's locale, which the environment sets (often
// English, as in a demo under LANG=C.UTF-8), while the rest of the dialog speaks the application's
// locale. This writes both in the application's locale; sorting and everything else are the file
// list's own.
class LocalisedFileList final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid()) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex file = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            return files->isDir(file) ? QVariant(QString()) : QLocale().formattedDataSize(files->size(file));
        case kDateColumn:
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// Loaded on first use and kept for the rest of the run. QUENDRA_CAMERA_MODULE names another file.
const CameraOffer* cameraOffer() {
    static const CameraOffer* offer = ModuleLoader::offer<CameraOffer>(
        "quendra_camera", "QUENDRA_CAMERA_MODULE", QUENDRA_CAMERA_MODULE_PATH, kCameraOfferSymbol);
    return offer;
}

// The camera's preview over the whole window, with its shutter and a way out.
class CameraSheet final : public QWidget {
public:
    CameraSheet(QWidget* window, std::function<void(const QImage&)> taken)
        : QWidget(window), handOver(std::move(taken)) {
        setObjectName(QStringLiteral("cameraSheet"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAutoFillBackground(true);
        QPalette dark = palette();
        dark.setColor(QPalette::Window, Qt::black);
        setPalette(dark);
        setGeometry(window->rect());

        QPointer<CameraSheet> self(this);
        CameraCallbacks callbacks;
        callbacks.captured = [self](const QImage& picture) {
            if (self) {
                self->captured(picture);
            }
        };
        callbacks.failed = [self](const QString& error) {
            if (self) {
                self->notice->setText(QStringLiteral("拍照失败：%1").arg(error));
                self->shutter->setEnabled(true);
            }
        };
        camera.reset(cameraOffer()->open(this, callbacks));

        notice = new QLabel(this);
        notice->setAlignment(Qt::AlignCenter);
        notice->setStyleSheet(QStringLiteral("color: white"));
        shutter = new QPushButton(QStringLiteral("拍照"), this);
        auto* cancel = new QPushButton(QStringLiteral("取消"), this);
        connect(shutter, &QPushButton::clicked, this, [this] {
            if (camera) {
                shutter->setEnabled(false);
                camera->capture();
            }
        });
        connect(cancel, &QPushButton::clicked, this, &QWidget::close);

        const int bar = 64;
        if (camera) {
            camera->preview()->setGeometry(0, 0, width(), height() - bar);
        } else {
            // The camera went away between the question and the opening.
            notice->setText(QStringLiteral("该设备不支持拍照功能"));
            shutter->setEnabled(false);
        }
        notice->setGeometry(0, height() - bar, width(), 20);
        shutter->setGeometry(width() / 2 - 60, height() - bar + 18, 120, 40);
        cancel->setGeometry(20, height() - bar + 18, 90, 40);
        show();
        raise();
    }

private:
    void captured(const QImage& picture) {
        const auto taken = handOver;
        close();
        taken(picture);
    }

    std::function<void(const QImage&)> handOver;
    std::unique_ptr<CameraBackend> camera;
    QLabel* notice = nullptr;
    QPushButton* shutter = nullptr;
};

} // namespace

bool ImagePicker::hasCamera() {
    const CameraOffer* offer = cameraOffer();
    return offer && offer->hasCamera();
}

void ImagePicker::pickFromLibrary(QWidget* over, std::function<void(const QImage&)> chosen) {
    QPointer<QWidget> guard(over);
    if (!testFile.isEmpty()) {
        const QString path = testFile;
        QTimer::singleShot(0, over, [guard, path, chosen] { deliver(guard, path, chosen); });
        return;
    }
    auto* dialog = new QFileDialog(over, QStringLiteral("浏览照片"), libraryFolder(),
                                   QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setProxyModel(new LocalisedFileList(dialog));
    // Qt gives the list's columns the widths of short English texts, which cut sizes, types
    // ("Windows BMP 图像") and dates written in Chinese: those columns are as wide as what they
    // show, and the name takes the rest.
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
        for (const int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
    dialog->resize(kChooserSize);
    // The places on the left, the home folder by the user's name among them, without a scroll bar.
    if (auto* places = dialog->findChild<QSplitter*>(QStringLiteral("splitter"))) {
        places->setSizes({kPlacesWidth, kChooserSize.width() - kPlacesWidth});
    }
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [guard, chosen](const QString& path) { deliver(guard, path, chosen); });
    dialog->open();
}

QString ImagePicker::libraryFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}

void ImagePicker::takePhoto(QWidget* over, std::function<void(const QImage&)> taken) {
    if (!over || !hasCamera()) {
        return;
    }
    QPointer<QWidget> guard(over);
    new CameraSheet(over->window(), [guard, taken = std::move(taken)](const QImage& picture) {
        if (guard && !picture.isNull()) {
            taken(picture);
        }
    });
}

void ImagePicker::setChosenFileForTests(const QString& path) {
    testFile = path;
}
