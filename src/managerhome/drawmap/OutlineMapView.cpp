#include "managerhome/drawmap/OutlineMapView.h"

#include "core/StringUtil.h"
#include "managerhome/drawmap/OutlineTables.h"
#include "platform/AlertPresenter.h"
#include "platform/DrawingThread.h"
#include "widgets/charts/ChartFonts.h"
#include "widgets/charts/ChartPicture.h"

#include <QDataStream>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <map>

namespace {

constexpr QSize kLabelBox{300, 100}; // outline units
// White names stand on fills as light as yellow (254, 215, 87): a dark edge of about a point round
// the letters keeps them readable (over 4.5:1 against the white) on every band.
constexpr double kHaloPoints = 2.4;  // the edge's whole width on screen, half of it outside the letters
const QColor kHalo(20, 24, 28, 190); // over yellow about (80, 73, 43)
const QString kTip = QStringLiteral("提示");
const QString kNoFigures = QStringLiteral("无权限查看相关数据！");
const QString kNoLowerMap = QStringLiteral("无权限查看下级地图！");
const QString kOk = QStringLiteral("确定");

// The drawings kept for new views: the province and the few county maps a user moves between. A
// county map at its whole size is about 4 MB.
constexpr int kKeptDrawings = 4;

struct KeptDrawing {
    QByteArray key; // the view's drawn key, then the picture's size in pixels and its pixel ratio
    QImage picture;
};

// Most recently used first; touched on the GUI thread only.
QList<KeptDrawing>& keptDrawings() {
    static QList<KeptDrawing> kept;
    return kept;
}

void keep(const QByteArray& key, const QImage& picture) {
    QList<KeptDrawing>& kept = keptDrawings();
    kept.prepend({key, picture});
    if (kept.size() > kKeptDrawings) {
        kept.removeLast();
    }
}

// Drawings started on the drawing thread when a view's rows were set, by the same key as the
// kept ones; touched on the GUI thread only. A finished one is kept once a view paints it or the
// next drawing starts.
std::map<QByteArray, std::shared_future<QImage>>& drawingsUnderWay() {
    static std::map<QByteArray, std::shared_future<QImage>> underWay;
    return underWay;
}

bool finished(const std::shared_future<QImage>& drawing) {
    return drawing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// How often a shown view whose drawing is still under way looks again: half a frame.
constexpr int kDrawingPollMs = 8;

} // namespace

OutlineMapView::OutlineMapView(const Style& style, QWidget* parent) : QWidget(parent), look(style) {
    setFixedSize(int(std::lround(style.units.width() * style.scale)),
                 int(std::lround(style.units.height() * style.scale)));
    setAttribute(Qt::WA_TranslucentBackground);
}

void OutlineMapView::setPath(const QJsonArray& replyRows) {
    rows = replyRows;
    isCArray.clear();
    areaIdArray.clear();
    nameArray.clear();
    drawn.clear();
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        const OutlineTables::Region* region =
            regionOf(row.value(QLatin1StringView("mapArrayName")).toString());
        if (!region) {
            continue; // a row naming no region of this level is left out, lists and outlines alike
        }
        isCArray.append(StringUtil::toNotNilString(row.value(QLatin1StringView("isC"))));
        areaIdArray.append(StringUtil::toNotNilString(row.value(QLatin1StringView("areaId"))));
        nameArray.append(OutlineTables::name(*region));
        drawn.append(
            {OutlineTables::outline(*region), QPoint(region->labelX, region->labelY), nameArray.constLast(),
             DrawMapGeometry::fillColour(DrawMapGeometry::bandOf(row.value(QLatin1StringView("color"))))});
    }
    rowsRead();
    pathArray.clear();
    for (const DrawnRow& row : std::as_const(drawn)) {
        pathArray.append(row.outline);
    }
    // Everything the drawing is made of: the style, and per row its outline, name, label and fill
    // (the borders and letters follow from these and the style).
    drawnKey.clear();
    QDataStream key(&drawnKey, QIODevice::WriteOnly);
    key << look.units << look.scale << look.lineWidth << look.fontSize;
    for (const DrawnRow& row : std::as_const(drawn)) {
        key << row.outline << row.label << row.name << row.fill;
    }
    drawing = QImage();
    startDrawing();
    update();
}

