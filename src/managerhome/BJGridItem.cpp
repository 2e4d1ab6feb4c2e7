/*
 * Draws one grid cell from its picture and turns mouse input into delegate calls. A press starts a
 * timer: let go early it can count as a tap, while held for 500 ms it becomes a long press whose
 * moves and release are reported as a drag. The cell does not move or delete itself on any of
 * these, it only tells the delegate. Editing swings the cell through its shakeAngle property and
 * shows the delete badge on removable cells.
 */
#include "managerhome/BJGridItem.h"

#include "platform/ImageResource.h"
#include "platform/Pause.h"
#include "platform/PictureCache.h"

#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>

#include <limits>

namespace {

constexpr int kLongPressMs = 500;      // milliseconds a press is held before it counts as long
constexpr double kShakeAngle = 0.03;   // radians each way
constexpr int kShakeMs = 130;          // milliseconds of one swing
constexpr double kRemoveSeconds = 0.2; // seconds of the fade on delete
constexpr int kBadgeSize = 20;         // points

} // namespace

BJGridItem::BJGridItem(const QString& title, const QString& imageName, int cellIndex, bool removable,
                       QWidget* parent)
    : QWidget(parent), normalImage(imageName), titleText(title), index(cellIndex), isRemovable(removable) {
    resize(kWidth, kHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    // Cells that cannot be removed get no badge, which is why later uses of it test for null.
    if (isRemovable) {
        badge = new QPushButton(this);
        badge->setObjectName(QStringLiteral("deleteButton"));
        badge->setGeometry(0, 0, kBadgeSize, kBadgeSize);
        badge->setFlat(true);
        badge->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        ImageResource::setButtonImage(badge, QStringLiteral("deletbutton.png"));
        badge->hide();
        connect(badge, &QPushButton::clicked, this, &BJGridItem::removeButtonClicked);
    }
    longPress.setSingleShot(true);
    longPress.setInterval(kLongPressMs);
    // Reports where the press began, not where the finger is now, since moves in the first 500 ms
    // are not tracked.
    connect(&longPress, &QTimer::timeout, this, [this] {
        if (pressed) {
            longPressing = true;
            pressedLongBegan(pressPoint);
        }
    });
}

BJGridItemDelegate* BJGridItem::delegate() const {
    return delegateObject ? delegatePointer : nullptr;
}

void BJGridItem::setDelegate(BJGridItemDelegate* target) {
    // A target that is no QObject is dropped, because delegate() hands out the pointer only while
    // delegateObject is set.
    delegateObject = dynamic_cast<QObject*>(target);
    delegatePointer = delegateObject ? target : nullptr;
}

// Editing -----------------------------------------------------------------

void BJGridItem::enableEditing() {
    // A second run would start another endless animation and lose the pointer to the first.
    if (isEditing) {
        return;
    }
    isEditing = true;
    if (badge) {
        badge->show();
        badge->raise();
    }
    shake = new QPropertyAnimation(this, "shakeAngle", this);
    shake->setDuration(kShakeMs);
    // One loop swings from -0.03 to 0.03 and back in 130 ms. Equal ends keep the endless repeat
    // from jumping.
    shake->setKeyValueAt(0, -kShakeAngle);
    shake->setKeyValueAt(0.5, kShakeAngle);
    shake->setKeyValueAt(1, -kShakeAngle);
    shake->setLoopCount(-1);
    shake->start();
}

void BJGridItem::disableEditing() {
    if (shake) {
        shake->stop();
        shake->deleteLater();
        shake = nullptr;
    }
    // The stop can come at any point of the swing, so the angle is reset here and update() below
    // redraws the cell upright.
    angle = 0;
    if (badge) {
        badge->hide();
    }
    isEditing = false;
    update();
}

bool BJGridItem::isShaking() const {
    return shake && shake->state() == QAbstractAnimation::Running;
}

void BJGridItem::setShakeAngle(double radians) {
    angle = radians;
    update();
}

void BJGridItem::removeAnimated() {
    // Shrinking to nothing towards its middle stands for the fade.
    auto* group = new QParallelAnimationGroup(this);
    // Has no start value, so the shrink begins from the geometry the cell has at that moment.
    auto* shrink = new QPropertyAnimation(this, "geometry", group);
    shrink->setEndValue(QRect(x() + 50, y() + 50, 0, 0));
    shrink->setDuration(Pause::ms(kRemoveSeconds));
    if (badge) {
        // The badge has a fixed geometry of its own and would not shrink with the cell, so it
        // vanishes at once.
        badge->setGeometry(0, 0, 0, 0);
    }
    connect(group, &QAbstractAnimation::finished, this, [this] {
        // The cell deletes itself after the shrink, so a plain pointer to it must not be used from
        // then on.
        hide();
        deleteLater();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// Taps and the long press ---------------------------------------------------

void BJGridItem::clickItem() {
    if (BJGridItemDelegate* target = delegate()) {
        target->gridItemDidClicked(this);
    }
}

// Only reports the tap on the badge; the shrink and deletion need a separate call of
// removeAnimated().
void BJGridItem::removeButtonClicked() {
    if (BJGridItemDelegate* target = delegate()) {
        target->gridItemDidDeletedAtIndex(this, index);
    }
}

// A cell that is moved during a drag shifts its own coordinates, while the parent's stay put. In a
// cell at (120, 40), the spot (10, 5) becomes (130, 45).
QPoint BJGridItem::inParent(const QPoint& inCell) const {
    return parentWidget() ? mapTo(parentWidget(), inCell) : inCell;
}

void BJGridItem::pressedLongBegan(const QPoint& inCell) {
    // Kept for the whole drag as the spot where the cell was gripped. Finger minus `point` is the
    // corner that keeps the grip: (130, 45) - (10, 5) = (120, 40).
    point = inCell;
    if (BJGridItemDelegate* target = delegate()) {
        target->gridItemDidEnterEditingMode(this);
    }
}

void BJGridItem::pressedLongChanged(const QPoint& inCell) {
    const QPoint finger = inParent(inCell);
    if (BJGridItemDelegate* target = delegate()) {
        target->gridItemDidMovedWithLocation(this, point, finger);
    }
}

void BJGridItem::pressedLongEnded(const QPoint& inCell) {
    const QPoint finger = inParent(inCell);
    if (BJGridItemDelegate* target = delegate()) {
        target->gridItemDidEndMovedWithLocation(this, point, finger);
    }
}

void BJGridItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed = true;
    longPressing = false;
    pressPoint = event->position().toPoint();
    longPress.start();
    event->accept();
}

void BJGridItem::mouseMoveEvent(QMouseEvent* event) {
    if (longPressing) {
        pressedLongChanged(event->position().toPoint());
    }
    event->accept();
}

void BJGridItem::mouseReleaseEvent(QMouseEvent* event) {
    longPress.stop();
    // Copied, then reset before the delegate is called, so that whatever the call sets off finds
    // no press pending.
    const bool wasLong = longPressing;
    pressed = false;
    longPressing = false;
    // A long press does not end as a tap. A short one counts only outside editing and when let go
    // inside the cell.
    if (wasLong) {
        pressedLongEnded(event->position().toPoint());
    } else if (!isEditing && rect().contains(event->position().toPoint())) {
        clickItem();
    }
    event->accept();
}

// Drawing -------------------------------------------------------------------

void BJGridItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (angle != 0) {
        // Turns the cell about its middle: the origin moves there, rotates and moves back.
        // rotate() takes degrees, so 0.03 radians become about 1.7.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(angle * 180.0 / M_PI);
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    // The picture is kept for the run at the cell's own size, as a cell paints at every step of its
    // shake and moves; the shrink of a delete draws it smaller. One that its worker is still
    // rendering is drawn when it comes: the strip is not held up by it.
    const PictureCache::Picture wanted = PictureCache::named(normalImage, QSize(kWidth, kHeight));
    if (PictureCache::isRendering(wanted)) {
        // The shake repaints constantly, so this flag limits the wait to one callback until the
        // picture comes.
        if (!waitingForPicture) {
            waitingForPicture = true;
            PictureCache::whenPrepared(wanted, this, [this] {
                waitingForPicture = false;
                update();
            });
        }
        return;
    }
    const QImage picture = PictureCache::kept(wanted);
    if (!picture.isNull()) {
        painter.drawImage(rect(), picture);
        return;
    }
    // No picture file: a tile with the entry's name, so the strip still reads.
    const QRectF tile = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(QColor(0x9c, 0xb4, 0xd0));
    painter.setBrush(QColor(0xe8, 0xf0, 0xfa));
    painter.drawRoundedRect(tile, 8, 8);
    painter.setPen(QColor(0x2a, 0x4a, 0x70));
    QFont font = painter.font();
    // A lone plus sign is drawn large, while a caption is small enough to wrap within the tile.
    font.setPixelSize(caption.isEmpty() ? 36 : 13);
    painter.setFont(font);
    painter.drawText(tile, Qt::AlignCenter | Qt::TextWordWrap,
                     caption.isEmpty() ? QStringLiteral("+") : caption);
}
