#pragma once

#include "platform/TableView.h"
#include "shell/HeadView.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class WebView;
class QueryResultViewController;

// The function menu: a column of eight collapsible sections whose entries open
// the screens of the other subsystems as dialogs sliding in from the right over
// a darkening overlay (tag 90301). Three sections have no entries and open their
// screen (grid list, product videos) or the promotion web page directly. The
// shell drives it too: its hand-overs open an entry, and a query type replaces
// the column with a query result list.
class FunctionViewController : public QWidget, public HeadViewDelegate, public TableViewDataSource {
    Q_OBJECT
public:
    explicit FunctionViewController(QWidget* parent = nullptr);
    ~FunctionViewController() override;

    // Read by the shell.
    WebView* web() const;
    QueryResultViewController* queryView() const;
    const QStringList& titleTag() const { return sectionKeys; }
    const QList<QStringList>& choiceTag() const { return entryKeys; }
    const QList<HeadView*>& headViewArray() const { return headers; }
    TableView* table() const { return list; }

    // A header was tapped (or the shell taps it).
    void selectedWith(HeadView* header) override;
    // Opens `currentSection` and closes the others.
    void reset();

    // An entry was tapped (or the shell taps it).
    void tableViewDidSelectRowAtIndexPath(TableView* table, int section, int row);
    // Shows the row as selected, without animation and without scrolling.
    void selectRowAtIndexPath(int section, int row);
    int selectedSection() const { return selected.first; }
    int selectedRow() const { return selected.second; }

    // Replaces the column with the query result list of the query type.
    void tableViewDidSelectqType(TableView* table, const QString& qType);

    int numberOfRowsInSection(int section) const;
    int heightForRowInSection(int section) const;

    // The menu's table: eight sections, each under its header, with its entries
    // while it is open.
    int numberOfSections(TableView* table) override;
    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    QWidget* viewForHeader(TableView* table, int section) override;
    double heightForHeader(TableView* table, int section) override;
    int currentSection() const { return openSection; }
    void setCurrentSection(int section) { openSection = section; }

    // The screen last opened for a function key ("myCust", "kmyGrid", ...), or nothing.
    QWidget* openedScreen(const QString& key) const;
    // The darkening overlay while it is on the menu, or nothing.
    QWidget* viewBack() const;
    QWidget* smileView() const { return smile; }
    QWidget* column() const { return columnView; }

    // The promotion page's load call-backs.
    void webViewDidStartLoad();
    void webViewDidFinishLoad();
    void webViewDidFailLoad();
    QWidget* webCover() const;

private:
    struct Entry {
        QString key;
        QString title;
        QString icon;
    };
    struct Section {
        QString title;
        QString key;
        QString icon;
        QList<Entry> entries;
    };

    void buildLayout();
    void loadModel();
    void reloadTable();
    void addOverlay();
    void removeOverlay();
    void removeOpenedScreens();
    void openScreen(const QString& key);
    void openPromotionPage();
    void scrollToLastEntry(int section);

    QList<Section> sections;
    QStringList titleArray;
    QStringList sectionKeys;
    QStringList pictureArray;
    QList<QStringList> array;
    QList<QStringList> entryKeys;

    QList<HeadView*> headers;
    QPair<int, int> selected{-1, -1};
    TableView* list = nullptr;
    // Holds the headers while the table rebuilds, which releases the header views it was given.
    QWidget* headerStore = nullptr;
    QWidget* columnView = nullptr;
    QWidget* smile = nullptr;
    QPointer<QWidget> overlay;
    QPointer<WebView> webPage;
    QPointer<QWidget> backView;
    bool isFirstLoad = false;
    int openSection = 0;
    QPointer<QueryResultViewController> queryList;

    // One slot per function key: the screen it opened last.
    QMap<QString, QPointer<QWidget>> screens;
};
