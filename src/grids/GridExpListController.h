#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class CustView;
class CustViewController;
class QLabel;
class ServViewController;

// One section of a grid card, by the key under "myGridKey": the summary of
// seven figures, or a paged two-column list of the grid's products, arrears,
// customers or income. A product opens the subscriber card, a customer the
// customer card, in the grid card's parent view.
class GridExpListController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit GridExpListController(QWidget* parent = nullptr);

    QString section() const { return value; }
    QLabel* titleName = nullptr;
    PullingRefreshTableView* table() const { return pages->table(); }
    QStringList paramValue0, paramValue1, paramValue2, paramValue3, paramValue4;
    // The seven summary figures, in their row order (empty before the summary is in).
    QStringList figures;
    QList<CustView*> summaryRows;
    ServViewController* servView() const;
    CustViewController* custView() const;
    // Takes the cards opened from this section off the screen: they stand beside the grid card, in
    // its parent, and go with the section and its card.
    void removeCards();

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView*, const IndexPath&) override;

public slots:
    // A record button: opens the record's card (products and customers only).
    void OnClick(int recordIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    QRect tableFrame() const;
    QRect summaryFrame(int index) const;
    void viewDidLoad();
    void addinfo(const QJsonValue& reply);
    void setUpRefreshView();
    std::optional<Request> pageRequest(int page) const;
    void takeRecords(const QJsonArray& records, bool replaces);
    QWidget* cardHost() const;

    QString value;
    PagedList* pages = nullptr;
    QPointer<ServViewController> serv;
    QPointer<CustViewController> cust;
};
