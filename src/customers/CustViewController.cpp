/*
 * Shows one customer as a card of labelled rows, edits name, address and contact, and hosts one
 * section list at a time below them. The first show reads the customer id and a worker fetches the
 * record; the reply is copied into member strings, which fill the rows before the product section
 * opens. An edit goes from a popover through a blank check to a worker that sends the change and
 * rereads the customer, and the rows are rewritten if the server accepted it. These paths share
 * the customer id and the value strings.
 */
#include "customers/CustViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/CardOpener.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustDetailViewController.h"
#include "customers/CustExpListController.h"
#include "customers/CustomerHandOver.h"
#include "customers/ServViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "widgets/tables/CustView.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QDebug>
#include <QDesktopServices>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

constexpr double kHandOverPause = 1.0; // seconds the card waits after a reply before it shows it
constexpr int kRowWidth = 330;         // points
constexpr int kRowHeight = 64;         // points
constexpr int kNameEdit = 30011;
constexpr int kAddressEdit = 30012;
constexpr int kContactEdit = 30013;
constexpr int kAddressConfirm = 30022;
constexpr int kContactConfirm = 30023;
// The start frame lies at y 700, just below the card's height of 698, so a section container
// begins out of sight. The shown frame starts at 385, clear of the section buttons, which end at
// 345 + 35 = 380.
const QRect kSectionStart(20, 700, 624, 418);
const QRect kSectionShown(9, 385, 654, 325);

// The tag ties a clicked button to its entry; the key is what gets stored for the section list to
// read.
struct Section {
    int tag;
    const char* key;
    const char* caption;
    const char* picture;
};

// Order counts: the buttons are built from this table by index and later get their pictures by the
// same index, while a click looks the section up by tag. A further entry also needs the literal 5
// in the loop of buildLayout() changed.
constexpr Section kSections[] = {
    {30001, "kProductSection", "客户拥有产品信息", "x_02.png"},
    {30002, "kSetSection", "客户使用套餐信息", "x_03.png"},
    {30003, "kConsumeSection", "客户消费信息", "x_04.png"},
    {30004, "kArrearageSection", "客户欠费信息", "x_05.png"},
    {30005, "kContactSection", "客户接触视图", "x_06.png"},
};

QString plain(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilString(record.value(QLatin1String(key)));
}

// A reply that is no array converts to an empty array, and the missing first element to an empty
// object, so the result has no fields in that case.
QJsonObject firstRecord(const QJsonValue& reply) {
    return reply.toArray().first().toObject();
}

// Tells a usable reply from the rest: [{...}] passes, while [], [5], a bare object and an
// undefined value do not. Elements after the first are not looked at.
bool holdsRecord(const QJsonValue& reply) {
    return reply.isArray() && !reply.toArray().isEmpty() && reply.toArray().first().isObject();
}

// The object name is the link to update(), which finds the field by it on confirm; a name that
// differs there would read as empty text.
QLineEdit* field(QWidget* parent, const char* name, const QRect& frame) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(frame);
    return edit;
}

} // namespace

// The layout is built at once but the load waits for the first show, so the opener can still store
// the customer id between creating the card and showing it.
CustViewController::CustViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void CustViewController::buildLayout() {
    resize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("客户详情"));
    setAutoFillBackground(true);
    // Created before the other children because Qt stacks siblings in order of creation; made
    // later, the picture would cover them.
    background = new QLabel(this);
    background->setObjectName(QStringLiteral("backImage"));
    background->setGeometry(0, 0, kWidth, kHeight);
    background->setScaledContents(true);
    ImageResource::setImage(background, QStringLiteral("cust_bg.png"));

    auto* title = new QLabel(QStringLiteral("客户详情"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 8, kWidth, 36);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("canel"));
    close->setGeometry(590, 10, 60, 30);
    connect(close, &QPushButton::clicked, this, &CustViewController::canel);

    auto* contact = new QPushButton(QStringLiteral("联系客户"), this);
    contact->setObjectName(QStringLiteral("contactButton"));
    contact->setGeometry(400, 283, 90, 34);
    connect(contact, &QPushButton::clicked, this, &CustViewController::buttonPressedAction);

    // The buttons are 129 wide and 131 apart: the fifth starts at 9 + 4 * 131 = 533 and ends at
    // 662, inside the card's 664. They stay hidden until addInfo() shows them, so no section can
    // be picked before the first reply.
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kSections[i].caption), this);
        b->setObjectName(QStringLiteral("button%1").arg(i + 1));
        b->setGeometry(9 + i * 131, 345, 129, 35);
        setViewTag(b, kSections[i].tag);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, b] { buttonPress(b); });
        sectionButtons.append(b);
    }
}

