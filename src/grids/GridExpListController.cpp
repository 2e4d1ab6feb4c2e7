/*
 * Shows one section of a grid, either as seven figures or as a list with two records to a row.
 * viewDidLoad reads the section key once, and value then decides the query, the record texts and
 * whether a record opens a card. List data flows from pageRequest through PagedList to
 * takeRecords, which splits each record over parallel string lists that the table methods read by
 * position. GridHandOver must hold the section key and grid id before the first show. OnClick
 * passes a record's id to CustomerHandOver and opens its card beside the grid card.
 */
#include "grids/GridExpListController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustViewController.h"
#include "customers/CustomerHandOver.h"
#include "customers/ServViewController.h"
#include "grids/GridFraming.h"
#include "grids/GridHandOver.h"
#include "grids/GridViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "widgets/tables/CustExpFourListCell.h"
#include "widgets/tables/CustExpListCell.h"
#include "widgets/tables/CustView.h"
#include "widgets/tables/MessageStrip.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr int kWidth = 644;  // points
constexpr int kHeight = 395; // points
const QRect kTableFrame(15, 50, 610, 320);
constexpr int kBottomGap = 8;         // points kept below the list and the figures
constexpr int kSummaryTop = 60;       // points, the first line of figures
constexpr int kShortSummaryTop = 50;  // points, where the section is shorter than its layout
constexpr int kSummaryStep = 70;      // points from one line of figures to the next
constexpr int kSummaryRowHeight = 64; // points
constexpr int kSummaryLines = 4;
constexpr int kThreeRowHeight = 84;    // points
constexpr int kFourRowHeight = 100;    // points
// Added to the summary's loading time on the worker, after the reply is in.
constexpr double kHandOverPause = 1.0; // seconds

// Ties a section key to its heading and to the QType its request carries.
struct Kind {
    const char* key;
    const char* title;
    const char* type;
};
// A list section needs an entry here, or it gets neither a title nor a request. The summary's
// query type is also written out in viewDidLoad, so a change to it belongs in both places.
const Kind kKinds[] = {
    {"kBIZSection", "网格业务信息", "QGridS"},       {"kProductSection", "网格产品信息", "QGridP"},
    {"kArrearageSection", "网格欠费信息", "QGridO"}, {"kClientSection", "网格客户信息", "QGridC"},
    {"kIncomeSection", "网格收入信息", "QGridI"},
};
// Null means an unknown section. viewDidLoad then leaves the title empty and pageRequest has
// nothing to ask for.
const Kind* kindOf(const QString& key) {
    for (const Kind& kind : kKinds) {
        if (key == QLatin1String(kind.key)) {
            return &kind;
        }
    }
    return nullptr;
}

QString field(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilString(record.value(QLatin1String(key)));
}

// The part shared by the summary and the list requests. User and grid id are read again on each
// call, so a later page is asked for with whatever grid id GridHandOver holds at that moment.
Request gridRequest(const char* type) {
    User user;
    user.userInfo(User::storedReply());
    return Request(QLatin1StringView("JSONGrid"),
                   QStringLiteral("sType=ios&QType=%1").arg(QLatin1String(type)))
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("gridId"), GridHandOver::gridId());
}
} // namespace

