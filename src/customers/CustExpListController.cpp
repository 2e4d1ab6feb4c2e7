/*
 * Lists one section of a customer's data, chosen by the section key in CustomerHandOver. A table
 * of section kinds gives the title, the query type and what a click may do, while valuesFor()
 * turns each record into an id and two to four labelled texts. These are spread over up to five
 * parallel lists, and whether the later lists are empty decides the row height and the lines in a
 * cell. A click on a product or package record hands its id and kind over and opens the detail
 * list.
 */
#include "customers/CustExpListController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustDetailViewController.h"
#include "customers/CustomerHandOver.h"
#include "customers/TwoRecordRows.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"

#include <QDebug>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

// One row per section. A new section needs a row here and also a branch in valuesFor(), whose last
// return otherwise treats it as contact data.
struct SectionKind {
    const char* key;
    const char* title;
    const char* queryType;
    // Whether a click on a record opens the detail list.
    bool opensProducts;
    // Whether the cells keep their pictures; cellForRow() hides them otherwise.
    bool showsPictures;
};

constexpr SectionKind kKinds[] = {
    {"kProductSection", "客户拥有产品信息", "QCustS", true, true},
    {"kSetSection", "客户使用套餐信息", "QCustW", true, true},
    {"kConsumeSection", "客户Brisemont消费信息", "QCustF", false, false},
    {"kArrearageSection", "客户欠费信息", "QCustO", false, false},
    {"kContactSection", "客户接触视图信息", "QCustB", false, false},
};

// Gives null for an unknown key, which each caller has to check. The pointer goes into the
// constant table and stays valid for the whole run.
const SectionKind* kindOf(const QString& key) {
    for (const SectionKind& kind : kKinds) {
        if (key == QLatin1String(kind.key)) {
            return &kind;
        }
    }
    return nullptr;
}

// The id and the shown values of a record of a section.
QStringList valuesFor(const QString& key, const QJsonObject& r) {
    const auto v = [&r](const char* name) {
        return StringUtil::toNotNilString(r.value(QLatin1String(name)));
    };
    // The first entry is the id for OnClick() and is not shown. A product record with threeKey 7,
    // name A and servNum 3 gives "7", "产品规格：A" and "产品数：3": three entries, so paramValue3 and
    // paramValue4 stay empty for this section.
    if (key == QLatin1String("kProductSection")) {
        return {v("threeKey"), QStringLiteral("产品规格：%1").arg(v("name")),
                QStringLiteral("产品数：%1").arg(v("servNum"))};
    }
    if (key == QLatin1String("kSetSection")) {
        return {v("dfltPoSpecCateId"), QStringLiteral("销售品小类：%1").arg(v("sName")),
                QStringLiteral("销售品数：%1").arg(v("servNum")),
                QStringLiteral("销售品大类：%1").arg(v("name"))};
    }
    if (key == QLatin1String("kConsumeSection")) {
        // Sections that open nothing have no id. The empty first entry keeps the other texts at
        // their places and lets paramValue0 count the records.
        return {QString(), QStringLiteral("统计月份：%1").arg(v("cycleId")),
                QStringLiteral("总费用（元）：%1").arg(v("fee")),
                QStringLiteral("费用环比：%1").arg(v("feePercent"))};
    }
    if (key == QLatin1String("kArrearageSection")) {
        return {QString(), QStringLiteral("统计月份：%1").arg(v("cycleId")),
                QStringLiteral("欠费状态：%1").arg(v("oweState")),
                QStringLiteral("欠费（元）：%1").arg(v("owe"))};
    }
    // Reached by the contact section, the only one with four shown texts. Passing both values to
    // one arg() call fills the places in a single pass, so a "%2" inside a customer's detail is
    // not taken for a placeholder.
    return {QString(), v("custName"), QStringLiteral("%1-%2").arg(v("custDetail"), v("standardAddress")),
            QStringLiteral("%1-%2").arg(v("pc"), v("createdDate")), v("contactTel")};
}

} // namespace

CustExpListController::CustExpListController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // The section shows one page: once it was asked for, a pull-down only says so.
    PagedList::Options options;
    options.onePage = true;
    options.endText = PagingState::noNewDataText() + QStringLiteral("..");
    pages = new PagedList(
        this, this, QRect(15, 50, 610, 250), this, [this](int page) { return pageRequest(page); }, options);
    // Set before the first restart, which viewDidLoad() makes when the view is first shown.
    pages->onRecords = [this](const QJsonArray& records, bool replaces) { takeRecords(records, replaces); };
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void CustExpListController::buildLayout() {
    resize(624, 418);
    titleName = new QLabel(this);
    titleName->setObjectName(QStringLiteral("titleName"));
    titleName->setGeometry(15, 10, 480, 32);
    titleName->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("canel"));
    close->setGeometry(555, 10, 60, 30);
    connect(close, &QPushButton::clicked, this, &CustExpListController::canel);
}

void CustExpListController::viewDidLoad() {
    value = CustomerHandOver::customerSection();
    const SectionKind* kind = kindOf(value);
    // The titles are not ASCII, so they are decoded as UTF-8; Latin-1 is enough for the keys and
    // query types.
    titleName->setText(kind ? QString::fromUtf8(kind->title) : QString());
    setWindowTitle(titleName->text());
    setUpRefreshView();
}

QString CustExpListController::titleText() const {
    return titleName->text();
}