void CustViewController::viewDidLoad() {
    for (QPushButton* b : std::as_const(sectionButtons)) {
        b->hide();
    }
    dataOnLoad();
}

// The first load carries the bare "@" parameter the server has always
// received between the network and the customer; the reload after a change
// does not. The busy layer covers the card until the reply is shown.
void CustViewController::dataOnLoad() {
    customerId = CustomerHandOver::customer();
    User user;
    user.userInfo(User::storedReply());
    const Request request =
        Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QCustI"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .flag(QLatin1StringView("@"))
            .arg(QLatin1StringView("custId"), customerId);
    qCDebug(lcRequest).noquote() << request.url();
    // The request is captured by value, so the worker touches no member of the card. The pause
    // runs there as well, which keeps the interface thread free to draw the busy layer.
    LoadRoad::start(
        this, QStringLiteral("customer"),
        [request] {
            const QJsonValue reply = ApplicationGlobal().getInfo(request);
            Pause::sleepOnWorker(kHandOverPause);
            return reply;
        },
        [this](const QJsonValue& reply) { showCustomer(reply); }, LoadRoad::Shield::BusyLayer);
}

// A reply that did not come is a failure, not a customer without data; only an
// empty list is "no such customer". Either way the card lays out its rows.
void CustViewController::showCustomer(const QJsonValue& reply) {
    // The raw array is kept beside the copied strings because the contact editor needs a field
    // that takeValues() does not copy.
    jsonArray = reply.toArray();
    if (holdsRecord(reply)) {
        takeValues(firstRecord(reply));
    } else if (reply.isArray()) {
        AlertPresenter::show(this, QStringLiteral("没有相关信息"), QString(), {QStringLiteral("知道了")});
    } else {
        MessageStrip::flash(this, PagingState::failureText());
    }
    // The order is fixed: takeValues() fills the strings that addInfo() puts into the rows, and
    // addInfo() creates the rows that addNewInfo() writes to.
    addInfo();
    addNewInfo(jsonArray);
}

// The position carries the meaning: paramValue(), the rows and the editors rely on 0 being the id,
// 1 the name, 2 the level, 3 the address and 4 the contact. A field absent from the record
// replaces the former value too.
void CustViewController::takeValues(const QJsonObject& record) {
    paramValue0 = plain(record, "custId");
    paramValue1 = plain(record, "custName");
    paramValue2 = plain(record, "custType");
    paramValue3 = plain(record, "custAddr");
    paramValue4 = plain(record, "linkMan");
}

CustView* CustViewController::addRow(const QPoint& at, const QString& picture, const QString& caption) {
    auto* row = new CustView(this);
    row->setGeometry(at.x(), at.y(), kRowWidth, kRowHeight);
    ImageResource::setImage(row->Custimage, picture);
    row->titleLabel->setText(caption);
    // Rows are added when the card is already on screen, and Qt does not show a child added to a
    // visible parent by itself.
    row->show();
    rows.append(row);
    return row;
}

