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

// Loads the faces most charts draw with (the plain sans at 10, 11 and 12, the bold one at 10 and
// 12, each with its CJK fallback) and renders their digits and common units, so that a chart's
// first frame does not spend its time there: a face's first use takes several milliseconds.
// prepare() does it at once; prepareInIdleTime() one face per turn of this thread's event loop,
// each turn well inside a frame. Fonts already loaded cost nothing.
void prepare();
void prepareInIdleTime();

} // namespace ChartFonts
