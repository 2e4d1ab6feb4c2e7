#pragma once

#include <QWidget>

class QPushButton;

// The full photo of a work log over the screen: the picture in a scroll view
// with a close button at its top-right corner.
class ImageViewController : public QWidget {
    Q_OBJECT
public:
    explicit ImageViewController(QWidget* parent = nullptr);

    QPushButton* button = nullptr; // the close button
    QWidget* picture = nullptr;

public slots:
    void canel();
};
