#pragma once

#include <QWidget>

// The customer list (stand-in). Opened by the menu's "myCust" entry and the
// shell's "QMyCust" hand-over at tag 90001; it takes the menu's darkening
// overlay away once its list has loaded.
class MyCustController : public QWidget {
    Q_OBJECT
public:
    explicit MyCustController(QWidget* parent = nullptr);

public slots:
    void canel();
};
