#pragma once

#include <QWidget>

// The grid list (stand-in), opened by the menu's grid section and the "QMyGrid"
// hand-over at tag 90002; it removes the menu's overlay once loaded.
class MyGridViewController : public QWidget {
    Q_OBJECT
public:
    explicit MyGridViewController(QWidget* parent = nullptr);

public slots:
    void canel();
};