void CustViewController::addInfo() {
    // This one pointer stands for the whole set: rows and edit buttons are created together, and a
    // further call would skip to filling in the texts.
    if (!tableIDCell) {
        tableIDCell = addRow({30, 60}, QStringLiteral("pic_20.png"), QStringLiteral("客户 ID"));
        tableNameCell = addRow({280, 60}, QStringLiteral("pic_3.png"), QStringLiteral("客户名称"));
        tableLevelCell = addRow({30, 130}, QStringLiteral("writing.png"), QStringLiteral("客户等级"));
        tableAddressCell = addRow({280, 130}, QStringLiteral("home_1.png"), QStringLiteral("客户地址"));
        tableCustListCell = addRow({30, 200}, QStringLiteral("pic_19.png"), QStringLiteral("是否清单级客户"));
        tableEnterpriseCell =
            addRow({280, 200}, QStringLiteral("pic_19.png"), QStringLiteral("是否规模企业行业客户"));
        tableContactCell = addRow({30, 270}, QStringLiteral("iv_accnbr.png"), QStringLiteral("联系方式"));
        // A button starts at the right edge of its row, 15 points below the row's top: the name
        // row at (280, 60) with width 330 gives (610, 75), the contact row at (30, 270) gives
        // (360, 285). Moving a row means moving its button here.
        const struct {
            int tag;
            QRect frame;
        } edits[] = {{kNameEdit, {610, 75, 25, 30}},
                     {kAddressEdit, {610, 145, 25, 30}},
                     {kContactEdit, {360, 285, 25, 30}}};
        for (const auto& edit : edits) {
            auto* b = new QPushButton(this);
            b->setObjectName(QStringLiteral("edit%1").arg(edit.tag));
            b->setGeometry(edit.frame);
            b->setFlat(true);
            ImageResource::setButtonBackgroundImage(b, QStringLiteral("update.png"));
            setViewTag(b, edit.tag);
            connect(b, &QPushButton::clicked, this, [this, b] { updateData(b); });
            b->show();
            editButtons.append(b);
        }
    }
    tableIDCell->nameLabel->setText(paramValue0);
    tableNameCell->nameLabel->setText(paramValue1);
    tableLevelCell->nameLabel->setText(paramValue2);
    tableAddressCell->nameLabel->setText(paramValue3);
    tableContactCell->nameLabel->setText(paramValue4);

    for (int i = 0; i < sectionButtons.size(); ++i) {
        QPushButton* b = sectionButtons.at(i);
        ImageResource::setButtonBackgroundImage(b, QString::fromLatin1(kSections[i].picture));
        // Appended, not set, because a new sheet would drop whatever style the button already
        // carries.
        b->setStyleSheet(b->styleSheet() + QStringLiteral(" QPushButton { color: white; }"));
        b->show();
        b->raise();
    }
    // Runs after a failed or empty load as well, so the card then still opens on the product
    // section.
    openSection(QStringLiteral("kProductSection"));
}

// These two rows are filled from the raw record and not from the value strings. changeDone() does
// not rewrite them, so they keep the text of the first load.
void CustViewController::addNewInfo(const QJsonArray& reply) {
    if (reply.isEmpty() || !reply.first().isObject()) {
        return;
    }
    const QJsonObject record = reply.first().toObject();
    tableCustListCell->nameLabel->setText(plain(record, "custBusinessTypeName"));
    tableEnterpriseCell->nameLabel->setText(plain(record, "keyEnterpriseName"));
}

void CustViewController::buttonPress(QPushButton* sender) {
    const int tag = viewTag(sender);
    // A tag that is not in the table opens nothing; the tags are unique, so at most one entry
    // matches although the loop runs to its end.
    for (const Section& section : kSections) {
        if (section.tag == tag) {
            openSection(QString::fromLatin1(section.key));
        }
    }
}

// One section list at a time, in a container with a hidden bar so that the
// section list can push a product list onto it.
void CustViewController::openSection(const QString& key) {
    removeView(container);
    sectionKey = key;
    // The list is created without a section argument and takes its section from the stored key, so
    // the key has to be written before the list exists.
    CustomerHandOver::storeCustomerSection(key);
    // The member is a QPointer: it does not keep the list alive and reads null once the list is
    // destroyed.
    satellites = new CustExpListController;
    container = new NavigationStack(this);
    container->setNavigationBarHidden(true);
    container->setGeometry(kSectionStart);
    container->pushViewController(satellites, true);
    container->show();
    container->raise();
    showDialogView(container, kSectionShown, kSectionShown.x(), kSectionShown.y());
}

