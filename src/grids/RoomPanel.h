#pragma once

#include "platform/ScrollView.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QStaticText>
#include <QString>

// One unit's rooms on the room wall, painted by the panel itself: each room a
// coloured rectangle with its number, a tap hit-tested against the rectangles
// that were painted. The panel scrolls its rooms as a scroll view does; a wall
// of hundreds of rooms costs one widget, not one widget a room.
class RoomPanel : public ScrollView {
    Q_OBJECT
public:
    struct Room {
        QRect frame;    // in the panel's content
        QString number; // the tenement id the place stands for
        QColor colour;
        int record = -1; // the room's record in the unit's reply; -1 for a room the server does not know
    };

    explicit RoomPanel(QWidget* parent = nullptr);

    void setRooms(const QList<Room>& rooms);
    const QList<Room>& rooms() const { return places; }
    // The room painted for a number; nullptr when there is none.
    const Room* room(const QString& number) const;
    // The record of the room painted at a content point; -1 where no known room lies.
    int recordAt(const QPointF& contentPoint) const;
    // Paints the room of record `record` in a new colour.
    void setRecordColour(int record, const QColor& colour);

signals:
    // A known room was tapped.
    void roomTapped(int record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void layoutContent() override;
    void tapped(const QPointF& contentPoint) override;

private:
    QList<Room> places;
    // The numbers laid out once, on their first paint: a scroll repaints them often.
    QList<QStaticText> numbers;
    QPoint shownOffset;
};
