#pragma once

#include "widgets/charts/ChartMath.h"
#include "widgets/charts/NTChartView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

// What the four government-enterprise summary pages share: a 450 x 480 page
// with a title, an image area for its chart and two summary texts; one request
// to "ZqviewServlet" for the signed-in user's area, sent when the page is first
// shown, under the page's own progress overlay. Each page names its query type
// and title and draws its reply.
class ZQSummaryPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 450;  // points
    static constexpr int kHeight = 480; // points

    QLabel* titleLabel = nullptr;
    QLabel* allCustLabel = nullptr;
    QLabel* zqCustLabel = nullptr;
    QWidget* imgView = nullptr;

    // The last reply's records, and the column chart drawn from them (pages 1, 2 and 4).
    const QJsonArray& jsonArray() const { return replyRecords; }
    NTChartView* columnChart() const { return v; }

    // The leading integer part of a figure as the server sends it (" 12345.67" is
    // 12345), 64 bits wide and held at the ends of that range; 0 when the text
    // does not start with a number.
    static qint64 integerValue(const QJsonValue& value);
    // a + b held at the ends of the 64-bit range.
    static qint64 saturatedSum(qint64 a, qint64 b);

protected:
    ZQSummaryPage(const QString& queryType, const QString& titleFormat, QWidget* parent);

    // Builds the page from jsonArray() on the GUI thread; the reply is an array.
    virtual void reloadNTView() = 0;

    // The two series of the column chart, one value per record, and the records' category names.
    struct Columns {
        ChartGroups groups{{}, {}};
        QStringList labels;
    };
    Columns columnsOf(const QString& firstKey, const QString& secondKey, bool normaliseNames) const;
    // The page's column chart in its image area, made afresh.
    void placeColumnChart(const Columns& columns);
    // "name：figure unit" for each of the first `most` records there are, joined by "；".
    QString figuresText(int most, const QString& figureKey, const QString& unit,
                        QString (*figure)(const QJsonValue&)) const;

private:
    void buildLayout();
    void viewDidLoad();
    void dataOnLoad();

    const QString qType;
    const QString title;
    QJsonArray replyRecords;
    QPointer<NTChartView> v;
};
