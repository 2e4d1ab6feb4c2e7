#pragma once

#include "platform/TableView.h"

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

// The arrears of one subscriber on the search panel: the request for a number
// and the two tables of its answer (the summary and the items), side by side on
// the panel. The busy layer covers the panel until the answer is in.
class SearchArrears : public QObject, public TableViewDataSource {
    Q_OBJECT
public:
    explicit SearchArrears(QWidget* searchPanel);

    void search(const QString& number);
    // Drops the answer of a search still under way.
    void cancel();
    void removeTables();

    TableView* summary() const { return summaryTable; }
    TableView* detail() const { return detailTable; }

    int numberOfRows(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;

signals:
    void rowSelected(TableView* table, const IndexPath& index);

private:
    void show(const QJsonValue& reply);
    TableView* makeTable(int tag, const QRect& frame);

    QWidget* panel = nullptr;
    QJsonArray arrearsArray;
    QStringList keyArray;
    QStringList titleArray;
    QStringList picArray;
    QPointer<TableView> summaryTable;
    QPointer<TableView> detailTable;
};
