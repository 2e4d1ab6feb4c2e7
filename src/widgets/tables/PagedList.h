#pragma once

#include "core/Request.h"
#include "platform/LoadRoad.h"
#include "widgets/tables/PagingState.h"
#include "widgets/tables/PullingRefreshTableView.h"

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

// The paged list of a list screen: it owns the screen's PullingRefreshTableView,
// its paging, the pause between a pull and the page load, the load road of the
// pages and the messages the list shows. The screen says which request asks for
// page n, takes the records of each page into its rows and stays the table's data
// source (the cell for a record):
//
//     pages = new PagedList(this, this, QRect(0, 44, 295, 651), this,
//                           [this](int page) { return pageRequest(page); });
//     pages->onRecords = [this](const QJsonArray& records, bool replaces) {
//         if (replaces) rows.clear();
//         for (const QJsonValue& record : records) rows.append(...);
//     };                                  // the piece reloads the table afterwards
//     pages->restart();                   // a new table, page 1 at once
//
// Each restart() puts a new table in place of the old one. Only the current
// table may ask for a page: a pull or the opening animation of a table that has
// been replaced asks for nothing, a pause begun for an older list loads nothing,
// and a late reply of an older list is dropped.
//
// By default both pulls ask for the page after the last one; page 1 replaces the
// rows, later pages append, an empty page ends the list with "没有数据加载.." and
// a page that did not come says "获取数据失败！", keeps the rows and is asked for
// again at the next pull.
class PagedList : public QObject, public PullingRefreshTableViewDelegate {
    Q_OBJECT
public:
    // The request for page n (from 1); nothing when the list has nothing to ask
    // (the table then ends at its end with Options::nothingToAskText).
    using PageRequest = std::function<std::optional<Request>(int page)>;

    struct Options {
        // Seconds between a pull and its page request, and what the screen
        // takes while the page is out (Input: nothing, the pull spinner shows).
        double pullDownPause = PagingState::kPullPause;
        double pullUpPause = PagingState::kPullPause;
        LoadRoad::Shield pullDownShield = LoadRoad::Shield::Input;
        LoadRoad::Shield pullUpShield = LoadRoad::Shield::Input;
        // The server sends one page only: every page ends the list, and a
        // pull-down after it asks for nothing and says repeatedRefreshText.
        bool onePage = false;
        QString repeatedRefreshText = PagingState::noNewDataText();
        // Every page, whatever came, leaves the footer at its end: further pages
        // come from pull-downs only.
        bool endAfterEveryPage = false;
        // What an empty page says.
        QString endText = PagingState::endText();
        // What the list says when it has nothing to ask (no strip when empty).
        QString nothingToAskText;
        // The load road's kind, for a screen with more than one paged list.
        QString kind = PagingState::kind();

        void setPullPause(double seconds) { pullDownPause = pullUpPause = seconds; }
        void setShield(LoadRoad::Shield shield) { pullDownShield = pullUpShield = shield; }
    };

    // `host` holds the table at `frame`; the load road runs on `screen` (the
    // host's screen, a widget that outlives the list's loads).
    PagedList(QWidget* screen, QWidget* host, const QRect& frame, TableViewDataSource* source,
              PageRequest request, Options options);
    PagedList(QWidget* screen, QWidget* host, const QRect& frame, TableViewDataSource* source,
              PageRequest request);

    // The records of a page with records; the table is reloaded after it.
    std::function<void(const QJsonArray& records, bool replaces)> onRecords;
    // Every page's outcome, after onRecords (also a failed or empty page).
    std::function<void(PagingState::Outcome outcome)> onOutcome;
    // The page a reply holds, for a server that wraps its records (the reply as
    // it came when not set).
    std::function<QJsonValue(const QJsonValue& reply)> readPage;
    // Dresses each new table (separators, corners) before it shows.
    std::function<void(PullingRefreshTableView* table)> onNewTable;

    // Where the next new table goes (a screen whose size its opener sets, a
    // dialog made for each list).
    void place(QWidget* host, const QRect& frame) {
        tableHost = host;
        tableFrame = frame;
    }
    // The options of the next pages (a screen whose lists differ by kind).
    Options& settings() { return listOptions; }

    // A new list: the old table goes, a new one takes its place and page 1 is
    // asked for at once. Answers the new table.
    PullingRefreshTableView* restart();
    // The same table starts again at page 1 (a list that keeps its table).
    void reload();
    // A new, empty table in place of the old one; nothing is asked for yet.
    PullingRefreshTableView* newTable();

    PullingRefreshTableView* table() const { return current; }
    const PagingState& paging() const { return state; }
    int pageNumber() const { return state.page(); }
    bool reachedTheEnd() const { return current && current->reachedTheEnd(); }
    // The message the list showed last ("" after a page with records).
    QString lastMessage() const { return message; }

    void pullingTableViewDidStartRefreshing(PullingRefreshTableView* tableView) override;
    void pullingTableViewDidStartLoading(PullingRefreshTableView* tableView) override;

signals:
    // A row of the current table was tapped.
    void rowSelected(const IndexPath& index);

private:
    void schedule(double pause, LoadRoad::Shield shield);
    void loadPage(LoadRoad::Shield shield);
    void showPage(const QJsonValue& reply);
    void finish(const QString& text, bool atEnd);
    void launch();

    QPointer<QWidget> owner;
    QPointer<QWidget> tableHost;
    QRect tableFrame;
    TableViewDataSource* dataSource = nullptr;
    PageRequest requestFor;
    Options listOptions;
    QPointer<PullingRefreshTableView> current;
    PagingState state;
    QString message;
    int generation = 0; // raised for each new list: a pause begun for an older list loads nothing
};
