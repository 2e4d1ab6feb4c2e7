#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

class PullingRefreshTableView;

// The paging of a pull-to-refresh list, the same for every list screen; list
// screens use it through PagedList, which owns one. The page counter is raised
// before a request, so the first request asks for page 1; page 1 replaces what
// the list held and later pages append. A failed page goes back on the counter,
// so the next pull asks for it again. The texts and the pull pause here are the
// application's only copies of them.
class PagingState {
public:
    enum Outcome {
        Failed,  // nothing came back: the list says "获取数据失败！" and keeps its rows
        End,     // an empty page: "没有数据加载.." and the list is at its end
        Records, // records to show
    };

    // Seconds between a pull and the page load it starts.
    static constexpr double kPullPause = 1.0;

    static QString kind() { return QStringLiteral("page"); }
    static QString failureText() { return QStringLiteral("获取数据失败！"); }
    static QString endText() { return QStringLiteral("没有数据加载.."); }
    static QString noNewDataText() { return QStringLiteral("没有新数据"); }

    // A new list: the next request asks for page 1 again.
    void restart();
    // Raises the counter and answers the page to ask for.
    int nextPage();

    int page() const { return current; }
    bool replaces() const { return current <= 1; }
    bool atEnd() const { return ended; }

    // Sorts a page's reply, ends the table's refresh or page load with the
    // matching message and sets its end state. A failed page is asked for again
    // on the next pull (the counter goes back).
    Outcome take(const QJsonValue& reply, PullingRefreshTableView* table);

    QJsonArray records(const QJsonValue& reply) const { return reply.toArray(); }

private:
    int current = 0;
    bool ended = false;
};
