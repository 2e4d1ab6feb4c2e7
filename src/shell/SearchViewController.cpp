#include "shell/SearchViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustViewController.h"
#include "customers/ServViewController.h"
#include "grids/BuildingsViewController.h"
#include "grids/GridViewController.h"
#include "grids/RoomListsViewController.h"
#include "grids/RoomsViewController.h"
#include "grids/UnclaimedUserViewController.h"
#include "knowledge/KnowledgeClassificationViewController.h"
#include "knowledge/KnowledgeDetailViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "shell/SearchKinds.h"
#include "widgets/tables/CustLabelsCell.h"
#include "widgets/tables/FourLabelsCell.h"
#include "widgets/tables/FourListCell.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/ThreeListCell.h"
#include "work/MyWorkLogViewController.h"
#include "work/MyWorkViewController.h"

#include <QDebug>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <array>

namespace {

constexpr int kPanelWidth = 954;          // points
constexpr int kPanelHeight = 698;         // points
constexpr int kDialogWidth = 300;         // points
constexpr int kDetailX = 290;             // points: where an opened detail screen comes to rest
constexpr double kPullUpPause = 1.0;      // seconds between a pull-up and its page load
constexpr int kThreeRowHeight = 100;      // points
constexpr int kFourRowHeight = 130;       // points
constexpr int kDocumentRowHeight = 44;    // points
constexpr int kChooserRowHeight = 100;    // points
constexpr int kArrearsHeaderHeight = 44;  // points
constexpr int kArrearsSummaryHeight = 50; // points
constexpr int kArrearsDetailHeight = 100; // points
constexpr int kFirstKindTag = 60001;
constexpr int kKnowledgeTag = 60007;
constexpr int kArrearsTag = 60008;
constexpr int kLibraryTableTag = 30001;
constexpr int kRegionTableTag = 30002;
constexpr int kArrearsSummaryTag = 30003;
constexpr int kArrearsDetailTag = 30004;
const QColor kOddRowShade(0xee, 0xf2, 0xf7);
const QColor kDialogBackground(0xe9, 0xee, 0xf4);
const QColor kDocumentRowShade(0x4a, 0x6f,
                               0x96); // under the light grey titles while the row images are missing
const QString kArrearsLoad = QStringLiteral("arrears");
const QString kNoNewData = QStringLiteral("没有新数据..");
const QString kNoDocuments = QStringLiteral("没有数据加载..");

// One search kind: the panel's placeholder, the dialog title, the query type and
// the name under which the searched text travels.
struct KindInfo {
    const char* placeholder;
    const char* title;
    const char* forStr;
    const char* forStrName;
};

// Indexed by SearchKind.
const std::array<KindInfo, 8> kKinds = {{
    {"请输入客户名称", "您搜索的客户列表", "QCustMsg", "custName"},
    {"请输入用户号码", "您搜索的用户列表", "QServMsg", "QAccNbr"},
    {"请输入客户号码", "您搜索的全市客户列表", "QAllCustMsg", "accNbr"},
    {"请输入网格名称", "您搜索的网格列表", "QGridMsg", "QGridName"},
    {"请输入客户名称", "您搜索的日志列表", "QLogMsg", "QAccNbr"},
    {"请输入工单标题", "您搜索的工单列表", "QWorkMsg", "QWorkTitle"},
    {"请输入详细号码", "您搜索的欠费清单", "QArrears", "arrears"},
    {"请输入关键字", "您搜索的知识库列表", "Qknowledge", "knowledge"},
}};

// The kind buttons in their order on the panel; the seventh selects the
// knowledge kind and the eighth the arrears.
const char* const kKindButtonTitles[] = {"客户", "用户", "全市客户", "网格",
                                         "日志", "工单", "知识库",   "实时欠费"};

int kindForTag(int tag) {
    if (tag == kKnowledgeTag) {
        return SearchKind::kKnowledge;
    }
    if (tag == kArrearsTag) {
        return SearchKind::kArrears;
    }
    return tag - kFirstKindTag;
}

struct Library {
    const char* name;
    const char* queryType;
};

const std::array<Library, 5> kLibraries = {{
    {" 终端库", "QKnowT"},
    {"套餐库", "QKnowCP"},
    {"产品库", "QKnowP"},
    {"服务与优惠活动库", "QKnowS"},
    {"简单搜索", "QKnowSL"},
}};

struct Region {
    const char* name;
    const char* areaCode;
};

const std::array<Region, 13> kRegions = {{
    {"南京", "025"},
    {"苏州", "0512"},
    {"无锡", "0510"},
    {"常州", "0519"},
    {"镇江", "0511"},
    {"扬州", "0514"},
    {"南通", "0513"},
    {"盐城", "0515"},
    {"徐州", "0516"},
    {"淮安", "0517"},
    {"连云港", "0518"},
    {"泰州", "0523"},
    {"宿迁", "0527"},
}};

QString plain(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilString(record.value(QString::fromUtf8(key)));
}
QString title(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilSubTitleStr(record.value(QString::fromUtf8(key)));
}
QString sub(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilSubStr(record.value(QString::fromUtf8(key)));
}
QString flat(const QJsonObject& record, const char* key) {
    return SearchViewController::flattenHTML(plain(record, key), true);
}

// The columns of one hit of kinds 0 to 5: the id, then the texts shown (four
// for a work log, three for the others).
QStringList hitColumns(int kind, const QJsonObject& r) {
    switch (kind) {
    case SearchKind::kCustomers:
        return {plain(r, "custId"), title(r, "custName"), sub(r, "custAddr"),
                QStringLiteral("[%1]-%2").arg(sub(r, "custType"), plain(r, "linkMan"))};
    case SearchKind::kSubscribers:
        return {plain(r, "servId"), title(r, "servName"), sub(r, "accNbr"), sub(r, "servAddr")};
    case SearchKind::kCityCustomers:
        // The city-wide search shows only the first character of a customer's name.
        return {plain(r, "custId"), title(r, "custName").left(1) + QLatin1Char('*'), sub(r, "custAddr"),
                QStringLiteral("客户经理：%1-%2").arg(sub(r, "managerName"), sub(r, "custManagerNbr"))};
    case SearchKind::kGrids:
        return {plain(r, "gridId"), title(r, "gridName"), sub(r, "gridTypeName"), sub(r, "gridAddr")};
    case SearchKind::kWorkLogs:
        return {plain(r, "serialId"), title(r, "createdDate"), sub(r, "custName"),
                QStringLiteral("%1-%2").arg(sub(r, "relaServName"), plain(r, "relaAccNbr")),
                sub(r, "workDetail")};
    case SearchKind::kWorkOrders:
        return {plain(r, "workId"), title(r, "workTitle"), sub(r, "createManager"), sub(r, "createDate")};
    default:
        return {};
    }
}

// A plain cell with an image at its left and one line of text, the look of the
// choosers, the knowledge documents and the arrears tables' header rows.
TableViewCell* defaultCell(TableView* table, int width, int height) {
    TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("Cell"));
    if (!cell) {
        cell = new TableViewCell(QStringLiteral("Cell"));
        auto* image = new QLabel(cell->contentView());
        image->setObjectName(QStringLiteral("imageView"));
        auto* text = new QLabel(cell->contentView());
        text->setObjectName(QStringLiteral("textLabel"));
    }
    auto* image = cell->contentView()->findChild<QLabel*>(QStringLiteral("imageView"));
    auto* text = cell->contentView()->findChild<QLabel*>(QStringLiteral("textLabel"));
    image->setGeometry(10, (height - 30) / 2, 30, 30);
    ImageResource::setImage(image, QString());
    image->hide();
    text->setGeometry(15, 0, width - 30, height);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text->setStyleSheet(QString());
    ImageResource::setViewBackgroundImage(cell->contentView(), QString());
    cell->setBackgroundColor(QColor());
    return cell;
}

