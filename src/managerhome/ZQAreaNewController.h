#pragma once

#include "managerhome/ZQAreaNewControllerDelegate.h"
#include "platform/GuardedDelegate.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class CalendarPopup;
class CustomTableView;
class DashboardSegment;
class NTChartView;
class Popover;
class QLabel;
class QPushButton;
class Request;

// The area development screen: the development of one area as a month report
// (月报) or as the report of one chosen day (日报): four groups of five
// figures, a column chart of accumulated against expected value per business
// class, and a table by business class (months up to the statistics month, or
// the day's figure). Period, day and area can be changed; each change reloads
// all three panels.
class ZQAreaNewController final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 957;  // points
    static constexpr int kHeight = 698; // points

    // The three requests of a period; `day` is sent by the day forms only.
    enum Panel { Chart, Figures, Table };
    static Request request(Panel panel, bool day, const QString& latnId, const QString& areaId,
                           const QString& dateDay, const QString& year);
    static Request areasRequest(const QString& userAreaId, const QString& latnId, const QString& areaId);
    // Which reply record fills each group of figures.
    static const QList<int>& groupRecords();
    // "yyyy年MM月dd日" of a day "yyyyMMdd".
    static QString dayTitle(const QDate& day);

    explicit ZQAreaNewController(QWidget* parent = nullptr);

    void setDelegate(ZQAreaNewControllerDelegate* host) { delegate = host; }
    void setAreaId(const QString& text) { areaId = text; }
    void setDateString(const QString& text) { dateString = text; }
    void setIsMouth(bool flag) { isMouth = flag; }

    // The back button: the home slides the screen out.
    void btnToBack();
    // The choice button: the list of areas in a popover.
    void btnToPop();
    void pickArea(const QJsonObject& record);
    // The date button: the day picker, in the day report only.
    void datepickershow();
    // The picker's "确定" with its day.
    void btnToOk(const QDate& day);
    // The period segment's value change.
    void Selectbutton(int index);

    QString areaId;
    QString dateString;
    bool isMouth = true;

    int segmentTag = 0;
    QString dateDay;

    // Outlets.
    QWidget* incomeView = nullptr;
    QWidget* rightUpView = nullptr;
    QWidget* downView = nullptr;
    QLabel* areaName = nullptr;
    QPushButton* choiceBtn = nullptr;
    QPushButton* dataBtn = nullptr;
    DashboardSegment* segment = nullptr;
    // The four groups of year target, accumulated, completion rate, expected target and deviation.
    QList<QList<QLabel*>> groups;

    QJsonArray areaNameArray;
    QPointer<NTChartView> v;
    QPointer<CustomTableView> customView;
    QPointer<Popover> popover;
    QPointer<CalendarPopup> datePickerView;

private:
    struct LeftReply {
        QJsonValue chart;
        QJsonValue areas;
    };
    struct TableReply {
        QJsonValue records;
        QString cycle;
    };

    void buildLayout();
    void viewDidLoad();
    void loadAll();
    void reloadLeft(const LeftReply& reply);
    void reloadRight(const QJsonValue& reply);
    void reloadDown(const TableReply& reply, bool day);
    void showName(const QString& name);
    void removeChartAndTable();

    GuardedDelegate<ZQAreaNewControllerDelegate> delegate;
    QString latnId;
    QString userAreaId;
};
