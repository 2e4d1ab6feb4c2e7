#pragma once

#include "core/Request.h"
#include "sales/OpportunitiesToFollowUpCell.h"
#include "sales/OpportunityStateTree.h"
#include "widgets/tables/PagedList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class AddBusinessViewController;
class OpportunitiesDetailViewController;
class Popover;
class QLineEdit;
class QPushButton;

// The business opportunities of the user's local network (menu entry
// "business", tag 90017): found by name and by states chosen in a tree, paged,
// each row opening its detail, its modify form or its deletion; the add button
// opens an empty form. Nothing is listed until the first search.
class OpportunitiesToFollowUpViewController final : public QWidget,
                                                    public TableViewDataSource,
                                                    public OpportunitiesToFollowUpCellDelegate {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;  // points
    static constexpr int kHeight = 698; // points
    static constexpr int kListTag = 50002;
    static constexpr int kStateTableTag = 50001;
    static constexpr int kDeleteAlertTag = 30001;

    explicit OpportunitiesToFollowUpViewController(QWidget* parent = nullptr);
    ~OpportunitiesToFollowUpViewController() override;

    QLineEdit* searchText = nullptr;
    QPushButton* search = nullptr;
    QPushButton* choiceStatus = nullptr;
    QPushButton* add = nullptr;

    PullingRefreshTableView* pulltable() const { return pages->table(); }
    int pageNumber() const { return pages->pageNumber(); }
    QString lastMessage() const { return pages->lastMessage(); }
    int rowCount() const { return int(pullArray.size()); }
    QJsonObject record(int row) const { return pullArray.at(row).toObject(); }
    const OpportunityStateTree& stateTree() const { return tree; }
    // The open state picker's table and popover; none while it is closed.
    TableView* stateTable() const;
    Popover* statePopover() const;
    OpportunitiesDetailViewController* detail() const;
    AddBusinessViewController* AddBusiness() const;

    int numberOfRows(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;

    void clickOnButtonA(QPushButton* button) override;
    void clickOnButtonB(QPushButton* button) override;

public slots:
    void searchAction();
    void choiceStatusAction();
    void addBussiness();
    void canel();
    void didSelectRow(int row);
    void stateRowTapped(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildLayout();
    std::optional<Request> pageRequest(int page) const;
    void endLoadStatus(const QJsonValue& reply);
    void popoverControllerDidDismissPopover();
    void removeInfo(const QJsonObject& row);
    void endLoadRemove(const QJsonValue& reply, const QJsonObject& row);

    PagedList* pages = nullptr;
    QJsonArray pullArray;
    int choiceindex = -1;
    OpportunityStateTree tree;
    QPointer<TableView> table;
    QPointer<Popover> popover;
    QPointer<OpportunitiesDetailViewController> detailScreen;
    QPointer<AddBusinessViewController> form;
};
