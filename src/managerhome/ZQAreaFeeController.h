#pragma once

#include "managerhome/ZQAreaFeeControllerDelegate.h"
#include "platform/GuardedDelegate.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QWidget>

class CustomTableView;
class Popover;
class QLabel;
class QPushButton;
class Request;
class ScrollView;
class lineChartView;

// The area income screen: for one area the year's income against its target
// (five figures), the monthly income as a line, and the income by business
// class and month up to the statistics month. Another area is picked from the
// list of the areas the user may see; a pick reloads all three panels.
class ZQAreaFeeController final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 957;         // points
    static constexpr int kHeight = 698;        // points
    static constexpr int kLineAreaWidth = 620; // points the line spreads its points over

    // The requests of the three panels, with the user's ids.
    static Request figuresRequest(const QString& areaId, const QString& latnId);
    static Request areasRequest(const QString& userAreaId, const QString& latnId, const QString& areaId);
    static Request chartRequest(const QString& latnId, const QString& areaId);
    static Request tableRequest(const QString& latnId, const QString& areaId, const QString& year);
    // Width of the line chart and its scroll content for n monthly records.
    static int lineWidth(int records);

    explicit ZQAreaFeeController(QWidget* parent = nullptr);

    void setDelegate(ZQAreaFeeControllerDelegate* host) { delegate = host; }
    void setAreaId(const QString& text) { areaId = text; }

    // The back button: the home slides the screen out.
    void btnToBack();
    // The choice button: the list of areas in a popover.
    void btnToPop();
    // A row of the area list was picked.
    void pickArea(const QJsonObject& record);

    QString areaId;

    // Outlets.
    QWidget* leftUpView = nullptr;
    QWidget* incomeView = nullptr;
    QWidget* downView = nullptr;
    QLabel* yearTarget = nullptr;
    QLabel* yearAccumulative = nullptr;
    QLabel* completionRate = nullptr;
    QLabel* expectedTarget = nullptr;
    QLabel* expectedTargetDeviRate = nullptr;
    QLabel* areaName = nullptr;
    QPushButton* choiceBtn = nullptr;

    QJsonArray areaNameArray;
    QPointer<lineChartView> lv;
    QPointer<ScrollView> lineArea;
    QPointer<CustomTableView> customView;
    QPointer<Popover> popover;

private:
    struct LeftReply {
        QJsonValue figures;
        QJsonValue areas;
    };
    struct TableReply {
        QJsonValue records;
        QString cycle;
    };

    void buildLayout();
    void viewDidLoad();
    void dataOnLoad1();
    void dataOnLoad2();
    void dataOnLoad3();
    void reloadLeft(const LeftReply& reply);
    void reloadLineView(const QJsonValue& reply);
    void reloadDown(const TableReply& reply);
    void showName(const QString& name);

    GuardedDelegate<ZQAreaFeeControllerDelegate> delegate;
    QString latnId;
    QString userAreaId;
};
