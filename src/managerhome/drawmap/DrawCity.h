#pragma once

#include "managerhome/drawmap/OutlineMapView.h"

// The counties the reply rows name, moved so that together they start at the view's top-left
// corner. When its rows are set the view tells its delegate how far the counties reach, so that the
// panel can size its scroll content to them.
class DrawCity : public OutlineMapView {
    Q_OBJECT
public:
    explicit DrawCity(QWidget* parent = nullptr);

    // Loads the names' faces on the drawing thread (see OutlineMapView::prepareDrawing).
    static void prepareDrawing();

    // Set before the rows: the bounds are reported when the rows are set.
    void setDelegate(DrawCityDelegate* target) { delegate = target; }

    // The box of the counties drawn, outline units; kept from the last rows that drew one, 0 before.
    int xminStrore = 0;
    int xmaxStrore = 0;
    int yminStrore = 0;
    int ymaxStrore = 0;
    // The move applied to the outlines drawn and hit.
    int xx = 0;
    int yy = 0;

    DrawMapGeometry::Bounds bounds() const { return {xminStrore, xmaxStrore, yminStrore, ymaxStrore}; }

protected:
    const OutlineTables::Region* regionOf(const QString& identifier) const override;
    void rowsRead() override;
    DrawProvinceDelegate* reportTarget() const override { return delegate.get(); }

private:
    GuardedDelegate<DrawCityDelegate> delegate;
};
