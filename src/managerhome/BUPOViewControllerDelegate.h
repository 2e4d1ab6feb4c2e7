#pragma once

#include <QString>

// What the shortcut strip asks of its host after a shortcut tap stored the
// entry's key under "Shortcut".
class BUPOViewControllerDelegate {
public:
    virtual ~BUPOViewControllerDelegate() = default;
    // Sent to the customer manager's home.
    virtual void ShortcutWillDo() {}
    // Sent to the manager home (sales-manager type "2").
    virtual void ShortcutDo() {}
    // Declared for the hosts; the strip never sends it.
    virtual void viewAWillDoThisActionqType(const QString&) {}
};
