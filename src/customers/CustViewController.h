#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class CustExpListController;

// The customer card (stand-in). Its opener writes the customer id under
// "custIdKey" first; the card reads it back when its view loads (first shown).
class CustViewController : public QWidget {
    Q_OBJECT
public:
    explicit CustViewController(QWidget* parent = nullptr);

    QString custId() const { return customerId; }
    CustExpListController* custSatelliteListView() const;
    // The satellite list the card opened (the real card sets it when it opens one).
    void setCustSatelliteListView(CustExpListController* list);

public slots:
    // On the map the card drops below the screen; elsewhere it brings back the
    // customer list (90001) and the warning summary's list (90103) and goes.
    void canel();

private:
    QString customerId;
    QPointer<CustExpListController> satellites;
};
