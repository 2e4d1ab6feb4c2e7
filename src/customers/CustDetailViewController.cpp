/*
 * Shows the records of one product kind or package category for the customer held in
 * CustomerHandOver. On first show the kind sets the title and the paged list is restarted; the
 * list asks pageRequest() for its request and passes the reply's records to takeRecords(). That
 * fills four parallel string lists, from which the table methods build their rows. A click on a
 * product record stores its id in the hand-over and opens a subscriber card. The kind and ids must
 * therefore be stored before this view is first shown.
 */
#include "customers/CustDetailViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/CardOpener.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustViewController.h"
#include "customers/CustomerHandOver.h"
#include "customers/ServViewController.h"
#include "customers/TwoRecordRows.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

bool isProducts(const QString& key) {
    return key == QLatin1String("kProductSection");
}

bool isPackages(const QString& key) {
    return key == QLatin1String("kSetSection");
}

} // namespace

CustDetailViewController::CustDetailViewController(QWidget* parent) : QWidget(parent) {
    // The title label has to exist before viewDidLoad() writes to it.
    buildLayout();
    // The section shows one page: once it was asked for, a pull-down only says so.
    PagedList::Options options;
    options.onePage = true;
    options.endText = PagingState::noNewDataText() + QStringLiteral("..");
    pages = new PagedList(
        this, this, QRect(15, 50, 610, 320), this, [this](int page) { return pageRequest(page); }, options);
    // The hooks are set in the constructor because the first restart comes later, from
    // viewDidLoad(), and must find them in place.
    pages->onNewTable = [](PullingRefreshTableView* table) {
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    };
    pages->onRecords = [this](const QJsonArray& records, bool replaces) { takeRecords(records, replaces); };
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void CustDetailViewController::buildLayout() {
    resize(624, 418);
    setAutoFillBackground(true);
    titleName = new QLabel(this);
    titleName->setObjectName(QStringLiteral("titleName"));
    titleName->setGeometry(90, 10, 420, 32);
    titleName->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("reCustE"));
    back->setGeometry(15, 10, 60, 30);
    connect(back, &QPushButton::clicked, this, &CustDetailViewController::reCustE);
}

void CustDetailViewController::viewDidLoad() {
    value = CustomerHandOver::productKind();
    // Any other key leaves the title empty, and pageRequest() then gives no request either.
    titleName->setText(isProducts(value)   ? QStringLiteral("拥有产品清单")
                       : isPackages(value) ? QStringLiteral("套餐拥有产品清单")
                                           : QString());
    setWindowTitle(titleName->text());
    setUpRefreshView();
}

QString CustDetailViewController::titleText() const {
    return titleName->text();
}

void CustDetailViewController::setUpRefreshView() {
    // The old records go before the restart, so the row count is zero until takeRecords() delivers
    // new ones.
    for (QStringList* values : {&paramValue0, &paramValue1, &paramValue2, &paramValue3}) {
        values->clear();
    }
    pages->restart();
}

// The package list sends the remembered id as "dfltPoSpecCateId", though it is
// stored under "prodSpecId".
std::optional<Request> CustDetailViewController::pageRequest(int page) {
    // The kind is read again for each request, and takeRecords() later uses `value` to choose the
    // field names. Both have to speak of the same kind, or the records would be read by the wrong
    // names.
    value = CustomerHandOver::productKind();
    if (!isProducts(value) && !isPackages(value)) {
        return std::nullopt;
    }
    // A fresh User filled from the stored reply gives the network id of the current role.
    User user;
    user.userInfo(User::storedReply());
    const QString queryType = isProducts(value) ? QStringLiteral("QCustSM") : QStringLiteral("QCustWM");
    // The key differs by kind, but the value comes from the same hand-over entry for both.
    const auto idName =
        isProducts(value) ? QLatin1StringView("prodSpecId") : QLatin1StringView("dfltPoSpecCateId");
    const Request request =
        Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=") + queryType)
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("custId"), CustomerHandOver::customer())
            .arg(idName, CustomerHandOver::productSpecId())
            .arg(QLatin1StringView("pageNum"), page);
    return request;
}

