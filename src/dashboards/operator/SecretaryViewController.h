#pragma once

#include "core/User.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/tables/CustomTableView.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>

class CalendarPopup;
class DashboardSegment;
class QLabel;
class QPushButton;

// The branch sales assistant's home page (placed by the shell at (70, 50)): four panels
// for the session's network and area and the chosen year, month or day (new users,
// arrears, teardowns, progress against the year gone by), and a bar of seven buttons
// that opens the statistics pages one at a time over the panels, each sliding in from
// the right. A double tap on the arrears table opens the arrears page on the same day.
class SecretaryViewController final : public QWidget {
    Q_OBJECT
public:
    // The pages of the bar, by the code the bar gives them.
    enum Page { Home = 0, Income = 1, Developing = 2, Arrears = 3, UserNumbers = 4, Rank = 5, Info = 6 };

    explicit SecretaryViewController(QWidget* parent = nullptr);

    // The panels and what they show.
    QWidget* leftUpView() const { return panels[0]; }
    QWidget* rightUpView() const { return panels[1]; }
    QWidget* leftDownView() const { return panels[2]; }
    QWidget* rihgtDownView() const { return panels[3]; }
    NTChartView* v1() const { return chart1; }
    NTChartView* v2() const { return chart2; }
    NTChartView* v3() const { return chart3; }
    CustomTableView* customView() const { return table; }
    QWidget* viewp(int number) const { return covers.at(number - 1); }

    // The period and its controls.
    const OperatorPeriod& period() const { return current; }
    DashboardSegment* segment() const { return periodControl; }
    QPushButton* dataBtn() const { return dateButton; }
    DashboardSegment* segment1() const { return viewSwitch; }

    // The bar and the pages.
    QPushButton* button(int number) const { return bar.at(number - 1); }
    int addIndex() const { return openIndex; }
    QWidget* pageView(Page page) const { return pages.at(page); }
    QWidget* firstView() const { return homePage; }
    QWidget* scroller() const { return container; }
    QWidget* secretaryChannel() const { return channel; }

    // Actions (the controls call them; tests may too).
    void Selectbutton(int index);
    CalendarPopup* datepickershow();
    void btnToOk(const QDate& picked);
    void openPage(Page page);
    void backToHome();
    void tapGoArrears();
    void Selectbutton1(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildBar();
    void viewDidLoad();

    void dataOnLoadM1();
    void dataOnLoadM2();
    void dataOnLoadM3();
    void dataOnLoadM4();
    void reloadLeftUp(const QList<QJsonObject>& records, OperatorPeriod::Code mode);
    void reloadRightUp(const QList<QJsonObject>& records);
    void reloadLeftDown(const QList<QJsonObject>& records, OperatorPeriod::Code mode);
    void reloadRightDown(const QList<QJsonObject>& records);

    void setPeriod(const OperatorPeriod& period);
    void showCovers();
    void raiseCover(int index);
    bool isOpen(Page page) const;
    void reloadPanels(bool allFour);
    void buttonToUnselected();
    void selectButton(QPushButton* pressed);
    void removePagesExcept(Page kept, bool keepHome);
    void openAfterAnimation(Page page, const QString& sendDate);
    QWidget* createPage(Page page, const QString& sendDate);

    QWidget* container = nullptr; // two pages wide; moved sideways by the view switch
    QWidget* pagesStrip = nullptr;
    QWidget* homePage = nullptr;
    std::array<QWidget*, 4> panels{};
    std::array<QWidget*, 4> covers{};
    QPointer<NTChartView> chart1;
    QPointer<NTChartView> chart2;
    QPointer<NTChartView> chart3;
    QPointer<CustomTableView> table;
    DashboardSegment* periodControl = nullptr;
    DashboardSegment* viewSwitch = nullptr;
    QPushButton* dateButton = nullptr;
    std::array<QPushButton*, 7> bar{};
    std::array<QPointer<QWidget>, 7> pages{};
    QPointer<QWidget> channel;
    OperatorPeriod current;
    User user;
    int openIndex = Home;
};
