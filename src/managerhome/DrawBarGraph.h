#pragma once

#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QWidget>

class DashboardSegment;
class QLabel;
class Request;
class ScrollView;
class SingleNTChartView;
class lineChartView;

// The indicator detail chart of the manager home: one indicator of one area,
// period by period as columns of budget and actual value (整体情况), or across
// the sub-areas as lines of actual and expected value (横向比较). The home
// makes a new one for every change of area, indicator, period or day.
class DrawBarGraph final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 530;         // points
    static constexpr int kHeight = 340;        // points
    static constexpr int kLineAreaWidth = 450; // points the line chart spreads its points over

    // The legend texts of an indicator code; a code outside "1" to "5" (or none) reads as income.
    struct Legends {
        QString real;
        QString budget;
        QString real2;
    };
    static int indicatorIndex(const QString& value);
    static Legends legendsOf(int index);
    // The request of a segment (0 overall, 1 comparison), month or day form.
    static Request request(int segmentIndex, bool isMouth, const QString& areaId, const QString& cType,
                           const QString& latnId, const QString& dateString);
    // Width of the comparison chart and its scroll content for n records.
    static int lineWidth(int records);

    explicit DrawBarGraph(QWidget* parent = nullptr);

    // The home; held, never called.
    void setDelegate(QObject* host) { delegate = host; }
    void setAreaId(const QString& text) { areaId = text; }
    void setMapAreaId(const QString& text) { mapAreaId = text; }
    void setIsFirst(const QString& text) { isFirst = text; }
    void setValue(const QString& text) { value = text; }
    void setIsMouth(bool flag) { isMouth = flag; }
    void setDateString(const QString& text) { dateString = text; }

    // The segment's value change.
    void Selectbutton(int index);

    QPointer<QObject> delegate;
    QString areaId;
    QString mapAreaId;
    QString isFirst;
    QString value; // null: the income indicator
    bool isMouth = true;
    QString dateString;

    // Outlets.
    DashboardSegment* segment = nullptr;
    QLabel* realLabel = nullptr;
    QLabel* budgetLabel = nullptr;
    QLabel* realLabel2 = nullptr;
    QLabel* image1 = nullptr;
    QLabel* tubiao1 = nullptr;
    QLabel* image2 = nullptr;
    QLabel* typeLabel = nullptr;

    QString cType;
    QPointer<SingleNTChartView> v;
    QPointer<ScrollView> columnArea; // holds `v`; scrolls sideways when the periods need a wider chart
    // Over the scrolling chart's left edge: its value axis, kept in place while the columns scroll.
    QPointer<SingleNTChartView> columnAxis;
    QPointer<lineChartView> lv;
    QPointer<ScrollView> lineArea;

private:
    void buildLayout();
    void viewDidLoad();
    void dataOnLoad(int segmentIndex);
    void reloadNTView(const QJsonValue& reply);
    void reloadLineView(const QJsonValue& reply);
    void removeCharts();
    void showLegends(bool comparison);

    QString latnId;
};
