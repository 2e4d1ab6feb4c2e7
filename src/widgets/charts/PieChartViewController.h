#pragma once

#include "widgets/charts/GenericViewController.h"

#include <QPointer>
#include <QVariant>

#include "widgets/charts/PCPieChart.h"

// A screen holding one pie chart of up to five coloured slices (more slices are grey). Hosts make
// it, set its geometry, configure it with one of the two initialisers (which give the screen a
// white background), add it to a panel and, for a clear background, turn autoFillBackground off.
class PieChartViewController : public GenericViewController {
    Q_OBJECT

public:
    explicit PieChartViewController(QWidget* parent = nullptr);

    // Slices from the list under "data": records with "title", "value" and "showValue".
    PieChartViewController* initwithheightWidthDictionary(int height, int width,
                                                          const QVariantMap& dictionary);
    // Slices from triples [showValue, title, value], both numbers read as integers.
    PieChartViewController* initwithheightWidthArray(int height, int width, const QVariantList& array);

    int viewheight() const { return m_viewheight; }
    int viewwidth() const { return m_viewwidth; }
    void setDictionary(const QVariantMap& dictionary) { m_dictionary = dictionary; }
    const QVariantMap& dictionary() const { return m_dictionary; }
    PCPieChart* chart() const { return m_chart; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildChart(int height, int width, const QList<PCPieComponent>& components);

    int m_viewheight = 0;
    int m_viewwidth = 0;
    QVariantMap m_dictionary;
    QPointer<PCPieChart> m_chart;
};
