#pragma once

#include <QPointer>
#include <QWidget>

class RoomsViewController;

// The building wall of a grid (stand-in); it may have opened a room wall.
class BuildingsViewController : public QWidget {
    Q_OBJECT
public:
    explicit BuildingsViewController(QWidget* parent = nullptr);
    RoomsViewController* rooms() const;
    void setRooms(RoomsViewController* screen);

private:
    QPointer<RoomsViewController> roomWall;
};
