#include "platform/ImageResource.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QVariant>

namespace {
constexpr char kImageProperty[] = "quendraImageName";
constexpr char kBackgroundProperty[] = "quendraBackgroundImageName";

QString resourcePath(const QString& name) {
    return QStringLiteral(":/images/") + name;
}
} // namespace

QPixmap ImageResource::pixmap(const QString& name) {
    if (name.isEmpty() || !QFile::exists(resourcePath(name))) {
        return {};
    }
    return QPixmap(resourcePath(name));
}

void ImageResource::setImage(QLabel* view, const QString& name) {
    if (!view) {
        return;
    }
    view->setProperty(kImageProperty, name);
    view->setScaledContents(true);
    view->setPixmap(pixmap(name));
}

void ImageResource::setButtonImage(QAbstractButton* button, const QString& name) {
    if (!button) {
        return;
    }
    button->setProperty(kImageProperty, name);
    const QPixmap image = pixmap(name);
    button->setIcon(image.isNull() ? QIcon() : QIcon(image));
    if (!image.isNull()) {
        button->setIconSize(button->size());
    }
}

void ImageResource::setButtonBackgroundImage(QAbstractButton* button, const QString& name) {
    if (!button) {
        return;
    }
    button->setProperty(kBackgroundProperty, name);
    if (name.isEmpty() || !QFile::exists(resourcePath(name))) {
        button->setStyleSheet(QString());
        return;
    }
    button->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(resourcePath(name)));
}

QString ImageResource::imageName(const QWidget* view) {
    return view ? view->property(kImageProperty).toString() : QString();
}

QString ImageResource::backgroundImageName(const QWidget* view) {
    return view ? view->property(kBackgroundProperty).toString() : QString();
}
