/*
 * Turns the pages a PagedList loads into table rows of one or two work orders and reports a tap as
 * the index of the record. The replies fill the row lists, and the table's callbacks take their
 * counts and texts from there. Both layouts end in the same signal, so a screen handles a tap
 * alike whichever one it chose.
 */
#include "work/WorkOrderList.h"

#include "widgets/tables/CustExpListCell.h"
#include "widgets/tables/ListBaseCell.h"

#include <QFont>
#include <QLabel>

namespace {
constexpr int kOneRecordRow = 64;   // points
constexpr int kTwoRecordRow = 90;   // points
constexpr int kDetailFontSize = 12; // points: creator and date of a search row
} // namespace

WorkOrderList::WorkOrderList(QWidget* parent, const QRect& frame, Rows rows, const QColor& background,
                             PageRequest pageRequest)
    : QWidget(parent), layout(rows) {
    setGeometry(frame);
    // The paged list sits inside this widget, so its frame starts at the origin: QRect(20, 60,
    // 600, 600) becomes (0, 0, 600, 600).
    pages = new PagedList(this, this, QRect(QPoint(0, 0), frame.size()), this,
                          [request = std::move(pageRequest)](int page) { return request(page); });
    pages->onRecords = [this](const QJsonArray& page, bool replaces) { records.take(page, replaces); };
    pages->onOutcome = [this](PagingState::Outcome outcome) {
        emit pageShown(outcome == PagingState::Records);
    };
    PullingRefreshTableView* list = pages->newTable();
    list->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    // A fully transparent colour, as the pending list passes, leaves the background unpainted and
    // what lies behind shows through.
    if (background.alpha() > 0) {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, background);
        setPalette(colours);
    }
    if (layout == Rows::OnePerRow) {
        connect(pages, &PagedList::rowSelected, this, [this](const IndexPath& index) {
            pages->table()->deselectRow(index);
            // Drops a row the lists no longer hold, for example after setUpRefreshView() has
            // emptied them.
            if (index.row >= 0 && index.row < records.size()) {
                emit recordTapped(index.row);
            }
        });
    } else {
        // Selecting a row could not tell which of its two records was meant, so here the cell's
        // halves report the taps.
        list->setAllowsSelection(false);
    }
}

// A pull-down after the first page asks for the next page, as a pull-up does;
// the list takes no input while its page is out (its pull spinner says it is busy).
void WorkOrderList::setUpRefreshView() {
    records.clear();
    pages->reload();
}

int WorkOrderList::numberOfRows(TableView*, int) {
    // Rounds up so that an odd last record gets a row: 5 records give (5 + 1) / 2 = 3 rows, 0
    // records give 0.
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
        // Connected only when the cell is made. Connecting a reused cell again would send one tap
        // several times.
        connect(cell, &TwoRecordCell::recordTouched, this, [this](int record) {
            if (record >= 0 && record < records.size()) {
                emit recordTapped(record);
            }
        });
    }
    // Row r holds the records 2r and 2r + 1. With 5 records, row 2 has record 4 on the left, and 5
    // is past the end.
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
        // A reused cell may still carry another order in its right half, which would show here and
        // answer to taps.
        cell->clearHalf(TwoRecordCell::Right);
    }
    return cell;
}
