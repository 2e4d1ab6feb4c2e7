/*
 * Runs a strip of shortcut cells and the two-level picker that adds to it. The first show creates
 * the add cell and then a cell for each stored entry that fits. From then on `gridItems` holds the
 * cells in slot order, and a cell's `index` has to match its position there, because clicks, drags
 * and deletes rely on it. Picks gather in `arrayTag` until they are confirmed, when Addbutton
 * places and stores them. A tap on a shortcut stores its key first and then calls one of the two
 * hosts.
 */
#include "managerhome/BUPOViewController.h"

#include "core/SettingsKeys.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"

#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>

namespace {

constexpr int kSlotY = 40;            // points from the strip's top
constexpr int kSlotStep = 105;        // points from one cell's left edge to the next
constexpr int kFirstSlotX = 20;       // points
constexpr int kEdge = 30;             // points from the strip's side that scroll it while dragging
constexpr double kCellMove = 0.2;     // seconds of a cell's move
constexpr int kPickerTable = 30001;   // the picker's first level
constexpr int kFunctionTable = 30002; // the picker's second level
constexpr int kPickerRowHeight = 60;  // points
const QRect kPickerStart(260, 700, 500, 600);
constexpr int kPickerX = 260; // points
constexpr int kPickerY = 80;  // points

// One row ties together what the picker shows (title, pickerIcon) and what a shortcut keeps (tag,
// cellImage, key). Only the last three are stored, and stored entries are compared on all three
// texts, so changing any of them here makes an entry saved earlier count as a different one.
struct Entry {
    const char* title;
    // Has to be unique in the table: the caption is looked up by it, and a delete drops every
    // stored entry that carries it.
    int tag;
    const char* pickerIcon;
    const char* cellImage;
    const char* key;
};

// The functions a shortcut can open, in the picker's order.
constexpr Entry kEntries[] = {
    {"我的预警", 1000011, "mywarning_148.png", "mywarning.png", "warning"},
    {"我的客户", 1000021, "mycust_148.png", "my_cust.png", "myCust"},
    {"我的用户", 1000022, "myUser_148.png", "myUser.png", "mySer"},
    {"我的网格", 1000031, "mygrid_148.png", "myGrid.png", "kmyGrid"},
    {"知识库", 1000041, "myknowledge_148.png", "myKnowledge.png", "knowledgeSearch"},
    {"行业应用", 1000042, "industryApplications_148.png", "industryApplications.png", "industryApplications"},
    {"受理", 1000051, "admissibility_148.png", "admissibility.png", "kAccepted"},
    {"我的日志", 1000061, "mylog_148.png", "myLog.png", "myWorkLog"},
    {"我的信息", 1000062, "myinfo_148.png", "myInfo.png", "myInfo"},
    {"我的工单", 1000063, "mywork_148.png", "myWork.png", "myWorkOrder"},
    {"商机收集", 1000064, "business_148.png", "business.png", "business"},
};
// Row numbers of the function table index `kEntries` directly, so this count is also the number of
// rows in that table.
constexpr int kEntryCount = int(std::size(kEntries));

// The title is not part of a stored entry, so it is found again through the tag. A tag that is not
// in the table gives an empty caption, and the cell is still placed.
QString captionForTag(int tag) {
    for (const Entry& entry : kEntries) {
        if (entry.tag == tag) {
            return QString::fromUtf8(entry.title);
        }
    }
    return {};
}

// The stored list as entries of three texts; anything else in it is skipped.
QList<QStringList> storedEntries() {
    // Elements that are no array of three are left out of the result. Callers may therefore use
    // at(0) to at(2) unchecked, and such elements vanish from the settings the next time this list
    // is changed and stored back.
    QList<QStringList> entries;
    for (const QJsonValue& value : SettingsStore::array(SettingsKey::gridItems)) {
        const QJsonArray parts = value.toArray();
        if (parts.size() == 3) {
            entries.append({parts.at(0).toString(), parts.at(1).toString(), parts.at(2).toString()});
        }
    }
    return entries;
}

// Replaces the whole stored list, so callers read it with storedEntries, change that copy and pass
// all of it back.
void storeEntries(const QList<QStringList>& entries) {
    QJsonArray stored;
    for (const QStringList& entry : entries) {
        stored.append(QJsonArray::fromStringList(entry));
    }
    SettingsStore::setArray(SettingsKey::gridItems, stored);
}

// The strip: a tap on its own background (not on a cell) reaches the editor.
class ShortcutStrip : public ScrollView {
public:
    using ScrollView::ScrollView;
    std::function<void()> onTap;

protected:
    void tapped(const QPointF&) override {
        if (onTap) {
            onTap();
        }
    }
};

} // namespace

