/*
 * Builds the records from which a pie is drawn and prints them as text; the two static makers
 * simply forward to the constructors.
 */
#include "widgets/charts/PCPieComponent.h"

// showValue stays at its default of 0 here.
PCPieComponent::PCPieComponent(const QString& titleText, float amount) : title(titleText), value(amount) {}

PCPieComponent::PCPieComponent(const QString& titleText, float amount, float shownAmount)
    : title(titleText), value(amount), showValue(shownAmount) {}

PCPieComponent PCPieComponent::pieComponentWithTitleValue(const QString& title, float value) {
    return PCPieComponent(title, value);
}

PCPieComponent PCPieComponent::pieComponentWithTitleValueShowValue(const QString& title, float value,
                                                                   float showValue) {
    return PCPieComponent(title, value, showValue);
}

QString PCPieComponent::description() const {
    // The title is inserted as an argument, never used as a format, so percent signs in it print
    // unchanged. Numbers get six decimals: 2.5 prints as 2.500000.
    return QStringLiteral("title: %1\n").arg(title) + QString::asprintf("value: %f\n", double(value)) +
           QString::asprintf("showValue: %f\n", double(showValue));
}
