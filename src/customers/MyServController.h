#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class ServViewController;

// The subscriber list. Opened by the menu's "mySer" entry at tag 90007 (a number
// search, by default of every subscriber), and by the change panel at tag 90503
// in one of its modes ("1", "2", "F1X", "F0J"). It lists page by page, three or
// four values to a row by mode, and opens a tapped subscriber's
// card beside itself.
class MyServController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit MyServController(QWidget* parent = nullptr);

    // The list mode; set before the view is first shown. The change panel's modes are
    // "1", "2", "F1X" and "F0J"; everyone else gets "search".
    void setQType(const QString& mode) { qType = mode; }
    QString getQType() const { return qType; }

    ServViewController* servView() const;
    // The subscriber card the list opened.
    void setServView(ServViewController* card);

    QLineEdit* searchInfo() const { return searchField; }
    QPushButton* button(const QString& action) const;
    PullingRefreshTableView* table() const { return pages->table(); }
    int rowCount() const { return int(paramValue0.size()); }
    QString rowId(int row) const { return paramValue0.value(row); }
    QStringList rowValues(int row) const;
    int pageNumber() const { return pages->pageNumber(); }
    QString lastMessage() const { return pages->lastMessage(); }

    int numberOfRows(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;

    void tableViewDidSelectRowAtIndexPath(int row);

public slots:
    void buttonToList();
    void buttonToAdd();
    void buttonToReduce();
    void buttonToDisassemble();
    void buttonTodowntime();
    void searchFor();
    // Brings the change panel (90021) back when the list came from it; the card and the list go.
    void canel();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildLayout();
    void viewDidLoad();
    void setMode(const QString& mode);
    void loadingView();
    void setUpRefreshView();
    Request pageRequest(int page) const;
    void takeRecords(const QJsonArray& records, bool replaces);

    QLineEdit* searchField = nullptr;
    QWidget* showView = nullptr;
    QString qType;
    QString searchedNumber;
    PagedList* pages = nullptr;
    QStringList paramValue0;
    QStringList paramValue1;
    QStringList paramValue2;
    QStringList paramValue3;
    QStringList paramValue4;
    QPointer<ServViewController> servCard;
};
