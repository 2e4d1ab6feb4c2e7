/*
 * Turns reply data into pie components and shows them in one chart. Both initialisers unpack their
 * input, through helpers that accept JSON values and plain variants alike, and pass the list to
 * buildChart, which replaces any earlier chart. They return the screen itself, so a call can be
 * chained. After that, resizeEvent only moves the chart.
 */
#include "widgets/charts/PieChartViewController.h"

#include "widgets/charts/ChartMath.h"
#include "widgets/charts/PCPieChart.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLabel>
#include <QResizeEvent>

namespace {

// Reply values may come as JSON values or as plain variants.
QVariantList asList(const QVariant& value) {
    // The type is compared exactly, so the JSON wrapper is removed before the conversion. A JSON
    // value that is not an array ends up as an empty list.
    if (value.metaType() == QMetaType::fromType<QJsonValue>()) {
        return value.value<QJsonValue>().toArray().toVariantList();
    }
    if (value.metaType() == QMetaType::fromType<QJsonArray>()) {
        return value.value<QJsonArray>().toVariantList();
    }
    return value.toList();
}

// Anything that is not a map gives an empty one, so its fields read as missing.
QVariantMap asMap(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QJsonValue>()) {
        return value.value<QJsonValue>().toVariant().toMap();
    }
    return value.toMap();
}

QString asText(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QJsonValue>()) {
        return value.value<QJsonValue>().toVariant().toString();
    }
    return value.toString();
}

} // namespace

PieChartViewController::PieChartViewController(QWidget* parent) : GenericViewController(parent) {}

PieChartViewController* PieChartViewController::initwithheightWidthDictionary(int height, int width,
                                                                              const QVariantMap& dictionary) {
    QList<PCPieComponent> components;
    // If "data" is missing, the list is empty and the chart is still built, but PCPieChart paints
    // nothing without components.
    for (const QVariant& element : asList(dictionary.value(QStringLiteral("data")))) {
        const QVariantMap record = asMap(element);
        components.append(
            PCPieComponent(asText(record.value(QStringLiteral("title"))),
                           float(ChartMath::floatValue(record.value(QStringLiteral("value")))),
                           float(ChartMath::floatValue(record.value(QStringLiteral("showValue"))))));
    }
    buildChart(height, width, components);
    return this;
}

PieChartViewController* PieChartViewController::initwithheightWidthArray(int height, int width,
                                                                         const QVariantList& array) {
    QList<PCPieComponent> components;
    for (const QVariant& element : array) {
        // A triple shorter than three reads its missing parts as empty and 0.
        const QVariantList triple = asList(element);
        // The order of the triple differs from that of the constructor: [30, "A", 45] becomes
        // title A, value 45 for the slice size and showValue 30 for the printed figure.
        components.append(PCPieComponent(asText(triple.value(1)), float(ChartMath::intValue(triple.value(2))),
                                         float(ChartMath::intValue(triple.value(0)))));
    }
    buildChart(height, width, components);
    return this;
}

void PieChartViewController::buildChart(int height, int width, const QList<PCPieComponent>& components) {
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    titleLabel()->setText(QStringLiteral("Pie Chart"));
    m_viewheight = height;
    m_viewwidth = width;

    // Configuring again replaces the chart instead of laying a second one over it.
    delete m_chart;
    // The screen is the parent and so owns the chart. m_chart is a QPointer that turns null when
    // the chart is destroyed, which makes the delete above harmless on the first call.
    auto* chart = new PCPieChart(ChartMath::Pie::chartFrame(height, width), this);
    // Integer division: 301 gives 150. A width of 0 or 1 gives 0, which makes the chart choose its
    // own diameter.
    chart->setDiameter(width / 2);
    chart->setSameColorLabel(true);
    QList<PCPieComponent> coloured = components;
    for (int i = 0; i < coloured.size(); ++i) {
        // Colours go by position, on a copy of the list, and replace whatever colour a component
        // had.
        coloured[i].colour = ChartMath::Pie::sliceColor(i);
    }
    chart->setComponents(coloured);
    // A child added to a parent that is already visible stays hidden until it is shown.
    chart->show();
    m_chart = chart;
}

void PieChartViewController::resizeEvent(QResizeEvent* event) {
    // The chart keeps its size; its margins share out the change in proportion to what they were.
    if (m_chart && event->oldSize().isValid()) {
        // This needs a valid old size, since without one there are no earlier margins to scale
        // from.
        const QSize old = event->oldSize();
        const QRect frame = m_chart->geometry();
        auto place = [](int origin, int size, int oldParent, int newParent) {
            const int oldSpace = oldParent - size;
            // The space outside the chart is scaled, not the position alone: origin 50, size 200
            // and a parent growing from 400 to 600 give 50 * 400 / 200 = 100. With no space
            // before, the origin stays, which avoids dividing by zero.
            return oldSpace != 0 ? int(std::lround(double(origin) * (newParent - size) / oldSpace)) : origin;
        };
        m_chart->move(place(frame.x(), frame.width(), old.width(), width()),
                      place(frame.y(), frame.height(), old.height(), height()));
    }
    GenericViewController::resizeEvent(event);
}