// Only the layout exists after construction; the cells come with the first show. Until then
// `addbutton` is null and `gridItems` is empty, so loadItems and Addbutton must not be asked to
// place entries earlier, because placeEntry needs the add cell.
BUPOViewController::BUPOViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void BUPOViewController::buildLayout() {
    resize(kStripWidth, kStripHeight);
    backgoundImage = new QLabel(this);
    backgoundImage->setObjectName(QStringLiteral("backgoundImage"));
    // 200 points wider than the strip, which is the room scrollParallax has to shift the picture
    // without baring its right edge.
    backgoundImage->setGeometry(0, 0, kStripWidth + 200, kStripHeight);
    ImageResource::setImage(backgoundImage, QStringLiteral("bupo_back.png"));
    auto* title = new QLabel(QStringLiteral("常用功能"), this);
    title->setGeometry(20, 8, 200, 24);
    // Created after the background and the title, so it is stacked above both and receives the
    // touches.
    auto* strip = new ShortcutStrip(this);
    strip->setObjectName(QStringLiteral("scrollview"));
    strip->setGeometry(0, 0, kStripWidth, kStripHeight);
    strip->onTap = [this] { handleSingleTap(); };
    scrollview = strip;
}

void BUPOViewController::viewDidLoad() {
    isEditing = false;
    addbutton = new BJGridItem(QString(), QStringLiteral("addButton.png"), 0, false);
    addbutton->setObjectName(QStringLiteral("addbutton"));
    addbutton->setDelegate(this);
    scrollview->addContentSubview(addbutton,
                                  QRectF(kFirstSlotX, kSlotY, BJGridItem::kWidth, BJGridItem::kHeight));
    // The list starts with the add cell alone at index 0. placeEntry inserts in front of it, so
    // its size is the number of shortcuts plus one.
    gridItems = {addbutton};
    scrollview->setContentSize(QSizeF(2.0 * scrollview->width(), scrollview->height()));
    // Notes where the scroll offset and the background stand as a drag starts; scrollParallax
    // measures from this pair, so both have to be taken at the same moment.
    connect(scrollview, &ScrollView::willBeginDragging, this, [this] {
        preX = scrollview->contentOffset().x();
        preFrame = backgoundImage->geometry();
    });
    connect(scrollview, &ScrollView::didScroll, this, &BUPOViewController::scrollParallax);
    arrayTag.clear();
    loadItems();
}

// Entries and slots -----------------------------------------------------------

QList<PictureCache::Picture> BUPOViewController::pictures() {
    const QSize cell(BJGridItem::kWidth, BJGridItem::kHeight);
    QList<PictureCache::Picture> shown{PictureCache::named(QStringLiteral("bupo_back.png")),
                                       PictureCache::named(QStringLiteral("addButton.png"), cell),
                                       PictureCache::named(QStringLiteral("deletbutton.png"))};
    // Walks the same table the cells are built from, so a function added there has its picture
    // listed here too.
    for (const Entry& entry : kEntries) {
        shown.append(PictureCache::named(QString::fromUtf8(entry.cellImage), cell));
    }
    return shown;
}

