#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

// One section of a subscriber inside the subscriber card: packages, income or
// arrears, two records to a row, one page. The section comes from "myServKey",
// the subscriber from "servIdKey". Selecting a record does nothing.
class ServExpListController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit ServExpListController(QWidget* parent = nullptr);

    QString sectionKey() const { return value; }
    QString titleText() const;
    PullingRefreshTableView* table() const { return pages->table(); }
    int recordCount() const { return int(paramValue0.size()); }
    QStringList recordValues(int record) const;
    int pageNumber() const { return pages->pageNumber(); }
    QString lastMessage() const { return pages->lastMessage(); }

    int numberOfRows(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;

private:
    void buildLayout();
    void viewDidLoad();
    void setUpRefreshView();
    std::optional<Request> pageRequest(int page);
    void takeRecords(const QJsonArray& records, bool replaces);

    QString value;
    QString QType;
    QLabel* titleLabel = nullptr;
    PagedList* pages = nullptr;
    QStringList paramValue0;
    QStringList paramValue1;
    QStringList paramValue2;
    QStringList paramValue3;
};
