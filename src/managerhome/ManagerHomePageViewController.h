#pragma once

#include "core/HomePageViewControllerDelegate.h"
#include "platform/GuardedDelegate.h"

#include <QVariant>
#include <QWidget>

// The area manager's home (stand-in), placed by the shell at (70, 50) with the
// shell as its delegate. A shortcut tap of its grid reaches the shell through
// ShortcutDo.
class ManagerHomePageViewController : public QWidget {
    Q_OBJECT
public:
    explicit ManagerHomePageViewController(QWidget* parent = nullptr);

    void setDelegate(HomePageViewControllerDelegate* shell) { delegate = shell; }
    HomePageViewControllerDelegate* getDelegate() const { return delegate.get(); }

    // Reloads the page's map, panels and graph with the argument.
    void reloadView(const QVariant& argument);
    // Sent after a shortcut's key was stored under "Shortcut"; asks the shell to open it.
    void ShortcutDo();

private:
    GuardedDelegate<HomePageViewControllerDelegate> delegate;
};
