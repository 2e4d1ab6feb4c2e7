#include "dashboards/operator/DashboardSegment.h"

#include <QPainter>
#include <QPushButton>

namespace {

const QColor kBlue(0, 122, 255);

// One item: a flat box with a thin blue border, white with blue text or, selected, blue with
// white text. It paints itself: a style sheet per item gave every control a style of its own to
// build at each opening of its screen.
class SegmentButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

    void setSelected(bool value) {
        if (value != selected) {
            selected = value;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), selected ? kBlue : QColor(Qt::white));
        painter.setPen(kBlue);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(selected ? QColor(Qt::white) : kBlue);
        painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignCenter, text());
    }

private:
    bool selected = false;
};

} // namespace

DashboardSegment::DashboardSegment(const QStringList& texts, const QRect& frame, QWidget* parent)
    : QWidget(parent) {
    setGeometry(frame);
    const int count = int(texts.size());
    for (int i = 0; i < count; ++i) {
        auto* button = new SegmentButton(texts.at(i), this);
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
        static_cast<SegmentButton*>(items.at(i))->setSelected(i == selected);
    }
}
