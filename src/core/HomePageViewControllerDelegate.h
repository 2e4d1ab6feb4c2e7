#pragma once

#include <QString>

class QObject;

// What the home dashboards ask of the shell instead of opening screens themselves.
class HomePageViewControllerDelegate {
public:
    virtual ~HomePageViewControllerDelegate() = default;
    // A counter was tapped: "QMyCust", "QMyServ", "QMyGrid" open menu entries, any
    // other query type opens a query result list.
    virtual void viewAWillDoThisActionQType(QObject* sender, const QString& qType) = 0;
    // A shortcut was tapped after its key was stored under "Shortcut".
    virtual void viewAWillDoThisActionQ() = 0;
};
