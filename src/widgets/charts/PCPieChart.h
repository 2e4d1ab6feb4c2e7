#pragma once

#include "widgets/charts/ChartPicture.h"
#include "widgets/charts/PCPieComponent.h"

#include <QFont>
#include <QList>
#include <QWidget>

// A pie of coloured slices from 12 o'clock clockwise, with a percentage inside each slice and
// each slice's figure and title beside the circle.
class PCPieChart : public QWidget {
    Q_OBJECT

public:
    explicit PCPieChart(const QRect& frame = {}, QWidget* parent = nullptr);

    void setComponents(const QList<PCPieComponent>& components) {
        m_components = components;
        m_picture.invalidate();
    }
    // The slices, with the angles of the last paint.
    const QList<PCPieComponent>& components() const { return m_components; }
    // 0 means: the smaller side of the view less 30, worked out (and kept) at the next paint.
    void setDiameter(int diameter) {
        m_diameter = diameter;
        m_picture.invalidate();
    }
    int diameter() const { return m_diameter; }
    void setTitleFont(const QFont& font) {
        m_titleFont = font;
        m_picture.invalidate();
    }
    const QFont& titleFont() const { return m_titleFont; }
    void setPercentageFont(const QFont& font) {
        m_percentageFont = font;
        m_picture.invalidate();
    }
    const QFont& percentageFont() const { return m_percentageFont; }
    void setShowArrow(bool show) {
        m_showArrow = show;
        m_picture.invalidate();
    }
    bool showArrow() const { return m_showArrow; }
    // Prints each slice's figure in the slice's colour.
    void setSameColorLabel(bool same) {
        m_sameColorLabel = same;
        m_picture.invalidate();
    }
    bool sameColorLabel() const { return m_sameColorLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawPie(QPainter& painter);

    ChartPicture m_picture;
    QList<PCPieComponent> m_components;
    int m_diameter = 0;
    QFont m_titleFont;
    QFont m_percentageFont;
    bool m_showArrow = true;
    bool m_sameColorLabel = false;
};
