#pragma once

#include <QWidget>

class QLabel;

// The about screen of the settings dialog: the application's version.
class AboutViewController : public QWidget {
    Q_OBJECT
public:
    explicit AboutViewController(QWidget* parent = nullptr);

    QLabel* vName = nullptr;

private:
    void buildLayout();
};
