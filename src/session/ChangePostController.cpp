/*
 * Shows the units below an area as a tree flattened into one list, whose rows open and close in
 * place. arForTable is that tree: its rows stand in display order and carry their level, so the
 * descendants of a unit are the rows right after it with a greater level. The first show loads the
 * top units at level 0; taps and the row buttons lead to toggle(), which cuts the descendants out
 * or loads sub-units for insertSubUnits() to place. Every change of the rows is followed by
 * reloadData(), since the table reads them from arForTable. Searches and detail taps go to the
 * delegate.
 */
#include "session/ChangePostController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/ViewDidLoad.h"
#include "session/PostCell.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kWidth = 600;        // points
constexpr int kHeight = 456;       // points
constexpr double kLoadPause = 1.0; // seconds the overlay stays after the top units came
const QString kFailed = PagingState::failureText();

const QLatin1StringView kLevel("level");
const QLatin1StringView kExpanded("isExpansion");
const QLatin1StringView kAreaId("AreaID");

int levelOf(const QJsonObject& unit) {
    return unit.value(kLevel).toInt();
}

// A missing key reads as 0 and so as closed. insertSubUnits() counts on this for units that arrive
// without the key, since it sets only their level.
bool isExpanded(const QJsonObject& unit) {
    return unit.value(kExpanded).toInt() == 1;
}

// "JSONData?queryType=QueryOtherStation&areaId=…": the units right below an area.
QJsonValue unitsBelow(const QString& areaId) {
    return ApplicationGlobal().getInfo(
        Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=QueryOtherStation"))
            .arg(QLatin1StringView("areaId"), areaId));
}
} // namespace

ChangePostController::ChangePostController(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("切换其他岗位"));
    buildLayout();
    // Loading waits for the first show, so merely constructing the screen sends no request.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void ChangePostController::buildLayout() {
    resize(kWidth, kHeight);
    textFiled = new QLineEdit(this);
    textFiled->setObjectName(QStringLiteral("textFiled"));
    textFiled->setGeometry(20, 10, 470, 31);
    textFiled->setPlaceholderText(QStringLiteral("请输入员工姓名"));

    searchButton = new QPushButton(QStringLiteral("搜索"), this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    searchButton->setGeometry(500, 10, 80, 31);
    connect(searchButton, &QPushButton::clicked, this, &ChangePostController::search);
    connect(textFiled, &QLineEdit::returnPressed, this, &ChangePostController::search);

    tableViewC = new TableView(this);
    tableViewC->setObjectName(QStringLiteral("tableViewC"));
    // The table measures 600 - 40 = 560 by 456 - 60 = 396 points, which leaves 20 points at either
    // side and, as it ends at 50 + 396 = 446, 10 at the bottom.
    tableViewC->setGeometry(20, 50, kWidth - 40, kHeight - 60);
    tableViewC->setRowHeight(PostCell::kHeight);
    roundCorners(tableViewC, 10);
    tableViewC->setDataSource(this);
    connect(tableViewC, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(index.row); });
}

// The top units are those below the session's own area; the overlay stays a
// second after they came, as the screen has always done.
void ChangePostController::viewDidLoad() {
    User user;
    user.userInfo(User::storedReply());
    // The area id is copied into the loading step, which therefore touches neither this widget nor
    // the local user, gone once this method returns.
    LoadRoad::start(
        this, QStringLiteral("tree"),
        [areaId = user.areaID] {
            QJsonValue reply = unitsBelow(areaId);
            // The reply is returned only after the pause, so the rows appear a second later too,
            // not just the end of the overlay.
            Pause::sleepOnWorker(kLoadPause);
            return reply;
        },
        [this](const QJsonValue& reply) { showTopUnits(reply); }, LoadRoad::Shield::BusyLayer);
}

void ChangePostController::showTopUnits(const QJsonValue& reply) {
    // toArray() makes an empty array of anything else, so a failed load also ends in an empty
    // list; reply.isArray() below tells it from an area that has no units.
    jsonArray = reply.toArray();
    arForTable.clear();
    for (const QJsonValue& value : std::as_const(jsonArray)) {
        QJsonObject unit = value.toObject();
        // insert() overwrites a key of the same name, so a top unit starts at level 0 and closed
        // whatever the reply held.
        unit.insert(kLevel, 0);
        unit.insert(kExpanded, 0);
        arForTable.append(unit);
    }
    if (arForTable.isEmpty()) {
        MessageStrip::flash(tableViewC, reply.isArray() ? QStringLiteral("没有相关信息！") : kFailed);
    }
    tableViewC->reloadData();
    emit treeLoaded();
}

// Rows ------------------------------------------------------------------------

int ChangePostController::numberOfRows(TableView*, int) {
    return int(arForTable.size());
}

