#pragma once

#include "platform/TableView.h"
#include "session/ChangeViewController.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QJsonValue;
class QLabel;
class SetingsViewControllerDelegate;

// The settings screen, the first screen of the shell's settings dialog: who is
// signed in (name, post, area) and five one-row sections: role and post
// switching, feedback, the update check, the about screen and log-out. Rows
// are picked by (section, row), also by the shell on the user's behalf.
class SetingsViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50; // points

    // The alerts of the screen, by tag.
    enum AlertTag { UpdateAlert = 2, ForcedUpdateAlert = 3, LogOutAlert = 4 };

    explicit SetingsViewController(QWidget* parent = nullptr);

    void setSetingDelegate(SetingsViewControllerDelegate* shell);
    // The delegate, or nullptr once a delegate that is an object has been destroyed.
    SetingsViewControllerDelegate* getSetingDelegate() const;

    // The role-and-post screen last pushed; nothing before.
    ChangeViewController* changeView() const { return changeScreen; }
    TableView* table() const { return rows; }

    void tableViewDidSelectRowAtIndexPath(QWidget* table, int section, int row);
    int lastSection() const { return pickedSection; }
    int lastRow() const { return pickedRow; }

    void checkVersion();
    void alertViewClickedButtonAtIndex(int tag, int buttonIndex);
    QString updateUrl() const { return softUrl; }

    QLabel* NameLabel = nullptr;
    QLabel* PostLabel = nullptr;
    QLabel* AreaLabel = nullptr;
    QWidget* toolbar = nullptr;
    QStringList array;

    // TableViewDataSource
    int numberOfSections(TableView* table) override;
    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    QWidget* viewForHeader(TableView* table, int section) override;
    double heightForHeader(TableView* table, int section) override;

public slots:
    // Closes the screen and tells the delegate.
    void canel();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    void layoutViews();
    void viewDidLoad();
    void versionArrived(const QJsonValue& reply);
    void push(QWidget* screen);

    SetingsViewControllerDelegate* setingDelegate = nullptr;
    // The delegate as an object, where it is one: a delegate closed meanwhile is not told.
    QPointer<QObject> setingDelegateObject;
    bool delegateIsObject = false;
    TableView* rows = nullptr;
    QPointer<ChangeViewController> changeScreen;
    QString softUrl;
    int pickedSection = -1;
    int pickedRow = -1;
};