void CustExpListController::setUpRefreshView() {
    // All five lists are emptied, including the two that not every section fills: entries left in
    // paramValue3 or paramValue4 would give the next section too many lines.
    for (QStringList* values : {&paramValue0, &paramValue1, &paramValue2, &paramValue3, &paramValue4}) {
        values->clear();
    }
    pages->restart();
}

std::optional<Request> CustExpListController::pageRequest(int page) {
    // Read again for each request, because `value` also tells takeRecords() how to read the
    // records that come back.
    value = CustomerHandOver::customerSection();
    const SectionKind* kind = kindOf(value);
    if (!kind) {
        // An unknown section has no query type, so there is nothing to ask for.
        return std::nullopt;
    }
    User user;
    user.userInfo(User::storedReply());
    const Request request = Request(QLatin1StringView("JSONArchive"),
                                    QStringLiteral("sType=ios&QType=") + QLatin1String(kind->queryType))
                                .arg(QLatin1StringView("latnId"), user.latnId)
                                .arg(QLatin1StringView("custId"), CustomerHandOver::customer())
                                .arg(QLatin1StringView("pageNum"), page);
    qCDebug(lcRequest).noquote() << "strUrlTemp:" << request.url();
    return request;
}

void CustExpListController::takeRecords(const QJsonArray& records, bool replaces) {
    if (replaces) {
        for (QStringList* values : {&paramValue0, &paramValue1, &paramValue2, &paramValue3, &paramValue4}) {
            values->clear();
        }
    }
    for (const QJsonValue& record : records) {
        // The result has at least three entries, so at(0) to at(2) are within range. The fourth
        // and fifth depend on the section and are tested first.
        const QStringList values = valuesFor(value, record.toObject());
        paramValue0.append(values.at(0));
        paramValue1.append(values.at(1));
        paramValue2.append(values.at(2));
        if (values.size() > 3) {
            paramValue3.append(values.at(3));
        }
        if (values.size() > 4) {
            paramValue4.append(values.at(4));
        }
    }
}

QStringList CustExpListController::recordValues(int record) const {
    if (record < 0 || record >= paramValue0.size()) {
        return {};
    }
    // The answer has three to five entries, by the same test as in cellForRow(): it holds the id
    // and then the texts that the cell shows.
    QStringList values{paramValue0.at(record), paramValue1.value(record), paramValue2.value(record)};
    if (!paramValue3.isEmpty()) {
        values.append(paramValue3.value(record));
    }
    if (!paramValue4.isEmpty()) {
        values.append(paramValue4.value(record));
    }
    return values;
}

int CustExpListController::numberOfRows(TableView*, int) {
    return TwoRecordRows::rowCount(int(paramValue0.size()));
}

double CustExpListController::heightForRow(TableView*, const IndexPath&) {
    // Lines per record: two for products, three for packages, consumption and arrears, four for
    // contacts. An empty list counts as two.
    return TwoRecordRows::height(paramValue3.isEmpty() ? 2 : paramValue4.isEmpty() ? 3 : 4);
}

TableViewCell* CustExpListController::cellForRow(TableView* tableView, const IndexPath& index) {
    // The lists are added under the same conditions as in heightForRow(); a change to one needs
    // the same change in the other.
    QList<const QStringList*> values{&paramValue1, &paramValue2};
    if (!paramValue3.isEmpty()) {
        values.append(&paramValue3);
    }
    if (!paramValue4.isEmpty()) {
        values.append(&paramValue4);
    }
    TwoRecordCell* cell =
        TwoRecordRows::cell(tableView, index.row, values, [this](int record) { OnClick(record); });
    const SectionKind* kind = kindOf(value);
    // Only the pictures are hidden here. The click is still wired for every section, and OnClick()
    // itself decides whether something opens.
    if (!kind || !kind->showsPictures) {
        cell->image(TwoRecordCell::Left)->hide();
        cell->image(TwoRecordCell::Right)->hide();
    }
    return cell;
}

// The product list is handed the record's id as it came (a non-numeric or very
// long id stays whole); a record without id asks for the id 0.
void CustExpListController::OnClick(int record) {
    if (record < 0 || record >= paramValue0.size()) {
        return;
    }
    // Consumption, arrears and contact records have no id and so take the "0" as well.
    const QString id = paramValue0.at(record).isEmpty() ? QStringLiteral("0") : paramValue0.at(record);
    CustomerHandOver::storeProductSpec(id);
    CustomerHandOver::storeCustomer(CustomerHandOver::customer());
    const SectionKind* kind = kindOf(value);
    // The id above is stored for every section, but only the product and package sections go on to
    // a detail list.
    if (!kind || !kind->opensProducts) {
        return;
    }
    // Must come before the detail list is shown, because that list reads the kind on first show to
    // choose its title and its request.
    CustomerHandOver::storeProductKind(value);
    NavigationStack* stack = NavigationStack::of(this);
    detail = new CustDetailViewController;
    if (stack) {
        stack->pushViewController(detail, true);
    } else {
        // Without a navigation stack the detail list becomes a child that covers this view. show()
        // is needed because a child added to a visible parent stays hidden until asked for.
        detail->setParent(this);
        detail->setGeometry(rect());
        detail->show();
    }
}

void CustExpListController::canel() {
    if (NavigationStack* stack = NavigationStack::of(this)) {
        // Inside a stack the whole stack is removed, and with it this list and any detail list
        // pushed on top.
        removeView(stack);
    } else {
        removeView(this);
    }
}

CustDetailViewController* CustExpListController::custListView() const {
    return detail;
}

void CustExpListController::setCustListView(CustDetailViewController* view) {
    detail = view;
}
