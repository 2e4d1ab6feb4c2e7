#pragma once

#include "core/HomePageViewControllerDelegate.h"
#include "managerhome/BUPOViewController.h"
#include "managerhome/BUPOViewControllerDelegate.h"
#include "platform/GuardedDelegate.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

// The area manager's home (stand-in apart from its shortcut strip), placed by
// the shell at (70, 50) with the shell as its delegate. A shortcut tap of its
// strip reaches the shell through ShortcutDo.
class ManagerHomePageViewController : public QWidget, public BUPOViewControllerDelegate {
    Q_OBJECT
public:
    explicit ManagerHomePageViewController(QWidget* parent = nullptr);

    void setDelegate(HomePageViewControllerDelegate* shell) { delegate = shell; }
    HomePageViewControllerDelegate* getDelegate() const { return delegate.get(); }

    // Reloads the page's map, panels and graph with the argument; lays the
    // shortcut strip at (10, 548).
    void reloadView(const QVariant& argument);
    // Sent after a shortcut's key was stored under "Shortcut"; asks the shell to open it.
    void ShortcutDo() override;

    BUPOViewController* bUPView() const { return bupo; }

private:
    GuardedDelegate<HomePageViewControllerDelegate> delegate;
    QPointer<BUPOViewController> bupo;
};
