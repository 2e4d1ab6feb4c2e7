#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Base of small screens shown inside a navigation stack: a title label and a back button meant
// for a navigation bar. They are made hidden; a navigation container places them in its bar.
class GenericViewController : public QWidget {
    Q_OBJECT

public:
    explicit GenericViewController(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* backButton() const { return m_backButton; }

signals:
    // The back button asks the navigation stack that shows this screen to go back.
    void popRequested(bool animated);

public slots:
    void onBackButtonPressed();

private:
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_backButton = nullptr;
};
