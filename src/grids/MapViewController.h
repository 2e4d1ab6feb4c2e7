#pragma once

#include <QWidget>

// The map screen of the shell's near tab (stand-in). The shell creates it once,
// places it and then asks it to build its map content.
class MapViewController : public QWidget {
    Q_OBJECT
public:
    explicit MapViewController(QWidget* parent = nullptr);

    // Builds the map content for the signed-in person's local network.
    void initWithBaiduMap();
    int mapBuildCount() const { return built; }

private:
    int built = 0;
};
