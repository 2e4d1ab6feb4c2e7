#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// One row of a post or unit list: a radio-style button at the start and the
// row text. The owner sets the button's image, tag and action; the cell itself
// sends nothing to its delegate.
class PostCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44; // points

    explicit PostCell(QWidget* parent = nullptr);

    QPushButton* button = nullptr;
    QLabel* label = nullptr;
    QPointer<QObject> delegate;

private:
    void buildLayout();
};
