/*
 * Fills a table, two records to a row, with one section of a subscriber, chosen by a key held in
 * CustomerHandOver. On first show the key is read, the title set and the paged list restarted; the
 * list gets its request from pageRequest and hands the records to takeRecords. That method splits
 * each record into two to four parallel string lists, and the table methods read those lists
 * alone. One index means the same record in each filled list, and the number of filled lists
 * decides both the row height and the cell kind.
 */
#include "customers/ServExpListController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustomerHandOver.h"
#include "customers/TwoRecordRows.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"

#include <QJsonObject>
#include <QLabel>

namespace {

struct SectionKind {
    const char* key;
    const char* title;
    const char* queryType;
};

constexpr SectionKind kKinds[] = {
    {"kSetMealSection", "套餐信息", "QServWare"},
    {"kIncomeSection", "收入信息", "QServFee"},
    {"kArrearageSection", "欠费信息", "QServOwe"},
};

// Gives null for a key that is not in kKinds; the title then stays empty and pageRequest builds no
// request.
const SectionKind* kindOf(const QString& key) {
    for (const SectionKind& kind : kKinds) {
        if (key == QLatin1String(kind.key)) {
            return &kind;
        }
    }
    return nullptr;
}

// The shown values of a record. The late fee shows the amount owed again: the
// server sends no late fee of its own.
QStringList valuesFor(const QString& key, const QJsonObject& r) {
    const auto v = [&r](const char* name) {
        return StringUtil::toNotNilString(r.value(QLatin1String(name)));
    };
    if (key == QLatin1String("kSetMealSection")) {
        return {v("wareName"), QStringLiteral("生效时间：%1").arg(v("effDate")),
                QStringLiteral("失效时间：%1").arg(v("expDate"))};
    }
    if (key == QLatin1String("kIncomeSection")) {
        return {QStringLiteral("统计月份：%1").arg(v("statCycle")),
                QStringLiteral("总费用：%1").arg(v("fee"))};
    }
    // Reached by any key other than the two above, so four values are the fallback. The
    // two-argument arg() fills both places in one pass: cycles 202301 and 202303 give
    // "202301-202303", and a "%" inside the first value is not expanded again.
    return {QStringLiteral("欠费金额：%1元").arg(v("owe")), QStringLiteral("滞纳金额：%1").arg(v("owe")),
            v("oweCnt"), QStringLiteral("%1-%2").arg(v("minCycle"), v("maxCycle"))};
}

} // namespace

ServExpListController::ServExpListController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // The section shows one page: once it was asked for, a pull-down only says so.
    PagedList::Options options;
    options.onePage = true;
    pages = new PagedList(
        this, this, QRect(15, 50, 610, 320), this, [this](int page) { return pageRequest(page); }, options);
    pages->onNewTable = [](PullingRefreshTableView* table) {
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    };
    pages->onRecords = [this](const QJsonArray& records, bool replaces) { takeRecords(records, replaces); };
    // The section key is read at the first show, not here, so it only has to be stored by then.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void ServExpListController::buildLayout() {
    resize(654, 395);
    setAutoFillBackground(true);
    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setGeometry(15, 10, 480, 32);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
}

void ServExpListController::viewDidLoad() {
    value = CustomerHandOver::subscriberSection();
    const SectionKind* kind = kindOf(value);
    // The titles are UTF-8 bytes outside ASCII, so they need fromUtf8; the keys and query types
    // are plain ASCII.
    titleLabel->setText(kind ? QString::fromUtf8(kind->title) : QString());
    setWindowTitle(titleLabel->text());
    setUpRefreshView();
}

QString ServExpListController::titleText() const {
    return titleLabel->text();
}

void ServExpListController::setUpRefreshView() {
    // Emptied before the restart, so a table that asks for rows before the reply comes finds none.
    for (QStringList* values : {&paramValue0, &paramValue1, &paramValue2, &paramValue3}) {
        values->clear();
    }
    pages->restart();
}

