#pragma once

#include <QObject>
#include <QPointer>

// A delegate a screen holds without owning it: the interface pointer goes with
// a guard on the object behind it, so a delegate that was deleted reads as none
// instead of a dangling pointer. Delegates that are not QObjects cannot be held.
//
//     GuardedDelegate<HomePageViewControllerDelegate> delegate;
//     delegate = shell;
//     if (auto* target = delegate.get()) { target->viewAWillDoThisActionQ(); }
template <typename Interface> class GuardedDelegate {
public:
    GuardedDelegate& operator=(Interface* target) {
        object = dynamic_cast<QObject*>(target);
        pointer = object ? target : nullptr;
        return *this;
    }
    Interface* get() const { return object ? pointer : nullptr; }

private:
    QPointer<QObject> object;
    Interface* pointer = nullptr;
};
