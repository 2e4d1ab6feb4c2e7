#pragma once

#include <QColor>
#include <QString>

// One slice of a pie chart.
class PCPieComponent {
public:
    PCPieComponent() = default;
    PCPieComponent(const QString& title, float value);
    PCPieComponent(const QString& title, float value, float showValue);

    static PCPieComponent pieComponentWithTitleValue(const QString& title, float value);
    static PCPieComponent pieComponentWithTitleValueShowValue(const QString& title, float value,
                                                              float showValue);

    // "title: ...", "value: ..." and "showValue: ..." lines.
    QString description() const;

    QString title;
    float value = 0;     // the slice's share is value / sum of all values
    float showValue = 0; // the figure printed beside the slice
    QColor colour = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    float startDeg = 0; // written by the chart while drawing: 0 is straight up, clockwise
    float endDeg = 0;
};
