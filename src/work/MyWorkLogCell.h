#pragma once

#include "platform/TableView.h"

#include <QImage>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// A row of the work-log list: date, number, customer, contact, the log text
// and the thumbnail of its photo, 200 points high. The cell remembers the row
// it shows, so a reused cell takes only that row's thumbnail, and says when the
// table takes it off the screen.
class MyWorkLogCell : public TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("imageLabelsCell"); }
    // The thumbnail's frame in the cell, in points.
    static QRect thumbnailFrame() { return QRect(10, 10, 150, 180); }

    MyWorkLogCell();

    // Shows the row's picture; a null picture shows nothing and leaves the
    // button inert, and so does the placeholder (`opens` false).
    void showThumbnail(const QImage& picture, bool opens);

    void setSelected(bool on, bool animated = false) override;

    QLabel* fristLabel = nullptr;
    QLabel* twiceLabel = nullptr;
    QLabel* thridLabel = nullptr;
    QLabel* forthLabel = nullptr;
    QPlainTextEdit* detailText = nullptr;
    QLabel* imageView = nullptr;
    QPushButton* button = nullptr;
    int row = -1;
    bool has = false; // a thumbnail fetch has filled the cell

signals:
    // The thumbnail of `row` was tapped and the row has a photo to open.
    void photoTapped(int row, const QPoint& centre);
    // The table took the cell of `row` off the screen (it is kept for reuse).
    void leftScreen(int row);

protected:
    void hideEvent(QHideEvent* event) override;
};
