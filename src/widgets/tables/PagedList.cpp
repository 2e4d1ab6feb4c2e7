/*
 * Drives a pull-to-refresh table page by page. A pull reaches one of the two delegate methods,
 * passes through schedule() for the pause and loadPage() for the request, and the reply comes back
 * to showPage(), which hands the records to the screen and settles the table through finish().
 * `state` holds the page count, while `generation` and the `current` pointer tell the live list
 * from earlier ones. Starting a list must therefore raise the generation, cancel the load and
 * reset the state together.
 */
#include "widgets/tables/PagedList.h"

#include "core/ApplicationGlobal.h"
#include "platform/DialogPresentation.h"
#include "platform/Pause.h"

PagedList::PagedList(QWidget* screen, QWidget* host, const QRect& frame, TableViewDataSource* source,
                     PageRequest request, Options options)
    : QObject(screen), owner(screen), tableHost(host), tableFrame(frame), dataSource(source),
      requestFor(std::move(request)), listOptions(std::move(options)) {}

PagedList::PagedList(QWidget* screen, QWidget* host, const QRect& frame, TableViewDataSource* source,
                     PageRequest request)
    : PagedList(screen, host, frame, source, std::move(request), Options{}) {}

PullingRefreshTableView* PagedList::restart() {
    newTable();
    current->launchRefreshing();
    return current;
}

PullingRefreshTableView* PagedList::newTable() {
    ++generation;
    LoadRoad::cancel(owner, listOptions.kind);
    state.restart();
    message.clear();
    removeView(current);
    current = new PullingRefreshTableView(tableFrame, this, tableHost);
    current->setDataSource(dataSource);
    // The table is captured by value, so a tap from a table that has since been replaced fails the
    // comparison.
    connect(current, &TableView::didSelectRow, this, [this, table = current](const IndexPath& index) {
        if (table == current) {
            emit rowSelected(index);
        }
    });
    if (onNewTable) {
        onNewTable(current);
    }
    current->show();
    return current;
}

void PagedList::reload() {
    // Without a table there is nothing to reload, so a first call acts as restart().
    if (!current) {
        restart();
        return;
    }
    ++generation;
    LoadRoad::cancel(owner, listOptions.kind);
    state.restart();
    message.clear();
    current->reloadData();
    current->launchRefreshing();
}

void PagedList::pullingTableViewDidStartRefreshing(PullingRefreshTableView* tableView) {
    if (tableView != current) {
        return; // a replaced table asks for nothing
    }
    if (listOptions.onePage && state.page() > 0) {
        finish(listOptions.repeatedRefreshText, true);
        return;
    }
    schedule(listOptions.pullDownPause, listOptions.pullDownShield);
}

void PagedList::pullingTableViewDidStartLoading(PullingRefreshTableView* tableView) {
    if (tableView != current) {
        return;
    }
    schedule(listOptions.pullUpPause, listOptions.pullUpShield);
}

void PagedList::schedule(double pause, LoadRoad::Shield shield) {
    // With no pause the load starts inside this call rather than from a timer.
    if (pause <= 0) {
        loadPage(shield);
        return;
    }
    // Keeps the generation of the moment of the pull. If it was 3 and a reload raises it to 4
    // during the pause, the callback does nothing.
    Pause::later(this, pause, [this, shield, listGeneration = generation] {
        if (listGeneration == generation && current) {
            loadPage(shield);
        }
    });
}

void PagedList::loadPage(LoadRoad::Shield shield) {
    // Asked before the page count moves: when there is no request the count stays, and the next
    // pull asks for the same page number.
    const std::optional<Request> pageRequest = requestFor(state.page() + 1);
    if (!pageRequest) {
        finish(listOptions.nothingToAskText, true);
        return;
    }
    state.nextPage();
    // The request is copied into the loader, and the reply checks that this list still exists
    // before touching it.
    LoadRoad::start(
        owner.data(), listOptions.kind, [sent = *pageRequest] { return ApplicationGlobal().getInfo(sent); },
        [this, self = QPointer<PagedList>(this)](const QJsonValue& reply) {
            if (self) {
                showPage(readPage ? readPage(reply) : reply);
            }
        },
        shield);
}

// Page 1 replaces the rows, later pages append; an empty page ends the list and
// keeps its rows; a page that did not come says so, keeps the rows and is asked
// for again at the next pull.
void PagedList::showPage(const QJsonValue& reply) {
    const PagingState::Outcome outcome = state.take(reply, nullptr);
    const bool ends = listOptions.onePage || listOptions.endAfterEveryPage;
    switch (outcome) {
    case PagingState::Failed:
        finish(PagingState::failureText(), ends);
        break;
    case PagingState::End:
        finish(listOptions.endText, true);
        break;
    case PagingState::Records:
        // The message is cleared before the screen's callback, so lastMessage() is already empty
        // there.
        finish(QString(), ends);
        if (onRecords) {
            onRecords(reply.toArray(), state.replaces());
        }
        // Reloaded only after onRecords, because the table reads its rows from the data source the
        // callback has just filled. The pointer is tested again since that callback is the
        // screen's own code and may have removed the table.
        if (current) {
            current->reloadData();
        }
        break;
    }
    if (onOutcome) {
        onOutcome(outcome);
    }
}

void PagedList::finish(const QString& text, bool atEnd) {
    // Kept even when there is no table to show it.
    message = text;
    if (current) {
        current->tableViewDidFinishedLoadingWithMessage(text);
        current->setReachedTheEnd(atEnd);
    }
}
