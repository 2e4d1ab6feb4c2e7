#pragma once

#include <QDate>
#include <QWidget>

class QLabel;

// The main shell: the screen that owns the whole display after a login. For now
// it carries its header with the signed-in person's name and today's date.
class HomeViewController : public QWidget {
    Q_OBJECT
public:
    explicit HomeViewController(QWidget* parent = nullptr);

    QLabel* userNameLabel() const { return userName; }

    // The header text for a staff name on a given day: the name, two blanks, "MM月dd日".
    static QString headerText(const QString& staffName, const QDate& day);

private:
    void buildLayout();
    void viewDidLoad();

    QLabel* userName = nullptr;
};
