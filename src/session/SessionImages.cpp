#include "session/SessionImages.h"

#include <QPainter>
#include <QSvgRenderer>

#include <mutex>

static void registerSessionResources() {
    Q_INIT_RESOURCE(session);
}

QPixmap SessionImages::pixmap(const QString& name, const QSize& size) {
    static std::once_flag once;
    std::call_once(once, registerSessionResources);

    const QString path = QStringLiteral(":/images/session/") + name;
    if (!name.endsWith(QLatin1String(".svg"))) {
        // The backgrounds are small soft gradients stretched to the screen; smooth
        // scaling them cost more start-up time than the rest of the first frame.
        QPixmap picture(path);
        return size.isValid() && !picture.isNull()
                   ? picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                   : picture;
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return QPixmap();
    }
    QPixmap picture(size.isValid() ? size : renderer.defaultSize());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}
