#pragma once

#include <QPointer>
#include <QWidget>

#include "widgets/charts/NTChartView1.h"

// The demo page's chart area: shows the sample chart with fixed figures, and a longer series
// when the interface turns.
class ViewController : public QWidget {
    Q_OBJECT

public:
    explicit ViewController(QWidget* parent = nullptr);

    // The interface turns to the orientation: the chart is made again with the longer figures.
    void willAnimateRotationToInterfaceOrientation(Qt::ScreenOrientation orientation, double duration);
    NTChartView1* chart() const { return m_chart; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void viewDidAppear();
    void showChart(bool rotated, Qt::ScreenOrientation orientation);

    QPointer<NTChartView1> m_chart;
};
