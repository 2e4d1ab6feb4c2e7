#pragma once

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>

#include <algorithm>

// Reads of the real screen for the tests that look at it under an X server of their own (Xvfb.h).

// The share of pixels in `area` (global) of a strong colour, neither nearly black nor nearly grey: a
// picture's colours, a page's coloured heading.
inline double colourShare(const QRect& area) {
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                              .toImage();
    qint64 coloured = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            coloured += c.hsvSaturation() > 80 && c.value() > 40 ? 1 : 0;
        }
    }
    return double(coloured) / std::max<qint64>(1, qint64(screen.width()) * screen.height());
}

// Keeps the whole screen as `name` in the folder QUENDRA_SHOTS_DIR names, when it names one.
inline void keepShot(const QString& name) {
    const QString folder = qEnvironmentVariable("QUENDRA_SHOTS_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name);
    }
}
