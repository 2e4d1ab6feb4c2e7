#pragma once

#include "widgets/charts/ChartData.h"
#include "widgets/charts/ChartPicture.h"

#include <QWidget>

#include <utility>

// What the chart views have in common: the data they show and the kept picture of it. Setting
// data only stores it (the view shows it at its next paint, which it does not request); a paint
// draws the chart through paintChart() when the data or the size changed since the last one, and
// otherwise copies the kept picture.
class ChartView : public QWidget {
    Q_OBJECT

public:
    explicit ChartView(const QRect& frame = {}, QWidget* parent = nullptr);

    void setData(const ChartData& data) {
        m_data = data;
        dataChanged();
    }
    const ChartData& data() const { return m_data; }

    static QColor defaultColorForIndex(unsigned index) { return ChartMath::defaultColorForIndex(index); }

protected:
    void paintEvent(QPaintEvent* event) final;
    // Draws the whole chart onto a transparent picture of the view's size.
    virtual void paintChart(QPainter& painter, const QRectF& area) = 0;
    // Called by every setter: the kept picture no longer shows the data.
    void dataChanged() { m_picture.invalidate(); }
    // Sets one field of the data; the named setters of the views are made of it.
    template <typename Field, typename Value> void set(Field ChartData::*field, Value&& value) {
        m_data.*field = std::forward<Value>(value);
        dataChanged();
    }

    ChartData m_data;

private:
    ChartPicture m_picture;
};
