#pragma once

#include "platform/TableView.h"

#include <QJsonValue>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class Popover;
class QLineEdit;
class QPushButton;

// Tells the screens that show rooms that a room's state was changed on the
// server: the building, the room's tenement id and unit ("cellNo" as the room
// wall stored it) and the new state code.
class RoomStateNews : public QObject {
    Q_OBJECT
public:
    static RoomStateNews& instance();

signals:
    void changed(const QString& buildingId, const QString& tenementId, const QString& cellNo,
                 const QString& state);
};

// The claim screen of a room: a subscriber found by number is claimed to the
// building or to the room, and the room's state is changed through a pick
// list. It reads the room the room wall stored ("buildingId", "buildingName",
// "tenementId", "cellNo") at every action.
class UnclaimedUserViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit UnclaimedUserViewController(QWidget* parent = nullptr);
    ~UnclaimedUserViewController() override;

    QLineEdit* NumberText = nullptr;
    QLineEdit* UserText = nullptr;
    QLineEdit* GridText = nullptr;
    QLineEdit* RoomText = nullptr;
    QPushButton* BulidingNamebutton = nullptr;
    QPushButton* Statusbutton = nullptr;
    QPushButton* canelButton = nullptr;
    QString servID;
    QString state;
    QStringList paramValue0, paramValue1;
    TableView* stateTable() const { return table; }

    int numberOfRows(TableView*, int) override { return int(paramValue0.size()); }
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView*, const IndexPath&) override { return 48; }

    // How far the form rises while a field at `fieldTop` is edited.
    static int slideDistance(int fieldTop);

public slots:
    void searchUser();
    void UnclaimedBuilding();
    void UnclaimedRoom();
    void choiceRoomStatus();
    void changeRoomStatus();
    void statePicked(int row);
    void canel();
    void handleSwipeFrom();

public slots:
    void backgroudTap();
    void changeBuildingName() {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Task { Load, SearchUser, ClaimBuilding, ClaimRoom, ChoiceStatus, ChangeStatus };
    struct Answer {
        QJsonValue first;
        QJsonValue second;
    };

    void buildLayout();
    void dataOnLoad(Task task);
    void answered(Task task, const Answer& answer);
    void showResult(const QJsonValue& reply);
    void showStates();
    void endLoading(Task task);
    void close(bool bySwipe);

    QPointer<Popover> popover;
    QPointer<TableView> table;
    QStringList changing; // the building, tenement, unit and state of the change on its way
    int slid = 0;
};