QLabel* cellText(TableViewCell* cell) {
    return cell->contentView()->findChild<QLabel*>(QStringLiteral("textLabel"));
}

void setCellImage(TableViewCell* cell, const QString& name) {
    auto* image = cell->contentView()->findChild<QLabel*>(QStringLiteral("imageView"));
    ImageResource::setImage(image, name);
    image->show();
    QLabel* text = cellText(cell);
    text->setGeometry(50, 0, text->width() - 35, text->height());
}

} // namespace

SearchViewController::SearchViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    for (int i = 0; i < kindButtons.size(); ++i) {
        QPushButton* button = kindButtons.at(i);
        setViewTag(button, kFirstKindTag + i);
        connect(button, &QPushButton::clicked, this, [this, i] { clickButton(kFirstKindTag + i); });
    }
    connect(searchButton, &QPushButton::clicked, this, &SearchViewController::search);
    connect(field, &QLineEdit::returnPressed, this, &SearchViewController::search);
    connect(typeChooser, &QPushButton::clicked, this, &SearchViewController::typeChoice);
    connect(regionChooser, &QPushButton::clicked, this, &SearchViewController::regionChoice);
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

SearchViewController::~SearchViewController() {
    // The chooser's popover lies over the window, outside the panel.
    if (popover) {
        popover->dismiss();
    }
}

