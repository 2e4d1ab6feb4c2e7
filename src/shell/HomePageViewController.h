#pragma once

#include "core/HomePageViewControllerDelegate.h"
#include "platform/GuardedDelegate.h"

#include <QWidget>

// The customer manager's home dashboard (stand-in), placed by the shell at
// (70, 50) with the shell as its delegate.
class HomePageViewController : public QWidget {
    Q_OBJECT
public:
    explicit HomePageViewController(QWidget* parent = nullptr);

    void setDelegate(HomePageViewControllerDelegate* shell) { delegate = shell; }
    HomePageViewControllerDelegate* getDelegate() const { return delegate.get(); }

private:
    GuardedDelegate<HomePageViewControllerDelegate> delegate;
};
