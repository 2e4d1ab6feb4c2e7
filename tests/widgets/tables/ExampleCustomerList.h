#pragma once

// The list screen of docs/DEVELOPING.md, compiled and run by the table tests: it
// pages the manager's customers into a PagedList. The screen builds the request
// for page n and takes each page's records into its rows; the piece owns the
// table, the pull pause, the load road, the messages and the paging.

#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/ViewDidLoad.h"
#include "widgets/tables/PagedList.h"
#include "widgets/tables/ThreeListCell.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

class ExampleCustomerList : public QWidget, public TableViewDataSource {
public:
    explicit ExampleCustomerList(QWidget* parent = nullptr) : QWidget(parent) {
        resize(330, 698);
        pages = new PagedList(this, this, QRect(0, 0, 330, 698), this,
                              [](int page) { return pageRequest(page); });
        pages->onRecords = [this](const QJsonArray& records, bool replaces) {
            if (replaces) {
                customers.clear();
            }
            for (const QJsonValue& record : records) {
                customers.append(record.toObject());
            }
        };
        // The first page is asked for when the screen first shows.
        ViewDidLoad::onFirstShow(this, [this] { pages->restart(); });
    }

    PagedList* pages = nullptr;
    QList<QJsonObject> customers;

    PullingRefreshTableView* table() const { return pages->table(); }

    int numberOfRows(TableView*, int) override { return int(customers.size()); }
    double heightForRow(TableView*, const IndexPath&) override { return 120; }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override {
        auto* cell = tableView->dequeueOrMake<ThreeListCell>(QStringLiteral("ThreeListCell"));
        const QJsonObject& customer = customers.at(index.row);
        const auto text = [&customer](const char* key) {
            return StringUtil::toNotNilString(customer.value(QLatin1StringView(key)));
        };
        cell->firstValue->setText(text("custName"));
        cell->secondValue->setText(text("custAddr"));
        cell->thirdValue->setText(QStringLiteral(" [%1]-%2").arg(text("custType"), text("linkMan")));
        return cell;
    }

private:
    // Each value goes in on its own, escaped by the request builder.
    static Request pageRequest(int page) {
        User user;
        user.userInfo(User::storedReply());
        return Request(QLatin1StringView("JSONHomePage"), QStringLiteral("sType=ios&QType=QCustMsg"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("pageNum"), page)
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView("custName"), QString())
            .arg(QLatin1StringView("X_Coordinate"), QStringLiteral("0"))
            .arg(QLatin1StringView("Y_Coordinate"), QStringLiteral("0"));
    }
};
