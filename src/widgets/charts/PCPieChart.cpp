/*
 * Paints a pie with its percentages and outside labels. paintEvent hands drawPie to m_picture as
 * the routine that makes the picture, and the setters invalidate that picture, so a new property
 * that affects the drawing must do the same. drawPie settles the diameter, draws shadow and disc,
 * then fills the sectors, and only afterwards writes the texts. It also changes the object: the
 * diameter it chose and the angles of each slice are stored in the members.
 */
#include "widgets/charts/PCPieChart.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartMath.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr double kShadowBlur = 15; // points of the soft shadow around the disc
const QColor kFigureColour = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
const QColor kTitleColour = QColor::fromRgbF(0.4f, 0.4f, 0.4f);

double radians(double degrees) {
    return degrees * M_PI / 180;
}

// Height of a text wrapped into the label width (at most 100 high).
double textHeight(const QFont& font, double width, const QString& text) {
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 100), Qt::TextWordWrap, text);
    return std::min(100.0, bounds.height());
}

} // namespace

PCPieChart::PCPieChart(const QRect& frame, QWidget* parent)
    : QWidget(parent), m_titleFont(ChartFonts::named(QStringLiteral("GeezaPro"), 10)),
      m_percentageFont(ChartFonts::system(16)) {
    setGeometry(frame);
}

void PCPieChart::paintEvent(QPaintEvent*) {
    // Without components nothing is painted, not even the white disc; components that add up to 0
    // do get the disc.
    if (m_components.isEmpty()) {
        return;
    }
    QPainter painter(this);
    m_picture.paint(*this, painter, [this](QPainter& picture) { drawPie(picture); });
}

void PCPieChart::drawPie(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);

    const double w = width();
    const double h = height();
    if (m_diameter == 0) {
        // A view of 300 by 200 gives 170. Since the result replaces the 0, later size changes keep
        // this diameter until setDiameter(0) asks for a new one.
        m_diameter = int(std::floor(std::min(w, h) - 30));
    }
    const double d = m_diameter;
    // Integer division drops the half: a diameter of 171 gives r = 85, so the sectors span 170
    // within a disc of 171.
    const int r = m_diameter / 2;
    const double x0 = (w - d) / 2;
    const double y0 = (h - d) / 2;
    const QPointF c(x0 + r, y0 + r);

    // The white disc with a soft shadow all round.
    QRadialGradient shadow(c, r + kShadowBlur);
    shadow.setColorAt(0, QColor(0, 0, 0, 90));
    // This stop lies exactly on the rim, so the visible fade from 60 to 0 happens in the blur
    // ring: r = 85 puts it at 85 / 100 = 0.85.
    shadow.setColorAt(double(r) / (r + kShadowBlur), QColor(0, 0, 0, 60));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(c, r + kShadowBlur, r + kShadowBlur);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x0, y0, d, d));

    QList<double> values;
    double sum = 0;
    for (const PCPieComponent& component : m_components) {
        values.append(component.value);
        sum += component.value;
    }
    // The slices keep the order of m_components, and the loops below rely on the same index in
    // both lists.
    const QList<ChartMath::Pie::Slice> slices = ChartMath::Pie::slices(values);
    if (sum == 0) {
        return; // nothing to share out: the disc alone
    }

    const QRectF circle(c.x() - r, c.y() - r, 2.0 * r, 2.0 * r);
    for (int i = 0; i < m_components.size(); ++i) {
        PCPieComponent& component = m_components[i];
        const ChartMath::Pie::Slice& slice = slices.at(i);
        // The angles are stored before empty slices are skipped, so components() reports them for
        // every slice once the sum is not 0.
        component.startDeg = float(slice.startDeg);
        component.endDeg = float(slice.endDeg);
        if (slice.endDeg == slice.startDeg) {
            continue;
        }
        // Qt counts angles anticlockwise from 3 o'clock; the slices run clockwise from 12.
        QPainterPath sector(c);
        // A slice from 0 to 90 degrees starts at Qt's 90, which is the top, and sweeps -90, ending
        // at 3 o'clock.
        sector.arcTo(circle, 90 - slice.startDeg, -(slice.endDeg - slice.startDeg));
        sector.closeSubpath();
        painter.fillPath(sector, component.colour);
    }

    painter.setFont(ChartFonts::system(12));
    painter.setPen(Qt::black);
    // A separate pass after all sectors keeps a neighbouring sector from covering a percentage.
    for (const ChartMath::Pie::Slice& slice : slices) {
        if (slice.share == 0) {
            continue;
        }
        const double m = radians(slice.middle());
        // Angles run clockwise from the top and y grows downwards, hence sine for x and minus
        // cosine for y. A middle of 90 degrees lands half a radius right of the centre; 12 and 6
        // then shift the text back towards being centred there.
        ChartFonts::drawTextAt(painter, {c.x() + std::sin(m) * r / 2 - 12, c.y() - std::cos(m) * r / 2 - 6},
                               ChartMath::Pie::percentText(slice.share));
    }

    // Labels get the gap beside the disc less 10: a width of 400 and a diameter of 200 leave 90.
    // The minimum of 1 keeps the rectangles valid when the disc fills the width.
    const double labelWidth = std::max(1.0, x0 - 10);
    for (int i : ChartMath::Pie::labelOrder(slices)) {
        const PCPieComponent& component = m_components.at(i);
        const double m = radians(slices.at(i).middle());
        const QPointF p(c.x() + std::sin(m) * r, c.y() - std::cos(m) * r);
        const bool upper = -std::cos(m) < 0;
        const bool right = std::sin(m) >= 0;
        const QString figure = ChartMath::Pie::figureText(component.showValue, right);
        const double figureHeight = textHeight(m_percentageFont, labelWidth, figure);
        const double titleHeight = textHeight(m_titleFont, labelWidth, component.title);
        const QColor figureColour = m_sameColorLabel ? component.colour : kFigureColour;
        const double x = right ? p.x() + 8 : p.x() - labelWidth - 8;
        const int alignment = (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop | Qt::TextWordWrap;
        // Both texts hang from the rim point p. In the upper half they sit above it, figure at -28
        // and title at -12; in the lower half they start at or just above it, with the title 16
        // below the figure in each case.
        const double figureY = upper ? p.y() - 28 : (right ? p.y() : p.y() - 8);
        const double titleY = upper ? p.y() - 12 : (right ? p.y() + 16 : p.y() + 8);

        painter.setFont(m_percentageFont);
        painter.setPen(figureColour);
        // The measured height stops at 100, so TextDontClip lets a longer text run on instead of
        // being cut.
        painter.drawText(QRectF(x, figureY, labelWidth, figureHeight), alignment | Qt::TextDontClip, figure);
        painter.setFont(m_titleFont);
        painter.setPen(kTitleColour);
        painter.drawText(QRectF(x, titleY, labelWidth, titleHeight), alignment | Qt::TextDontClip,
                         component.title);
    }
}
