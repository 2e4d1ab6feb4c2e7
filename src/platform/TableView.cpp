/*
 * Shows a long list of rows through a few cell widgets. reloadData asks the data source for the
 * heights and turns them into content positions, which the row lookups and layoutContent then
 * read. layoutContent gives cells to the rows in view and hands those that left to the reuse pool,
 * where the data source can fetch them. Positions stay in content coordinates and are shifted by
 * the scroll offset only when a widget is placed. Changed row counts or heights take effect only
 * through reloadData.
 */
#include "platform/TableView.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int kAccessoryWidth = 30;       // points kept free for the disclosure chevron
constexpr int kMaxKeptPerIdentifier = 24; // cells kept for reuse per identifier
const QColor kSelectedColour(217, 217, 217);

} // namespace

// ---- TableViewCell

TableViewCell::TableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), identifier(reuseIdentifier), content(new QWidget(this)) {
    content->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void TableViewCell::setAccessoryType(Accessory type) {
    accessory = type;
    // The content gives up the chevron's strip: a cell 320 wide leaves it 290. resizeEvent repeats
    // this sum, so both must change together.
    content->setGeometry(0, 0, width() - (accessory == Accessory::None ? 0 : kAccessoryWidth), height());
    update();
}

void TableViewCell::setBackgroundColor(const QColor& colour) {
    background = colour;
    update();
}

void TableViewCell::setSeparatorColor(const QColor& colour) {
    if (separator != colour) {
        separator = colour;
        update();
    }
}

void TableViewCell::setSelected(bool on, bool) {
    if (selected == on) {
        return;
    }
    selected = on;
    update();
}

void TableViewCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    content->setGeometry(0, 0, width() - (accessory == Accessory::None ? 0 : kAccessoryWidth), height());
}

void TableViewCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The selected fill replaces the background; with SelectionStyle::None a selected row keeps
    // its own colour. Separator and chevron are painted later, so neither fill hides them.
    if (selected && selection != SelectionStyle::None) {
        painter.fillRect(rect(), kSelectedColour);
    } else if (background.isValid()) {
        painter.fillRect(rect(), background);
    }
    if (separator.isValid()) {
        painter.fillRect(QRect(0, height() - 1, width(), 1), separator);
    }
    if (accessory == Accessory::DisclosureIndicator) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(199, 199, 204), 2));
        const int x = width() - kAccessoryWidth / 2;
        const int y = height() / 2;
        painter.drawPolyline(QPolygon({QPoint(x - 4, y - 7), QPoint(x + 3, y), QPoint(x - 4, y + 7)}));
    }
}

// ---- TableViewDataSource

double TableViewDataSource::heightForRow(TableView* table, const IndexPath&) {
    return table->rowHeight();
}

// ---- TableView

TableView::TableView(QWidget* parent) : ScrollView(parent) {
    setAlwaysBounceVertical(true);
}

TableView::~TableView() {
    // Cells and headers are children and go with the table; only stop watching them.
    visible.clear();
    reusable.clear();
}

void TableView::setDataSource(TableViewDataSource* dataSource) {
    source = dataSource;
}

// The selection is dropped without a signal. Old cells are pooled before the new layout, so the
// data source can refill them.
void TableView::reloadData() {
    clearVisible();
    for (Section& section : sections) {
        delete section.header;
    }
    sections.clear();
    selected = {-1, -1};

    double y = 0;
    const int count = source ? source->numberOfSections(this) : 0;
    sections.reserve(count);
    for (int s = 0; s < count; ++s) {
        Section section;
        section.top = y;
        section.headerHeight = source->heightForHeader(this, s);
        // A header view is asked for only when its height is positive; if none comes back, the
        // height stays as a gap above the rows.
        if (section.headerHeight > 0) {
            section.header = source->viewForHeader(this, s);
            if (section.header) {
                section.header->setParent(this);
                section.header->show();
            }
        }
        y += section.headerHeight;
        const int rows = source->numberOfRows(this, s);
        section.rowTops.reserve(rows + 1);
        for (int r = 0; r < rows; ++r) {
            section.rowTops.append(y);
            y += source->heightForRow(this, {s, r});
        }
        // The extra entry closes the last row: after a 30-point header, two 44-point rows give 30,
        // 74, 118. A section without rows still gets this entry, which layoutContent needs as the
        // section's end.
        section.rowTops.append(y);
        sections.append(section);
    }
    // The content-size watchers may move the content; rows are laid out afterwards either way.
    const QSizeF newSize(width(), y);
    if (newSize != contentSize()) {
        setContentSize(newSize);
    }
    layoutContent();
}

TableViewCell* TableView::dequeueReusableCell(const QString& identifier) {
    auto it = reusable.find(identifier);
    if (it == reusable.end() || it->isEmpty()) {
        return nullptr;
    }
    // The cell comes back hidden and deselected but otherwise as its last row left it, so the
    // caller has to refill it.
    return it->takeLast();
}

void TableView::enqueue(TableViewCell* cell) {
    cell->hide();
    cell->setSelected(false);
    QList<TableViewCell*>& kept = reusable[cell->reuseIdentifier()];
    // Cells without an identifier or beyond the limit are let go. deleteLater keeps the cell alive
    // until control returns to the event loop, in case its own event led here.
    if (cell->reuseIdentifier().isEmpty() || kept.size() >= kMaxKeptPerIdentifier) {
        cell->deleteLater();
        return;
    }
    kept.append(cell);
}

void TableView::clearVisible() {
    const auto cells = visible.values();
    visible.clear();
    for (TableViewCell* cell : cells) {
        enqueue(cell);
    }
}

TableViewCell* TableView::cellForRow(const IndexPath& index) const {
    return visible.value(index);
}

