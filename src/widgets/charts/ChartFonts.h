#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// The one place where the chart views' font names turn into fonts of this platform.
// Sizes are in points of the 1024 x 748 screen, which are pixels here.
namespace ChartFonts {

// The platform's plain sans font (Latin digits), with the CJK font for Chinese texts.
QFont system(qreal size);

// A font by the name the chart views use: "Helvetica-Bold" and "HelveticaNeue-Bold" are a bold
// sans, "GeezaPro" a plain sans and "DBLCDTempBlack" a seven-segment digital face. Unknown names
// fall back to the system font.
QFont named(const QString& name, qreal size);

// Draws one line of text with its top-left corner at the point (the text's line box, not its
// baseline, as the charts place their texts).
void drawTextAt(QPainter& painter, const QPointF& topLeft, const QString& text);

// Width of one line of text in the font.
qreal textWidth(const QFont& font, const QString& text);

} // namespace ChartFonts
