#pragma once

#include <QPixmap>
#include <QString>

// The pictures of the sign-in screens, compiled into the library. The resource
// file lives in a static library, so it is registered on first use.
namespace SessionImages {

// A picture under ":/images/session/", e.g. "bg1.png", at its own size or stretched to `size`.
// Backgrounds are small gradients stretched to the screen, which keeps start-up fast.
QPixmap pixmap(const QString& name, const QSize& size = QSize());

} // namespace SessionImages