void SearchViewController::buildLayout() {
    resize(kPanelWidth, kPanelHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xf9));
    setPalette(background);

    kindBar = new QWidget(this);
    kindBar->setObjectName(QStringLiteral("searchView"));
    kindBar->setGeometry(150, 40, 670, 110);
    for (int i = 0; i < int(std::size(kKindButtonTitles)); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(kKindButtonTitles[i]), kindBar);
        button->setObjectName(QStringLiteral("button%1").arg(i + 1));
        button->setGeometry(i * 84, 0, 80, 40);
        kindButtons.append(button);
    }
    field = new QLineEdit(kindBar);
    field->setObjectName(QStringLiteral("searchTextFiled"));
    field->setGeometry(0, 60, 560, 40);
    field->setPlaceholderText(QString::fromUtf8(kKinds[0].placeholder));
    searchButton = new QPushButton(QStringLiteral("搜索"), kindBar);
    searchButton->setObjectName(QStringLiteral("search"));
    searchButton->setGeometry(580, 60, 90, 40);

    typeLabel = new QLabel(QStringLiteral("知识库："), this);
    typeLabel->setGeometry(150, 160, 70, 30);
    typeChooser = new QPushButton(QString::fromUtf8(kLibraries[0].name), this);
    typeChooser->setObjectName(QStringLiteral("typeButton"));
    typeChooser->setGeometry(220, 160, 160, 30);
    regionLabel = new QLabel(QStringLiteral("地域："), this);
    regionLabel->setGeometry(400, 160, 60, 30);
    regionChooser = new QPushButton(QString::fromUtf8(kRegions[0].name), this);
    regionChooser->setObjectName(QStringLiteral("regionButton"));
    regionChooser->setGeometry(460, 160, 120, 30);
}

// The library and region choosers start at the first library and Nanjing and
// stay hidden: knowledge searches then use library 0 and "025".
void SearchViewController::viewDidLoad() {
    library = 0;
    areaCode = QString::fromLatin1(kRegions[0].areaCode);
    typeChooser->hide();
    regionChooser->hide();
    typeLabel->hide();
    regionLabel->hide();
    field->setFocus();
}

// Running a search ---------------------------------------------------------------

void SearchViewController::getTextSearchSymbol(const QString& text, int kind) {
    if (kind < 0 || kind >= int(kKinds.size())) {
        return;
    }
    type = kind;
    // The customer card of the previous search goes with it; other cards stay
    // until the next hit is tapped.
    removeView(custCard);
    removeView(dialog);
    // The arrears of an earlier search no longer belong on the screen.
    LoadRoad::cancel(this, kArrearsLoad);
    searchText = text;
    if (kind == SearchKind::kArrears) {
        searchArrears();
    } else {
        openResultsDialog();
    }
}

// A new list: the columns are emptied and a new dialog slides in from the left
// edge, its list asking for page 1 at once. A page of the previous list still
// under way is dropped when it comes.
void SearchViewController::openResultsDialog() {
    const KindInfo& info = kKinds[size_t(type)];
    titleString = QString::fromUtf8(info.title);
    forStr = QString::fromLatin1(info.forStr);
    forStrName = QString::fromLatin1(info.forStrName);
    ++listGeneration;
    LoadRoad::cancel(this, PagingState::kind());
    paging.restart();
    footerMessage.clear();
    clearColumns();

    dialog = new QWidget(this);
    setViewTag(dialog, ContainerTag::kSearchResults);
    dialog->setGeometry(0, 0, 0, kPanelHeight);
    dialog->setAutoFillBackground(true);
    QPalette shade = dialog->palette();
    shade.setColor(QPalette::Window, kDialogBackground);
    dialog->setPalette(shade);
    auto* background = new QLabel(dialog);
    background->setGeometry(-14, -1, 314, kPanelHeight);
    background->setScaledContents(true);
    ImageResource::setImage(background, QStringLiteral("S_01.png"));
    dialogTitleLabel = new QLabel(titleString, dialog);
    dialogTitleLabel->setObjectName(QStringLiteral("titleLabel"));
    dialogTitleLabel->setGeometry(0, 0, kDialogWidth, 40);
    dialogTitleLabel->setAlignment(Qt::AlignCenter);
    dialogTitleLabel->setStyleSheet(
        QStringLiteral("color: white; background-color: #2b5a8c; font-family: Helvetica; font-size: 20px;"));

    hitList = new PullingRefreshTableView(QRect(0, 40, 298, 654), this, dialog);
    hitList->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    hitList->setDataSource(this);
    PullingRefreshTableView* list = hitList;
    connect(list, &TableView::didSelectRow, this,
            [this, list](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(list, index); });

    dialog->show();
    dialog->raise();
    showDialogView(dialog, QRect(0, 0, kDialogWidth, kPanelHeight), 0, 0);
    hitList->launchRefreshing();
}

QString SearchViewController::dialogTitle() const {
    return dialogTitleLabel ? dialogTitleLabel->text() : QString();
}

void SearchViewController::clearColumns() {
    paramValue0.clear();
    paramValue1.clear();
    paramValue2.clear();
    paramValue3.clear();
    paramValue4.clear();
    paramValue11.clear();
    gridNames.clear();
}

// A pull-down fetches the next page and appends it. The city-wide customer
// search has one page only, so later pull-downs end at once.
void SearchViewController::pullingTableViewDidStartRefreshing(PullingRefreshTableView* tableView) {
    _reloading = true;
    if (type == SearchKind::kCityCustomers && paging.page() != 0) {
        tableView->tableViewDidFinishedLoadingWithMessage(QString());
        tableView->setReachedTheEnd(true);
        return;
    }
    loadNextPage(0, false);
}

