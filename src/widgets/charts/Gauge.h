#pragma once

#include "platform/PictureCache.h"
#include "widgets/charts/ChartPicture.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// Dial gauge from 0 to 120: a background picture, a ring of coloured ticks, seven scale labels,
// a needle that turns over 166 degrees with a short overshoot, and an optional caption.
class Gauge : public QWidget {
    Q_OBJECT

public:
    explicit Gauge(const QRect& frame = {}, QWidget* parent = nullptr);

    // The dial and needle pictures a gauge of this size shows, for a screen to prepare.
    static QList<PictureCache::Picture> pictures(const QSize& size);

    // Sets the caption under the centre; a later call replaces the text.
    void setLabelText(const QString& text);
    QString labelText() const { return m_caption; }
    // Moves the needle to the value, held in 0 to 120; over 0.6 s when animated.
    void setGaugeValue(double value, bool animation);
    // Builds the n + 1 scale labels (called once with 6 on creation).
    void setTextLabel(int n);
    // Turns the needle by `turn` degrees from its current angle in a keyframe animation.
    void pointToAngle(double turn, double duration);

    static double transToRadian(double degrees);
    static double parseToX(double radius, double degrees);
    static double parseToY(double radius, double degrees);
    // The needle's turn from the shown value to a new one.
    double parseToAngle(double value) const;

    double minNum() const { return m_minNum; }
    double maxNum() const { return m_maxNum; }
    double minAngle() const { return m_minAngle; }
    double maxAngle() const { return m_maxAngle; }
    double angleperValue() const { return m_angleperValue; }
    double gaugeValue() const { return m_gaugeValue; }
    // Angle the needle ends on, degrees from straight up, clockwise.
    double gaugeAngle() const { return m_gaugeAngle; }
    double scoleNum() const { return m_scoleNum; }
    // Angle the needle shows at this moment of its animation.
    double needleAngle() const { return m_needleAngle; }
    // The values of the last needle animation.
    const QList<double>& lastKeyFrames() const { return m_keyFrames; }

    struct ScaleLabel {
        QString text;
        QRectF rect;
        Qt::Alignment alignment;
    };
    const QList<ScaleLabel>& labelArray() const { return m_labelArray; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawDial(QPainter& painter);
    void setLineMark(QPainter& painter, int n);
    void drawNeedle(QPainter& painter);

    double m_minNum = 0;
    double m_maxNum = 120;
    double m_minAngle = -83;
    double m_maxAngle = 83;
    double m_angleperValue = 166.0 / 120.0;
    double m_gaugeValue = 0;
    double m_gaugeAngle = -83;
    double m_needleAngle = -83;
    double m_scoleNum = 1;
    double m_frameWidth = 0;
    QList<ScaleLabel> m_labelArray;
    QString m_caption;
    QList<double> m_keyFrames;
    QPointer<QVariantAnimation> m_animation;
    QImage m_gaugeView;  // the background picture at the current size
    ChartPicture m_dial; // the dial without its needle: background, ticks, labels, caption
    ChartPicture m_face; // the dial with the needle where it stood at the last paint
    double m_faceAngle = 0;
    QImage m_pointer; // the needle picture
};
