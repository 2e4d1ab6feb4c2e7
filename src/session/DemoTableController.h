#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class loginViewController;

// A stand-alone list of the local networks. Nothing in the application opens it.
class DemoTableController : public QWidget {
    Q_OBJECT
public:
    explicit DemoTableController(QWidget* parent = nullptr);

    int numberOfRows() const { return listName.size(); }
    void didSelectRow(int row);

    QLabel* titleLabel = nullptr;
    QListWidget* tableView = nullptr;
    QStringList listName;
    QStringList listId;
    QString latnID;
    QString latnName;
    QPointer<loginViewController> delegate;

private:
    void buildLayout();
    void viewDidLoad();
};
