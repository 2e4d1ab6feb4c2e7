#include "widgets/charts/ChartFonts.h"

#include "platform/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTimer>

namespace ChartFonts {

namespace {

const QString kSans = QStringLiteral("DejaVu Sans");
const QString kCjk = QStringLiteral("WenQuanYi Micro Hei");

// The seven-segment face is compiled in, so it is there even where fonts-dseg is not installed.
QString digitalFamily() {
    static const QString family = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/charts/fonts/DSEG7Classic-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DSEG7 Classic") : families.first();
    }();
    return family;
}

QFont makeFont(const QStringList& families, qreal size, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(qMax(1, qRound(size)));
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QFont system(qreal size) {
    return makeFont({kSans, kCjk}, size, false);
}

QFont named(const QString& name, qreal size) {
    if (name == QLatin1String("Helvetica-Bold") || name == QLatin1String("HelveticaNeue-Bold")) {
        return makeFont({kSans, kCjk}, size, true);
    }
    if (name == QLatin1String("DBLCDTempBlack")) {
        // Digits and the decimal point come from the digital face; letters and Chinese units
        // (such as 万元) fall back to the sans and CJK fonts.
        return makeFont({digitalFamily(), kSans, kCjk}, size, false);
    }
    return system(size);
}

void drawTextAt(QPainter& painter, const QPointF& topLeft, const QString& text) {
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + QFontMetricsF(painter.font()).ascent()), text);
}

qreal textWidth(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

namespace {

QList<QFont> preparedFonts() {
    return {system(12), system(10), named(QStringLiteral("Helvetica-Bold"), 10), system(11),
            named(QStringLiteral("Helvetica-Bold"), 12)};
}

// Digits, signs and the Chinese units and dates charts write.
const QString kSample = QStringLiteral("0123456789.,%-+ 万元亿户年月日");

} // namespace

void prepare() {
    for (const QFont& font : preparedFonts()) {
        FontWarmUp::prepare(font, kSample);
    }
}

void prepareInIdleTime() {
    FontWarmUp::prepareInIdleTime(preparedFonts(), kSample);
}

} // namespace ChartFonts