void CustDetailViewController::takeRecords(const QJsonArray& records, bool replaces) {
    // Without `replaces` the records are added behind those already held.
    if (replaces) {
        for (QStringList* values : {&paramValue0, &paramValue1, &paramValue2, &paramValue3}) {
            values->clear();
        }
    }
    const bool products = isProducts(value);
    for (const QJsonValue& item : records) {
        // An element that is no object becomes an empty record. It still adds one entry to each of
        // the four lists, which keeps the record numbers aligned.
        const QJsonObject r = item.toObject();
        // Product texts are cut to 14 units plus a full stop, so a 20-unit address shows 14 units
        // and "."; package texts stay whole. The id in paramValue0 does not pass through here,
        // because a shortened id would name another record.
        const auto shown = [&r, products](const char* name) {
            const QJsonValue v = r.value(QLatin1String(name));
            return products ? StringUtil::toNotNilSubStr(v) : StringUtil::toNotNilString(v);
        };
        paramValue0.append(
            StringUtil::toNotNilString(r.value(QLatin1String(products ? "servID" : "dfltPoSpecCateId"))));
        paramValue1.append(shown(products ? "accNbr" : "keyId"));
        paramValue2.append(shown(products ? "servName" : "firstKey"));
        paramValue3.append(shown(products ? "servAddr" : "threeKey"));
    }
}

QStringList CustDetailViewController::recordValues(int record) const {
    if (record < 0 || record >= paramValue0.size()) {
        return {};
    }
    // The bounds are checked against paramValue0 alone; value() gives an empty string should
    // another list be shorter.
    return {paramValue0.at(record), paramValue1.value(record), paramValue2.value(record),
            paramValue3.value(record)};
}

int CustDetailViewController::numberOfRows(TableView*, int) {
    return TwoRecordRows::rowCount(int(paramValue0.size()));
}

double CustDetailViewController::heightForRow(TableView*, const IndexPath&) {
    // The number is the count of text lines per record. takeRecords() adds to paramValue3 for
    // every record, even an empty text, so any loaded list has three lines and two applies only
    // while there are no records.
    return TwoRecordRows::height(paramValue3.isEmpty() ? 2 : 3);
}

TableViewCell* CustDetailViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    // These pointers must match the line count in heightForRow(), or the cell would hold more or
    // fewer lines than its height allows. paramValue0 is left out: it holds the id and is not
    // shown.
    QList<const QStringList*> values{&paramValue1, &paramValue2};
    if (!paramValue3.isEmpty()) {
        values.append(&paramValue3);
    }
    TwoRecordCell* cell =
        TwoRecordRows::cell(tableView, index.row, values, [this](int record) { OnClick(record); });
    // Package lists open nothing: no pictures, no buttons.
    if (isPackages(value)) {
        for (auto side : {TwoRecordCell::Left, TwoRecordCell::Right}) {
            cell->image(side)->hide();
            cell->button(side)->hide();
        }
    }
    return cell;
}

// A subscription of a product opens the subscriber card beside the customer
// card, or over the map when the customer card was opened there.
void CustDetailViewController::OnClick(int record) {
    // The bounds check matters because the record number comes from a cell button, and at() does
    // not accept an index outside the list.
    if (!isProducts(CustomerHandOver::productKind()) || record < 0 || record >= paramValue0.size()) {
        return;
    }
    const bool map = CardOpener::openedFromMap();
    // The card from an earlier click is taken away first, since `servCard` is about to point to
    // the new one.
    removeView(servCard);
    CustomerHandOver::storeSubscriber(paramValue0.at(record));
    servCard = new ServViewController;
    QWidget* stage = nullptr;
    // The stage is the parent of the enclosing customer card, so the new card becomes a sibling of
    // that card and not a child clipped to its area. With no customer card among the ancestors,
    // the top-level window serves instead.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<CustViewController*>(up)) {
            stage = up->parentWidget();
            break;
        }
    }
    if (!stage) {
        stage = window();
    }
    if (map) {
        servCard->backImage()->setGeometry(-14, 0, 683, 698);
        // presentOverMap() takes over the showing here, so the placement below is skipped.
        presentOverMap(servCard, stage);
        return;
    }
    // Qt hides a widget when its parent changes, so show() has to come after setParent(). raise()
    // then puts the card above the siblings already on the stage.
    servCard->setParent(stage);
    servCard->setGeometry(1024, 0, servCard->width(), servCard->height());
    servCard->show();
    servCard->raise();
    showDialogView(servCard, QRect(QPoint(0, 0), servCard->size()), 290, 0);
}

void CustDetailViewController::reCustE() {
    // The stack is looked up at the click because the list is pushed only after it has been
    // constructed.
    if (NavigationStack* stack = NavigationStack::of(this)) {
        stack->popViewControllerAnimated(true);
    }
}

ServViewController* CustDetailViewController::servView() const {
    return servCard;
}

void CustDetailViewController::setServView(ServViewController* card) {
    servCard = card;
}
