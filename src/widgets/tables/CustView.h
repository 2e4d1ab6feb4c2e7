#pragma once

#include <QWidget>

class QLabel;

// One labelled row of a card: a caption (on two lines when long), its value
// (running over several lines when long) and an icon. Cards lay several of them out in two columns.
class CustView : public QWidget {
    Q_OBJECT
public:
    explicit CustView(QWidget* parent = nullptr);

    // Cards are shown upright only.
    static bool shouldAutorotateToInterfaceOrientation(Qt::ScreenOrientation orientation) {
        return orientation == Qt::PortraitOrientation;
    }

    QLabel* titleLabel = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* Custimage = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