void CustViewController::updateData(QPushButton* sender) {
    const int tag = viewTag(sender);
    // It has no parent until the popover is made from it, so the branch for an unknown tag has to
    // delete it. The confirm button is its child and goes with it.
    auto* content = new QWidget;
    int height = 100;
    auto* confirm = new QPushButton(QStringLiteral("确定"), content);
    if (tag == kNameEdit || tag == kAddressEdit) {
        const bool name = tag == kNameEdit;
        QLineEdit* text = field(content, name ? "myText" : "addressText", QRect(10, 10, 230, 34));
        const QString current = name ? paramValue1 : paramValue3;
        text->setText(current);
        if (current.isEmpty()) {
            text->setPlaceholderText(name ? QStringLiteral("请输入客户名称")
                                          : QStringLiteral("请输入客户地址"));
        }
        confirm->setObjectName(name ? QStringLiteral("nameAdress") : QStringLiteral("addressButton"));
        confirm->setGeometry(80, 56, 90, 34);
        setViewTag(confirm, name ? 30021 : kAddressConfirm);
    } else if (tag == kContactEdit) {
        // For a contact "Li-139" the name field gets "Li"; without a dash it gets the whole text.
        // The mobile field is filled from the raw record, not from the part after the dash.
        height = 160;
        // The contact reads "name-number": the name field gets the name alone, the
        // mobile field the number the server keeps for the contact.
        field(content, "ContactName", QRect(10, 6, 230, 30))
            ->setText(paramValue4.section(QLatin1Char('-'), 0, 0));
        field(content, "ContactOffice", QRect(10, 42, 230, 30))
            ->setPlaceholderText(QStringLiteral("办公电话"));
        field(content, "ContactMobile", QRect(10, 78, 230, 30))
            ->setText(
                StringUtil::toNotNilString(jsonArray.first().toObject().value(QLatin1String("linkNbr"))));
        confirm->setObjectName(QStringLiteral("contactButton"));
        confirm->setGeometry(80, 118, 90, 34);
        setViewTag(confirm, kContactConfirm);
    } else {
        delete content;
        return;
    }
    // The button passes itself because its tag tells update() which editor is being confirmed.
    connect(confirm, &QPushButton::clicked, this, [this, confirm] { update(confirm); });
    // The former editor goes first, since the member can track one popover and editor() reads
    // whichever it holds.
    if (popover) {
        popover->dismiss();
    }
    popover = new Popover(content);
    popover->setContentSize(QSize(250, height));
    popover->presentFromWidget(sender, Popover::ArrowOnRight);
}

// The pointer clears itself when the popover is destroyed, and update() then ignores the confirm.
QWidget* CustViewController::editor() const {
    return popover ? popover->contentWidget() : nullptr;
}

void CustViewController::update(QPushButton* sender) {
    QWidget* content = editor();
    if (!content) {
        return;
    }
    // A field that cannot be found gives empty text, which the blank check below counts as not
    // filled in.
    const auto text = [content](const char* name) {
        auto* edit = content->findChild<QLineEdit*>(QString::fromLatin1(name));
        return edit ? edit->text() : QString();
    };
    QString kind;
    QStringList values;
    if (viewTag(sender) == kContactConfirm) {
        kind = QStringLiteral("updateNum");
        values = {text("ContactName"), text("ContactOffice"), text("ContactMobile")};
    } else {
        const bool address = viewTag(sender) == kAddressConfirm;
        kind = address ? QStringLiteral("updateAddress") : QStringLiteral("updateName");
        values = {text(address ? "addressText" : "myText")};
    }
    // A change made of blanks only would wipe the customer's value on the server.
    bool blank = true;
    // One filled field is enough: a contact of "Li", "" and "" is sent, while " ", "" and "" is
    // stopped.
    for (const QString& v : std::as_const(values)) {
        blank = blank && v.trimmed().isEmpty();
    }
    if (blank) {
        AlertPresenter::tip(this, QStringLiteral("输入内容不能为空"));
        return;
    }
    // The texts are already copied into values, so the editor can go before the change is sent.
    // Code added after this line must not use content or sender.
    popover->dismiss();
    sendChange(kind, values);
}

