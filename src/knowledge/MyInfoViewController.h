#pragma once

#include <QWidget>

// The market information list (stand-in), menu entry "myInfo" at tag 90009; it removes the menu's overlay
// once loaded.
class MyInfoViewController : public QWidget {
    Q_OBJECT
public:
    explicit MyInfoViewController(QWidget* parent = nullptr);

public slots:
    void canel();
};
