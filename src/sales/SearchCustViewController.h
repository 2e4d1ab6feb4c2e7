#pragma once

#include "core/Request.h"
#include "platform/GuardedDelegate.h"
#include "widgets/tables/PagedList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// What the picker hands back: the customer or grid record that was tapped.
class SearchCustViewControllerDelegate {
public:
    virtual ~SearchCustViewControllerDelegate() = default;
    virtual void backData(const QJsonObject& record) = 0;
    virtual void backGridData(const QJsonObject& record) = 0;
};

// The paged search through which the opportunity form picks a customer or, of
// type "grid", a grid. A tap takes the picker off the screen and then hands the
// record to its delegate.
class SearchCustViewController final : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 120; // points

    explicit SearchCustViewController(QWidget* parent = nullptr);

    // "grid" searches grids, anything else customers; set before the picker shows.
    void setType(const QString& kind) { type = kind; }
    QString getType() const { return type; }
    void setSearchDelegate(SearchCustViewControllerDelegate* target) { searchDelegate = target; }

    QLineEdit* searchtext = nullptr;
    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    QPushButton* searchButton = nullptr;

    PullingRefreshTableView* pulltable() const { return pages->table(); }
    int pageNumber() const { return pages->pageNumber(); }
    QString lastMessage() const { return pages->lastMessage(); }
    int rowCount() const { return int(pullArray.size()); }
    QStringList rowValues(int row) const;

    int numberOfRows(TableView* table, int section) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

public slots:
    void search();
    void canel();
    void didSelectRow(int row);

private:
    void buildLayout();
    void viewDidLoad();
    bool isGrid() const;
    Request pageRequest(int page) const;

    QString type;
    GuardedDelegate<SearchCustViewControllerDelegate> searchDelegate;
    PagedList* pages = nullptr;
    QJsonArray pullArray;
    QStringList pullKeyArray;
};