// The change goes to the customer this card shows (not to whatever
// "custIdKey" holds by now), then the customer is read again. Names and
// addresses are written as typed, inner blanks included.
void CustViewController::sendChange(const QString& kind, const QStringList& values) {
    User user;
    user.userInfo(User::storedReply());
    const auto latn = QLatin1StringView("latnId");
    const auto cust = QLatin1StringView("custId");
    Request change(QLatin1StringView("JSONCust"));
    // The request made above is replaced in whichever branch runs. A kind other than the two
    // tested here is sent as a contact change, which reads three values, so the list must then
    // hold name, office phone and mobile in that order.
    if (kind == QLatin1String("updateName")) {
        change = Request(QLatin1StringView("JSONCust"), QStringLiteral("sType=ios&QType=UCustName"));
        change.arg(latn, user.latnId).arg(cust, customerId).text(QLatin1StringView("custName"), values.at(0));
    } else if (kind == QLatin1String("updateAddress")) {
        change = Request(QLatin1StringView("JSONCust"), QStringLiteral("sType=ios&QType=UCustAddr"));
        change.arg(latn, user.latnId).arg(cust, customerId).text(QLatin1StringView("custAddr"), values.at(0));
    } else {
        change = Request(QLatin1StringView("JSONCust"), QStringLiteral("sType=ios&QType=UCustRela"));
        change.arg(latn, user.latnId)
            .arg(cust, customerId)
            .text(QLatin1StringView("name"), values.at(0))
            .arg(QLatin1StringView("officePhone"), values.at(1))
            .arg(QLatin1StringView("mobile"), values.at(2));
    }
    const Request reload = Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QCustI"))
                               .arg(latn, user.latnId)
                               .arg(cust, customerId);
    struct Outcome {
        QJsonValue change;
        QJsonValue reload;
    };
    LoadRoad::send(
        this, QStringLiteral("change"),
        [change, reload] {
            // Braced initialisers are evaluated from left to right, so the change is sent before
            // the customer is read again; the other way round the reread could bring back the old
            // values. The reread takes place whatever the change returned.
            Outcome outcome{ApplicationGlobal().getInfo(change), ApplicationGlobal().getInfo(reload)};
            Pause::sleepOnWorker(kHandOverPause);
            return outcome;
        },
        [this, kind](const Outcome& outcome) { changeDone(outcome.change, outcome.reload, kind); },
        LoadRoad::Shield::BusyLayer);
}

void CustViewController::changeDone(const QJsonValue& change, const QJsonValue& reload, const QString& kind) {
    // Taken over before the change's own reply is judged, so the held values follow the server
    // even when the change was refused. A reread without a record leaves the former values in
    // place.
    if (holdsRecord(reload)) {
        jsonArray = reload.toArray();
        takeValues(firstRecord(reload));
    }
    // Two kinds of failure are told apart: a reply that is neither array nor object means the
    // submission failed, and anything else short of a first record with ResultNum "1" means
    // nothing was changed. So [], a bare object and a ResultNum of "0" all get the second message.
    if (change.isUndefined() || (!change.isArray() && !change.isObject())) {
        AlertPresenter::tip(this, QStringLiteral("提交失败！"));
        return;
    }
    if (!holdsRecord(change) || plain(firstRecord(change), "ResultNum") != QLatin1String("1")) {
        AlertPresenter::tip(this, QStringLiteral("未修改成功"));
        return;
    }
    // The level row keeps the value of the first load.
    tableNameCell->nameLabel->setText(paramValue1);
    tableAddressCell->nameLabel->setText(paramValue3);
    tableContactCell->nameLabel->setText(paramValue4);
    AlertPresenter::tip(this, kind == QLatin1String("updateNum") ? QStringLiteral("修改联系方式成功！")
                                                                 : plain(firstRecord(change), "ResultDesc"));
}