QByteArray OutlineMapView::keyAt(const QSize& pixels, qreal ratio) const {
    QByteArray key = drawnKey;
    QDataStream sized(&key, QIODevice::Append);
    sized << pixels << ratio;
    return key;
}

// The drawing of new rows (tens of milliseconds the first time, at the map's full size) is made on
// the drawing thread while the GUI thread goes on; the view paints it when it is done.
void OutlineMapView::startDrawing() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (pixels.isEmpty()) {
        return;
    }
    auto& underWay = drawingsUnderWay();
    for (auto it = underWay.begin(); it != underWay.end();) {
        if (finished(it->second)) {
            keep(it->first, it->second.get());
            it = underWay.erase(it);
        } else {
            ++it;
        }
    }
    const QByteArray key = keyAt(pixels, ratio);
    const QList<KeptDrawing>& kept = keptDrawings();
    if (underWay.count(key) != 0 ||
        std::any_of(kept.begin(), kept.end(), [&key](const KeptDrawing& one) { return one.key == key; })) {
        return;
    }
    // With no thread to be had, the first paint draws the rows itself.
    if (auto picture = DrawingThread::run(
            [rows = drawn, style = look, pixels, ratio] { return drawRows(rows, style, pixels, ratio); })) {
        underWay[key] = std::move(*picture);
    }
}

void OutlineMapView::prepareDrawing(const Style& style, const QString& sample) {
    // A row of the sample name over a small outline, drawn into a few pixels: the drawing thread
    // loads the names' faces and makes its first letters, which a map's first drawing would do.
    const QList<DrawnRow> rows{
        {QPolygon({QPoint(0, 0), QPoint(100, 0), QPoint(0, 100)}), QPoint(0, 0), sample, Qt::gray}};
    DrawingThread::run([rows, style] { return drawRows(rows, style, QSize(8, 8), 1); });
}

void OutlineMapView::tap(const QPointF& unitsPoint, int tapCount) {
    if (tapCount != 1 && tapCount != 2) {
        return;
    }
    // The lists are copied: a report may replace this view's rows or remove the view.
    const QStringList permissions = isCArray;
    const QStringList ids = areaIdArray;
    const QStringList names = nameArray;
    for (int i : DrawMapGeometry::hitList(pathArray, unitsPoint)) {
        const bool permitted = DrawMapGeometry::leadingInteger(QJsonValue(permissions.at(i))) == 1;
        DrawProvinceDelegate* target = reportTarget();
        if (!permitted) {
            AlertPresenter::show(this, kTip, tapCount == 1 ? kNoFigures : kNoLowerMap, {kOk});
        } else if (target && tapCount == 1) {
            target->backMap({ids.at(i), names.at(i), mapAreaId, isFirst});
        } else if (target) {
            target->backB(ids.at(i));
        }
    }
}

void OutlineMapView::render(QPainter& painter) const {
    renderRows(painter, drawn, look);
}

QList<OutlineMapView::RowShapes> OutlineMapView::shapesOf(const QList<DrawnRow>& rows, const Style& style) {
    QList<RowShapes> shapes;
    shapes.reserve(rows.size());
    QPainterPathStroker stroker;
    stroker.setWidth(style.lineWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::BevelJoin); // at 2 to 3 points wide a bevel looks round and fills faster
    // The names: one line, left-aligned in the label box and centred in its height, in a bold sans
    // of the style's size.
    const QFont font = ChartFonts::named(QStringLiteral("Helvetica-Bold"), style.fontSize);
    const QFontMetricsF metrics(font);
    QPainterPathStroker edge;
    edge.setWidth(kHaloPoints / style.scale);
    edge.setCapStyle(Qt::RoundCap);
    edge.setJoinStyle(Qt::RoundJoin);
    for (const DrawnRow& row : rows) {
        RowShapes made;
        QPainterPath line;
        line.addPolygon(QPolygonF(row.outline));
        // Stroked once here: stroking at paint time costs several times the fill.
        made.border = stroker.createStroke(line);
        const QPointF baseline(
            row.label.x(), row.label.y() + (kLabelBox.height() + metrics.ascent() - metrics.descent()) / 2);
        made.text.addText(baseline, font, row.name);
        made.halo = edge.createStroke(made.text);
        shapes.append(std::move(made));
    }
    return shapes;
}

