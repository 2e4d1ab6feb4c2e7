/*
 * Draws a gauge in two kept layers and turns its needle to a value. A new value is clamped,
 * changed into a turn from the value held so far, and run through key frames that move the drawn
 * angle, at once or as an animation. A moved angle asks for a repaint, which redraws the face: a
 * copy of the dial picture with the needle on top. The dial, with its ticks, scale labels and
 * caption, is redrawn only after a label change or when the widget's size or pixel ratio changes.
 */
#include "widgets/charts/Gauge.h"

#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartMath.h"
#include "widgets/charts/ChartPaint.h"

#include "platform/RasterBands.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr double kPivot = 0.78;   // the needle turns about this fraction of its height from its top
constexpr int kAnimationMs = 600; // an animated needle move
constexpr int kLabelCount = 6;    // scale steps: 0, 20, ..., 120
constexpr int kTickCount = 30;    // tick steps

const QString kDialPicture = QStringLiteral(":/charts/images/gaugeback.svg");
const QString kNeedlePicture = QStringLiteral(":/charts/images/pointer1.svg");

// The needle picture points straight up; it is sized to the dial.
QSize needleSize(int width) {
    // A 200 wide gauge gets a 14 x 100 needle; the lower bounds keep the size from being empty on
    // a tiny one.
    return {qMax(2, qRound(width * 0.07)), qMax(4, qRound(width * 0.5))};
}

// Every gauge of a size shows the same dial and needle: they are rendered once in a run and kept.
QImage renderPicture(const QString& path, const QSize& size) {
    return size.isEmpty() ? QImage() : PictureCache::kept({path, size});
}

} // namespace

Gauge::Gauge(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    m_frameWidth = frame.width();
    m_scoleNum = frame.width() != 0 ? 100.0 / frame.width() : 1;
    // Needs the geometry, m_frameWidth and m_scoleNum set above, since the label places are worked
    // out from them here.
    setTextLabel(kLabelCount);
    m_needleAngle = m_gaugeAngle;
}

QList<PictureCache::Picture> Gauge::pictures(const QSize& size) {
    // These must stay the path and size pairs that drawDial() and drawNeedle() ask for on a gauge
    // of this size.
    return {{kDialPicture, size}, {kNeedlePicture, needleSize(size.width())}};
}

double Gauge::transToRadian(double degrees) {
    return degrees * M_PI / 180;
}

double Gauge::parseToX(double radius, double degrees) {
    return radius * std::cos(transToRadian(degrees));
}

double Gauge::parseToY(double radius, double degrees) {
    return radius * std::sin(transToRadian(degrees));
}

double Gauge::parseToAngle(double value) const {
    return ChartMath::Gauge::turnFor(m_gaugeValue, value);
}

void Gauge::setTextLabel(int n) {
    if (n < 0) {
        return;
    }
    m_labelArray.clear();
    const double w = m_frameWidth;
    const QPointF centre(w / 2, height() / 2.0);
    // A frame 100 wide has a factor of 1 and a radius of 24.
    const double radius = m_scoleNum * (w / 2 - 26);
    for (int i = 0; i <= n; ++i) {
        // n steps give n + 1 labels, and n = 0 gives one without dividing by n. The 90 is taken
        // off because cos and sin count from the right, while the needle's angle counts from
        // straight up.
        const double angle = n > 0 ? ChartMath::Gauge::labelAngle(i, n) : m_minAngle - 90;
        const QPointF at = centre + QPointF(parseToX(radius, angle), parseToY(radius, angle));
        Qt::Alignment alignment = Qt::AlignHCenter;
        if (2 * i < n) {
            alignment = Qt::AlignLeft;
        } else if (2 * i > n) {
            alignment = Qt::AlignRight;
        }
        m_labelArray.append({n > 0 ? ChartMath::Gauge::labelText(i, n) : QString::number(int(m_minNum)),
                             QRectF(at.x() - 9, at.y() - 5, 18, 10), alignment});
    }
    m_dial.invalidate();
}

void Gauge::setLabelText(const QString& text) {
    // One caption: a second call replaces the first instead of stacking a second label over it.
    m_caption = text;
    m_dial.invalidate();
    update();
}

void Gauge::setGaugeValue(double value, bool animation) {
    const double target = ChartMath::Gauge::clampValue(value);
    // Taken before m_gaugeValue changes: afterwards both ends of the turn would be the same value.
    const double turn = parseToAngle(target);
    m_gaugeValue = target;
    pointToAngle(turn, animation ? kAnimationMs / 1000.0 : 0);
}

