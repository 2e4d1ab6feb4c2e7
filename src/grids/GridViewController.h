#pragma once

#include <QJsonArray>
#include <QPointer>
#include <QString>
#include <QWidget>

class BuildingsViewController;
class CustView;
class GridExpListController;
class QPushButton;
class QLabel;

// The grid card: six labelled values of one grid, five section buttons that
// open the grid's sections in the card's lower half, and the building-view
// button. Its opener writes the grid id under "gridIdKey" (the grid list and the
// search also the name under "gridLabelName"); the card reads them when its view
// loads (first shown).
class GridViewController : public QWidget {
    Q_OBJECT
public:
    explicit GridViewController(QWidget* parent = nullptr);

    QString gridId() const { return value; }
    QString gridName() const { return paramValue2; }
    BuildingsViewController* build() const;
    void setBuild(BuildingsViewController* screen);
    GridExpListController* gridSatelliteListView() const;
    QString requestTag() const { return currentSection; }
    QPushButton* sectionButton(int index) const;
    QPushButton* canel_button = nullptr;
    QPushButton* buildingButton = nullptr;
    CustView *tableIDCell = nullptr, *tableNameCell = nullptr, *tableTypeCell = nullptr,
             *tableAddressCell = nullptr, *tableManagerCell = nullptr, *tableRelateCell = nullptr;

    // Takes the building wall, the cards opened from a section and every dialog opened from them
    // off the screen.
    void removeDialogs();

public slots:
    void buttonPress(int tag);
    void buildingView();
    // Brings the grid list (90002 among its siblings) back into view and goes, with what was
    // opened from the card.
    void canel();

private:
    void buildLayout();
    void viewDidLoad();
    void addInfo(const QJsonValue& reply);
    void openSection(const QString& key);
    CustView* addRow(const QPoint& origin, const QString& icon, const QString& title, const QString& text);

    QString value;
    QString paramValue1, paramValue2, paramValue3, paramValue4, paramValue5, paramValue6;
    QString currentSection;
    QPushButton* buttons[5] = {};
    QPointer<QWidget> navC;
    QPointer<GridExpListController> sections;
    QPointer<BuildingsViewController> buildings;
};