GridExpListController::GridExpListController(QWidget* parent) : QWidget(parent) {
    // Has to run before the pager is made, because tableFrame() works from the height set here.
    buildLayout();
    PagedList::Options options;
    options.nothingToAskText = PagingState::endText();
    pages = new PagedList(
        this, this, tableFrame(), this, [this](int page) { return pageRequest(page); }, options);
    // Rows are not selectable: a record is opened by the button on its half of the cell, and a row
    // holds up to two records.
    pages->onNewTable = [](PullingRefreshTableView* table) { table->setAllowsSelection(false); };
    pages->onRecords = [this](const QJsonArray& records, bool replaces) { takeRecords(records, replaces); };
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void GridExpListController::buildLayout() {
    resize(kWidth, kHeight);
    titleName = new QLabel(this);
    titleName->setObjectName(QStringLiteral("titleName"));
    titleName->setGeometry(15, 8, 400, 30);
}

void GridExpListController::viewDidLoad() {
    // The only place value is set. Until then it is empty, so the section cannot be known from the
    // constructor.
    value = GridHandOver::section();
    const Kind* kind = kindOf(value);
    titleName->setText(kind ? QString::fromUtf8(kind->title) : QString());
    // An unknown key takes this path too. Its pageRequest returns no request, so it ends as an
    // empty list and not as a summary.
    if (value != QLatin1String("kBIZSection")) {
        setUpRefreshView();
        return;
    }
    const Request request = gridRequest("QGridS");
    // The work gets its own copy of the request and does not capture the controller, so it reads
    // no widget or member while it waits. Only the second function, which takes the reply, touches
    // the screen.
    LoadRoad::start(
        this, QStringLiteral("summary"),
        [request] {
            QJsonValue reply = ApplicationGlobal().getInfo(request);
            Pause::sleepOnWorker(kHandOverPause);
            return reply;
        },
        [this](const QJsonValue& reply) { addinfo(reply); }, LoadRoad::Shield::BusyLayer);
}

// Seven figures with their units. A summary that did not come shows no figures
// at all: units alone would read as figures that are there.
void GridExpListController::addinfo(const QJsonValue& reply) {
    // A failed or empty reply ends here as an empty record, since an array index out of range
    // gives an undefined value and that converts to an empty object.
    const QJsonObject record = reply.toArray().at(0).toObject();
    const bool known = !record.isEmpty();
    // Only an undefined reply is reported as a failure. An empty array flashes nothing, though its
    // figures stay blank as well.
    if (reply.isUndefined()) {
        MessageStrip::flash(this, PagingState::failureText());
    }
    // Puts the unit around a value only when the record is known. For "%1%" and a value of 35 the
    // result is "35%": the last percent sign has no digit after it, so arg() leaves it alone.
    auto figure = [&](const char* key, const QString& format) {
        return known ? format.arg(field(record, key)) : QString();
    };
    // The order must match titles below, because the loop pairs the two by index. Both need seven
    // entries.
    figures = {figure("custNum", QStringLiteral("%1个")),     figure("servNum", QStringLiteral("%1个")),
               figure("houseNum", QStringLiteral("%1个")),    figure("servInHNum", QStringLiteral("%1%")),
               figure("brisemontNum", QStringLiteral("%1%")), figure("gridFee", QStringLiteral("%1万元")),
               figure("gridOwe", QStringLiteral("%1元"))};
    const char* titles[7] = {"网格客户数",        "网格用户数", "房间总数", "产品落房间比例",
                             "Brisemont覆盖比例", "网格收入",   "网格欠费"};
    // The rows are built even without a record, so the titles still stand, with blank values next
    // to them. Each call appends a new set of rows, so this is meant to run once per controller.
    for (int i = 0; i < 7; ++i) {
        auto* row = new CustView(this);
        row->setGeometry(summaryFrame(i));
        ImageResource::setImage(row->Custimage, QStringLiteral("pic_21.png"));
        row->titleLabel->setText(QString::fromUtf8(titles[i]));
        row->nameLabel->setText(figures.at(i));
        row->show();
        summaryRows.append(row);
    }
}

// The section lays itself out in the height it is given: over the map the card
// is shorter than its layout, and the list and the last line of figures stay
// inside it (the list scrolls to its last row).
QRect GridExpListController::tableFrame() const {
    QRect frame = kTableFrame;
    // At the full height of 395 the space is 395 - 50 - 8 = 337, so the list keeps its 320 points.
    // At a height of 300 it shrinks to 242. The lower bound keeps the height from reaching zero or
    // below in a very small section.
    frame.setHeight(std::max(kSummaryRowHeight,
                             std::min(kTableFrame.height(), height() - kTableFrame.top() - kBottomGap)));
    return frame;
}

QRect GridExpListController::summaryFrame(int index) const {
    const int line = index / 2;
    const int x = index % 2 == 0 ? 30 : 280;
    int top = kSummaryTop;
    int step = kSummaryStep;
    const int room = height() - kBottomGap;
    // The normal layout ends at 60 + 3 * 70 + 64 = 334, so it needs a height of at least 342.
    // Below that the lines start higher and share what is left: at a height of 310 the step is
    // (302 - 50 - 64) / 3 = 62. The step never goes below 60, which lets neighbouring rows overlap
    // by at most four points.
    if (top + (kSummaryLines - 1) * step + kSummaryRowHeight > room) {
        top = kShortSummaryTop;
        step = std::max(kSummaryRowHeight - 4, (room - top - kSummaryRowHeight) / (kSummaryLines - 1));
    }
    return QRect(x, top + line * step, 330, kSummaryRowHeight);
}

void GridExpListController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Without a pager there is nothing to place yet; pages is null until the constructor has made
    // it.
    if (!pages) {
        return;
    }
    // The pager is given the new frame as well as the current table, which may not exist yet. In
    // the summary section table() can be null while the rows below still need placing.
    pages->place(this, tableFrame());
    if (pages->table()) {
        pages->table()->setGeometry(tableFrame());
    }
    for (int i = 0; i < summaryRows.size(); ++i) {
        summaryRows.at(i)->setGeometry(summaryFrame(i));
    }
}

