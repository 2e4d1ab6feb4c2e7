#pragma once

#include "managerhome/ZQSummaryPage.h"

class QLabel;

// Page 4: customers gone off the network, two categories side by side.
class ZQProdLoseController final : public ZQSummaryPage {
    Q_OBJECT
public:
    explicit ZQProdLoseController(QWidget* parent = nullptr);

    QLabel* allcorvexLabel = nullptr;
    QLabel* zqcorvexLabel = nullptr;

protected:
    void reloadNTView() override;
};