TableViewCell* ChangePostController::cellForRow(TableView* table, const IndexPath& index) {
    // The cast is unchecked and relies on the identifier "Cell" standing for PostCell alone in
    // this table.
    auto* cell = static_cast<PostCell*>(table->dequeueReusableCell(QStringLiteral("Cell")));
    if (!cell) {
        cell = new PostCell(QStringLiteral("Cell"));
        cell->setShowsDetailButton(true);
        // A reused row keeps its connections; the row it stands for is read from the tags at tap time.
        connect(cell->button, &QPushButton::clicked, this,
                [this, button = cell->button] { buttonPressed(button->property("row").toInt()); });
        connect(cell->detailButton, &QPushButton::clicked, this, [this, detail = cell->detailButton] {
            accessoryButtonTappedForRowWithIndexPath(detail->property("row").toInt());
        });
    }
    cell->delegate = this;
    // value() answers an empty object for a row past the end, which is then drawn as a closed unit
    // at level 0.
    const QJsonObject unit = arForTable.value(index.row);
    cell->label->setText(StringUtil::toNotNilString(unit.value(QLatin1StringView("AreaName"))));
    ImageResource::setButtonBackgroundImage(cell->button, isExpanded(unit)
                                                              ? QStringLiteral("radiobutton.png")
                                                              : QStringLiteral("radiobutton_1.png"));
    // Both tags are written each time the cell is filled, because the tap handlers read them: a
    // cell reused from row 3 for row 8 would otherwise still toggle row 3.
    cell->button->setProperty("row", index.row);
    cell->detailButton->setProperty("row", index.row);
    cell->setIndentationLevel(levelOf(unit));
    return cell;
}

// Toggling ---------------------------------------------------------------------

void ChangePostController::tableViewDidSelectRowAtIndexPath(int row) {
    textFiled->clearFocus();
    tableViewC->deselectRow(IndexPath{0, row});
    // With true a unit that has nothing below it says so. The button passes false and stays silent
    // in that case, though a failed load is announced either way.
    toggle(row, true);
}

void ChangePostController::buttonPressed(int row) {
    toggle(row, false);
}

// An open unit closes: its descendants (the rows after it with a greater level)
// go. A closed unit asks for its sub-units and shows them right below it, one
// level deeper; asking again after a close asks the server again.
void ChangePostController::toggle(int row, bool tellWhenEmpty) {
    // Nothing is toggled while sub-units are loading, because their answer is placed by row
    // number, and opening or closing another unit meanwhile could shift the rows.
    if (row < 0 || row >= arForTable.size() || LoadRoad::isLoading(this, QStringLiteral("units"))) {
        return;
    }
    // This reference points into arForTable and must not be used once rows are inserted or
    // removed. The level is therefore read before remove(), and the load gets the area id as a
    // copy.
    QJsonObject& unit = arForTable[row];
    if (isExpanded(unit)) {
        unit.insert(kExpanded, 0);
        const int level = levelOf(unit);
        // For the levels 0, 1, 2, 1, 0 and row 0 closing, end stops at index 4, the next row of
        // level 0, and the 3 rows between go. The first row that is not deeper ends the search, so
        // siblings stay, and a unit directly followed by one removes nothing.
        qsizetype end = row + 1;
        while (end < arForTable.size() && levelOf(arForTable.at(end)) > level) {
            ++end;
        }
        arForTable.remove(row + 1, end - row - 1);
        tableViewC->reloadData();
        return;
    }
    const QString areaId = StringUtil::toNotNilString(unit.value(kAreaId));
    LoadRoad::start(
        this, QStringLiteral("units"), [areaId] { return unitsBelow(areaId); },
        [this, row, areaId, tellWhenEmpty](const QJsonValue& reply) {
            insertSubUnits(row, areaId, reply, tellWhenEmpty);
        },
        LoadRoad::Shield::BusyLayer);
}

// Completes the opening that toggle() began. The unit is marked open only when sub-units have
// arrived, so after an empty or failed answer it stays closed and the next tap asks again.
void ChangePostController::insertSubUnits(int row, const QString& areaId, const QJsonValue& reply,
                                          bool tellWhenEmpty) {
    // The busy layer kept the tree still meanwhile; the check only guards against a reload under way.
    if (row >= arForTable.size() || StringUtil::toNotNilString(arForTable.at(row).value(kAreaId)) != areaId) {
        return;
    }
    const QJsonArray subUnits = reply.toArray();
    if (subUnits.isEmpty()) {
        if (!reply.isArray()) {
            MessageStrip::flash(this, kFailed);
        } else if (tellWhenEmpty) {
            MessageStrip::flash(this, QStringLiteral("没有下级单位！"));
        }
        tableViewC->reloadData();
        return;
    }
    // The open mark and the level are dealt with before the first insertion, since inserting may
    // move the elements and leave this reference dangling.
    QJsonObject& unit = arForTable[row];
    unit.insert(kExpanded, 1);
    const int level = levelOf(unit) + 1;
    int at = row + 1;
    for (const QJsonValue& value : subUnits) {
        QJsonObject sub = value.toObject();
        sub.insert(kLevel, level);
        // The position moves on with each insertion, which keeps the order of the reply: for a
        // unit at row 2, three sub-units land at rows 3, 4 and 5, and the former row 3 becomes row
        // 6.
        arForTable.insert(at++, sub);
    }
    tableViewC->reloadData();
}

void ChangePostController::accessoryButtonTappedForRowWithIndexPath(int row) {
    // The number was stored when the cell was last filled, so it is checked against the list as it
    // stands now.
    if (row < 0 || row >= arForTable.size()) {
        return;
    }
    if (auto* target = delegate.get()) {
        target->pushToPostview(StringUtil::toNotNilString(arForTable.at(row).value(kAreaId)));
    }
}

// A text of blanks only passes: the list it opens searches for what was typed.
void ChangePostController::search() {
    textFiled->clearFocus();
    const QString text = textFiled->text();
    if (text.isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"),
                             QStringLiteral("输入的查询条件不能为空！请输入查询内容"),
                             {QStringLiteral("知道了")});
        return;
    }
    if (auto* target = delegate.get()) {
        // The text goes on untrimmed and the tree stays as it is; without a delegate the search
        // ends here with no effect.
        target->pushToPostListView(text);
    }
}