// Empties the lists before the pager starts again, so the table cannot count rows from an earlier
// load.
void GridExpListController::setUpRefreshView() {
    paramValue0.clear();
    paramValue1.clear();
    paramValue2.clear();
    paramValue3.clear();
    paramValue4.clear();
    pages->restart();
}

// Both pulls ask for the page after the last one: a section list only reads onwards.
std::optional<Request> GridExpListController::pageRequest(int page) const {
    // No request for an unknown section. The constructor's nothingToAskText is the text set for
    // that case.
    const Kind* kind = kindOf(value);
    if (!kind) {
        return std::nullopt;
    }
    Request request = gridRequest(kind->type);
    request.arg(QLatin1StringView("pageNum"), page);
    return request;
}

// The lists must grow together, one entry each per record, because a record is found by the same
// index in all of them. paramValue0 holds the id, or an empty string where a section has none, so
// its size is the record count. paramValue4 is filled for income alone, and its being non-empty
// selects the taller row and the four-line cell.
void GridExpListController::takeRecords(const QJsonArray& records, bool replaces) {
    // A page that replaces starts the lists afresh; otherwise its records go after those already
    // there, and earlier indexes stay valid.
    if (replaces) {
        paramValue0.clear();
        paramValue1.clear();
        paramValue2.clear();
        paramValue3.clear();
        paramValue4.clear();
    }
    for (const QJsonValue& entry : records) {
        const QJsonObject r = entry.toObject();
        if (value == QLatin1String("kProductSection")) {
            paramValue0 << field(r, "servID");
            paramValue1 << field(r, "servName");
            paramValue2 << field(r, "accNbr");
            paramValue3 << field(r, "servAddr");
        } else if (value == QLatin1String("kArrearageSection")) {
            paramValue0 << QString();
            paramValue1 << QStringLiteral("欠费：%1元").arg(field(r, "charge"));
            paramValue2 << QStringLiteral("滞纳：%1元").arg(field(r, "exChange"));
            paramValue3 << QStringLiteral("账期：%1").arg(field(r, "chargeDate"));
        } else if (value == QLatin1String("kClientSection")) {
            paramValue0 << field(r, "custId");
            paramValue1 << field(r, "custName");
            paramValue2 << field(r, "custAddr");
            // Both values go into one arg() call, so a percent sign and digit inside the customer
            // type cannot be taken for the second placeholder.
            paramValue3 << QStringLiteral("[%1]联系方式：%2").arg(field(r, "custType"), field(r, "linkMan"));
        } else {
            paramValue0 << QString();
            paramValue1 << QStringLiteral("总收入：%1元").arg(field(r, "fee"));
            paramValue2 << QStringLiteral("清单级收入：%1元").arg(field(r, "fee_Qingdan"));
            paramValue3 << QStringLiteral("市政企收入：%1元").arg(field(r, "fee_Shizhengqi"));
            paramValue4 << QStringLiteral("账期：%1").arg(field(r, "chargeDate"));
        }
    }
}

int GridExpListController::numberOfRows(TableView*, int) {
    // Rounds up, so an odd last record gets a row of its own: five records make three rows.
    return int((paramValue0.size() + 1) / 2);
}

double GridExpListController::heightForRow(TableView*, const IndexPath&) {
    return paramValue4.isEmpty() ? kThreeRowHeight : kFourRowHeight;
}