// A pull-up waits a second and takes no input until its page is in.
void SearchViewController::pullingTableViewDidStartLoading(PullingRefreshTableView*) {
    loadNextPage(kPullUpPause, true);
}

void SearchViewController::loadNextPage(double pause, bool shielded) {
    if (pause <= 0) {
        doneLoadingTableViewData(shielded);
        return;
    }
    Pause::later(this, pause, [this, shielded, generation = listGeneration] {
        if (generation == listGeneration) {
            doneLoadingTableViewData(shielded);
        }
    });
}

// Builds the next page's request for the current kind and sends it on the load
// road. Every value travels escaped on its own, so a typed "&" or "=" stays part
// of the searched text.
void SearchViewController::doneLoadingTableViewData(bool shielded) {
    _reloading = false;
    const int page = paging.nextPage();
    User user;
    user.userInfo(User::storedReply());

    Request request(QLatin1StringView("JSONSearch"), QStringLiteral("sType=ios"));
    if (type == SearchKind::kKnowledge) {
        const Library& chosen = kLibraries[size_t(qBound(0, library, int(kLibraries.size()) - 1))];
        request.arg(QLatin1StringView("QType"), QString::fromLatin1(chosen.queryType))
            .arg(QLatin1StringView("start"), knowledgeStart(page - 1))
            .arg(QLatin1StringView("limit"), kPageSize)
            .arg(QLatin1StringView("key"), searchText);
        if (library == 0) {
            request.arg(QLatin1StringView("area"), areaCode);
        } else {
            // The other libraries want the network id and the region by its name.
            request.arg(QLatin1StringView("latnId"), user.latnId)
                .arg(QLatin1StringView("area"), regionChooser->text());
        }
    } else if (type == SearchKind::kCityCustomers) {
        // One page only, so no page number.
        request.arg(QLatin1StringView("QType"), forStr)
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView(kKinds[size_t(type)].forStrName), searchText);
    } else if (type == SearchKind::kSubscribers) {
        // A customer manager searches their own subscribers, everyone else their area's.
        const bool manager =
            user.salesManagerType == QLatin1String("1") || user.salesManagerType == QLatin1String("4");
        request = Request(QLatin1StringView("JSONHomePage"), QStringLiteral("sType=ios"));
        request.arg(QLatin1StringView("QType"), manager ? forStr : QStringLiteral("queryServMsgByArea"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("pageNum"), page);
        if (manager) {
            request.arg(QLatin1StringView("managerId"), user.managerID);
        } else {
            request.arg(QLatin1StringView("areaId"), user.areaID);
        }
        request.arg(QLatin1StringView("QAccNbr"), searchText);
    } else {
        request.arg(QLatin1StringView("QType"), forStr)
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("pageNum"), page)
            .arg(QLatin1StringView("managerId"), user.managerID)
            .arg(QLatin1StringView(kKinds[size_t(type)].forStrName), searchText);
    }
    qCDebug(lcRequest).noquote() << QStringLiteral("查询地址:") + request.url();
    LoadRoad::start(
        this, PagingState::kind(), [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { showPage(reply); },
        shielded ? LoadRoad::Shield::Input : LoadRoad::Shield::None);
}

// Page 1 replaces the hits, later pages append. Whatever came, the footer ends
// in its end state afterwards, so further pages come from pull-downs. A page
// that did not come says so and is asked for again at the next pull.
void SearchViewController::showPage(const QJsonValue& reply) {
    if (!hitList) {
        return;
    }
    const bool knowledge = type == SearchKind::kKnowledge;
    QJsonValue page = reply;
    // A knowledge reply that starts with a null holds no documents.
    if (knowledge && reply.isArray() && !reply.toArray().isEmpty() && reply.toArray().first().isNull()) {
        page = QJsonArray();
    }
    switch (paging.take(page, nullptr)) {
    case PagingState::Failed:
        footerMessage = PagingState::failureText();
        hitList->tableViewDidFinishedLoadingWithMessage(footerMessage);
        break;
    case PagingState::End:
        footerMessage = knowledge ? kNoDocuments : kNoNewData;
        hitList->tableViewDidFinishedLoadingWithMessage(footerMessage);
        break;
    case PagingState::Records:
        if (paging.replaces()) {
            clearColumns();
        }
        if (knowledge) {
            appendDocuments(paging.records(page));
        } else {
            appendHits(paging.records(page));
        }
        footerMessage.clear();
        if (type == SearchKind::kCityCustomers) {
            hitList->tableViewDidFinishedLoadingWithMessage(QString());
        } else {
            hitList->tableViewDidFinishedLoading();
        }
        hitList->reloadData();
        break;
    }
    hitList->setReachedTheEnd(true);
}

void SearchViewController::appendHits(const QJsonArray& records) {
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const QStringList columns = hitColumns(type, record);
        if (columns.isEmpty()) {
            continue;
        }
        paramValue0.append(columns.value(0));
        paramValue1.append(columns.value(1));
        paramValue2.append(columns.value(2));
        paramValue3.append(columns.value(3));
        if (columns.size() > 4) {
            paramValue4.append(columns.value(4));
        }
        gridNames.append(type == SearchKind::kGrids ? plain(record, "gridName") : QString());
    }
}

