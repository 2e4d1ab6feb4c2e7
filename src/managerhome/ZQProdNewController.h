#pragma once

#include "managerhome/ZQSummaryPage.h"

// Page 1: income by category, figures in 元 with thousands grouped.
class ZQProdNewController final : public ZQSummaryPage {
    Q_OBJECT
public:
    explicit ZQProdNewController(QWidget* parent = nullptr);
    // "12345.67" -> "12,345": the integer part in the locale's decimal style.
    static QString changeformat(const QJsonValue& value);

protected:
    void reloadNTView() override;
};
