#include "widgets/charts/PCPieComponent.h"

PCPieComponent::PCPieComponent(const QString& title, float value) : title(title), value(value) {}

PCPieComponent::PCPieComponent(const QString& title, float value, float showValue)
    : title(title), value(value), showValue(showValue) {}

PCPieComponent PCPieComponent::pieComponentWithTitleValue(const QString& title, float value) {
    return PCPieComponent(title, value);
}

PCPieComponent PCPieComponent::pieComponentWithTitleValueShowValue(const QString& title, float value,
                                                                   float showValue) {
    return PCPieComponent(title, value, showValue);
}

QString PCPieComponent::description() const {
    return QStringLiteral("title: %1\n").arg(title) + QString::asprintf("value: %f\n", double(value)) +
           QString::asprintf("showValue: %f\n", double(showValue));
}
