#pragma once

#include "core/Request.h"
#include "knowledge/AddMyShareViewController.h"
#include "knowledge/MyShareDetailViewController.h"
#include "platform/TableView.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class PagedList;
class PullingRefreshTableView;
class QLineEdit;
class QPushButton;

// The notes shared with the manager, menu entry "myShare" at tag 90018: a paged
// list (each pull asks for the next page at once) that a title filter restarts,
// a tap opens the note over the list, and "新建分享" the form of a new note,
// after which the list starts again without a filter.
class MyShareViewController : public QWidget,
                              public TableViewDataSource,
                              public AddMyShareViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;     // points
    static constexpr int kHeight = 698;    // points
    static constexpr int kRowHeight = 100; // points

    explicit MyShareViewController(QWidget* parent = nullptr);

    QLineEdit* searchtext = nullptr;
    QPushButton* searchButton = nullptr;
    QPushButton* addButton = nullptr;
    // The record keys the four labels of a row show, then the two the detail reads.
    const QStringList keyArray{QStringLiteral("title"),      QStringLiteral("managerName"),
                               QStringLiteral("createDate"), QStringLiteral("message"),
                               QStringLiteral("isCheck"),    QStringLiteral("id")};

    const QList<QJsonObject>& rows() const { return showdata; }
    PullingRefreshTableView* table() const;
    int pageNumber() const;
    QString lastMessage() const;
    MyShareDetailViewController* detailScreen() const { return detail; }
    AddMyShareViewController* form() const { return addmyshare; }

    int numberOfRows(TableView* table, int section) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

    // AddMyShareViewControllerDelegate
    void submitRefreash() override;

public slots:
    void search();
    void myshare();
    void openNote(int row);
    void canel();

private:
    void buildLayout();
    void restart();
    Request pageRequest(int page) const;

    PagedList* pages = nullptr;
    QList<QJsonObject> showdata;
    QPointer<MyShareDetailViewController> detail;
    QPointer<AddMyShareViewController> addmyshare;
};
