#pragma once

#include "core/User.h"
#include "widgets/tables/CustomTableView.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <array>

class CalendarPopup;
class QLabel;
class QPushButton;

// The branch's top fifteen arrears of one day, four ways (grids by money and by rate,
// contracts by money and by rate), one table per page of a four-page strip that the two
// arrow buttons move. The home page opens it on its own day when it hands one over.
class SecretaryArrearsViewController final : public QWidget {
    Q_OBJECT
public:
    explicit SecretaryArrearsViewController(QWidget* parent = nullptr);

    // Set by the opener before the page is first shown: open on this day ("yyyyMMdd").
    void setIssend(bool send) { issend = send; }
    void setSendDate(const QString& day) { sendDate = day; }

    QString dateDay() const { return statDay; }
    QPushButton* dateBtn() const { return dateButton; }
    QPushButton* leftButton() const { return previous; }
    QPushButton* rightButton() const { return next; }
    int pageNum() const { return pageNumber; }
    int currentPage() const { return indicatorPage; }
    QWidget* page(int number) const { return pages.at(number - 1); }
    CustomTableView* customView(int number) const { return tables.at(number - 1); }

    void scrollToLeft();
    void scrollToRight();
    CalendarPopup* datepickershow();
    void btnToOk(const QDate& picked);

private:
    void buildLayout();
    void viewDidLoad();
    void dataOnLoad(int page);
    void reloadPage(int page, const QList<QJsonObject>& records);
    void scrollTo(int page);
    void scrollViewDidScroll(int x);

    QWidget* scroll = nullptr;
    QWidget* strip = nullptr;
    QLabel* pageControl = nullptr;
    QPushButton* previous = nullptr;
    QPushButton* next = nullptr;
    QPushButton* dateButton = nullptr;
    std::array<QWidget*, 4> pages{};
    std::array<QPointer<CustomTableView>, 4> tables{};
    User user;
    QString statDay;
    QString sendDate;
    bool issend = false;
    int pageNumber = 1;
    int indicatorPage = 0;
};
