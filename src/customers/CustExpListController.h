#pragma once

#include <QPointer>
#include <QWidget>

class CustDetailViewController;

// The customer card's satellite list (stand-in); it may have opened a detail.
class CustExpListController : public QWidget {
    Q_OBJECT
public:
    explicit CustExpListController(QWidget* parent = nullptr);
    CustDetailViewController* custListView() const;
    void setCustListView(CustDetailViewController* view);

private:
    QPointer<CustDetailViewController> detail;
};
