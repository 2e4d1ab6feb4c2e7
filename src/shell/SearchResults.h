#pragma once

#include "core/Request.h"
#include "widgets/tables/PagedList.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QLabel;

// The results dialog of the search panel: for each search it slides in at the
// panel's left edge and pages the hits of one kind (customers, subscribers, the
// city's customers, grids, work logs, work orders or knowledge documents) into
// its list.
class SearchResults : public QObject, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kPageSize = 15; // documents per knowledge page

    // What one search asks for.
    struct Query {
        int kind = 0;
        QString text;
        int library = 0;    // the knowledge library
        QString areaCode;   // the region, for library 0
        QString regionName; // the region, for the other libraries
    };

    explicit SearchResults(QWidget* searchPanel);

    // A new list: the columns are emptied and a new dialog slides in from the
    // left edge, its list asking for page 1 at once. A page of the previous list
    // still under way is dropped when it comes.
    void open(const Query& query);
    // Takes the dialog off the panel.
    void close();
    // A library or region picked while the list is open: its next pages ask there.
    void setKnowledgePlace(int library, const QString& areaCode, const QString& regionName);

    PullingRefreshTableView* table() const { return hits->table(); }
    QWidget* dialog() const { return dialogView; }
    QString title() const;
    int pageNumber() const { return hits->pageNumber(); }
    QString lastMessage() const { return hits->lastMessage(); }

    // The hits as listed: column 0 is the id, 1 to 4 the texts shown (4 for work
    // logs only; a knowledge document's type in 2 and its region in 4).
    int rowCount() const { return int(paramValue0.size()); }
    QStringList rowValues(int row) const;
    QString column(int row, int which) const;
    // A document's full text; a grid's name in full.
    QString rowContent(int row) const { return paramValue11.value(row); }
    QString gridName(int row) const { return gridNames.value(row); }

    // The first row of a knowledge page asks from 0, every later one from page x 15 - 1.
    static int knowledgeStart(int pagesLoaded);
    // Markup tags taken out of a text; with `trim`, blanks and line ends too at both ends.
    static QString flattenHTML(const QString& html, bool trim);

    int numberOfRows(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;

signals:
    void rowSelected(TableView* table, const IndexPath& index);

private:
    Request pageRequest(int page) const;
    void takeRecords(const QJsonArray& records, bool replaces);
    void appendHits(const QJsonArray& records);
    void appendDocuments(const QJsonArray& records);
    void clearColumns();

    QWidget* panel = nullptr;
    Query current;
    PagedList* hits = nullptr;
    QPointer<QWidget> dialogView;
    QPointer<QLabel> titleLabel;

    // The hit columns, parallel; paramValue11 holds a document's full text.
    QStringList paramValue0;
    QStringList paramValue1;
    QStringList paramValue2;
    QStringList paramValue3;
    QStringList paramValue4;
    QStringList paramValue11;
    // A grid's name in full, beside the shortened one shown in paramValue1.
    QStringList gridNames;
};
