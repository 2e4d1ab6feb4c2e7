#pragma once

#include <QPointer>
#include <QWidget>

class UnclaimedUserViewController;

// A room's subscriber list (stand-in); it may have opened the claim screen.
class RoomListsViewController : public QWidget {
    Q_OBJECT
public:
    explicit RoomListsViewController(QWidget* parent = nullptr);
    UnclaimedUserViewController* UnclaimedUser() const;
    void setUnclaimedUser(UnclaimedUserViewController* screen);

private:
    QPointer<UnclaimedUserViewController> unclaimed;
};
