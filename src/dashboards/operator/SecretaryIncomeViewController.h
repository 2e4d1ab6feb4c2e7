#pragma once

#include "core/User.h"
#include "widgets/charts/TransverseChartView.h"
#include "widgets/tables/CustomTableView.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <array>

class CalendarPopup;
class DashboardSegment;
class QPushButton;
class ScrollView;

// The area's income: its structure by item for a month or a year (a table), its standing
// among its peers by completion or growth rate (bars, its own bar highlighted) and two
// this-year against last-year comparisons, all for the statistics month or a picked month.
class SecretaryIncomeViewController final : public QWidget {
    Q_OBJECT
public:
    explicit SecretaryIncomeViewController(QWidget* parent = nullptr);

    QWidget* panel(int number) const { return panels.at(number - 1); }
    CustomTableView* customView() const { return table; }
    TransverseChartView* transverse(int number) const { return bars.at(number - 1); }
    ScrollView* rankScroller() const { return rankScroll; }
    DashboardSegment* segment() const { return periodControl; }
    DashboardSegment* segment1() const { return peerControl; }
    DashboardSegment* segment2() const { return measureControl; }
    QPushButton* dataBtn() const { return dateButton; }
    QString dateDay() const { return statMonth; }
    QString choiceTag() const { return periodCode; }
    QString choiceType() const { return rankType; }

    void Selectbutton(int index);
    void Selectbutton1();
    CalendarPopup* datepickershow();
    void btnToOk(const QDate& picked);

private:
    void buildLayout();
    void viewDidLoad();
    void setMonth(const QString& month, const QString& title);

    void dataOnLoadStructure(const QString& period);
    void dataOnLoadD2();
    void dataOnLoadChange(int number);
    void reloadLeftUp(const QList<QJsonObject>& records);
    void reloadRightUp(const QList<QJsonObject>& records);
    void reloadChange(int number, const QList<QJsonObject>& records);

    std::array<QWidget*, 4> panels{};
    QPointer<CustomTableView> table;
    std::array<QPointer<TransverseChartView>, 3> bars{};
    QPointer<ScrollView> rankScroll;
    DashboardSegment* periodControl = nullptr;
    DashboardSegment* peerControl = nullptr;
    DashboardSegment* measureControl = nullptr;
    QPushButton* dateButton = nullptr;
    User user;
    QString periodCode = QStringLiteral("1"); // "0" year, "1" month
    QString rankType = QStringLiteral("1");
    QString statMonth;
    QString monthDate;
    QString monthDateString;
};