// Builds the exact three texts that are stored, which is why its result can be compared directly
// with `arrayTag` and the stored list. A row outside the table gives an empty list, which
// selectFunction takes as nothing to do.
QStringList BUPOViewController::entryForRow(int row) {
    if (row < 0 || row >= kEntryCount) {
        return {};
    }
    const Entry& entry = kEntries[row];
    return {QString::number(entry.tag), QString::fromUtf8(entry.cellImage), QString::fromUtf8(entry.key)};
}

QStringList BUPOViewController::titles() {
    QStringList all;
    for (const Entry& entry : kEntries) {
        all.append(QString::fromUtf8(entry.title));
    }
    return all;
}

// Top-left corner of slot n in the strip's content. Slot 2 lies at x = 20 + 105 * 2 = 230 and y =
// 40. n may equal the number of cells, the slot a further cell would take; anything beyond that,
// or below zero, gives (0, 0).
QPoint BUPOViewController::orginPointOfIndex(int n) const {
    if (n < 0 || n > gridItems.size()) {
        return {};
    }
    return {kFirstSlotX + kSlotStep * (n % kMaxCells) + kStripWidth * (n / kMaxCells), kSlotY};
}

// Finds the cell whose slot lies under a content point, or -1 for none. Slots are counted in bands
// of 105 points, so the gap beside a cell belongs to a slot as well: x = 250 gives column 250 /
// 105 = 2.
int BUPOViewController::indexOfLocation(const QPoint& p) const {
    if (p.x() < 0 || p.y() < 0) {
        return -1;
    }
    // The step between columns also serves as the height limit: a point 105 or more below the top
    // is off the row and gives -1.
    const int row = p.y() / kSlotStep;
    if (row > 0) {
        return -1;
    }
    const int page = p.x() / kStripWidth;
    const int column = (p.x() - kStripWidth * page) / kSlotStep;
    if (column > 15) {
        return -1;
    }
    const int n = column + kMaxCells * (page + row);
    // A band to the right of the last cell has no cell to swap with, so it counts as no hit.
    return n < gridItems.size() ? n : -1;
}

