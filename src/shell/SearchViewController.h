#pragma once

#include "platform/GuardedDelegate.h"
#include "platform/TableView.h"
#include "shell/SearchArrears.h"
#include "shell/SearchResults.h"
#include "shell/SearchViewControllerDelegate.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class CustViewController;
class GridViewController;
class KnowledgeClassificationViewController;
class KnowledgeDetailViewController;
class MyWorkLogViewController;
class MyWorkViewController;
class Popover;
class QLabel;
class QLineEdit;
class QPushButton;
class ServViewController;

// The search panel of the shell's search tab. It searches customers,
// subscribers, the city's customers, grids, work logs, work orders, one
// subscriber's arrears and the knowledge libraries, lists the hits in a paged
// dialog at its left edge (SearchResults; the arrears in SearchArrears) and
// opens a tapped hit in its owner's detail screen.
// The shell either lets the user pick a kind and type in the panel, or hides the
// panel's own controls and hands it the text of the header's search box.
class SearchViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kPageSize = SearchResults::kPageSize; // documents per knowledge page

    explicit SearchViewController(QWidget* parent = nullptr);

    void setDelegate(SearchViewControllerDelegate* shell) { delegate = shell; }
    SearchViewControllerDelegate* getDelegate() const { return delegate.get(); }

    // The hit list of the open results dialog; none before the first list search.
    PullingRefreshTableView* table() const { return results->table(); }
    QWidget* searchView() const { return kindBar; }
    QLineEdit* searchTextFiled() const { return field; }

    // Runs a search of the kind (SearchKind) for the text. The text is taken as
    // given: the panel's own search button refuses an empty one.
    void getTextSearchSymbol(const QString& text, int kind);
    QString lastText() const { return searchText; }
    int lastKind() const { return type; }

    // Markup tags taken out of a text; with `trim`, blanks and line ends too at both ends.
    static QString flattenHTML(const QString& html, bool trim) {
        return SearchResults::flattenHTML(html, trim);
    }
    // The first row of a knowledge page asks from 0, every later one from page x 15 - 1.
    static int knowledgeStart(int pagesLoaded) { return SearchResults::knowledgeStart(pagesLoaded); }

    // The panel's controls: the kind buttons (index 0..7, tags 60001..60008), the
    // library and region chooser buttons, the results dialog and the arrears tables.
    QPushButton* kindButton(int index) const { return kindButtons.value(index); }
    QPushButton* typeButton() const { return typeChooser; }
    QPushButton* regionButton() const { return regionChooser; }
    QWidget* resultsDialog() const { return results->dialog(); }
    QString dialogTitle() const { return results->title(); }
    TableView* arrearstable() const { return arrears->summary(); }
    TableView* arrearsDetailtable() const { return arrears->detail(); }
    TableView* chooserTable() const { return chooser; }
    KnowledgeClassificationViewController* knowledgeClassification() const;

    // The hits as listed: column 0 is the id, 1 to 4 the texts shown (4 for work logs only).
    int rowCount() const { return results->rowCount(); }
    QStringList rowValues(int row) const { return results->rowValues(row); }
    QString rowContent(int row) const { return results->rowContent(row); }
    int pageNumber() const { return results->pageNumber(); }
    QString lastMessage() const { return results->lastMessage(); }
    int markNumber() const { return library; }
    QString regionareaId() const { return areaCode; }

    // The detail screens opened from hits, kept so that the next tap closes them.
    CustViewController* myUserView() const;
    ServViewController* myServView() const;
    GridViewController* myGridView() const;
    MyWorkLogViewController* myLogView() const;
    MyWorkViewController* workView() const;
    KnowledgeDetailViewController* details() const;

    // A tap on a row of any of the panel's tables.
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& index);

    // TableViewDataSource, for the two choosers.
    int numberOfRows(TableView* tableView, int section) override;
    double heightForRow(TableView* tableView, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;

public slots:
    void clickButton(int tag);
    void search();
    void tapSearchView();
    void tapbackgroud();
    void typeChoice();
    void regionChoice();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildLayout();
    void viewDidLoad();

    // The arrears of one subscriber.
    void searchArrears();
    void removeArrearsTables();

    // The library and region choosers.
    void presentChooser(int tag, const QRect& frame, const QSize& contentSize, QPushButton* anchor,
                        bool scrolls);
    void chooserPicked(int tag, int row);

    // Hand-over of a tapped hit.
    void closeDetailScreens();
    void openHit(int row);
    void placeDetailScreen(QWidget* screen);

    void setKindFromTag(int tag);
    void colourKindButtons(int redTag);

    GuardedDelegate<SearchViewControllerDelegate> delegate;

    // Outlets.
    QWidget* kindBar = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* searchButton = nullptr;
    QList<QPushButton*> kindButtons;
    QPushButton* typeChooser = nullptr;
    QLabel* typeLabel = nullptr;
    QPushButton* regionChooser = nullptr;
    QLabel* regionLabel = nullptr;

    // The current search.
    QString searchText;
    int type = 0;
    SearchResults* results = nullptr;
    SearchArrears* arrears = nullptr;

    // The knowledge libraries and regions.
    int library = 0;
    QString areaCode;
    QPointer<TableView> chooser;
    QPointer<Popover> popover;

    QPointer<CustViewController> custCard;
    QPointer<ServViewController> servCard;
    QPointer<GridViewController> gridCard;
    QPointer<MyWorkLogViewController> logList;
    QPointer<MyWorkViewController> workDetail;
    QPointer<KnowledgeDetailViewController> knowledgeDetail;
    QPointer<KnowledgeClassificationViewController> knowledgePage;
};