// Library 0's replies begin with a record that is not a document.
void SearchViewController::appendDocuments(const QJsonArray& records) {
    const bool terminals = library == 0;
    for (qsizetype i = terminals ? 1 : 0; i < records.size(); ++i) {
        const QJsonObject r = records.at(i).toObject();
        if (terminals) {
            paramValue0.append(plain(r, "DOCID"));
            paramValue1.append(flat(r, "DOCTITLE").remove(QLatin1String(".htm")));
            paramValue2.append(plain(r, "KnowlegeTypeName"));
            paramValue3.append(plain(r, "CRTIME"));
        } else {
            paramValue0.append(plain(r, "Id"));
            paramValue1.append(flat(r, "Title"));
            paramValue2.append(plain(r, "DocumentType"));
            paramValue3.append(plain(r, "CreateTime"));
        }
        paramValue4.append(plain(r, "Property:适用地域维度"));
        paramValue11.append(terminals ? flat(r, "CONTENT") : library == 4 ? flat(r, "Content") : QString());
        gridNames.append(QString());
    }
}

int SearchViewController::knowledgeStart(int pagesLoaded) {
    return pagesLoaded <= 0 ? 0 : pagesLoaded * kPageSize - 1;
}

QString SearchViewController::flattenHTML(const QString& html, bool trim) {
    QString result = html;
    qsizetype at = 0;
    while (at < html.size()) {
        const qsizetype open = html.indexOf(QLatin1Char('<'), at);
        if (open < 0) {
            break;
        }
        const qsizetype close = html.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            break; // an unclosed "<" is text
        }
        result.remove(html.mid(open, close - open + 1));
        at = close + 1;
    }
    return trim ? result.trimmed() : result;
}

QStringList SearchViewController::rowValues(int row) const {
    return listRowValues(row, paramValue0, paramValue1, paramValue2, paramValue3, paramValue4);
}

// The arrears of one subscriber ------------------------------------------------

