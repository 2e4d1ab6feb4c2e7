#include "dashboards/operator/DashboardSegment.h"

#include <QPushButton>

namespace {

const QString kNormalStyle = QStringLiteral(
    "QPushButton { background: white; color: rgb(0,122,255); border: 1px solid rgb(0,122,255); }");
const QString kSelectedStyle = QStringLiteral(
    "QPushButton { background: rgb(0,122,255); color: white; border: 1px solid rgb(0,122,255); }");

} // namespace

DashboardSegment::DashboardSegment(const QStringList& texts, const QRect& frame, QWidget* parent)
    : QWidget(parent) {
    setGeometry(frame);
    const int count = int(texts.size());
    for (int i = 0; i < count; ++i) {
        auto* button = new QPushButton(texts.at(i), this);
        const int left = frame.width() * i / count;
        const int right = frame.width() * (i + 1) / count;
        button->setGeometry(left, 0, right - left, frame.height());
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (i != selected) {
                select(i);
            }
        });
        items.append(button);
    }
    restyle();
}

void DashboardSegment::setSelectedSegmentIndex(int index) {
    selected = index;
    restyle();
}

void DashboardSegment::select(int index) {
    setSelectedSegmentIndex(index);
    emit valueChanged(index);
}

void DashboardSegment::restyle() {
    for (int i = 0; i < items.size(); ++i) {
        items.at(i)->setStyleSheet(i == selected ? kSelectedStyle : kNormalStyle);
    }
}
