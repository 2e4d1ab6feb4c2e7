#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class BuildingsViewController;

// The grid card (stand-in). Its opener writes the grid id under "gridIdKey" (and
// from the search panel the name under "gridLabelName"); the card reads them
// when its view loads (first shown).
class GridViewController : public QWidget {
    Q_OBJECT
public:
    explicit GridViewController(QWidget* parent = nullptr);

    QString gridId() const { return id; }
    QString gridName() const { return name; }
    BuildingsViewController* build() const;
    void setBuild(BuildingsViewController* screen);

public slots:
    // Brings the grid list (90002 among its siblings) back into view and goes.
    void canel();

private:
    QString id;
    QString name;
    QPointer<BuildingsViewController> buildings;
};
