#pragma once

// A small list screen built the way the application's list screens are: it pages
// the manager's customers from the business server into a PullingRefreshTableView.
// Both pulls fetch the next page and append it; one second after a pull the page
// is loaded on the load road.

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "widgets/tables/PullingRefreshTableView.h"
#include "widgets/tables/ThreeListCell.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

class ExampleCustomerList : public QWidget,
                            public TableViewDataSource,
                            public PullingRefreshTableViewDelegate {
public:
    explicit ExampleCustomerList(QWidget* parent = nullptr) : QWidget(parent) {
        resize(330, 698);
        buildLayout();
        table->launchRefreshing();
    }

    PullingRefreshTableView* table = nullptr;
    int pageNumber = 0;
    QList<QJsonObject> customers;

    void pullingTableViewDidStartRefreshing(PullingRefreshTableView*) override {
        Pause::later(this, 1.0, [this] { loadPage(); });
    }
    void pullingTableViewDidStartLoading(PullingRefreshTableView*) override {
        Pause::later(this, 1.0, [this] { loadPage(); });
    }

    int numberOfRows(TableView*, int) override { return int(customers.size()); }
    double heightForRow(TableView*, const IndexPath&) override { return 120; }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override {
        auto* cell =
            static_cast<ThreeListCell*>(tableView->dequeueReusableCell(QStringLiteral("ThreeListCell")));
        if (!cell) {
            cell = new ThreeListCell;
        }
        const QJsonObject& customer = customers.at(index.row);
        cell->firstValue->setText(StringUtil::toNotNilString(customer.value("custName")));
        cell->secondValue->setText(StringUtil::toNotNilString(customer.value("custAddr")));
        cell->thirdValue->setText(QStringLiteral(" [%1]-%2")
                                      .arg(StringUtil::toNotNilString(customer.value("custType")),
                                           StringUtil::toNotNilString(customer.value("linkMan"))));
        return cell;
    }

private:
    void buildLayout() {
        table = new PullingRefreshTableView(QRect(0, 0, 330, 698), this, this);
        table->setDataSource(this);
    }

    void loadPage() {
        ++pageNumber;
        User user;
        user.userInfo(User::storedReply());
        const Request request =
            Request(QLatin1StringView("JSONHomePage"), QStringLiteral("sType=ios&QType=QCustMsg"))
                .arg(QLatin1StringView("latnId"), user.latnId)
                .arg(QLatin1StringView("pageNum"), pageNumber)
                .arg(QLatin1StringView("managerId"), user.managerID)
                .arg(QLatin1StringView("custName"), QString())
                .arg(QLatin1StringView("X_Coordinate"), 0)
                .arg(QLatin1StringView("Y_Coordinate"), 0);
        LoadRoad::start(
            this, QStringLiteral("page"),
            [request] { return ApplicationGlobal().getInfo(request).toArray(); },
            [this](const QJsonArray& page) { showPage(page); });
    }

    void showPage(const QJsonArray& page) {
        if (page.isEmpty()) {
            table->tableViewDidFinishedLoadingWithMessage(QStringLiteral("没有数据加载.."));
            table->setReachedTheEnd(true);
            return;
        }
        for (const QJsonValue& record : page) {
            customers.append(record.toObject());
        }
        table->tableViewDidFinishedLoading();
        table->setReachedTheEnd(false);
        table->reloadData();
    }
};
