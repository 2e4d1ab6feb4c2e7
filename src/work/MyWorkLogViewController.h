#pragma once

#include <QWidget>

// The work-log list (stand-in), menu entry "myWorkLog" at tag 90005; it removes the menu's overlay when its
// loading ends.
class MyWorkLogViewController : public QWidget {
    Q_OBJECT
public:
    explicit MyWorkLogViewController(QWidget* parent = nullptr);

public slots:
    void canel();
};
