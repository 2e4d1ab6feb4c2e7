#pragma once

#include <QPointer>
#include <QWidget>

class ServViewController;

// A customer's detail reached from the card's satellite list (stand-in); it may
// have opened a subscriber card.
class CustDetailViewController : public QWidget {
    Q_OBJECT
public:
    explicit CustDetailViewController(QWidget* parent = nullptr);
    ServViewController* servView() const;
    void setServView(ServViewController* card);

private:
    QPointer<ServViewController> servCard;
};
