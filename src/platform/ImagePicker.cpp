#include "platform/ImagePicker.h"

#include <QFileDialog>
#include <QPointer>
#include <QTimer>

namespace {
QString testFile;

void deliver(QPointer<QWidget> over, const QString& path, const std::function<void(const QImage&)>& chosen) {
    if (!over || path.isEmpty()) {
        return;
    }
    const QImage picture(path);
    if (!picture.isNull()) {
        chosen(picture);
    }
}
} // namespace

bool ImagePicker::hasCamera() {
    return false;
}

void ImagePicker::pickFromLibrary(QWidget* over, std::function<void(const QImage&)> chosen) {
    QPointer<QWidget> guard(over);
    if (!testFile.isEmpty()) {
        const QString path = testFile;
        QTimer::singleShot(0, over, [guard, path, chosen] { deliver(guard, path, chosen); });
        return;
    }
    auto* dialog = new QFileDialog(over, QStringLiteral("浏览照片"), QString(),
                                   QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [guard, chosen](const QString& path) { deliver(guard, path, chosen); });
    dialog->open();
}

void ImagePicker::setChosenFileForTests(const QString& path) {
    testFile = path;
}
