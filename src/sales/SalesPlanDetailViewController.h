#pragma once

#include "widgets/tables/PagedList.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

// The items of one sales plan in a paged list: it starts at page 1 when it is
// first shown, every pull asks for the next page and appends it, and the list
// only grows while the screen lives. It closes in two steps.
class SalesPlanDetailViewController final : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;
    static constexpr int kHeight = 698;
    static constexpr int kRowHeight = 100; // points
    static constexpr int kTableTag = 50002;

    explicit SalesPlanDetailViewController(QWidget* parent = nullptr);

    // The plan whose items the screen shows (its "plan_id" and "PLAN_INST_ID").
    void setDataArray(const QJsonObject& plan) { dataArray = plan; }

    int numberOfRows(TableView*, int) override { return int(showdata.size()); }
    double heightForRow(TableView*, const IndexPath&) override { return kRowHeight; }
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

    PullingRefreshTableView* table() const { return pages->table(); }
    int pageNumber() const { return pages->pageNumber(); }
    QString lastMessage() const { return pages->lastMessage(); }

public slots:
    void canel();

private:
    Request pageRequest(int page) const;

    QJsonObject dataArray;
    QList<QJsonObject> showdata;
    PagedList* pages = nullptr;
};
