// Measures what a list screen does when a page arrives: twenty customer rows
// appended to a list of five hundred, the load finished, the table reloaded and
// the visible area painted once; then one scroll step with its repaint. Prints
// the median of each over many runs (a frame at 60 Hz is 16.7 ms).
#include "widgets/tables/PullingRefreshTableView.h"
#include "widgets/tables/ThreeListCell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 200;
constexpr int kListRows = 500;
constexpr int kPageRows = 20;
constexpr double kRowHeight = 120; // points, as on the customer list

struct Customer {
    QString name;
    QString address;
    QString detail;
};

Customer customer(int i) {
    return {QStringLiteral("南京鼓楼区宏图商贸有限公司%1").arg(i),
            QStringLiteral("南京市鼓楼区中山北路%1号").arg(i % 400 + 1),
            QStringLiteral(" [商业客户]-王建国")};
}

class List : public TableViewDataSource, public PullingRefreshTableViewDelegate {
public:
    std::vector<Customer> rows;
    int numberOfRows(TableView*, int) override { return int(rows.size()); }
    double heightForRow(TableView*, const IndexPath&) override { return kRowHeight; }
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override {
        auto* cell = static_cast<ThreeListCell*>(table->dequeueReusableCell(QStringLiteral("ThreeListCell")));
        if (!cell) {
            cell = new ThreeListCell;
        }
        const Customer& c = rows[size_t(index.row)];
        cell->firstValue->setText(c.name);
        cell->secondValue->setText(c.address);
        cell->thirdValue->setText(c.detail);
        return cell;
    }
    void pullingTableViewDidStartRefreshing(PullingRefreshTableView*) override {}
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    List list;
    PullingRefreshTableView table(QRect(0, 0, 330, 698), &list);
    table.setDataSource(&list);
    table.show();
    QImage frame(table.size(), QImage::Format_ARGB32_Premultiplied);

    std::vector<double> appendMs;
    std::vector<double> scrollMs;
    QElapsedTimer clock;
    for (int run = 0; run < kRuns; ++run) {
        list.rows.clear();
        for (int i = 0; i < kListRows; ++i) {
            list.rows.push_back(customer(i));
        }
        table.tableViewDidFinishedLoading();
        table.reloadData();
        // The user pulls the footer at the end of the list and a page is loading.
        table.setContentOffset(QPointF(0, table.contentSize().height() - table.height() + 61));
        table.tableViewDidEndDragging();
        QCoreApplication::processEvents();

        clock.start();
        for (int i = 0; i < kPageRows; ++i) {
            list.rows.push_back(customer(kListRows + i));
        }
        table.tableViewDidFinishedLoading();
        table.setReachedTheEnd(false);
        table.reloadData();
        table.render(&frame);
        appendMs.push_back(clock.nsecsElapsed() / 1e6);

        clock.start();
        table.setContentOffset(table.contentOffset() + QPointF(0, kRowHeight));
        table.render(&frame);
        scrollMs.push_back(clock.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    std::printf("page of %d rows appended to %d, reloaded and painted: median %.2f ms\n", kPageRows,
                kListRows, median(appendMs));
    std::printf("one %.0f-point scroll step painted: median %.2f ms\n", kRowHeight, median(scrollMs));
    return 0;
}
