#include "platform/FontWarmUp.h"

#include "platform/BackgroundThread.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <QtMath>

void FontWarmUp::start() {
    // The font database guards itself; whichever thread asks first fills it. Joined before the
    // application object takes the font database with it.
    BackgroundThread::start([] { QFontDatabase::families(); });
}

void FontWarmUp::prepare(const QFont& font, const QString& sample) {
    // Wide enough for every letter, so that each is rendered, not clipped away.
    const QFontMetricsF metrics(font);
    QImage image(qMax(1, qCeil(metrics.horizontalAdvance(sample)) + 1), qMax(1, qCeil(metrics.height())),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    // A letter is rendered apart for each quarter of a pixel it may start at (with slight
    // hinting, text is placed to a fraction of a pixel): the sample is drawn at all four.
    for (int quarter = 0; quarter < 4; ++quarter) {
        painter.drawText(QPointF(quarter / 4.0, metrics.ascent()), sample);
    }
}

void FontWarmUp::prepareInIdleTime(QList<QFont> fonts, QString sample) {
    if (fonts.isEmpty()) {
        return;
    }
    QTimer::singleShot(0, [fonts = std::move(fonts), sample = std::move(sample)]() mutable {
        prepare(fonts.takeFirst(), sample);
        prepareInIdleTime(std::move(fonts), std::move(sample));
    });
}
