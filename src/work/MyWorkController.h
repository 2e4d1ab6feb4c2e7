#pragma once

#include <QWidget>

// The work-order list (stand-in), menu entry "myWorkOrder" at tag 90010; it removes the menu's overlay when
// its loading ends.
class MyWorkController : public QWidget {
    Q_OBJECT
public:
    explicit MyWorkController(QWidget* parent = nullptr);

public slots:
    void canel();
};
