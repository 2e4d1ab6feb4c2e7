#pragma once

#include "platform/GuardedDelegate.h"

#include <QWidget>

class HeadView;
class QLabel;
class QPushButton;

class HeadViewDelegate {
public:
    virtual ~HeadViewDelegate() = default;
    virtual void selectedWith(HeadView* header) = 0;
};

// A section header of the function menu: a wide button with the section title,
// the section icon on its left and an arrow on its right. A tap tells the
// delegate, which opens or closes the section.
class HeadView : public QWidget {
    Q_OBJECT
public:
    explicit HeadView(QWidget* parent = nullptr);

    GuardedDelegate<HeadViewDelegate> delegate;
    int section = 0;

    bool open() const { return isOpen; }
    void setOpen(bool value) { isOpen = value; }

    QPushButton* backBtn() const { return button; }
    QLabel* imageView() const { return icon; }
    QLabel* promptImageView() const { return arrow; }

    // Gives the header button its background colour ("grey" when its section is open).
    static void setButtonColour(QPushButton* button, const QColor& colour);
    static QColor buttonColour(const QPushButton* button);

public slots:
    void doSelected();

private:
    bool isOpen = false;
    QPushButton* button;
    QLabel* icon;
    QLabel* arrow;
};
