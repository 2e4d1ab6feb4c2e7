#pragma once

#include <QPointer>
#include <QWidget>

class SetingsViewControllerDelegate;

// The settings screen (stand-in), shown by the shell as a rounded dialog. Its
// rows are picked by (section, row): section 0 row 0 opens role and post
// switching, section 1 row 0 the feedback form.
class SetingsViewController : public QWidget {
    Q_OBJECT
public:
    explicit SetingsViewController(QWidget* parent = nullptr);

    void setSetingDelegate(SetingsViewControllerDelegate* shell);
    // The delegate, or nullptr once a delegate that is an object has been destroyed.
    SetingsViewControllerDelegate* getSetingDelegate() const;

    // The role-and-post screen once opened; nothing before.
    QWidget* changeView() const { return roleScreen; }
    QWidget* table() const { return rows; }

    void tableViewDidSelectRowAtIndexPath(QWidget* table, int section, int row);
    int lastSection() const { return pickedSection; }
    int lastRow() const { return pickedRow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

public slots:
    // Closes the screen and tells the delegate.
    void canel();

private:
    SetingsViewControllerDelegate* setingDelegate = nullptr;
    // The delegate as an object, where it is one: a delegate closed meanwhile is not told.
    QPointer<QObject> setingDelegateObject;
    bool delegateIsObject = false;
    QWidget* rows = nullptr;
    QPointer<QWidget> roleScreen;
    int pickedSection = -1;
    int pickedRow = -1;
};
