#include "platform/ImageResource.h"

#include "platform/PictureCache.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QVariant>

#include <functional>
#include <mutex>

namespace {
constexpr char kImageProperty[] = "quendraImageName";
constexpr char kBackgroundProperty[] = "quendraBackgroundImageName";

// The compiled-in file for an image name: under ":/images/" or one of its
// subsystem folders, as named or drawn as SVG under the same base name. Empty
// when there is none.
QString lookUpResourcePath(const QString& name) {
    const QString svgName = QFileInfo(name).completeBaseName() + QStringLiteral(".svg");
    // The compiled-in folders never change during a run; listing them once spares every later image.
    static const QStringList folders = [] {
        QStringList found{QStringLiteral(":/images/")};
        for (const QString& sub :
             QDir(QStringLiteral(":/images")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            found.append(QStringLiteral(":/images/%1/").arg(sub));
        }
        return found;
    }();
    for (const QString& folder : folders) {
        for (const QString& candidate : {name, svgName}) {
            if (QFile::exists(folder + candidate)) {
                return folder + candidate;
            }
        }
    }
    return {};
}

// The same, looked up once per name in a run: a screen names the same few pictures at every
// opening, and each look costs a search through the compiled-in folders.
QString resourcePath(const QString& name) {
    if (name.isEmpty()) {
        return {};
    }
    static std::mutex lock;
    static QHash<QString, QString> found;
    {
        const std::lock_guard<std::mutex> locker(lock);
        const auto known = found.constFind(name);
        if (known != found.cend()) {
            return *known;
        }
    }
    const QString path = lookUpResourcePath(name);
    const std::lock_guard<std::mutex> locker(lock);
    found.insert(name, path);
    return path;
}

// A style rule that stretches the image over the view carrying the name, and
// over no other: a bare rule would reach the view's labels and other children.
QString backgroundRule(const QString& name, const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    return QStringLiteral("*[%1=\"%2\"] { border-image: url(%3); }")
        .arg(QLatin1String(kBackgroundProperty), name, path);
}
// Shows the picture `name` on `view` through `show`. One prepared for a screen whose worker has
// not finished it yet shows when it comes, if the view still wants it then, rather than holding the
// GUI thread until then; the view shows none meanwhile.
void showWhenRendered(QWidget* view, const QString& name, const std::function<void(const QPixmap&)>& show) {
    const PictureCache::Picture wanted = PictureCache::named(name);
    if (!PictureCache::isRendering(wanted)) {
        show(ImageResource::pixmap(name));
        return;
    }
    show(QPixmap());
    PictureCache::whenPrepared(wanted, view, [view, name, show] {
        if (ImageResource::imageName(view) == name) {
            show(ImageResource::pixmap(name));
        }
    });
}
} // namespace

QImage ImageResource::readFile(const QString& path, const QSize& size) {
    // The decoder is the one the suffix names. Left to guess, the reader first
    // asks every image plugin whether it takes the file, which loads all of them
    // (and the libraries behind them) for the first picture of a run. SVG comes
    // from its plugin, so the drawing library is loaded only when a screen first
    // shows a drawing.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    if (format == "svg") {
        if (size.isValid()) {
            reader.setScaledSize(size);
        }
        return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const QImage picture = reader.read();
    return size.isValid() && !picture.isNull()
               ? picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
               : picture;
}

// Defined here, where image names are looked up.
PictureCache::Picture PictureCache::named(const QString& name, const QSize& size) {
    return {resourcePath(name), size};
}

QPixmap ImageResource::pixmap(const QString& name, const QSize& size) {
    const PictureCache::Picture wanted = PictureCache::named(name, size);
    if (wanted.path.isEmpty()) {
        return {};
    }
    // A picture prepared for a screen is taken as kept, and as the one pixmap made of it (waiting
    // for its worker if it is still being rendered); any other is read here and not kept.
    if (PictureCache::holds(wanted)) {
        return PictureCache::keptPixmap(wanted);
    }
    return QPixmap::fromImage(readFile(wanted.path, size));
}

void ImageResource::setImage(QLabel* view, const QString& name) {
    if (!view) {
        return;
    }
    view->setProperty(kImageProperty, name);
    view->setScaledContents(true);
    showWhenRendered(view, name, [view](const QPixmap& image) { view->setPixmap(image); });
}

void ImageResource::setButtonImage(QAbstractButton* button, const QString& name) {
    if (!button) {
        return;
    }
    button->setProperty(kImageProperty, name);
    showWhenRendered(button, name, [button](const QPixmap& image) {
        button->setIcon(image.isNull() ? QIcon() : QIcon(image));
        if (!image.isNull()) {
            button->setIconSize(button->size());
        }
    });
}

void ImageResource::setButtonBackgroundImage(QAbstractButton* button, const QString& name) {
    if (!button) {
        return;
    }
    button->setProperty(kBackgroundProperty, name);
    const QString path = resourcePath(name);
    button->setStyleSheet(backgroundRule(name, path));
}

void ImageResource::setViewBackgroundImage(QWidget* view, const QString& name) {
    if (!view) {
        return;
    }
    view->setProperty(kBackgroundProperty, name);
    view->setAttribute(Qt::WA_StyledBackground, true);
    view->setStyleSheet(backgroundRule(name, resourcePath(name)));
}

QString ImageResource::imageName(const QWidget* view) {
    return view ? view->property(kImageProperty).toString() : QString();
}

QString ImageResource::backgroundImageName(const QWidget* view) {
    return view ? view->property(kBackgroundProperty).toString() : QString();
}

StretchedImage::StretchedImage(const QString& name, QWidget* parent)
    : QWidget(parent), picture(ImageResource::pixmap(name)) {
    setProperty(kImageProperty, name);
    setAttribute(Qt::WA_OpaquePaintEvent, !picture.isNull() && !picture.hasAlphaChannel());
}

void StretchedImage::paintEvent(QPaintEvent*) {
    if (!picture.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(rect(), picture);
    }
}
