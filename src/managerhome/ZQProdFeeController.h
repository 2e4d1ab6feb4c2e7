#pragma once

#include "managerhome/ZQSummaryPage.h"

// Page 2: development by category, counts in 个 shown as the server sent them.
class ZQProdFeeController final : public ZQSummaryPage {
    Q_OBJECT
public:
    explicit ZQProdFeeController(QWidget* parent = nullptr);

protected:
    void reloadNTView() override;
};

class PieChartViewController;
