#pragma once

#include "platform/TableView.h"

#include <QPointer>

class QLabel;
class QPushButton;

// One row of a post or unit list: a radio-style button at the start and the
// row text. The owner sets the button's image, tag and action; the cell itself
// sends nothing to its delegate. Rows of a tree are indented by their level, and
// a row may carry a detail button at its right edge whose tap the owner handles.
class PostCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;     // points
    static constexpr int kIndentStep = 10; // points per indentation level
    static constexpr int kButtonX = 10;    // points: the button's place in the layout
    static constexpr int kLabelX = 42;     // points: the label's place in the layout

    explicit PostCell(const QString& reuseIdentifier = QStringLiteral("Cell"), QWidget* parent = nullptr);

    // Moves button and label kIndentStep points to the right per level, from
    // their layout places, so a reused row never keeps an older row's shift.
    void setIndentationLevel(int level);
    int indentationLevel() const { return indentation; }

    void setShowsDetailButton(bool shows);

    QPushButton* button = nullptr;
    QLabel* label = nullptr;
    QPushButton* detailButton = nullptr;
    QPointer<QObject> delegate;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    void placeViews();

    int indentation = 0;
};
