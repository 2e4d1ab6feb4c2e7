#pragma once

#include "platform/TableView.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>

class Popover;
class QLabel;
class QWidget;

// The shell's two table popovers, dark-tinted with their arrow up to the header
// button that opened them: the search kinds, and the roles of the person who
// signed in. One is open at a time; the popover owns what it shows, so each
// opening builds its table anew. A row chosen is reported, and the popover closes.
class ShellPopovers : public QObject, public TableViewDataSource {
    Q_OBJECT
public:
    // One row of the kind popover and what choosing it sets in the header.
    struct SearchKindRow {
        const char* cellText;
        const char* cellImage;
        const char* buttonTitle;
        const char* placeholder;
        int kind;
    };
    static int kindCount();
    // The row of a section, or null outside them.
    static const SearchKindRow* kindRow(int section);

    // The role list's load on the shell's load road, and the pause before it shows.
    static const QString kRoleListLoad;
    static constexpr double kRoleListPause = 1.0; // seconds
    // What an empty role popover says when the list came and holds no role.
    static const QString kNoRoles;

    // `shell` is the screen the loads belong to and the parent of this object.
    explicit ShellPopovers(QWidget* shell);

    void showKinds(QWidget* sender);
    // Opens the role popover, then loads the role list into it.
    void showRoles(QWidget* sender);
    void loadRoles();
    void reloadRoles();
    // Forgets the role list (a memory warning).
    void forgetRoles();

    // A row tapped in either table: reported, then the popover closes.
    void select(TableView* table, const IndexPath& index);

    Popover* current() const { return popoverView; }
    TableView* kindTable() const { return kinds; }
    TableView* roleTable() const { return roles; }
    QLabel* roleNotice() const { return notice; }
    QStringList roleTypeNames() const { return typeName; }
    QStringList roleManagerIds() const { return managerId; }
    QStringList roleAreaNames() const { return areaName; }

    int numberOfSections(TableView* table) override;
    int numberOfRows(TableView* table, int section) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

signals:
    void kindChosen(int section);
    void roleChosen(int row);

private:
    void present(TableView* table, QWidget* content, const QSize& size, QWidget* sender);
    TableViewCell* roleCell(TableView* table, const IndexPath& index);
    TableViewCell* kindCell(TableView* table, const IndexPath& index);

    QWidget* shell;
    QPointer<Popover> popoverView;
    QPointer<TableView> kinds;
    QPointer<TableView> roles;
    QPointer<QLabel> notice;
    QJsonValue jsonArray;
    QStringList typeName;
    QStringList managerId;
    QStringList areaName;
};
