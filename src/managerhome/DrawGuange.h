#pragma once

#include "platform/PictureCache.h"

#include <QPointer>
#include <QWidget>

class Gauge;
class QLabel;

// Holds one dial gauge of the gauges panel, centred in its own layout, with a
// title label of the layout above it (the panel titles the gauges itself).
class DrawGuange final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 120; // points: the layout the gauge is centred in
    static constexpr int kHeight = 96; // points: the dial stands 2 points above the layout, under the title

    explicit DrawGuange(QWidget* parent = nullptr);

    // The dial and needle pictures of the gauge it holds.
    static QList<PictureCache::Picture> pictures();

    void setGaugeValue(double value, bool animation);
    void setLabelText(const QString& text);
    void setTitleText(const QString& text);

    Gauge* test = nullptr;
    QLabel* titleLabel = nullptr;
};