// The busy layer covers the panel and takes its input until the reply is in.
void SearchViewController::searchArrears() {
    const KindInfo& info = kKinds[SearchKind::kArrears];
    titleString = QString::fromUtf8(info.title);
    forStr = QString::fromLatin1(info.forStr);
    forStrName = QString::fromLatin1(info.forStrName);
    kindBar->show();
    field->setText(searchText);
    colourKindButtons(kArrearsTag);
    removeArrearsTables();
    arrearsArray = QJsonArray();

    User user;
    user.userInfo(User::storedReply());
    const Request request = Request(QLatin1StringView("JSONOperHomePage"), QStringLiteral("sType=ios"))
                                .arg(QLatin1StringView("QType"), QStringLiteral("queryUserDeptDetail"))
                                .arg(QLatin1StringView("latnId"), user.latnId)
                                .arg(QLatin1StringView("accNbr"), searchText);
    qCDebug(lcRequest).noquote() << QStringLiteral("strUrlTemp:") + request.url();
    LoadRoad::start(
        this, kArrearsLoad, [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { showArrears(reply); }, LoadRoad::Shield::BusyLayer);
}

void SearchViewController::showArrears(const QJsonValue& reply) {
    if (!reply.isArray()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    arrearsArray = reply.toArray();
    if (arrearsArray.isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("没有相关信息！"),
                             {QStringLiteral("知道了")});
        return;
    }
    keyArray = {QString(), QStringLiteral("serv_name"), QStringLiteral("serv_addr"),
                QStringLiteral("deptTotal"), QStringLiteral("dueTotal")};
    titleArray = {QStringLiteral("用户基本信息"), QStringLiteral("用户名称"), QStringLiteral("用户地址"),
                  QStringLiteral("总欠费"), QStringLiteral("总滞纳金")};
    picArray = {QStringLiteral("80pxcustJibenInfo.png"), QStringLiteral("pic_3.png"),
                QStringLiteral("home_1.png"), QStringLiteral("pic_21.png"), QStringLiteral("pic_21.png")};

    const auto makeTable = [this](int tag, const QRect& frame) {
        auto* table = new TableView(this);
        setViewTag(table, tag);
        table->setGeometry(frame);
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
        table->setDataSource(this);
        connect(table, &TableView::didSelectRow, this,
                [this, table](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(table, index); });
        table->show();
        table->raise();
        table->reloadData();
        return table;
    };
    arrearsSummary = makeTable(kArrearsSummaryTag, QRect(150, 250, 300, 400));
    arrearsDetail = makeTable(kArrearsDetailTag, QRect(450, 250, 300, 400));
}

void SearchViewController::removeArrearsTables() {
    removeView(arrearsDetail);
    removeView(arrearsSummary);
}

TableViewCell* SearchViewController::arrearsCell(TableView* tableView, const IndexPath& index) {
    const int row = index.row;
    if (row == 0) {
        TableViewCell* cell = defaultCell(tableView, tableView->width(), kArrearsHeaderHeight);
        const bool summary = viewTag(tableView) == kArrearsSummaryTag;
        setCellImage(cell, summary ? QStringLiteral("80pxcustJibenInfo.png")
                                   : QStringLiteral("80pxservQianfei.png"));
        cellText(cell)->setText(summary ? QStringLiteral("用户基本信息") : QStringLiteral("欠费明细"));
        cellText(cell)->setStyleSheet(
            QStringLiteral("font-family: Helvetica; font-weight: bold; font-size: 16px;"));
        return cell;
    }
    const QJsonObject record = arrearsArray.first().toObject();
    if (viewTag(tableView) == kArrearsSummaryTag) {
        auto* cell = tableView->dequeueOrMake<CustLabelsCell>(QStringLiteral("CustLabelsCell"));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        ImageResource::setImage(cell->Custimage, picArray.value(row));
        cell->titleLabel->setText(titleArray.value(row));
        const QJsonValue value = record.value(keyArray.value(row));
        cell->nameLabel->setText(row <= 2 ? StringUtil::toNotNilString(value)
                                          : StringUtil::toZeroString(value) + QStringLiteral("元"));
        return cell;
    }
    auto* cell = tableView->dequeueOrMake<FourLabelsCell>(QStringLiteral("FourLabelsCell "));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const QJsonObject item = record.value(QLatin1String("deptDetail")).toArray().at(row - 1).toObject();
    cell->timeLabel->setText(QStringLiteral("日期：%1").arg(plain(item, "billingCycle")));
    cell->nameLabel->setText(QStringLiteral("项目：%1").arg(plain(item, "acctItemTypeName")));
    cell->linkLabel->setText(QStringLiteral("欠费：%1元").arg(plain(item, "Charge")));
    cell->workLabel->setText(QStringLiteral("滞纳金：%1元").arg(plain(item, "due")));
    return cell;
}

// The library and region choosers ---------------------------------------------

void SearchViewController::typeChoice() {
    presentChooser(kLibraryTableTag, QRect(60, 20, 200, 500), QSize(200, 500), typeChooser, false);
}

void SearchViewController::regionChoice() {
    presentChooser(kRegionTableTag, QRect(60, 20, 200, 320), QSize(233, 500), regionChooser, true);
}

void SearchViewController::presentChooser(int tag, const QRect& frame, const QSize& contentSize,
                                          QPushButton* anchor, bool scrolls) {
    field->clearFocus();
    if (hitList) {
        hitList->hide();
    }
    if (popover) {
        popover->dismiss();
    }
    auto* table = new TableView;
    chooser = table;
    setViewTag(table, tag);
    table->setGeometry(frame);
    table->setAlwaysBounceVertical(scrolls);
    roundCorners(table, 5);
    table->setDataSource(this);
    connect(table, &TableView::didSelectRow, this,
            [this, table](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(table, index); });
    table->reloadData();
    popover = new Popover(table);
    popover->setContentSize(contentSize);
    popover->presentFromWidget(anchor, Popover::ArrowOnLeft);
}

void SearchViewController::chooserPicked(int tag, int row) {
    if (popover) {
        popover->dismiss();
    }
    if (tag == kLibraryTableTag && row >= 0 && row < int(kLibraries.size())) {
        typeChooser->setText(QString::fromUtf8(kLibraries[size_t(row)].name));
        library = row;
    } else if (tag == kRegionTableTag && row >= 0 && row < int(kRegions.size())) {
        regionChooser->setText(QString::fromUtf8(kRegions[size_t(row)].name));
        areaCode = QString::fromLatin1(kRegions[size_t(row)].areaCode);
    }
}

TableViewCell* SearchViewController::chooserCell(TableView* tableView, const IndexPath& index) {
    TableViewCell* cell = defaultCell(tableView, tableView->width(), kChooserRowHeight);
    const bool regions = viewTag(tableView) == kRegionTableTag;
    cellText(cell)->setText(regions ? QString::fromUtf8(kRegions[size_t(index.row)].name)
                                    : QString::fromUtf8(kLibraries[size_t(index.row)].name));
    if (regions) {
        cellText(cell)->setAlignment(Qt::AlignCenter);
    }
    return cell;
}

// The panel's tables -----------------------------------------------------------

int SearchViewController::numberOfRows(TableView* tableView, int) {
    switch (viewTag(tableView)) {
    case kLibraryTableTag:
        return int(kLibraries.size());
    case kRegionTableTag:
        return int(kRegions.size());
    case kArrearsSummaryTag:
        return arrearsArray.isEmpty() ? 0 : int(keyArray.size());
    case kArrearsDetailTag: {
        if (arrearsArray.isEmpty()) {
            return 0;
        }
        const qsizetype items =
            arrearsArray.first().toObject().value(QLatin1String("deptDetail")).toArray().size();
        return items == 0 ? 0 : int(items) + 1;
    }
    default:
        return int(paramValue0.size());
    }
}

double SearchViewController::heightForRow(TableView* tableView, const IndexPath& index) {
    switch (viewTag(tableView)) {
    case kLibraryTableTag:
    case kRegionTableTag:
        return kChooserRowHeight;
    case kArrearsSummaryTag:
        return index.row == 0 ? kArrearsHeaderHeight : kArrearsSummaryHeight;
    case kArrearsDetailTag:
        return index.row == 0 ? kArrearsHeaderHeight : kArrearsDetailHeight;
    default:
        if (type == SearchKind::kKnowledge) {
            return kDocumentRowHeight;
        }
        return paramValue4.isEmpty() ? kThreeRowHeight : kFourRowHeight;
    }
}

TableViewCell* SearchViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    switch (viewTag(tableView)) {
    case kLibraryTableTag:
    case kRegionTableTag:
        return chooserCell(tableView, index);
    case kArrearsSummaryTag:
    case kArrearsDetailTag:
        return arrearsCell(tableView, index);
    default:
        break;
    }
    const int row = index.row;
    if (type == SearchKind::kKnowledge) {
        TableViewCell* cell = defaultCell(tableView, tableView->width(), kDocumentRowHeight);
        cellText(cell)->setText(paramValue1.value(row));
        cellText(cell)->setStyleSheet(QStringLiteral("color: lightgray;"));
        const bool last = row == paramValue0.size() - 1;
        ImageResource::setViewBackgroundImage(cell->contentView(), row == 0 ? QStringLiteral("04s.png")
                                                                   : last   ? QStringLiteral("04x.png")
                                                                            : QStringLiteral("04z.png"));
        cell->setBackgroundColor(kDocumentRowShade);
        return cell;
    }
    TableViewCell* cell = nullptr;
    if (!paramValue4.isEmpty()) {
        auto* four = tableView->dequeueOrMake<FourListCell>(QStringLiteral("FourListCell "));
        four->firstValue->setText(paramValue1.value(row));
        four->secondValue->setText(paramValue2.value(row));
        four->thirdValue->setText(paramValue3.value(row));
        four->fourthValue->setText(paramValue4.value(row));
        cell = four;
    } else {
        auto* three = tableView->dequeueOrMake<ThreeListCell>(QStringLiteral("ThreeListCell "));
        three->firstValue->setText(paramValue1.value(row));
        three->secondValue->setText(paramValue2.value(row));
        three->thirdValue->setText(paramValue3.value(row));
        cell = three;
    }
    cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    ImageResource::setViewBackgroundImage(cell->contentView(),
                                          row % 2 == 1 ? QStringLiteral("s_02.png") : QString());
    cell->setBackgroundColor(row % 2 == 1 ? kOddRowShade : QColor());
    return cell;
}