// Moves a cell from wherever it is now to `frame`, over the given time. When Pause turns the time
// into zero milliseconds the frame is set before the call returns, so callers must read any old
// frame they need beforehand.
void BUPOViewController::moveCell(QWidget* cell, const QRect& frame, double seconds) {
    const int ms = Pause::ms(seconds);
    if (ms <= 0) {
        scrollview->setContentFrame(cell, frame);
        return;
    }
    // The cell is both parent and connection context, so an animation still running ends with the
    // cell and its lambda never touches a deleted one. The strip is checked separately at each
    // step.
    auto* animation = new QVariantAnimation(cell);
    animation->setStartValue(scrollview->contentFrame(cell).toRect());
    animation->setEndValue(frame);
    animation->setDuration(ms);
    QPointer<ScrollView> strip = scrollview;
    connect(animation, &QVariantAnimation::valueChanged, cell, [strip, cell](const QVariant& value) {
        if (strip) {
            strip->setContentFrame(cell, value.toRect());
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Places one entry just before the add cell; false when the strip is full.
bool BUPOViewController::placeEntry(const QStringList& entry) {
    // Counts the add cell. With three shortcuts n is 4: the new cell takes index 3 at x = 335, and
    // the add cell moves on to index 4 at x = 440.
    const int n = int(gridItems.size());
    if (n >= kMaxCells || entry.size() != 3) {
        return false;
    }
    auto* cell = new BJGridItem(QString(), entry.at(1), n - 1, true);
    cell->tagValue = entry.at(0).toInt();
    cell->caption = captionForTag(cell->tagValue);
    cell->type = entry.at(2);
    cell->setDelegate(this);
    const QPoint slot = orginPointOfIndex(n - 1);
    gridItems.insert(n - 1, cell);
    scrollview->addContentSubview(cell, QRectF(slot, QSizeF(BJGridItem::kWidth, BJGridItem::kHeight)));
    // A cell that arrives during edit mode has to join it, or it would stay still among the
    // shaking ones.
    if (isEditing) {
        cell->enableEditing();
    }
    const int page = n / kMaxCells;
    scrollview->setContentOffset(QPointF(page * scrollview->width(), 0));
    // Keeps the add cell's index equal to its position, which the insert above has just raised by
    // one. gridItemDidClicked recognises the add cell by that.
    addbutton->index += 1;
    moveCell(addbutton, QRect(orginPointOfIndex(n), QSize(BJGridItem::kWidth, BJGridItem::kHeight)),
             kCellMove);
    return true;
}

// Shows the stored entries from left to right in stored order. It adds to the cells already there
// and clears none, so a second call would show the entries twice.
void BUPOViewController::loadItems() {
    for (const QStringList& entry : storedEntries()) {
        if (!placeEntry(entry)) {
            break; // entries beyond the fifteenth stay stored and are not shown
        }
    }
}

// Turns the confirmed picks into cells and stored entries. The picks are copied and cleared first,
// so they are gone even when the strip is full and only the alert appears.
void BUPOViewController::Addbutton() {
    const QList<QStringList> chosenEntries = arrayTag;
    arrayTag.clear();
    if (gridItems.size() >= kMaxCells) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("不能再创建常用功能"),
                             {QStringLiteral("知道了")});
        return;
    }
    QList<QStringList> stored = storedEntries();
    QList<QStringList> placed;
    for (const QStringList& entry : chosenEntries) {
        // An entry that is already stored (or picked twice) is never stored again.
        if (stored.contains(entry) || placed.contains(entry)) {
            continue;
        }
        // Only an entry that got a cell is stored; if the strip fills up halfway, the remaining
        // picks are dropped.
        if (placeEntry(entry)) {
            placed.append(entry);
        }
    }
    // New entries go in front of the old ones. Their cells were added at the right end, so they
    // change to the left end when the list is next loaded.
    storeEntries(placed + stored);
}

// Swaps two cells in the list and in their `index` fields together, so that the two stay in step.
// It moves nothing on screen; the caller does that.
void BUPOViewController::exchangeItemWithposition(int from, int to) {
    if (from < 0 || to < 0 || from >= gridItems.size() || to >= gridItems.size()) {
        return;
    }
    gridItems[from]->index = to;
    gridItems[to]->index = from;
    gridItems.swapItemsAt(from, to);
}

// Taps, edit mode, moves and deletes -----------------------------------------------

void BUPOViewController::gridItemDidClicked(BJGridItem* item) {
    // The last position means the add cell, which opens the picker instead of reporting a
    // shortcut.
    if (item->index == gridItems.size() - 1) {
        openPicker();
        return;
    }
    User user;
    user.userInfo(User::storedReply());
    // Stored before the host is called, so the host can already read the key. It is stored even if
    // no host is set.
    SettingsStore::setString(SettingsKey::Shortcut, item->type);
    // Type "2" goes to the manager home only; without that host the tap is not passed to the other
    // one.
    if (user.salesManagerType == QLatin1String("2")) {
        if (BUPOViewControllerDelegate* host = delegateManagerHome.get()) {
            host->ShortcutDo();
        }
    } else if (BUPOViewControllerDelegate* host = delegateHome.get()) {
        host->ShortcutWillDo();
    }
}

// One long press puts the whole strip into edit mode, the add cell included, since it is in
// `gridItems` too.
void BUPOViewController::gridItemDidEnterEditingMode(BJGridItem*) {
    for (BJGridItem* cell : std::as_const(gridItems)) {
        cell->enableEditing();
    }
    isEditing = true;
}

void BUPOViewController::handleSingleTap() {
    if (!isEditing) {
        return;
    }
    for (BJGridItem* cell : std::as_const(gridItems)) {
        cell->disableEditing();
    }
    addbutton->disableEditing();
    isEditing = false;
}

void BUPOViewController::gridItemDidMovedWithLocation(BJGridItem* item, const QPoint& grab,
                                                      const QPoint& finger) {
    const QPoint offset = scrollview->contentOffset().toPoint();
    // Takes the finger as a point in the visible strip and adds the scroll offset: x = 100 at an
    // offset of 200 is 300 in the content. Subtracting `grab` then keeps the pressed spot of the
    // cell under the finger.
    const QPoint inContent = finger + offset;
    scrollview->setContentFrame(item, QRect(inContent - grab, item->size()));
    item->raise();
    const int n = indexOfLocation(inContent);
    // The dragged cell trades places with the one under the finger; the cells between them stay
    // put. While the finger remains in the slot it already owns, nothing is swapped again.
    if (n != -1 && n != item->index) {
        BJGridItem* other = gridItems.at(n);
        other->lower();
        // Has to come before the exchange, because the other cell goes to the slot that
        // `item->index` names only until then.
        moveCell(other, QRect(orginPointOfIndex(item->index), other->size()), kCellMove);
        exchangeItemWithposition(n, item->index);
    }
    const int x = scrollview->mapTo(this, finger).x();
    const double width = scrollview->width();
    // Within 30 points of a side the strip scrolls by one width, limited to 0 and one width
    // because the content is two widths long. At a width of 915 the right zone starts at x = 885.
    if (x >= width - kEdge) {
        scrollview->setContentOffsetAnimated(QPointF(qMin(offset.x() + width, width), 0));
    } else if (x < kEdge) {
        scrollview->setContentOffsetAnimated(QPointF(qMax(offset.x() - width, 0.0), 0));
    }
}

void BUPOViewController::gridItemDidEndMovedWithLocation(BJGridItem* item, const QPoint&,
                                                         const QPoint& finger) {
    // The cell has followed the finger freely, so it is now drawn into a slot. A finger released
    // where no cell's slot lies sends it back to the slot of its own index.
    int n = indexOfLocation(finger + scrollview->contentOffset().toPoint());
    if (n == -1) {
        n = item->index;
    }
    moveCell(item, QRect(orginPointOfIndex(n), item->size()), kCellMove);
}

void BUPOViewController::gridItemDidDeletedAtIndex(BJGridItem* item, int index) {
    // A deleted cell leaves the list at once but stays visible while it fades. A second delete
    // from it no longer finds it at `index` and is ignored.
    if (index < 0 || index >= gridItems.size() || gridItems.at(index) != item) {
        return;
    }
    QRect previous = scrollview->contentFrame(item).toRect();
    gridItems.removeAt(index);
    for (int position = index; position < gridItems.size(); ++position) {
        BJGridItem* cell = gridItems.at(position);
        // Each later cell, the add cell included, takes the frame of the one before it. Its own
        // frame is read before the move, since a move without animation would already have
        // overwritten it.
        const QRect own = scrollview->contentFrame(cell).toRect();
        moveCell(cell, previous, kCellMove);
        cell->index = position;
        previous = own;
    }
    QList<QStringList> stored = storedEntries();
    // Matches by tag alone, so every stored entry with this tag goes, also one whose image or key
    // differs.
    stored.removeIf([tag = item->tagValue](const QStringList& entry) { return entry.at(0).toInt() == tag; });
    storeEntries(stored);
    item->removeAnimated();
}

void BUPOViewController::scrollParallax() {
    // No drag has begun while `preFrame` is null, so the scrolling done while cells are loaded
    // leaves the background alone.
    if (!backgoundImage || preFrame.isNull()) {
        return;
    }
    // The background moves a tenth as far as the content: scrolling from 0 to 300 shifts it from x
    // = 0 to x = -30. Positions that would uncover either side of the strip are skipped, so the
    // picture stays where it was.
    const int x = int(preFrame.x() + (preX - scrollview->contentOffset().x()) / 10);
    if (scrollview->width() - backgoundImage->width() < x && x <= 0) {
        backgoundImage->move(x, backgoundImage->y());
    }
}

// The picker -----------------------------------------------------------------------

// The dialog lies over the host's container (the shell), else over the host.
QWidget* BUPOViewController::pickerContainer() const {
    QWidget* host = parentWidget();
    if (host && host->parentWidget()) {
        return host->parentWidget();
    }
    return host ? host : const_cast<BUPOViewController*>(this);
}

// Builds one picker page inside `navC`: a title bar of 44 points and the table in the remaining
// 556. The table becomes a child of the page and is deleted with it. Passing null for
// `rightButton` leaves that button out.
QWidget* BUPOViewController::makeLevel(const QString& title, TableView* list, const QString& left,
                                       const QString& right, QPushButton** leftButton,
                                       QPushButton** rightButton) {
    auto* level = new QWidget(navC);
    level->setGeometry(0, 0, 500, 600);
    level->setAutoFillBackground(true);
    auto* bar = new QLabel(title, level);
    bar->setAlignment(Qt::AlignCenter);
    bar->setGeometry(0, 0, 500, 44);
    bar->setStyleSheet(QStringLiteral("background: #e9edf2; font-weight: bold;"));
    *leftButton = new QPushButton(left, level);
    (*leftButton)->setGeometry(8, 6, 64, 32);
    if (rightButton) {
        *rightButton = new QPushButton(right, level);
        (*rightButton)->setGeometry(428, 6, 64, 32);
    }
    list->setParent(level);
    list->setGeometry(0, 44, 500, 556);
    list->setDataSource(this);
    level->show();
    return level;
}

void BUPOViewController::openPicker() {
    // An open picker is left as it is, so tapping the add cell again does not stack a second one.
    if (navC) {
        return;
    }
    QWidget* container = pickerContainer();
    // The dim layer is made once and only hidden on closing. It is raised before the dialog so
    // that the dialog ends up above it.
    if (!viewBackgroud) {
        viewBackgroud = new DimView(container, QRect(0, 0, 1024, 748), 0.3);
    }
    viewBackgroud->setParent(container);
    viewBackgroud->show();
    viewBackgroud->raise();
    navC = new QWidget(container);
    navC->setObjectName(QStringLiteral("shortcutPicker"));
    navC->setGeometry(kPickerStart);
    roundCorners(navC, 5);
    table = new TableView;
    setViewTag(table, kPickerTable);
    QPushButton* cancel = nullptr;
    viewC = makeLevel(QStringLiteral("常用功能"), table, QStringLiteral("取消"), QString(), &cancel, nullptr);
    connect(cancel, &QPushButton::clicked, this, &BUPOViewController::canel);
    connect(table, &TableView::didSelectRow, this, [this](const IndexPath& index) {
        // Section 1 is the functions row; the row in section 0 has no action.
        if (index.section == 1) {
            openFunctions();
        }
    });
    table->reloadData();
    navC->show();
    navC->raise();
    showDialogView(navC, QRect(0, 0, 500, 600), kPickerX, kPickerY);
}

void BUPOViewController::openFunctions() {
    if (!navC || viewFrist) {
        return;
    }
    // Picks that are still waiting for "确定" show their marks, so that a second
    // visit can take one back instead of adding it twice.
    checks.clear();
    for (int row = 0; row < kEntryCount; ++row) {
        if (arrayTag.contains(entryForRow(row))) {
            checks.insert(row);
        }
    }
    functions = new TableView;
    setViewTag(functions, kFunctionTable);
    QPushButton* backButton = nullptr;
    QPushButton* ok = nullptr;
    viewFrist = makeLevel(QStringLiteral("功能"), functions, QStringLiteral("返回"), QStringLiteral("确定"),
                          &backButton, &ok);
    connect(backButton, &QPushButton::clicked, this, &BUPOViewController::back);
    connect(ok, &QPushButton::clicked, this, &BUPOViewController::addCustomItems);
    connect(functions, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { selectFunction(index.row); });
    functions->reloadData();
    viewFrist->raise();
}

// A tap on a row toggles it. A marked row loses its mark and its pick, a function that already has
// a stored shortcut only brings an alert, and any other row is marked and added to `arrayTag`. The
// reload makes cellForRow draw the marks afresh.
void BUPOViewController::selectFunction(int row) {
    const QStringList entry = entryForRow(row);
    if (entry.isEmpty()) {
        return;
    }
    if (functions) {
        functions->deselectRow({0, row});
    }
    if (checks.contains(row)) {
        checks.remove(row);
        arrayTag.removeAll(entry);
    } else if (storedEntries().contains(entry)) {
        AlertPresenter::show(this, QStringLiteral("提示"),
                             QStringLiteral("已创建快捷 %1").arg(titles().at(row)),
                             {QStringLiteral("知道了")});
    } else {
        checks.insert(row);
        if (!arrayTag.contains(entry)) {
            arrayTag.append(entry);
        }
    }
    if (functions) {
        functions->reloadData();
    }
}

// Clears the pointers itself instead of waiting for the views to be deleted, so isPickerOpen is
// false at once and openPicker works again. The picks are left alone: addCustomItems still needs
// them, and canel drops them itself.
void BUPOViewController::closePicker() {
    removeView(navC);
    navC = nullptr;
    viewC = nullptr;
    viewFrist = nullptr;
    if (viewBackgroud) {
        viewBackgroud->hide();
    }
}

void BUPOViewController::addCustomItems() {
    // Closed first, so the alert Addbutton may show does not appear over an open picker.
    closePicker();
    Addbutton();
}

// A cancelled pick is dropped: only "确定" adds what was picked.
void BUPOViewController::canel() {
    closePicker();
    arrayTag.clear();
}

// Returns to the first level and keeps the picks in `arrayTag`. The call comes from a button
// inside the page, so the page is deleted later, while the cleared pointer lets openFunctions
// build a new one right away.
void BUPOViewController::back() {
    if (viewFrist) {
        viewFrist->deleteLater();
        viewFrist = nullptr;
        functions = nullptr;
    }
}

// The first level is two sections of one row each, so the section number tells its choices apart;
// the function list is one section with a row for each entry.
int BUPOViewController::numberOfSections(TableView* list) {
    return list == table ? 2 : 1;
}

int BUPOViewController::numberOfRows(TableView* list, int) {
    return list == table ? 1 : kEntryCount;
}

double BUPOViewController::heightForRow(TableView*, const IndexPath&) {
    return kPickerRowHeight;
}

double BUPOViewController::heightForHeader(TableView* list, int) {
    return list == table ? 20 : 0;
}

TableViewCell* BUPOViewController::cellForRow(TableView* list, const IndexPath& index) {
    auto* cell = new TableViewCell(QStringLiteral("Cell"));
    auto* icon = new QLabel(cell->contentView());
    icon->setGeometry(12, 11, 37, 37); // the picture at half size
    icon->setScaledContents(true);
    auto* text = new QLabel(cell->contentView());
    text->setGeometry(64, 0, 360, kPickerRowHeight);
    QFont font(QStringLiteral("Helvetica"), 16);
    font.setBold(true);
    text->setFont(font);
    if (list == table) {
        const bool home = index.section == 0;
        ImageResource::setImage(icon, home ? QStringLiteral("home_1.png") : QStringLiteral("pic_19.png"));
        text->setText(home ? QStringLiteral("首页") : QStringLiteral("功能"));
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        return cell;
    }
    // Relies on numberOfRows, which keeps the row within the table.
    const Entry& entry = kEntries[index.row];
    ImageResource::setImage(icon, QString::fromUtf8(entry.pickerIcon));
    text->setText(QString::fromUtf8(entry.title));
    setViewTag(cell, entry.tag);
    // The mark is decided when the row is built, so a change to `checks` shows only after a
    // reload.
    if (checks.contains(index.row)) {
        auto* mark = new QLabel(QStringLiteral("✓"), cell->contentView());
        mark->setObjectName(QStringLiteral("checkMark"));
        mark->setGeometry(450, 0, 40, kPickerRowHeight);
        mark->setStyleSheet(QStringLiteral("color: #1a6fd8; font-size: 22px;"));
    }
    return cell;
}
