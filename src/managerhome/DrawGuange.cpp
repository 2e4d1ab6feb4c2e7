#include "managerhome/DrawGuange.h"

#include "widgets/charts/Gauge.h"

#include <QLabel>

namespace {

const QSize kGaugeSize(100, 100); // points

} // namespace

DrawGuange::DrawGuange(QWidget* parent) : QWidget(parent) {
    resize(kWidth, kHeight);
    titleLabel = new QLabel(this);
    titleLabel->setGeometry(0, 0, kWidth, 0);
    // The gauge is centred on the layout's centre, before the panel gives the view its frame.
    const QPoint origin((kWidth - kGaugeSize.width()) / 2, (kHeight - kGaugeSize.height()) / 2);
    test = new Gauge(QRect(origin, kGaugeSize), this);
}

QList<PictureCache::Picture> DrawGuange::pictures() {
    return Gauge::pictures(kGaugeSize);
}

void DrawGuange::setGaugeValue(double value, bool animation) {
    test->setGaugeValue(value, animation);
}

void DrawGuange::setLabelText(const QString& text) {
    test->setLabelText(text);
}

void DrawGuange::setTitleText(const QString& text) {
    titleLabel->setText(text);
}