// Kind buttons, search button, keyboard ----------------------------------------

void SearchViewController::colourKindButtons(int redTag) {
    for (QPushButton* button : std::as_const(kindButtons)) {
        button->setStyleSheet(viewTag(button) == redTag ? QStringLiteral("color: red;")
                                                        : QStringLiteral("color: black;"));
    }
}

void SearchViewController::setKindFromTag(int tag) {
    type = kindForTag(tag);
    field->setPlaceholderText(QString::fromUtf8(kKinds[size_t(type)].placeholder));
    if (tag == kKnowledgeTag || tag == kArrearsTag) {
        field->clearFocus();
    }
}

void SearchViewController::clickButton(int tag) {
    if (tag < kFirstKindTag || tag > kArrearsTag) {
        return;
    }
    colourKindButtons(tag);
    removeArrearsTables();
    field->clear();
    setKindFromTag(tag);
    typeChooser->hide();
    regionChooser->hide();
    typeLabel->hide();
    regionLabel->hide();
    if (tag != kKnowledgeTag) {
        if (knowledgePage) {
            knowledgePage->hide();
        }
        return;
    }
    if (knowledgePage) {
        knowledgePage->show();
        knowledgePage->raise();
        return;
    }
    knowledgePage = new KnowledgeClassificationViewController(this);
    knowledgePage->setType(QStringLiteral("SEARCH"));
    knowledgePage->setGeometry(150, 768, 670, 540);
    knowledgePage->show();
    knowledgePage->raise();
    showDialogView(knowledgePage, QRect(0, 0, 670, 540), 150, 160);
}

// An empty text, or one of blanks and line ends only, is refused; otherwise the
// text goes to the shell's search box as well, so that the header shows what was searched.
void SearchViewController::search() {
    field->clearFocus();
    if (field->text().trimmed().isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("请输入查询信息"),
                             {QStringLiteral("确认")});
        return;
    }
    if (auto* box = qobject_cast<QLineEdit*>(childWithTag(parentWidget(), ContainerTag::kSearchBox))) {
        box->setText(field->text());
    }
    kindBar->hide();
    if (SearchViewControllerDelegate* shell = delegate.get()) {
        shell->homeViewSearchWillChange(type);
    }
    getTextSearchSymbol(field->text(), type);
}

