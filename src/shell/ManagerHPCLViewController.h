#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QDate>
#include <QJsonArray>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class CalendarPopup;
class QLabel;
class QPushButton;

// The subscribers behind one figure of the customer manager's home: the day or
// month figure of a product line, or one kind of fall-ground change. Six fields
// a row, page by page, for one statistics day the user can change (a month list
// has no date choice). It slides in over the home page and out by its back button.
class ManagerHPCLViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kWidth = 957;  // points
    static constexpr int kHeight = 698; // points

    explicit ManagerHPCLViewController(QWidget* parent = nullptr);

    // [0] the list kind ("co_marketing_day", "co_marketing_month", "land"),
    // [1] the code sent to the server, [2] the title. Set before the first show.
    void setTypeArray(const QStringList& types) { typeArray = types; }
    QStringList getTypeArray() const { return typeArray; }

    void setUpRefreshView();

    int numberOfRows(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;

    // The date chooser: the shared calendar picker with its confirmation buttons,
    // limited to the last eight days up to yesterday.
    void datepickershow();
    void btnToOk();
    void btnToCanel();
    CalendarPopup* datePicker() const;
    void back();

    // The earliest and latest day the chooser offers, from today.
    static QDate minDate(const QDate& today) { return today.addDays(-8); }
    static QDate maxDate(const QDate& today) { return today.addDays(-1); }

    PullingRefreshTableView* table() const { return pages->table(); }
    QLabel* title() const { return titleLabel; }
    QPushButton* dateButton() const { return dataBtn; }
    QString day() const { return dateDay; }
    int pageNumber() const { return pages->pageNumber(); }
    int rowCount() const { return int(listData.size()); }
    QStringList rowTexts(int row) const;

private:
    void buildLayout();
    void viewDidLoad();
    void showDay(const QDate& date);
    std::optional<Request> pageRequest(int page) const;
    void chooseDay(const QDate& date);

    QStringList typeArray;
    QLabel* titleLabel = nullptr;
    QPushButton* dataBtn = nullptr;
    QString dateDay;
    PagedList* pages = nullptr;
    QJsonArray listData;
    QStringList showTitle;
    QStringList keyTitle;
    QPointer<CalendarPopup> datePickerView;
};
