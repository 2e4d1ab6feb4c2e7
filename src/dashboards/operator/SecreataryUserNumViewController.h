#pragma once

#include "core/User.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/charts/PieChartViewController.h"
#include "widgets/tables/CustomTableView.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <array>

class CalendarPopup;
class DashboardSegment;
class Popover;
class QPushButton;

// A branch's subscriber figures for one product line and one statistics month: four panels
// for the mobile line and broadband, six for smartphones; tables, column charts comparing
// the branch, its county and the whole area, and pies.
class SecreataryUserNumViewController final : public QWidget {
    Q_OBJECT
public:
    explicit SecreataryUserNumViewController(QWidget* parent = nullptr);

    // A label of a reply as shown: percent-decoded as UTF-8, or the text as it came when it
    // does not decode.
    static QString decodedLabel(const QString& raw);
    // Pie slices [shown count, title, weight] from the first record; equal weights when the
    // counts add up to 0.
    static QVariantList pieSlices(const QList<QJsonObject>& records,
                                  const QList<QPair<QString, QString>>& slices);

    QString choiceTag() const { return product; }
    QString dateDay() const { return statMonth; }
    QPushButton* typeButton() const { return typeBtn; }
    QPushButton* dateButton() const { return dateBtn; }
    QWidget* view(int number) const { return panels.at(number - 1); }
    int panelCount() const;
    CustomTableView* custom1() const { return table; }
    NTChartView* chart(int number) const { return charts.at(number - 1); }
    PieChartViewController* pie(int number) const { return pies.at(number - 1); }
    DashboardSegment* segment() const { return periodControl; }

    Popover* showPop();
    void pickProduct(int row);
    CalendarPopup* datepickershow();
    void btnToOk(const QDate& picked);
    void Selectbutton(int index);

private:
    void buildButtons();
    void viewDidLoad();
    void layoutPanels();
    void loadAll();
    void dataOnLoad(int panel, const QString& period = QString());
    void reloadView(int panel, const QList<QJsonObject>& records, const QString& product);
    void addTitle(QWidget* panel, const QString& title, int width);
    void addLegend(QWidget* panel, const QStringList& names);
    void addUnit(QWidget* panel);
    void makeSegment(int index);
    // Lays the 累计/上月 control over the panel, where it stays until the panel goes.
    void placeSegment(QWidget* panel);

    QPushButton* typeBtn = nullptr;
    QPushButton* dateBtn = nullptr;
    std::array<QPointer<QWidget>, 6> panels{};
    QPointer<CustomTableView> table;
    std::array<QPointer<NTChartView>, 5> charts{};
    std::array<QPointer<PieChartViewController>, 2> pies{};
    QPointer<DashboardSegment> periodControl;
    QPointer<Popover> popover;
    User user;
    QString product = QStringLiteral("1");
    QString statMonth;
};
