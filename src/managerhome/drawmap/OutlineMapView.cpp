#include "managerhome/drawmap/OutlineMapView.h"

#include "core/StringUtil.h"
#include "managerhome/drawmap/OutlineTables.h"
#include "platform/AlertPresenter.h"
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

#include <cmath>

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

// Most recently used first; touched by paint events only, so on the GUI thread.
QList<KeptDrawing>& keptDrawings() {
    static QList<KeptDrawing> kept;
    return kept;
}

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
             DrawMapGeometry::fillColour(DrawMapGeometry::bandOf(row.value(QLatin1StringView("color")))),
             QPainterPath(), QPainterPath(), QPainterPath()});
    }
    rowsRead();
    pathArray.clear();
    QPainterPathStroker stroker;
    stroker.setWidth(look.lineWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::BevelJoin); // at 2 to 3 points wide a bevel looks round and fills faster
    for (DrawnRow& row : drawn) {
        pathArray.append(row.outline);
        QPainterPath line;
        line.addPolygon(QPolygonF(row.outline));
        // The border's outline is made once: stroking on every paint costs several times the fill.
        row.border = stroker.createStroke(line);
    }
    // The names, as outlines made once too: one line, left-aligned in the label box and centred in
    // its height, in a bold sans of the style's size.
    const QFont font = ChartFonts::named(QStringLiteral("Helvetica-Bold"), look.fontSize);
    const QFontMetricsF metrics(font);
    QPainterPathStroker edge;
    edge.setWidth(kHaloPoints / look.scale);
    edge.setCapStyle(Qt::RoundCap);
    edge.setJoinStyle(Qt::RoundJoin);
    for (DrawnRow& row : drawn) {
        const QPointF baseline(
            row.label.x(), row.label.y() + (kLabelBox.height() + metrics.ascent() - metrics.descent()) / 2);
        row.text = QPainterPath();
        row.text.addText(baseline, font, row.name);
        row.halo = edge.createStroke(row.text);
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
    update();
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
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(look.scale, look.scale);
    painter.setPen(Qt::NoPen);
    for (const DrawnRow& row : drawn) {
        // Fill first, then the border along the listed points; a later row paints over an earlier one.
        painter.setBrush(row.fill);
        painter.drawPolygon(row.outline, Qt::WindingFill);
        painter.fillPath(row.border, Qt::white);
    }
    // The names go over every outline, so a neighbour's border never cuts through one: plain white
    // letters on their thin dark edge, with no border of their own.
    for (const DrawnRow& row : drawn) {
        painter.fillPath(row.halo, kHalo);
        painter.fillPath(row.text, Qt::white);
    }
    painter.restore();
}

QImage OutlineMapView::keptDrawing(const QSize& pixels, qreal ratio) const {
    QByteArray key = drawnKey;
    QDataStream sized(&key, QIODevice::Append);
    sized << pixels << ratio;
    QList<KeptDrawing>& kept = keptDrawings();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept.at(i).key == key) {
            kept.move(i, 0);
            return kept.constFirst().picture;
        }
    }
    // A new image each time: a kept one is shared with the views showing it and is never drawn over.
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        return {}; // out of memory: nothing is drawn rather than a crash
    }
    picture.setDevicePixelRatio(ratio);
    ChartPicture::clear(picture);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    render(painter);
    painter.end();
    kept.prepend({key, picture});
    if (kept.size() > kKeptDrawings) {
        kept.removeLast();
    }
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
        drawing = keptDrawing(pixels, ratio);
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
