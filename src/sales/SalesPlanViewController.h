#pragma once

#include "sales/SalesPlanDetailViewController.h"

#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QJsonValue;
class QPushButton;
class ScrollView;

// The sales plans dispatched to the signed-in manager, menu entry "slaes" at tag
// 90015: one button per plan, titled "name:number", two to a row in a scroll
// area. The plans load once, when the screen is first shown; a tap on a plan
// opens its items over the screen. It closes in two steps.
class SalesPlanViewController final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;
    static constexpr int kHeight = 698;

    // Where plan j's button lies in the scroll area: two columns 320 points
    // apart, rows 70 points apart.
    static QRect buttonFrame(int j);
    // The height that shows every row of `plans` buttons, the last one whole
    // also when it holds a single button.
    static int contentHeight(int plans);

    explicit SalesPlanViewController(QWidget* parent = nullptr);

    ScrollView* scrollArea() const { return scroller; }
    QList<QPushButton*> planButtons() const { return buttons; }
    SalesPlanDetailViewController* detailView() const { return detail; }

public slots:
    void tapButton(int j);
    void canel();

private:
    void didLoadInfo();
    void endLoadInfo(const QJsonValue& reply);

    ScrollView* scroller = nullptr;
    QJsonArray jsonArray;
    QList<QPushButton*> buttons;
    QPointer<SalesPlanDetailViewController> detail;
};