void CustViewController::buttonPressedAction() {
    AlertPresenter::show(this, QStringLiteral("请选择"), QString(),
                         {QStringLiteral("拨打电话"), QStringLiteral("发送短信"), QStringLiteral("取消")}, 0,
                         [this](int index) {
                             // The index follows the order of the captions above: 0 calls, 1
                             // texts, and 2, the cancel entry, does nothing. Reordering the
                             // captions means changing these tests.
                             if (index == 0) {
                                 callTell();
                             } else if (index == 1) {
                                 sendSMS();
                             }
                         });
}

// The number is the part after the first "-" of the contact ("name-number").
QString CustViewController::contactNumber() const {
    // "Li-139" splits into "Li" and "139" and yields the second part; "Li" alone has one part and
    // yields an empty string, which both callers report as a missing contact.
    const QStringList parts = paramValue4.split(QLatin1Char('-'));
    return parts.size() >= 2 ? StringUtil::toNotNilString(parts.at(1)) : QString();
}

void CustViewController::callTell() {
    const QString number = contactNumber();
    // Checked before the address is built, because otherwise a bare "tel:" with no number would be
    // handed to the system.
    if (number.isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("联系方式为空"));
        return;
    }
    // A machine without a phone handler refuses the number: say so rather than do nothing.
    if (!QDesktopServices::openUrl(QUrl(QStringLiteral("tel:") + number))) {
        AlertPresenter::tip(this, QStringLiteral("本设备无法拨打电话"));
    }
}

void CustViewController::sendSMS() {
    const QString number = contactNumber();
    if (number.isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("联系方式为空"));
        return;
    }
    // The return value is the one sign that the system did not take the request, so it decides
    // whether the user is told.
    if (!QDesktopServices::openUrl(QUrl(QStringLiteral("sms:") + number))) {
        AlertPresenter::tip(this, QStringLiteral("本设备无法发送短信"));
    }
}

void CustViewController::canel() {
    // On the map this is all that happens: the method returns before any list is brought back or
    // any view is removed here.
    if (CardOpener::openedFromMap()) {
        dismissBelowMap(this);
        return;
    }
    // A list that is not among the card's siblings is passed over, so both, one or neither may
    // come back. The frame uses the card's own height.
    for (int tag : {ContainerTag::kCustomerList, ContainerTag::kWarningQueryList}) {
        if (QWidget* list = siblingWithTag(this, tag)) {
            showDialogView(list, QRect(0, 0, 300, height()), 285, -1);
        }
    }
    // The subscriber card opened from this card's product list goes with it.
    removeView(chainedServView());
    // Comes last because the steps above still need the card: its siblings, its height and the
    // pointers that lead to the subscriber card.
    removeView(this);
}

CustExpListController* CustViewController::custSatelliteListView() const {
    return satellites;
}

// Changes just the pointer that chainedServView() follows; the container and what it displays stay
// as they are.
void CustViewController::setCustSatelliteListView(CustExpListController* list) {
    satellites = list;
}

// Walks from the section list to its product list to the subscriber card, and gives null as soon
// as a link is missing, for instance when no product list has been opened.
ServViewController* CustViewController::chainedServView() const {
    CustDetailViewController* detail = satellites ? satellites->custListView() : nullptr;
    return detail ? detail->servView() : nullptr;
}

// Index 4 gives the contact; -1 or 5 gives an empty string instead of reading outside the array.
QString CustViewController::paramValue(int index) const {
    const QString values[] = {paramValue0, paramValue1, paramValue2, paramValue3, paramValue4};
    return index >= 0 && index < 5 ? values[index] : QString();
}

// The caption serves as the key, so it must equal the text passed to addRow(). An empty result can
// mean an unknown caption, a row without a value, or a card whose first reply has not come yet.
QString CustViewController::rowValue(const QString& caption) const {
    for (CustView* row : rows) {
        if (row->titleLabel->text() == caption) {
            return row->nameLabel->text();
        }
    }
    return QString();
}

// The search covers all levels below the card, including the section container, and the first
// match wins, so a tag must not be used twice among these buttons.
QPushButton* CustViewController::button(int tag) const {
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (viewTag(b) == tag) {
            return b;
        }
    }
    return nullptr;
}

// Null until the first section opens, and again once the container is destroyed.
NavigationStack* CustViewController::navC() const {
    return container;
}