QList<TableViewCell*> TableView::visibleCells() const {
    return visible.values();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const {
    return visible.keys();
}

int TableView::numberOfRows(int section) const {
    if (section < 0 || section >= sections.size()) {
        return 0;
    }
    return int(sections[section].rowTops.size()) - 1;
}

QRectF TableView::rectForRow(const IndexPath& index) const {
    if (index.row < 0 || index.row >= numberOfRows(index.section)) {
        return {};
    }
    const Section& section = sections[index.section];
    const double top = section.rowTops[index.row];
    return QRectF(0, top, width(), section.rowTops[index.row + 1] - top);
}

IndexPath TableView::indexPathForPoint(const QPointF& point) const {
    for (int s = 0; s < sections.size(); ++s) {
        const QList<double>& tops = sections[s].rowTops;
        if (tops.size() < 2 || point.y() < tops.first() || point.y() >= tops.last()) {
            continue;
        }
        // Finds the first top beyond the point; the row before it holds the point. With tops 30,
        // 74, 118, a y of 74 finds entry 2 and so gives row 1.
        const auto it = std::upper_bound(tops.begin(), tops.end(), point.y());
        return {s, int(it - tops.begin()) - 1};
    }
    return {-1, -1};
}

void TableView::layoutContent() {
    ScrollView::layoutContent();
    // A data source may call back into the table while it fills a cell; the flag keeps such a
    // nested call from changing `visible` under the loops below.
    if (laying || !source) {
        return;
    }
    laying = true;
    const QRectF view = visibleContentRect();

    // Rows that left the view give their cells back first, so that rows coming
    // into view can reuse them.
    for (auto it = visible.begin(); it != visible.end();) {
        const QRectF frame = rectForRow(it.key());
        if (frame.isEmpty() || !frame.intersects(view)) {
            enqueue(it.value());
            it = visible.erase(it);
        } else {
            ++it;
        }
    }

    // The header of the section passing the top edge stays pinned there until the
    // section's last rows push it up, so the user always sees which section the
    // rows in view belong to.
    const double pinTop = view.top() + contentInset().top();
    for (int s = 0; s < sections.size(); ++s) {
        Section& section = sections[s];
        if (section.header) {
            const double sectionEnd = section.rowTops.last();
            // For a section from 0 to 300 with a 30-point header, a pin at 100 puts the header at
            // 100, but a pin at 290 gives 270, so it leaves with the last rows.
            const double y = std::max(section.top, std::min(pinTop, sectionEnd - section.headerHeight));
            section.header->setGeometry(
                QRectF(0, y, width(), section.headerHeight).translated(-contentOffset()).toRect());
        }
        const QList<double>& tops = section.rowTops;
        if (tops.size() < 2 || tops.last() <= view.top() || tops.first() >= view.bottom()) {
            continue;
        }
        auto first = std::upper_bound(tops.begin(), tops.end(), view.top());
        // Starts at the row cut by the top edge: with tops 30, 74, 118 and a view from 80, that is
        // row 1. A section starting below the edge would give -1, hence the limit.
        int row = std::max(0, int(first - tops.begin()) - 1);
        const int rows = int(tops.size()) - 1;
        for (; row < rows && tops[row] < view.bottom(); ++row) {
            const IndexPath index{s, row};
            TableViewCell* cell = visible.value(index);
            if (!cell) {
                cell = source->cellForRow(this, index);
                if (!cell) {
                    // Without a cell the row stays blank and is asked for again at the next
                    // layout.
                    continue;
                }
                cell->setParent(this);
                // enqueue cleared the selected look, so a selected row that scrolls back into view
                // gets it again here.
                cell->setSelected(index == selected);
                visible.insert(index, cell);
            }
            const QRectF frame(0, tops[row], width(), tops[row + 1] - tops[row]);
            cell->setGeometry(frame.translated(-contentOffset()).toRect());
            cell->setSeparatorColor(separatorStyle == SeparatorStyle::None ? QColor() : separatorColour);
            cell->show();
        }
    }
    // Views placed over the content (loading views, strips) stay above the rows.
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !qobject_cast<TableViewCell*>(w) && !w->isHidden()) {
            w->raise();
        }
    }
    laying = false;
}

void TableView::resizeEvent(QResizeEvent* event) {
    // Rows span the full width, so the content follows the widget; the height stays, as row
    // heights are not asked for again.
    if (contentSize().width() != width()) {
        setContentSize(QSizeF(width(), contentSize().height()));
    }
    ScrollView::resizeEvent(event);
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
    separatorStyle = style;
    layoutContent();
}

void TableView::setSeparatorColor(const QColor& colour) {
    separatorColour = colour;
    layoutContent();
}

void TableView::selectRow(const IndexPath& index) {
    // The row need not be in view: the index is remembered, and layoutContent applies the look
    // once its cell appears.
    if (selected != index) {
        deselectRow(selected);
    }
    selected = index;
    if (TableViewCell* cell = visible.value(index)) {
        cell->setSelected(true, false);
    }
}

void TableView::deselectRow(const IndexPath& index) {
    if (TableViewCell* cell = visible.value(index)) {
        cell->setSelected(false, false);
    }
    // Deselecting some other row clears only that cell's look and keeps the current selection.
    if (selected == index) {
        selected = {-1, -1};
    }
}

void TableView::tapped(const QPointF& contentPoint) {
    if (!allowsSelection) {
        return;
    }
    const IndexPath index = indexPathForPoint(contentPoint);
    if (index.section < 0) {
        return;
    }
    // The selection is set before the signal, so a handler can read selectedRow or deselect the
    // row. Tapping the selected row signals again.
    selectRow(index);
    emit didSelectRow(index);
}
