#pragma once

#include <QWidget>

// The shared notes (stand-in), menu entry "myShare" at tag 90018.
class MyShareViewController : public QWidget {
    Q_OBJECT
public:
    explicit MyShareViewController(QWidget* parent = nullptr);

public slots:
    void canel();
};
