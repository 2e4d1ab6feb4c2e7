#pragma once

#include <QWidget>

// The dispatched sales plans (stand-in), menu entry "slaes" at tag 90015.
class SalesPlanViewController : public QWidget {
    Q_OBJECT
public:
    explicit SalesPlanViewController(QWidget* parent = nullptr);

public slots:
    void canel();
};
