#pragma once

#include "managerhome/ZQSummaryPage.h"
#include "widgets/charts/PieChartViewController.h"

#include <QPointer>

// Page 3: data traffic of the area as a pie of three slices, in M.
class ZQTerminalFlowController final : public ZQSummaryPage {
    Q_OBJECT
public:
    explicit ZQTerminalFlowController(QWidget* parent = nullptr);
    PieChartViewController* pieChart() const { return detailViewController; }

protected:
    void reloadNTView() override;

private:
    QPointer<PieChartViewController> detailViewController;
};
