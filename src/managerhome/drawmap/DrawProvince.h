#pragma once

#include "managerhome/drawmap/OutlineMapView.h"

// The province with its cities: each reply row naming a city is drawn in its colour band with the
// city's name on it. A tap reports the city, a double tap asks for its county map.
class DrawProvince : public OutlineMapView {
    Q_OBJECT
public:
    explicit DrawProvince(QWidget* parent = nullptr);

    // Loads the names' faces on the drawing thread (see OutlineMapView::prepareDrawing).
    static void prepareDrawing();

    void setDelegate(DrawProvinceDelegate* target) { delegate = target; }

protected:
    const OutlineTables::Region* regionOf(const QString& identifier) const override;
    DrawProvinceDelegate* reportTarget() const override { return delegate.get(); }

private:
    GuardedDelegate<DrawProvinceDelegate> delegate;
};