void OutlineMapView::renderRows(QPainter& painter, const QList<DrawnRow>& rows, const Style& style) {
    const QList<RowShapes> shapes = shapesOf(rows, style);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(style.scale, style.scale);
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Fill first, then the border along the listed points; a later row paints over an earlier one.
        painter.setBrush(rows.at(i).fill);
        painter.drawPolygon(rows.at(i).outline, Qt::WindingFill);
        painter.fillPath(shapes.at(i).border, Qt::white);
    }
    // The names go over every outline, so a neighbour's border never cuts through one: plain white
    // letters on their thin dark edge, with no border of their own.
    for (const RowShapes& row : shapes) {
        painter.fillPath(row.halo, kHalo);
        painter.fillPath(row.text, Qt::white);
    }
    painter.restore();
}

QImage OutlineMapView::drawRows(const QList<DrawnRow>& rows, const Style& style, const QSize& pixels,
                                qreal ratio) {
    // A new image each time: a kept one is shared with the views showing it and is never drawn over.
    QImage picture = ChartPicture::transparent(pixels);
    if (picture.isNull()) {
        return {}; // out of memory: nothing is drawn rather than a crash
    }
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderRows(painter, rows, style);
    painter.end();
    return picture;
}

std::optional<QImage> OutlineMapView::keptDrawing(const QSize& pixels, qreal ratio, bool wait) const {
    const QByteArray key = keyAt(pixels, ratio);
    QList<KeptDrawing>& kept = keptDrawings();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept.at(i).key == key) {
            kept.move(i, 0);
            return kept.constFirst().picture;
        }
    }
    QImage picture;
    auto& underWay = drawingsUnderWay();
    const auto started = underWay.find(key);
    if (started != underWay.end()) {
        if (!wait && !finished(started->second)) {
            return std::nullopt;
        }
        picture = started->second.get();
        underWay.erase(started);
    } else {
        picture = drawRows(drawn, look, pixels, ratio); // another size than the rows were set at
    }
    keep(key, picture);
    return picture;
}

void OutlineMapView::paintEvent(QPaintEvent*) {
    // A drag of the map, a panel shown again or a new view of rows drawn before only copies the
    // picture the rows drew.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (pixels.isEmpty()) {
        return;
    }
    if (drawing.size() != pixels || drawing.devicePixelRatio() != ratio) {
        // A view on the screen shows nothing until its drawing is done rather than hold the GUI
        // thread; one painted off the screen (a grab) waits for it.
        const std::optional<QImage> done = keptDrawing(pixels, ratio, !isVisible());
        if (!done) {
            QTimer::singleShot(kDrawingPollMs, this, [this] { update(); });
            return;
        }
        drawing = *done;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), drawing);
}

// A tap leaves the press to the scroll view holding the map, so the map can still be dragged.
void OutlineMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPointF at = event->position() / look.scale;
        bool forbidden = false;
        for (int i : DrawMapGeometry::hitList(pathArray, at)) {
            forbidden = forbidden || DrawMapGeometry::leadingInteger(QJsonValue(isCArray.value(i))) != 1;
        }
        if (forbidden) {
            tapAfterWait(at);
        } else {
            tap(at, 1);
        }
    }
    event->ignore();
}

// The single tap's alert would cover the window at once and take the second tap of a double tap,
// so a refused region's single tap is told only when no second tap followed in time.
void OutlineMapView::tapAfterWait(const QPointF& unitsPoint) {
    if (!pendingTap) {
        pendingTap = new QTimer(this);
        pendingTap->setSingleShot(true);
        connect(pendingTap, &QTimer::timeout, this, [this] { tap(pendingPoint, 1); });
    }
    pendingPoint = unitsPoint;
    pendingTap->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void OutlineMapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (pendingTap) {
            pendingTap->stop();
        }
        tap(event->position() / look.scale, 2);
    }
    event->ignore();
}