void Gauge::pointToAngle(double turn, double duration) {
    m_keyFrames = ChartMath::Gauge::keyFrames(m_gaugeAngle, turn);
    m_gaugeAngle += turn;
    if (m_animation) {
        // Ended before either path below sets the needle, so that a former move cannot go on
        // writing m_needleAngle.
        m_animation->stop();
        delete m_animation;
    }
    if (duration <= 0) {
        m_needleAngle = m_keyFrames.last();
        update();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(int(duration * 1000));
    const int last = int(m_keyFrames.size()) - 1;
    for (int k = 0; k <= last; ++k) {
        // Spreads the key frames evenly from 0 to 1: four of them stand at 0, 1/3, 2/3 and 1.
        // There must be at least two, as `last` is the divisor.
        animation->setKeyValueAt(double(k) / last, m_keyFrames.at(k));
    }
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
        m_needleAngle = angle.toDouble();
        update();
    });
    m_animation = animation;
    animation->start();
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Only the needle moves: the dial is drawn once and copied under it, and a needle at rest is
    // copied with it.
    if (m_faceAngle != m_needleAngle || !m_dial.isValid()) {
        // The dial is painted only from within the face's drawing, so a stale dial must make the
        // face stale too; otherwise the old face would be copied and drawDial() not reached.
        m_face.invalidate();
        m_faceAngle = m_needleAngle;
    }
    m_face.paint(*this, painter, [this](QPainter& face) {
        // This painter works on the kept picture and does not take over the hints of the widget's
        // painter.
        face.setRenderHint(QPainter::Antialiasing);
        face.setRenderHint(QPainter::SmoothPixmapTransform);
        m_dial.paint(*this, face, [this](QPainter& dial) { drawDial(dial); });
        drawNeedle(face);
    });
}

void Gauge::drawDial(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_gaugeView.size() != size()) {
        m_gaugeView = renderPicture(kDialPicture, size());
    }
    RasterBands::drawImage(painter, QPointF(0, 0), m_gaugeView);
    setLineMark(painter, kTickCount);

    painter.setFont(ChartFonts::system(10));
    painter.setPen(Qt::white);
    for (const ScaleLabel& label : m_labelArray) {
        painter.drawText(label.rect, int(label.alignment) | Qt::AlignVCenter | Qt::TextDontClip, label.text);
    }

    if (!m_caption.isEmpty()) {
        painter.setFont(ChartFonts::system(12));
        painter.setPen(ChartPaint::grey());
        // In a 200 x 200 gauge this spans x 40 to 160 and y 130 to 150; a longer caption is cut
        // with an ellipsis.
        const QRectF caption(width() / 2.0 - 60, 0.75 * height() - 10 - 10, 120, 20);
        ChartPaint::textInRect(painter, caption, Qt::AlignHCenter, m_caption);
    }
}

void Gauge::setLineMark(QPainter& painter, int n) {
    if (n < 0) {
        return;
    }
    const double w = width();
    const QPointF centre(w / 2, height() / 2.0);
    const double outer = w / 2 + 18;
    for (int g = 0; g <= n; ++g) {
        const double angle = n > 0 ? ChartMath::Gauge::tickAngle(g, n) : m_minAngle - 90;
        const bool major = ChartMath::Gauge::isMajorTick(g);
        // On a gauge 100 wide, `outer` is 68: ticks start at 43 and run inwards to 33 when major,
        // 38 otherwise. The square cap adds half the pen's width at both ends.
        const double from = outer - 25 * m_scoleNum;
        const double to = outer - (major ? 35 : 30) * m_scoleNum;
        QPen pen(ChartMath::Gauge::tickColor(g, n), major ? 2 : 1, Qt::SolidLine, Qt::SquareCap);
        painter.setPen(pen);
        painter.drawLine(centre + QPointF(parseToX(from, angle), parseToY(from, angle)),
                         centre + QPointF(parseToX(to, angle), parseToY(to, angle)));
    }
}

void Gauge::drawNeedle(QPainter& painter) {
    const QSize needle = needleSize(width());
    if (m_pointer.size() != needle) {
        m_pointer = renderPicture(kNeedlePicture, needle);
    }
    QTransform turn;
    turn.translate(width() / 2.0, height() / 2.0);
    turn.rotate(m_needleAngle);
    // Puts the pivot at the origin, so the turn goes about it and the shift then brings it to the
    // widget's centre. A 14 x 100 needle reaches 78 above the pivot and 22 below.
    const QRectF picture(QPointF(-needle.width() / 2.0, -kPivot * needle.height()), QSizeF(needle));
    // A turned picture is filled line by line with its edges smoothed, which makes enough pieces
    // for the raster engine's threads: it is drawn in bands of the lines it covers.
    RasterBands::clipped(painter, turn.mapRect(picture).toAlignedRect(), RasterBands::kLines / 8, [&] {
        // Combined with the painter's present transform instead of replacing it.
        painter.setTransform(turn, true);
        painter.drawImage(picture.topLeft(), m_pointer);
    });
}
