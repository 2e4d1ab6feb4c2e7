/*
 * Draws one unit's rooms as rectangles in a scrolling panel and reports a tap by the room's record
 * number. Frames are kept in content coordinates, which hit tests use directly, while painting and
 * partial updates take the scroll offset into account. Rooms with record -1 are drawn but send no
 * tap.
 */
#include "grids/RoomPanel.h"

#include <QPaintEvent>
#include <QPainter>

RoomPanel::RoomPanel(QWidget* parent) : ScrollView(parent) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void RoomPanel::setRooms(const QList<Room>& rooms) {
    places = rooms;
    // Painting looks up numbers by the index in places, so both lists must have the same length;
    // fresh entries also drop the old rooms' texts.
    numbers = QList<QStaticText>(places.size());
    update();
}

const RoomPanel::Room* RoomPanel::room(const QString& number) const {
    for (const Room& place : places) {
        if (place.number == number) {
            return &place;
        }
    }
    return nullptr;
}

int RoomPanel::recordAt(const QPointF& contentPoint) const {
    for (const Room& place : places) {
        if (QRectF(place.frame).contains(contentPoint)) {
            return place.record;
        }
    }
    return -1;
}

void RoomPanel::setRecordColour(int record, const QColor& colour) {
    for (Room& place : places) {
        // Unknown rooms all share record -1, so without the second test a call with -1 would
        // recolour every one of them.
        if (place.record == record && record >= 0) {
            place.colour = colour;
            update(place.frame.translated(-contentOffset().toPoint()));
        }
    }
}

// A scroll moves what is already painted and paints only the strip it uncovers.
void RoomPanel::layoutContent() {
    ScrollView::layoutContent();
    const QPoint now = contentOffset().toPoint();
    // Going from offset 100 to 130 gives -30, so the picture moves up or left by 30. A move of a
    // full width or height leaves nothing to reuse.
    const QPoint moved = shownOffset - now;
    shownOffset = now;
    if (qAbs(moved.x()) < width() && qAbs(moved.y()) < height()) {
        scroll(moved.x(), moved.y());
    } else {
        update();
    }
}

void RoomPanel::tapped(const QPointF& contentPoint) {
    const int record = recordAt(contentPoint);
    if (record >= 0) {
        emit roomTapped(record);
    }
}

// Only the rooms inside the area to repaint are drawn; a room the server does
// not know is a dark rectangle without a number.
void RoomPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPoint shown = contentOffset().toPoint();
    const QRect dirty = event->rect().translated(shown);
    painter.translate(-shown);
    painter.setPen(Qt::black);
    for (int i = 0; i < places.size(); ++i) {
        const Room& place = places.at(i);
        if (!place.frame.intersects(dirty)) {
            continue;
        }
        painter.fillRect(place.frame, place.colour);
        if (place.record < 0) {
            continue;
        }
        QStaticText& number = numbers[i];
        if (number.text().isEmpty()) {
            number.setText(place.number);
            number.setTextFormat(Qt::PlainText);
            number.prepare(QTransform(), font());
        }
        const QSizeF size = number.size();
        // QRect::center() is in whole pixels: for a room 11 wide at x 0 it gives 5, and the added
        // half reaches the middle, 5.5.
        painter.drawStaticText(QPointF(place.frame.center()) - QPointF(size.width(), size.height()) / 2 +
                                   QPointF(0.5, 0.5),
                               number);
    }
}
