#include "work/WorkOrderList.h"

#include "core/ApplicationGlobal.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "widgets/tables/CustExpListCell.h"
#include "widgets/tables/ListBaseCell.h"

#include <QFont>
#include <QLabel>

namespace {
constexpr double kPullPause = 1.0;  // seconds between a pull and its page request
constexpr int kOneRecordRow = 64;   // points
constexpr int kTwoRecordRow = 90;   // points
constexpr int kDetailFontSize = 12; // points: creator and date of a search row
} // namespace

WorkOrderList::WorkOrderList(QWidget* parent, const QRect& frame, Rows rows, const QColor& background,
                             PageRequest pageRequest)
    : QWidget(parent), layout(rows), request(std::move(pageRequest)) {
    setGeometry(frame);
    list = new PullingRefreshTableView(QRect(QPoint(0, 0), frame.size()), this, this);
    list->setDataSource(this);
    list->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    if (background.alpha() > 0) {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, background);
        setPalette(colours);
    }
    if (layout == Rows::OnePerRow) {
        connect(list, &TableView::didSelectRow, this, [this](const IndexPath& index) {
            list->deselectRow(index);
            if (index.row >= 0 && index.row < records.size()) {
                emit recordTapped(index.row);
            }
        });
    } else {
        list->setAllowsSelection(false);
    }
}

void WorkOrderList::setUpRefreshView() {
    LoadRoad::cancel(this, PagingState::kind());
    paging.restart();
    records.clear();
    list->reloadData();
    list->launchRefreshing();
}

void WorkOrderList::pullingTableViewDidStartRefreshing(PullingRefreshTableView*) {
    Pause::later(this, kPullPause, [this] { doneLoadingTableViewData(); });
}

void WorkOrderList::pullingTableViewDidStartLoading(PullingRefreshTableView*) {
    Pause::later(this, kPullPause, [this] { doneLoadingTableViewData(); });
}

// The list takes no input while its page is out (its pull spinner says it is
// busy), as when the request held the screen; the window goes on painting.
void WorkOrderList::doneLoadingTableViewData() {
    const Request page = request(paging.nextPage());
    LoadRoad::start(
        this, PagingState::kind(), [page] { return ApplicationGlobal().getInfo(page); },
        [this](const QJsonValue& reply) { showPage(reply); }, LoadRoad::Shield::Input);
}

void WorkOrderList::showPage(const QJsonValue& reply) {
    const bool hadRecords = paging.take(reply, list) == PagingState::Records;
    if (hadRecords) {
        records.take(paging.records(reply), paging.replaces());
        list->reloadData();
    }
    emit pageShown(hadRecords);
}

int WorkOrderList::numberOfRows(TableView*, int) {
    return layout == Rows::OnePerRow ? records.size() : (records.size() + 1) / 2;
}

double WorkOrderList::heightForRow(TableView*, const IndexPath&) {
    return layout == Rows::OnePerRow ? kOneRecordRow : kTwoRecordRow;
}

TableViewCell* WorkOrderList::cellForRow(TableView* table, const IndexPath& index) {
    if (layout == Rows::OnePerRow) {
        auto* cell = static_cast<ListBaseCell*>(table->dequeueReusableCell(QStringLiteral("ListBaseCell")));
        if (!cell) {
            cell = new ListBaseCell;
            cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
            QFont small = cell->adressLabel->font();
            small.setPixelSize(kDetailFontSize);
            cell->adressLabel->setFont(small);
            cell->linkManLabel->setFont(small);
        }
        cell->nameLabel->setText(records.workTitle.value(index.row));
        cell->adressLabel->setText(records.createManager.value(index.row));
        cell->linkManLabel->setText(records.createDate.value(index.row));
        return cell;
    }
    auto* cell = static_cast<CustExpListCell*>(table->dequeueReusableCell(QStringLiteral("CustExpListCell")));
    if (!cell) {
        cell = new CustExpListCell;
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        connect(cell, &TwoRecordCell::recordTouched, this, [this](int record) {
            if (record >= 0 && record < records.size()) {
                emit recordTapped(record);
            }
        });
    }
    const int left = 2 * index.row;
    cell->oneFirstValue->setText(records.workTitle.value(left));
    cell->oneSecondValue->setText(records.createManager.value(left));
    cell->oneThirdValue->setText(records.createDate.value(left));
    cell->showRecord(TwoRecordCell::Left, left);
    const int right = left + 1;
    if (right < records.size()) {
        cell->twoFirstValue->setText(records.workTitle.value(right));
        cell->twoSecondValue->setText(records.createManager.value(right));
        cell->twoThirdValue->setText(records.createDate.value(right));
        cell->showRecord(TwoRecordCell::Right, right);
    } else {
        cell->clearHalf(TwoRecordCell::Right);
    }
    return cell;
}
