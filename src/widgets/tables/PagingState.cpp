/*
 * Turns a reply into an outcome for the counter and the table, finishing the load before setting
 * the end state, since finishing returns a loading footer to Normal and would wipe End.
 */
#include "widgets/tables/PagingState.h"

#include "widgets/tables/PullingRefreshTableView.h"

void PagingState::restart() {
    current = 0;
    ended = false;
}

int PagingState::nextPage() {
    return ++current;
}

PagingState::Outcome PagingState::take(const QJsonValue& reply, PullingRefreshTableView* table) {
    if (!reply.isArray()) {
        // Stops at 0, so the next request is never below page 1.
        if (current > 0) {
            --current;
        }
        if (table) {
            table->tableViewDidFinishedLoadingWithMessage(failureText());
            table->setReachedTheEnd(false);
        }
        return Failed;
    }
    if (reply.toArray().isEmpty()) {
        ended = true;
        if (table) {
            table->tableViewDidFinishedLoadingWithMessage(endText());
            table->setReachedTheEnd(true);
        }
        return End;
    }
    ended = false;
    if (table) {
        table->tableViewDidFinishedLoading();
        table->setReachedTheEnd(false);
    }
    return Records;
}
