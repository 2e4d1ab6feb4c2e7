#pragma once

#include "platform/TableView.h"

#include <QJsonArray>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class Popover;
class QLabel;
class QPushButton;
class RoomsViewController;
class ScrollView;

// The building wall of a grid: its buildings four to a row, each with its name.
// A building opens the room wall of the whole building; the building list opens
// a unit chooser (or, for a building without units, the whole building), and a
// chosen unit opens the room wall of that unit alone.
class BuildingsViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kUnitChooserTag = 50001;

    explicit BuildingsViewController(QWidget* parent = nullptr);
    ~BuildingsViewController() override;
    RoomsViewController* rooms() const;
    void setRooms(RoomsViewController* screen);
    // Takes the room wall and every dialog opened from it off the screen.
    void removeDialogs();

    QLabel* titleLabel = nullptr;
    QPushButton* canelButton = nullptr;
    QPushButton* listButton = nullptr;
    ScrollView* scrollview = nullptr;
    QStringList list;
    QJsonArray jsonArray;
    QList<QPushButton*> buildingButtons;
    QWidget* unitChooser() const { return navC; }
    TableView* buildingList() const { return buildingTable; }

    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView* table, const IndexPath& index) override;

public slots:
    void pushToRooms(int index);
    // Presents the building list, from which a building's units are chosen.
    void showBuildingList();
    void buildingListSelected(int row);
    void unitSelected(int unit);
    void canel();
    void handleSwipeFrom();

private:
    void buildLayout();
    void viewDidLoad();
    void buildWall(const QJsonValue& reply);
    QJsonObject record(int index) const;
    // Opens a new room wall titled `title` in place of the last one.
    void openRoomWall(const QString& title, bool wholeBuilding);

    QPointer<RoomsViewController> roomWall;
    QPointer<QWidget> navC;
    QPointer<TableView> table;
    QPointer<TableView> buildingTable;
    QPointer<Popover> popover;
    QPointer<QWidget> veil;
    int reg = -1;
    int cellCount = 0;
};
