#pragma once

#include <QWidget>

// The contract warnings (stand-in), menu entry "contractWarning" at tag 90016; like the other lists it
// removes the menu's overlay once loaded (the menu has taken it away already).
class ContractWarningViewController : public QWidget {
    Q_OBJECT
public:
    explicit ContractWarningViewController(QWidget* parent = nullptr);

public slots:
    void canel();
};