// The server has always been sent "pageNum" twice: a fixed 1, then the page.
std::optional<Request> ServExpListController::pageRequest(int page) {
    // Read afresh for each request and kept in value, because takeRecords later splits the reply
    // by that key.
    value = CustomerHandOver::subscriberSection();
    QType = value;
    const SectionKind* kind = kindOf(value);
    // An unknown section has no query type to send, so no request is returned.
    if (!kind) {
        return std::nullopt;
    }
    User user;
    user.userInfo(User::storedReply());
    const Request request = Request(QLatin1StringView("JSONServ"), QStringLiteral("sType=ios"))
                                .arg(QLatin1StringView("latnId"), user.latnId)
                                .arg(QLatin1StringView("servId"), CustomerHandOver::subscriber())
                                .arg(QLatin1StringView("pageNum"), QStringLiteral("1"))
                                .arg(QLatin1StringView("QType"), QString::fromLatin1(kind->queryType))
                                .arg(QLatin1StringView("pageNum"), page);
    return request;
}

void ServExpListController::takeRecords(const QJsonArray& records, bool replaces) {
    // A replacing page drops the earlier records first; otherwise the new ones are appended and
    // their indexes run on from the old.
    if (replaces) {
        for (QStringList* values : {&paramValue0, &paramValue1, &paramValue2, &paramValue3}) {
            values->clear();
        }
    }
    for (const QJsonValue& record : records) {
        // There are at least two values whatever the key, so at(0) and at(1) hold. An entry that
        // is not an object turns into an empty object and still adds its values, which keeps the
        // lists aligned.
        const QStringList values = valuesFor(value, record.toObject());
        paramValue0.append(values.at(0));
        paramValue1.append(values.at(1));
        // Within a section the number of values is fixed: two for income, three for packages, four
        // for arrears. The third and fourth lists are thus either empty or as long as the first.
        if (values.size() > 2) {
            paramValue2.append(values.at(2));
        }
        if (values.size() > 3) {
            paramValue3.append(values.at(3));
        }
    }
}

QStringList ServExpListController::recordValues(int record) const {
    // An index outside the records gives an empty list, while a valid one gives as many values as
    // there are filled lists.
    if (record < 0 || record >= paramValue0.size()) {
        return {};
    }
    QStringList values{paramValue0.at(record), paramValue1.value(record)};
    if (!paramValue2.isEmpty()) {
        values.append(paramValue2.value(record));
    }
    if (!paramValue3.isEmpty()) {
        values.append(paramValue3.value(record));
    }
    return values;
}

int ServExpListController::numberOfRows(TableView*, int) {
    // An odd count rounds up: five records take three rows, and the right half of the last one is
    // cleared.
    return TwoRecordRows::rowCount(int(paramValue0.size()));
}

double ServExpListController::heightForRow(TableView*, const IndexPath&) {
    // The first empty list tells how many values a record has. Without records this yields two, so
    // the height is 64 points.
    return TwoRecordRows::height(paramValue2.isEmpty() ? 2 : paramValue3.isEmpty() ? 3 : 4);
}

TableViewCell* ServExpListController::cellForRow(TableView* tableView, const IndexPath& index) {
    // The order here is the order of the labels in the cell. The pointers are used only while the
    // row is being filled, so the lists may change afterwards.
    QList<const QStringList*> values{&paramValue0, &paramValue1};
    if (!paramValue2.isEmpty()) {
        values.append(&paramValue2);
    }
    if (!paramValue3.isEmpty()) {
        values.append(&paramValue3);
    }
    TwoRecordCell* cell = TwoRecordRows::cell(tableView, index.row, values, [](int) {});
    // Done on each call and not just for new cells, because the cell may come from the table's
    // reuse queue.
    for (auto side : {TwoRecordCell::Left, TwoRecordCell::Right}) {
        cell->image(side)->hide();
    }
    return cell;
}
