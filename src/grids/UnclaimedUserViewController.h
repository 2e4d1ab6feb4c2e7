#pragma once

#include <QWidget>

// The claim screen for unassigned subscribers (stand-in).
class UnclaimedUserViewController : public QWidget {
    Q_OBJECT
public:
    explicit UnclaimedUserViewController(QWidget* parent = nullptr);
};
