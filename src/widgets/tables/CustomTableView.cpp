/*
 * Shows records as a table in two panes, row names on the left and figures on the right, each a
 * table inside a sideways scroll view. The constructor adds up the column widths, shares the view
 * between the panes and loads both tables, which then ask this class for their rows. Both read the
 * same records and are kept at the same height by keepLevel(). The first record serves as the
 * header row. A pick on the left marks the row and is passed on to up to three receivers.
 */
#include "widgets/tables/CustomTableView.h"

#include "core/StringUtil.h"
#include "platform/ScrollView.h"

#include <QDebug>
#include <QLabel>
#include <QRegularExpression>

#include <cmath>

namespace {

const QColor kHighlight(102, 153, 204);
const QColor kHeaderBand(196, 212, 229);
const QColor kEvenBand(246, 248, 251);
const QColor kOddBand(232, 238, 245);
constexpr double kPickAlpha = 0.6;
constexpr int kFontPixels = 13;

// The leading whole number of a text, as the reply's numeric texts are read: white
// space skipped, an optional sign, then digits ("11.5" and "011" give 11).
std::optional<long long> leadingInteger(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const long long value = match.captured(1).toLongLong(&ok);
    // Digits too many for a long long count as no number.
    return ok ? std::optional<long long>(value) : std::nullopt;
}

QWidget* filled(QWidget* parent, const QRect& frame, QColor colour) {
    auto* view = new QWidget(parent);
    view->setGeometry(frame);
    view->setAutoFillBackground(true);
    QPalette colours = view->palette();
    colours.setColor(QPalette::Window, colour);
    view->setPalette(colours);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace

namespace CustomTableLayout {

// Turns a category code into its name and gives back unchanged a text that has none. The whole run
// of leading digits counts, so "12.5" is read as 12 and named, while "1200" stays as it is.
QString categoryName(const QString& value) {
    static const QHash<int, QString> names{
        {11, QStringLiteral("经营收入")},     {12, QStringLiteral("移动类")},
        {13, QStringLiteral("宽带类")},       {14, QStringLiteral("Orvid")},
        {15, QStringLiteral("固网类")},       {16, QStringLiteral("欠费情况")},
        {21, QStringLiteral("移动类")},       {22, QStringLiteral("3G智能机")},
        {23, QStringLiteral("宽带类")},       {24, QStringLiteral("Orvid")},
        {25, QStringLiteral("固网类")},       {26, QStringLiteral("PHS")},
        {27, QStringLiteral("其他")},         {31, QStringLiteral("装机能力")},
        {32, QStringLiteral("服务能力")},     {41, QStringLiteral("渠道销售能力")},
        {42, QStringLiteral("渠道覆盖能力")}, {51, QStringLiteral("带宽覆盖")},
        {61, QStringLiteral("人力成本")},     {62, QStringLiteral("营销成本")},
        {63, QStringLiteral("其他成本")},     {71, QStringLiteral("移动类")},
        {72, QStringLiteral("3G智能机")},     {73, QStringLiteral("宽带类")},
        {74, QStringLiteral("Orvid")},        {75, QStringLiteral("固网类")},
        {76, QStringLiteral("PHS")},
    };
    const std::optional<long long> code = leadingInteger(value);
    // The last test catches codes beyond the range of int: 4294967307 would be cut to 11 and take
    // that name.
    if (!code || !names.contains(int(*code)) || *code != int(*code)) {
        return value;
    }
    // Code 13 is named only when the text is exactly two characters long, so "13.5" stays as it is
    // although "12.5" gets a name.
    if (*code == 13 && value.size() != 2) {
        return value;
    }
    return names.value(int(*code));
}

// Reads a width given as a number or as text that starts with one, so "80.5" gives 80.5. A missing
// key or other text gives 0, and the column takes no room of its own.
double widthOf(const QJsonObject& widths, const QString& key) {
    const QJsonValue value = widths.value(key);
    if (value.isDouble()) {
        return value.toDouble();
    }
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch match = number.match(value.toString());
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

// The first three columns get extra room: a width of 80 at position 1 becomes 200. The
// constructor's sum and rowView() both go through here, so the left table is as wide as its rows.
double leftColumnWidth(int position, double width) {
    static const double extra[] = {60, 120, 20};
    return width + (position >= 0 && position < 3 ? extra[position] : 0);
}

// Widens a column when keyCount columns of its width would not fill the right table: 4 columns of
// 100 in a table of 600 become 150 each. The test on keyCount also keeps the division from zero.
double rightColumnWidth(double width, int keyCount, double rightWidth) {
    if (keyCount > 0 && width * keyCount < rightWidth) {
        return rightWidth / keyCount;
    }
    return width;
}

// Method 1 gives the left pane its full width and the right one the rest: 300 of 1000 leaves 700.
// Method 0 does the same from the right: content of 600 leaves 400. Any other value halves the
// view. If the favoured side is wider than the view, both widths are 0 and widthSmall is set.
Panes paneWidths(int scrollMethod, double viewWidth, double leftWidth, double rightContentWidth) {
    switch (scrollMethod) {
    case 1:
        if (leftWidth > viewWidth) {
            return {0, 0, true};
        }
        return {leftWidth, viewWidth - leftWidth, false};
    case 0:
        if (rightContentWidth > viewWidth) {
            return {0, 0, true};
        }
        return {viewWidth - rightContentWidth, rightContentWidth, false};
    default:
        return {viewWidth / 2, viewWidth / 2, false};
    }
}

} // namespace CustomTableLayout

using namespace CustomTableLayout;

CustomTableView::CustomTableView(const QJsonArray& records, const QJsonObject& trDictionary,
                                 const QSizeF& size, int scrollMethod, const QStringList& leftDataKeys,
                                 const QStringList& rightDataKeys, QWidget* parent)
    : QWidget(parent), _dataArray(records), _trDictionary(trDictionary), _leftDataKeys(leftDataKeys),
      _rightDataKeys(rightDataKeys) {
    const double w = size.width();
    const double h = size.height();
    setGeometry(0, 0, int(std::round(w)), int(std::round(h)));

    double leftWidth = 0;
    for (int i = 0; i < _leftDataKeys.size(); ++i) {
        leftWidth += leftColumnWidth(i, widthOf(_trDictionary, _leftDataKeys[i]));
    }
    double rightWidth = 0;
    for (const QString& key : _rightDataKeys) {
        rightWidth += widthOf(_trDictionary, key);
    }
    // The right table covers at least what the left columns leave free: in a view of 1000 with 300
    // on the left, figures adding up to 500 are stretched to 700. rowView() reads this value, so
    // it must be set before the tables load.
    RightWidth = std::max(rightWidth, w - leftWidth);

    const Panes panes = paneWidths(scrollMethod, w, leftWidth, RightWidth);
    if (panes.widthSmall) {
        qDebug("width small");
    }
    const int leftPane = int(std::round(panes.left));
    _leftScrollView = new ScrollView(this);
    _leftScrollView->setGeometry(0, 0, leftPane, int(std::round(h)));
    _rightScrollView = new ScrollView(this);
    _rightScrollView->setGeometry(leftPane, 0, int(std::round(panes.right)), int(std::round(h)));

    _leftTableView = new TableView;
    _rightTableView = new TableView;
    for (TableView* table : {_leftTableView, _rightTableView}) {
        table->setRowHeight(kRowHeight);
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        table->setDataSource(this);
    }
    // The content is as high as the pane, so the outer view moves sideways only and the table
    // inside does the scrolling up and down.
    _leftScrollView->addContentSubview(_leftTableView, QRectF(0, 0, leftWidth, h));
    _leftScrollView->setContentSize(QSizeF(leftWidth, h));
    _rightScrollView->addContentSubview(_rightTableView, QRectF(0, 0, RightWidth, h));
    _rightScrollView->setContentSize(QSizeF(RightWidth, h));

    // The user scrolls the figures; the row names follow until picking is enabled.
    _leftTableView->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(_leftTableView, &TableView::didSelectRow, this, &CustomTableView::didSelectLeftRow);
    // Rows of figures cannot stay selected; picking is done on the left.
    connect(_rightTableView, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { _rightTableView->deselectRow(index); });
    connect(_leftTableView, &ScrollView::didScroll, this,
            [this] { keepLevel(_leftTableView, _rightTableView); });
    connect(_rightTableView, &ScrollView::didScroll, this,
            [this] { keepLevel(_rightTableView, _leftTableView); });

    _leftTableView->reloadData();
    _rightTableView->reloadData();
}

CustomTableView::~CustomTableView() {
    // The tables go with this view's children; stop them asking for rows first.
    _leftTableView->setDataSource(nullptr);
    _rightTableView->setDataSource(nullptr);
    // The children are deleted in QWidget's destructor, after this class's members are gone; a
    // signal sent then would run keepLevel() or didSelectLeftRow() on a half-destroyed object.
    disconnect(_leftTableView, nullptr, this, nullptr);
    disconnect(_rightTableView, nullptr, this, nullptr);
}

void CustomTableView::setIsCanClick(bool canClick) {
    if (canClick) {
        // From here on the left table takes presses and can be scrolled by itself, which is why
        // the constructor connects keepLevel() in both directions.
        _leftTableView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
}

void CustomTableView::setShowColorRow(const QStringList& rows) {
    showColorRow.clear();
    for (const QString& row : rows) {
        showColorRow.append(int(leadingInteger(row).value_or(0)));
    }
    // Rows already in view were built without the marks.
    _leftTableView->reloadData();
    _rightTableView->reloadData();
}

void CustomTableView::setReceiver(Receiver& slot, CustomTableViewDelegate* receiver) {
    slot.receiver = receiver;
    auto* object = dynamic_cast<QObject*>(receiver);
    // Tells a receiver that never was a QObject from one whose guard has become empty;
    // didSelectLeftRow() needs the difference.
    slot.isObject = object != nullptr;
    slot.guard = object;
}

// The three setters fill separate slots, so the receivers can be set side by side and are told of
// a pick in slot order. Passing nullptr empties the slot.
void CustomTableView::setDevelopingChildViewControllerdelegate(CustomTableViewDelegate* receiver) {
    setReceiver(receivers[0], receiver);
}

void CustomTableView::setDevelopingSmartphoneChildViewControllerdelegate(CustomTableViewDelegate* receiver) {
    setReceiver(receivers[1], receiver);
}

void CustomTableView::setDevelopingBroadbandChildViewControllerdelegate(CustomTableViewDelegate* receiver) {
    setReceiver(receivers[2], receiver);
}

int CustomTableView::numberOfRows(TableView*, int) {
    return int(_dataArray.size());
}

double CustomTableView::heightForRow(TableView*, const IndexPath&) {
    return kRowHeight;
}

QWidget* CustomTableView::viewWithLeftContent(int row) {
    return rowView(row, true);
}

QWidget* CustomTableView::viewWithRightContent(int row) {
    QWidget* view = rowView(row, false);
    viewright = view;
    return view;
}

QWidget* CustomTableView::rowView(int row, bool left) {
    const QStringList& keys = left ? _leftDataKeys : _rightDataKeys;
    // A row outside the reply shows empty cells.
    const QJsonObject record =
        row >= 0 && row < _dataArray.size() ? _dataArray.at(row).toObject() : QJsonObject();
    const QColor band = row == 0 ? kHeaderBand : (row % 2 == 0 ? kEvenBand : kOddBand);
    auto* view = new QWidget;
    double x = 0;
    for (int i = 0; i < keys.size(); ++i) {
        const double width = widthOf(_trDictionary, keys[i]);
        const double columnWidth =
            left ? leftColumnWidth(i, width) : rightColumnWidth(width, int(keys.size()), RightWidth);
        const int x0 = int(std::round(x));
        // The edges are rounded, not the widths, so neighbouring cells leave no gap and the error
        // does not add up: three columns of 33.4 get edges 0, 33, 67 and 100.
        const QRect frame(x0, 0, int(std::round(x + columnWidth)) - x0, kRowHeight);
        filled(view, frame, band);
        // The mark covers the band but lies under the label, which is created after it.
        for (int marked : showColorRow) {
            if (marked == row) {
                filled(view, frame, kHighlight);
            }
        }
        auto* label = new QLabel(view);
        label->setGeometry(frame);
        QFont font = label->font();
        font.setPixelSize(kFontPixels);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        const QString value = StringUtil::text(record.value(keys[i]));
        // The lookup runs on each left column, not just the first; figures on the right are shown
        // as they come.
        label->setText(left ? categoryName(value) : value);
        x += columnWidth;
    }
    view->resize(int(std::round(x)), kRowHeight);
    return view;
}

TableViewCell* CustomTableView::cellForRow(TableView* table, const IndexPath& index) {
    // Rows are few and built afresh each time a table asks for one.
    auto* cell = new TableViewCell(QStringLiteral("SimpleTableIdentifier"));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    QWidget* view =
        table == _leftTableView ? viewWithLeftContent(index.row) : viewWithRightContent(index.row);
    // The row view was made without a parent; from here it belongs to the cell and is deleted with
    // it.
    view->setParent(cell->contentView());
    view->move(0, 0);
    cell->resize(view->size());
    return cell;
}

void CustomTableView::didSelectLeftRow(const IndexPath& index) {
    // The header row cannot be picked.
    if (index.row == 0) {
        return;
    }
    // The old mark goes first, so one row at a time is marked.
    delete _clickimageview;
    TableViewCell* cell = _leftTableView->cellForRow(index);
    if (cell) {
        QColor mark = kHighlight;
        mark.setAlphaF(kPickAlpha);
        _clickimageview = filled(cell->contentView(), QRect(0, 0, cell->width(), kRowHeight), mark);
        // The mark lies over the text, which shows through because the colour is only 60 percent
        // opaque.
        _clickimageview->raise();
        // A widget added to a parent already on screen stays hidden until it is shown.
        _clickimageview->show();
    }
    for (Receiver& slot : receivers) {
        // A receiver that was a QObject is skipped once its guard is empty. Any other is called as
        // long as its pointer is set, so its owner has to clear the slot before deleting it.
        if (slot.receiver && (!slot.isObject || slot.guard)) {
            // The index counts the header as row 0, so it is also the record's place in
            // _dataArray.
            slot.receiver->viewAWillSendIdToViewB(index.row);
        }
    }
}

void CustomTableView::keepLevel(TableView* moved, TableView* follower) {
    if (levelling) {
        return;
    }
    // Moving the follower can make it report a scroll of its own, which would come back here with
    // the roles swapped; the flag ends that round trip.
    levelling = true;
    follower->setContentOffset(moved->contentOffset());
    levelling = false;
}
