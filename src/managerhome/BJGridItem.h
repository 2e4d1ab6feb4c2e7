#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class BJGridItem;
class QPropertyAnimation;
class QPushButton;

// What a shortcut cell tells its editor.
class BJGridItemDelegate {
public:
    virtual ~BJGridItemDelegate() = default;
    virtual void gridItemDidClicked(BJGridItem* item) = 0;
    virtual void gridItemDidEnterEditingMode(BJGridItem* item) = 0;
    virtual void gridItemDidDeletedAtIndex(BJGridItem* item, int index) = 0;
    // The long press goes on: `grab` is where the press began inside the cell,
    // `finger` the finger's point in the cell's parent (the strip's content).
    virtual void gridItemDidMovedWithLocation(BJGridItem* item, const QPoint& grab, const QPoint& finger) = 0;
    // The long press ended with the finger at `finger` (strip content coordinates).
    virtual void gridItemDidEndMovedWithLocation(BJGridItem* item, const QPoint& grab,
                                                 const QPoint& finger) = 0;
};

// One cell of the shortcut strip: its picture as a button, a delete badge at
// its top-left corner while editing, and a shake while editing. A press held
// for half a second is a long press; the finger's moves after it drag the cell.
// The shake is the picture drawn turned by a small angle that a property
// animation swings back and forth.
class BJGridItem : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double shakeAngle READ shakeAngle WRITE setShakeAngle)
public:
    static constexpr int kWidth = 65;  // points
    static constexpr int kHeight = 80; // points

    BJGridItem(const QString& title, const QString& imageName, int index, bool removable,
               QWidget* parent = nullptr);

    void enableEditing();
    void disableEditing();
    // Fades and shrinks the cell for 0.2 s, then takes it off its parent.
    void removeAnimated();

    // The button's tap (sent on a release that was no long press).
    void clickItem();
    void removeButtonClicked();

    QString normalImage;
    QString titleText;
    // A caption drawn where the picture has no file.
    QString caption;
    int index = 0;
    bool isEditing = false;
    bool isRemovable = false;
    QPoint point;
    QString type;
    QPointer<QObject> delegateObject;
    BJGridItemDelegate* delegate() const;
    void setDelegate(BJGridItemDelegate* target);

    int tagValue = 0; // the entry's tag
    bool buttonEnabled() const { return !isEditing; }
    QPushButton* deleteButton() const { return badge; }
    bool isShaking() const;
    double shakeAngle() const { return angle; }
    void setShakeAngle(double radians);

    // The long press as the recogniser reports it (also for tests): began, changed, ended.
    void pressedLongBegan(const QPoint& inCell);
    void pressedLongChanged(const QPoint& inCell);
    void pressedLongEnded(const QPoint& inCell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint inParent(const QPoint& inCell) const;

    BJGridItemDelegate* delegatePointer = nullptr;
    QPushButton* badge = nullptr;
    QPropertyAnimation* shake = nullptr;
    QTimer longPress;
    QPoint pressPoint;
    bool pressed = false;
    bool longPressing = false;
    bool waitingForPicture = false; // a paint asked to be told when the cell's picture is rendered
    double angle = 0;
};