TableViewCell* GridExpListController::cellForRow(TableView* tableView, const IndexPath& index) {
    // Row 2 shows records 4 and 5. With five records, index 5 is past the end, so hasRight is
    // false and the right half is cleared.
    const int left = 2 * index.row;
    const int right = left + 1;
    const bool hasRight = right < paramValue0.size();
    const bool noIcons =
        value == QLatin1String("kArrearageSection") || value == QLatin1String("kIncomeSection");
    TwoRecordCell* cell = nullptr;
    if (!paramValue4.isEmpty()) {
        // The cast relies on this identifier being used for this one class. The three-line cell
        // has a different identifier, so the two kinds are never mixed on reuse.
        auto* four = static_cast<CustExpFourListCell*>(
            tableView->dequeueReusableCell(QStringLiteral("CustExpFourListCell")));
        if (!four) {
            four = new CustExpFourListCell;
            // Connected only when the cell is created. Connecting a reused cell again would make
            // one touch call OnClick several times.
            connect(four, &TwoRecordCell::recordTouched, this, &GridExpListController::OnClick);
        }
        four->oneFirstValue->setText(paramValue1.value(left));
        four->oneSecondValue->setText(paramValue2.value(left));
        four->oneThirdValue->setText(paramValue3.value(left));
        four->oneFourValue->setText(paramValue4.value(left));
        if (hasRight) {
            four->twoFirstValue->setText(paramValue1.value(right));
            four->twoSecondValue->setText(paramValue2.value(right));
            four->twoThirdValue->setText(paramValue3.value(right));
            four->twoFourValue->setText(paramValue4.value(right));
        }
        cell = four;
    } else {
        auto* three =
            static_cast<CustExpListCell*>(tableView->dequeueReusableCell(QStringLiteral("CustExpListCell")));
        if (!three) {
            three = new CustExpListCell;
            connect(three, &TwoRecordCell::recordTouched, this, &GridExpListController::OnClick);
        }
        three->oneFirstValue->setText(paramValue1.value(left));
        three->oneSecondValue->setText(paramValue2.value(left));
        three->oneThirdValue->setText(paramValue3.value(left));
        if (hasRight) {
            three->twoFirstValue->setText(paramValue1.value(right));
            three->twoSecondValue->setText(paramValue2.value(right));
            three->twoThirdValue->setText(paramValue3.value(right));
        }
        cell = three;
    }
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // Tells the half which record it now shows. A reused cell must be told again, or its button
    // would still stand for the record of its earlier row.
    cell->showRecord(TwoRecordCell::Left, left);
    ImageResource::setButtonBackgroundImage(cell->button(TwoRecordCell::Left), QStringLiteral("bw.png"));
    if (hasRight) {
        cell->showRecord(TwoRecordCell::Right, right);
        ImageResource::setButtonBackgroundImage(cell->button(TwoRecordCell::Right), QStringLiteral("bw.png"));
    } else {
        // A reused cell may still carry a record in its right half from an earlier row.
        cell->clearHalf(TwoRecordCell::Right);
    }
    // Arrears and income have no pictures. Nothing here shows them again, which holds because
    // value does not change once the list is loading.
    if (noIcons) {
        cell->image(TwoRecordCell::Left)->hide();
        cell->image(TwoRecordCell::Right)->hide();
    }
    return cell;
}

// The view that holds the grid card: the cards opened from a section stand beside it.
QWidget* GridExpListController::cardHost() const {
    // Climbs to the nearest GridViewController and returns its parent. Null when the section is
    // not inside a grid card, or the card has no parent; OnClick then opens nothing.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<GridViewController*>(up)) {
            return up->parentWidget();
        }
    }
    return nullptr;
}

void GridExpListController::OnClick(int recordIndex) {
    const bool products = value == QLatin1String("kProductSection");
    const bool customers = value == QLatin1String("kClientSection");
    QWidget* host = cardHost();
    // Arrears and income records stop here, as they have no id to open a card with. The range
    // check also covers an index from a button whose list has since become shorter.
    if ((!products && !customers) || recordIndex < 0 || recordIndex >= paramValue0.size() || !host) {
        return;
    }
    QWidget* card = nullptr;
    QLabel* background = nullptr;
    if (products) {
        // Only the earlier card of the same kind is taken away, so a subscriber card and a
        // customer card can be open together.
        removeView(serv);
        // The id is stored before the card is created, so it is already in place whenever the card
        // reads it.
        CustomerHandOver::storeSubscriber(paramValue0.at(recordIndex));
        serv = new ServViewController;
        card = serv;
        background = serv->backImage();
    } else {
        removeView(cust);
        CustomerHandOver::storeCustomer(paramValue0.at(recordIndex));
        cust = new CustViewController;
        card = cust;
        background = cust->backImage();
    }
    // The background is refitted before the card is presented, and only over the map. The plain
    // framing leaves it as the card made it and slides the card to x = 290.
    if (GridFraming::isMapMode()) {
        GridFraming::fitBackgroundToMap(background);
        GridFraming::presentOnMap(card, host, DialogDuration::kDefault);
    } else {
        GridFraming::presentPlain(card, host, 290, DialogDuration::kDefault);
    }
}

void GridExpListController::removeCards() {
    removeView(serv);
    removeView(cust);
}

ServViewController* GridExpListController::servView() const {
    return serv;
}

CustViewController* GridExpListController::custView() const {
    return cust;
}
