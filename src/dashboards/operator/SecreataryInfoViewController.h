#pragma once

#include "platform/TableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class CalendarPopup;
class PagedList;
class QPushButton;

// The branch's figures of one day: last month's and this year's income, new users, lost
// users and complaints. Picking one of the user figures lists the subscribers behind it, a
// page at a time as the list is pulled.
class SecreataryInfoViewController final : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit SecreataryInfoViewController(QWidget* parent = nullptr);

    // A figure's whole part, grouped as the locale groups thousands; "0" when the text does
    // not start with a number.
    static QString changeformat(const QString& value);
    // "N月": the month before the day's month (12 for a January day); the day as yyyyMMdd.
    static QString previousMonth(const QString& day);

    QPushButton* dateBtn() const { return dateButton; }
    QString dateDay() const { return statDay; }
    // The summary rows as shown: section 0 income, section 1 users.
    QPushButton* summaryRow(int section, int row) const;
    QStringList showTitleArray() const;
    PagedList* list() const { return pages; }
    const QList<QJsonObject>& listArray() const { return listRecords; }

    void didSelectSummaryRow(int section, int row);
    CalendarPopup* datepickershow();
    void btnToOk(const QDate& picked);

    int numberOfRows(TableView* table, int section) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

private:
    void buildLayout();
    void viewDidLoad();
    void dataOnLoad();
    void endLoading(const QJsonValue& reply);
    void setUpRefreshView();
    // Marks the picked summary row (nullptr: none).
    void setHighlighted(QPushButton* picked);

    QPushButton* dateButton = nullptr;
    QWidget* summary = nullptr;
    QList<QPushButton*> rows;
    QStringList captions;
    PagedList* pages = nullptr;
    QList<QJsonObject> listRecords;
    QString statDay;
};
