#pragma once

#include "managerhome/drawmap/DrawMapDelegates.h"
#include "managerhome/drawmap/DrawMapGeometry.h"
#include "platform/GuardedDelegate.h"

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QPainterPath>
#include <QPoint>
#include <QPolygon>
#include <QStringList>
#include <QWidget>

#include <optional>

class QTimer;

namespace OutlineTables {
struct Region;
}

// A drawn map of regions from the outline tables: one filled outline per reply row, in the row's
// colour band, bordered in white, with the region's name over it. The view works in outline units
// and is shown scaled down; a tap is taken back into outline units. The rows are read once, when
// they are set; painting only draws what they gave.
//
// The drawing is made once per size and rows and kept for the run (the last few of them): the map
// panel makes a new view at every opening of the home page and every change of area or period, and
// a view given the rows that an earlier one drew at its size paints that picture without filling an
// outline.
class OutlineMapView : public QWidget {
    Q_OBJECT
public:
    struct Style {
        QSize units;   // the drawing frame, outline units
        double scale;  // points per outline unit on screen
        int lineWidth; // outline units
        int fontSize;  // outline units
    };

    // What a row draws, aligned with the per-row lists.
    struct DrawnRow {
        QPolygon outline; // moved into the view's space
        QPoint label;     // top-left corner of the label box
        QString name;
        QColor fill;
    };
    // The shapes a row is painted with besides its outline, in outline units. They take
    // milliseconds to make (stroking the borders, the names' letters as outlines), so they are made
    // where the drawing is, on its own thread, not when the rows are set.
    struct RowShapes {
        QPainterPath border; // the white border's outline
        QPainterPath text;   // the name's letters, filled white
        QPainterPath halo;   // a thin dark edge round the letters, under them
    };
    static QList<RowShapes> shapesOf(const QList<DrawnRow>& rows, const Style& style);

    // Has the drawing thread load what drawing the names of `style` takes (their faces), drawing
    // `sample` as a name, so that a map's first drawing does not hold the font database while the
    // GUI thread draws its own text.
    static void prepareDrawing(const Style& style, const QString& sample);

    void setPath(const QJsonArray& rows);
    QJsonArray path() const { return rows; }
    void setIsFirst(const QString& value) { isFirst = value; }
    void setMapAreaId(const QString& value) { mapAreaId = value; }

    // Per-row lists of the rows drawn; element i of each belongs to drawn row i.
    QStringList isCArray;
    QStringList areaIdArray;
    QStringList nameArray;
    QList<QPolygon> pathArray; // hit outlines, closed, in the view's space

    const QList<DrawnRow>& drawnRows() const { return drawn; }
    Style style() const { return look; }

    // A tap at a point in outline units: tap count 1 reports the areas, 2 drills down; every
    // outline that contains the point is handled, in row order.
    void tap(const QPointF& unitsPoint, int tapCount);

    // The whole drawing at the view's scale onto a painter. A paint event draws it once into a
    // kept picture and then copies that until the rows change.
    void render(QPainter& painter) const;
    // The picture the last paint copied (null before the first paint); views of the same rows at
    // the same size share one.
    QImage picture() const { return drawing; }

protected:
    OutlineMapView(const Style& style, QWidget* parent);

    // The region a row names, or nullptr for a row this view does not draw.
    virtual const OutlineTables::Region* regionOf(const QString& identifier) const = 0;
    // Runs after the rows were read; the view may move what it draws.
    virtual void rowsRead() {}
    virtual DrawProvinceDelegate* reportTarget() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    QList<DrawnRow> drawn;
    QString isFirst;
    QString mapAreaId;

private:
    // A tap on a region the user may not open waits out the double-tap time before its alert.
    void tapAfterWait(const QPointF& unitsPoint);

    // The kept drawings' key of the rows at a size.
    QByteArray keyAt(const QSize& pixels, qreal ratio) const;
    // Starts drawing the rows just set, at the view's size, on the drawing thread.
    void startDrawing();
    // The picture of the rows at `pixels`: a kept one, the one started for the rows (none while it
    // is still under way, unless `wait`), or drawn now; kept from then on.
    std::optional<QImage> keptDrawing(const QSize& pixels, qreal ratio, bool wait) const;
    static void renderRows(QPainter& painter, const QList<DrawnRow>& rows, const Style& style);
    static QImage drawRows(const QList<DrawnRow>& rows, const Style& style, const QSize& pixels, qreal ratio);

    QJsonArray rows;
    Style look;
    QByteArray drawnKey; // what the drawing depends on besides the size: the style and the rows drawn
    QImage drawing;
    QTimer* pendingTap = nullptr;
    QPointF pendingPoint;
};
