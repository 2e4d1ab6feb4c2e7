#pragma once

#include <QJsonArray>
#include <QPointer>
#include <QWidget>

class LineChartView;

// A full-screen chart of four monthly series of the signed-in manager (协销,
// 发展, 拆机, 净增) from "QGraphData". It loads and draws each time it is shown.
class LineViewController : public QWidget {
    Q_OBJECT
public:
    explicit LineViewController(QWidget* parent = nullptr);

    LineChartView* chart() const { return lineChart; }
    const QJsonArray& reply() const { return jsonArray; }

protected:
    void showEvent(QShowEvent* event) override;
    // A turned screen draws the same reply at its new size.
    void resizeEvent(QResizeEvent* event) override;

private:
    void viewDidAppear();
    void showChart(const QJsonValue& reply);

    QJsonArray jsonArray;
    QPointer<LineChartView> lineChart;
};
