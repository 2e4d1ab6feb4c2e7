#pragma once

#include "core/SessionRequests.h"
#include "platform/TableView.h"

#include <QStringList>
#include <QWidget>

// The role screen of the switching screen: the roles of the person who last
// logged in as a role ("userInfoApp"), the current one ("userInfo") marked.
// Choosing a role logs in again as it, stores the reply as the session under
// both keys and has the application build a new main shell ("myHome").
class ChangeRoleController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 68; // points

    explicit ChangeRoleController(QWidget* parent = nullptr);

    void tableViewDidSelectRowAtIndexPath(int row);
    // The row shown as the current role, or -1.
    int markedRow() const;

    TableView* managerTypeLst = nullptr;
    QStringList typeName;
    QStringList managerId;
    QStringList areaName;

    // TableViewDataSource
    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

signals:
    // The role list has been shown (also when it came back empty or failed).
    void rolesLoaded();

private:
    void buildLayout();
    void viewDidLoad();
    void reloadData(const SessionRequests::Roles& roles);
    void changRole();
    void endLoading();
};
