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

    // A scale transform of the view, as a layout gives a chart (0.9 on the dashboards): the view
    // is placed at `scale` times its layout frame's size, scaled about that frame's centre, and
    // the chart is drawn for the layout frame's own size and shrunk with it. What a chart places
    // at fixed distances (a line chart's 30-point spacing, its texts) so stays inside the frame
    // shown, as it stays inside the layout frame. 1 draws the chart at the view's own size.
    void setTransformScale(double scale) {
        m_scale = scale > 0 ? scale : 1.0;
        dataChanged();
    }
    double transformScale() const { return m_scale; }

    // Lays the chart out for a view `width` points wide while this view is narrower and shows the
    // left part of that chart: a value axis kept in place beside the same chart scrolling under
    // it. Such a view draws the scale and none of the data, which scroll under it. 0 (the
    // default): the view's own width.
    void setLayoutWidth(int width) {
        m_layoutWidth = width;
        dataChanged();
    }
    int layoutWidth() const { return m_layoutWidth > 0 ? m_layoutWidth : width(); }

protected:
    // The view is a value axis kept over the chart (see setLayoutWidth).
    bool keepsAxisOnly() const { return layoutWidth() > width(); }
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
    double m_scale = 1.0;
    int m_layoutWidth = 0;
};