void SearchViewController::tapSearchView() {
    if (QWidget* box = childWithTag(parentWidget(), ContainerTag::kSearchBox)) {
        box->clearFocus();
    }
    field->clearFocus();
}

void SearchViewController::tapbackgroud() {
    tapSearchView();
}

void SearchViewController::mousePressEvent(QMouseEvent* event) {
    tapbackgroud();
    QWidget::mousePressEvent(event);
}

// Tapping a hit ------------------------------------------------------------------

void SearchViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& index) {
    const int tag = viewTag(tableView);
    if (tag == kLibraryTableTag || tag == kRegionTableTag) {
        chooserPicked(tag, index.row);
        return;
    }
    if (popover) {
        popover->dismiss();
    }
    closeDetailScreens();
    if (tableView && tableView == hitList.data()) {
        openHit(index.row);
    }
}

// Every detail screen opened from an earlier hit goes, with the screens the grid
// card opened from itself.
void SearchViewController::closeDetailScreens() {
    removeView(custCard);
    removeView(servCard);
    if (gridCard) {
        BuildingsViewController* buildings = gridCard->build();
        RoomsViewController* rooms = buildings ? buildings->rooms() : nullptr;
        RoomListsViewController* roomLists = rooms ? rooms->roomLists() : nullptr;
        removeView(buildings);
        removeView(rooms);
        removeView(rooms ? rooms->UnclaimedUser() : nullptr);
        removeView(roomLists);
        removeView(roomLists ? roomLists->UnclaimedUser() : nullptr);
        removeView(gridCard);
    }
    removeView(logList);
    removeView(workDetail);
    removeView(knowledgeDetail);
}

void SearchViewController::openHit(int row) {
    if (row < 0 || row >= paramValue0.size()) {
        return;
    }
    const QString id = paramValue0.at(row);
    QWidget* screen = nullptr;
    switch (type) {
    case SearchKind::kCustomers:
        SettingsStore::setString(SettingsKey::custIdKey, id);
        custCard = new CustViewController(this);
        screen = custCard;
        break;
    case SearchKind::kSubscribers:
        SettingsStore::setString(SettingsKey::servIdKey, id);
        servCard = new ServViewController(this);
        screen = servCard;
        break;
    case SearchKind::kGrids:
        // The building and room screens title themselves with the grid's full name.
        SettingsStore::setString(SettingsKey::gridIdKey, id);
        SettingsStore::setString(SettingsKey::gridLabelName, gridNames.value(row));
        gridCard = new GridViewController(this);
        screen = gridCard;
        break;
    case SearchKind::kWorkLogs:
        SettingsStore::setString(SettingsKey::serialIdKey, id);
        logList = new MyWorkLogViewController(this);
        screen = logList;
        break;
    case SearchKind::kWorkOrders:
        // The detail also reads the hand-on flag of an order; a flag left by
        // another screen must not be applied to this order.
        SettingsStore::remove(SettingsKey::WorkFlag);
        SettingsStore::remove(SettingsKey::WorkFlagId);
        SettingsStore::setString(SettingsKey::workIdKey, id);
        workDetail = new MyWorkViewController(this);
        screen = workDetail;
        break;
    case SearchKind::kKnowledge:
        SettingsStore::setString(SettingsKey::KnowledgeDeatil, id);
        // Only the terminal library and the simple search carry the text itself;
        // for the others the detail asks the server.
        if (library == 0 || library == 4) {
            SettingsStore::setString(SettingsKey::knowcontent, paramValue11.value(row));
        }
        SettingsStore::setString(SettingsKey::KnowledgeDeatilType, QString::number(library));
        SettingsStore::setString(SettingsKey::KDocumentType, paramValue2.value(row));
        SettingsStore::setString(SettingsKey::KPropertyLocation, paramValue4.value(row));
        SettingsStore::setString(SettingsKey::KnowledgeDeatilTitle, paramValue1.value(row));
        knowledgeDetail = new KnowledgeDetailViewController(this);
        screen = knowledgeDetail;
        break;
    default:
        return; // the city-wide customers open nothing
    }
    placeDetailScreen(screen);
}

void SearchViewController::placeDetailScreen(QWidget* screen) {
    const QSize own = screen->size();
    screen->setGeometry(1024, 0, own.width(), own.height());
    screen->show();
    screen->raise();
    showDialogView(screen, QRect(QPoint(0, 0), own), kDetailX, 0);
}

KnowledgeClassificationViewController* SearchViewController::knowledgeClassification() const {
    return knowledgePage;
}
CustViewController* SearchViewController::myUserView() const {
    return custCard;
}
ServViewController* SearchViewController::myServView() const {
    return servCard;
}
GridViewController* SearchViewController::myGridView() const {
    return gridCard;
}
MyWorkLogViewController* SearchViewController::myLogView() const {
    return logList;
}
MyWorkViewController* SearchViewController::workView() const {
    return workDetail;
}
KnowledgeDetailViewController* SearchViewController::details() const {
    return knowledgeDetail;
}
