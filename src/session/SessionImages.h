#pragma once

#include <QPixmap>
#include <QString>

// The pictures of the sign-in screens, compiled into the library. The resource
// file lives in a static library, so it is registered on first use.
namespace SessionImages {

// A picture under ":/images/session/", e.g. "bg1.png"; SVG files are rendered at `size` when given.
QPixmap pixmap(const QString& name, const QSize& size = QSize());

} // namespace SessionImages
