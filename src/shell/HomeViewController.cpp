#include "shell/HomeViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SessionRequests.h"
#include "core/SettingsKeys.h"
#include "core/ShellHost.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "dashboards/operator/SecretaryViewController.h"
#include "grids/MapViewController.h"
#include "managerhome/ManagerHomePageViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "session/ManagerTypeCell.h"
#include "session/SetingsViewController.h"
#include "session/loginViewController.h"
#include "shell/FunctionViewController.h"
#include "shell/HomePageViewController.h"
#include "shell/QueryResultViewController.h"
#include "shell/SearchKinds.h"
#include "shell/SearchViewController.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kShellWidth = 1024; // points
constexpr int kShellHeight = 748; // points
constexpr int kHeaderHeight = 50; // points; the content area starts below it
constexpr int kTabBarWidth = 70;  // points; the content area starts right of it
const QRect kHomeFrame(70, 50, 957, 698);
const QRect kMenuFrame(70, 50, 954, 698);
constexpr int kSearchTabHeight = 699;  // points: the search tab's panel is one point taller
constexpr int kSearchBoxHeight = 698;  // points
constexpr double kRoleListPause = 1.0; // seconds before the role list is shown
// The shell's loads, each dropped when a newer one of its kind starts.
const QString kHomePageLoad = QStringLiteral("homePage");
const QString kRoleListLoad = QStringLiteral("roleList");
const QString kRoleChangeLoad = QStringLiteral("roleChange");
constexpr int kLogoutAlertTag = 1;
constexpr int kKindTableWidth = 300;  // points
constexpr int kKindTableHeight = 500; // points
constexpr int kKindRowHeight = 44;    // points
constexpr int kRoleTableWidth = 320;  // points
constexpr int kRoleTableHeight = 500; // points

struct TabLook {
    const char* selected;
    const char* normal;
};
const TabLook kTabLooks[] = {
    {"014图标_首页1.png", "014图标_首页2.png"}, {"015图标_功能1.png", "015图标_功能2.png"},
    {"016图标_搜索1.png", "016图标_搜索2.png"}, {"017图标_附近1.png", "017图标_附近2.png"},
    {"018图标_设置1.png", "018图标_设置2.png"},
};

const char* const kTabTitles[] = {"首页", "功能", "搜索", "附近", "设置"};

struct SearchKindRow {
    const char* cellText;
    const char* cellImage;
    const char* buttonTitle;
    const char* placeholder;
    int kind;
};
// The kind popover's sections, in order; the knowledge row comes before arrears.
const SearchKindRow kKindRows[] = {
    {"搜索客户", "my_cust_45.png", "搜索客户", "请输入客户名称", SearchKind::kCustomers},
    {"搜索用户", "my_serv_45.png", "搜索用户", "请输入用户号码", SearchKind::kSubscribers},
    {"搜索全市客户", "my_cust_45.png", "全市客户", "请输入客户号码", SearchKind::kCityCustomers},
    {"搜索网格", "my_gird_45.png", "搜索网格", "请输入网格名称", SearchKind::kGrids},
    {"搜索日志", "my_log_45.png", "搜索日志", "请输入客户号码", SearchKind::kWorkLogs},
    {"搜索工单", "my_work_45.png", "搜索工单", "请输入工单标题", SearchKind::kWorkOrders},
    {"知识库", "knowledge_base_45.png", "知识库", "", SearchKind::kKnowledge},
    {"搜索实时欠费", "home_work.png", "实时欠费", "请输详细号码", SearchKind::kArrears},
};

std::function<QDate()>& todayProvider() {
    static std::function<QDate()> provider = [] { return QDate::currentDate(); };
    return provider;
}

void releaseView(QWidget* view) {
    removeView(view);
}

} // namespace

void HomeViewController::setToday(std::function<QDate()> today) {
    todayProvider() = today ? std::move(today) : [] { return QDate::currentDate(); };
}

HomeViewController::HomeViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HomeViewController"));
    setGeometry(0, 0, kShellWidth, kShellHeight);
    buildLayout();

    User user;
    userName->setText(headerText(user.getStaffName(), todayProvider()()));
    homeButtonBackgroupColor();
    giveSelectedLook(homeTab);

    connect(searchButton, &QPushButton::clicked, this, &HomeViewController::searchInfo);
    connect(searchField, &QLineEdit::returnPressed, this, &HomeViewController::textFieldShouldReturn);
    SearchSymbol = SearchKind::kCustomers;
    setViewTag(searchField, ContainerTag::kSearchBox);

    // The first home page is chosen when the shell is first shown.
    ViewDidLoad::onFirstShow(this, [this] { loadHomePage(true, true); });
}

void HomeViewController::registerAsShell() {
    ShellHost::setMaker([](QWidget* parent) -> QWidget* {
        // A login on the form that a shell's log-out laid over itself: the new
        // shell takes the old one's place, and the old shell goes with the form,
        // so that logging out and in again never piles shells on one another.
        auto* old = parent ? qobject_cast<HomeViewController*>(parent->parentWidget()) : nullptr;
        if (old && old->loginView() == parent && old->parentWidget()) {
            auto* shell = new HomeViewController(old->parentWidget());
            shell->setGeometry(old->geometry());
            old->hide();
            old->deleteLater();
            return shell;
        }
        return new HomeViewController(parent);
    });
}

HomeViewController::~HomeViewController() = default;

QString HomeViewController::headerText(const QString& staffName, const QDate& day) {
    return QStringLiteral("%1  %2").arg(staffName, day.toString(QStringLiteral("MM月dd日")));
}

void HomeViewController::buildLayout() {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
    setPalette(palette);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    header->setGeometry(0, 0, kShellWidth, kHeaderHeight);
    header->setStyleSheet(QStringLiteral("#header { background: #1c5fa8; }"));

    auto* tabBar = new QWidget(this);
    tabBar->setObjectName(QStringLiteral("tabBar"));
    tabBar->setGeometry(0, kHeaderHeight, kTabBarWidth, kShellHeight - kHeaderHeight);
    tabBar->setStyleSheet(QStringLiteral("#tabBar { background: #24364d; }"));

    userName = new QLabel(header);
    userName->setObjectName(QStringLiteral("userName"));
    userName->setGeometry(kTabBarWidth + 10, 0, 360, kHeaderHeight);
    userName->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));

    searchNameButton = new QPushButton(QStringLiteral("搜索客户"), this);
    searchNameButton->setObjectName(QStringLiteral("searchname_button"));
    searchNameButton->setGeometry(450, 8, 80, 34);
    searchField = new QLineEdit(this);
    searchField->setObjectName(QStringLiteral("searchText"));
    searchField->setGeometry(530, 8, 220, 34);
    searchField->setPlaceholderText(QStringLiteral("请输入客户名称"));
    searchButton = new QPushButton(QStringLiteral("搜索"), this);
    searchButton->setObjectName(QStringLiteral("search"));
    searchButton->setGeometry(750, 8, 56, 34);

    roleButton = new QPushButton(QStringLiteral("角色"), this);
    roleButton->setGeometry(810, 8, 50, 34);
    feedbackButton = new QPushButton(QStringLiteral("反馈"), this);
    feedbackButton->setObjectName(QStringLiteral("feedback_button"));
    feedbackButton->setGeometry(864, 8, 50, 34);
    switchUserButton = new QPushButton(QStringLiteral("切换"), this);
    switchUserButton->setGeometry(918, 8, 50, 34);
    logoutButton = new QPushButton(QStringLiteral("注销"), this);
    logoutButton->setGeometry(972, 8, 50, 34);
    connect(feedbackButton, &QPushButton::clicked, this, &HomeViewController::feedback);
    connect(searchNameButton, &QPushButton::clicked, this, [this] { getLatn(searchNameButton); });
    connect(roleButton, &QPushButton::clicked, this, [this] { popoverSwitch(roleButton); });
    connect(switchUserButton, &QPushButton::clicked, this, &HomeViewController::SwitchUser);
    connect(logoutButton, &QPushButton::clicked, this, &HomeViewController::Canceled);

    const char* names[] = {"home_button", "function_button", "search_button", "near_button",
                           "setings_button"};
    QPushButton** tabs[] = {&homeTab, &functionTab, &searchTab, &nearTab, &setingsTab};
    for (int i = 0; i < 5; ++i) {
        *tabs[i] = new QPushButton(this);
        (*tabs[i])->setObjectName(QString::fromLatin1(names[i]));
        (*tabs[i])->setFlat(true);
        // A tab without its image carries its name.
        if (ImageResource::pixmap(QString::fromUtf8(kTabLooks[i].normal)).isNull()) {
            (*tabs[i])->setText(QString::fromUtf8(kTabTitles[i]));
        }
        (*tabs[i])->setGeometry(0, kHeaderHeight + i * 100, kTabBarWidth, 100);
    }
    connect(homeTab, &QPushButton::clicked, this, &HomeViewController::homepage);
    connect(functionTab, &QPushButton::clicked, this, &HomeViewController::function);
    connect(searchTab, &QPushButton::clicked, this, &HomeViewController::search);
    connect(nearTab, &QPushButton::clicked, this, &HomeViewController::near);
    connect(setingsTab, &QPushButton::clicked, this, &HomeViewController::setings);
}

QPushButton* HomeViewController::tabButton(int index) const {
    const QPushButton* const tabs[] = {homeTab, functionTab, searchTab, nearTab, setingsTab};
    return index >= 0 && index < 5 ? const_cast<QPushButton*>(tabs[index]) : nullptr;
}

// Home-page rule -------------------------------------------------------------

// Both tests block while their request runs: they are sent on the load road only.
bool HomeViewController::isSecretary(const User& user) {
    const Request request = Request(QLatin1StringView("JSONOperatorRresponsibilityServlet"),
                                    QStringLiteral("sType=ios&QType=ifSubStationOrder"))
                                .arg(QLatin1StringView("latnId"), user.latnId)
                                .arg(QLatin1StringView("areaId"), user.areaID);
    const QJsonArray reply = ApplicationGlobal().getInfo(request).toArray();
    const QString lid = reply.isEmpty() ? QString() : StringUtil::text(reply.at(0).toObject().value("lid"));
    qInfo().noquote() << "lid" << lid;
    return lid == QLatin1String("5");
}

bool HomeViewController::isManagerForLatnid(const QString& areaId, const QString& latnId) {
    const Request request = Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=QManagerArea"))
                                .arg(QLatin1StringView("areaId"), areaId)
                                .arg(QLatin1StringView("latnId"), latnId);
    return !ApplicationGlobal().getInfo(request).toArray().isEmpty();
}

// The rule's steps that need no request; nullopt where the manager-area test decides.
std::optional<HomeViewController::HomeKind> HomeViewController::homeKindWithoutRequest(const User& user,
                                                                                       bool secretary) {
    if (secretary) {
        return HomeKind::Secretary;
    }
    if (user.salesManagerType == QLatin1String("1") || user.salesManagerType == QLatin1String("4")) {
        return HomeKind::CustomerManager;
    }
    return std::nullopt;
}

// Chooses the home page by the rule and shows it. With askSecretary the
// secretary test runs again (loading and rebuilding); otherwise the stored
// answer stands, and a choice that needs no request is shown at once. A choice
// that asks the server keeps the shell under the busy layer until it is made.
void HomeViewController::loadHomePage(bool askSecretary, bool createOnly) {
    User user;
    user.userInfo(User::storedReply());
    if (!askSecretary) {
        if (const std::optional<HomeKind> kind = homeKindWithoutRequest(user, secretaryFlag)) {
            LoadRoad::cancel(this, kHomePageLoad);
            showHomePage(*kind, createOnly);
            return;
        }
    }
    struct Choice {
        bool secretary = false;
        HomeKind kind = HomeKind::CustomerManager;
    };
    LoadRoad::start(
        this, kHomePageLoad,
        [user, askSecretary, stored = secretaryFlag] {
            Choice choice;
            choice.secretary = askSecretary ? isSecretary(user) : stored;
            const std::optional<HomeKind> kind = homeKindWithoutRequest(user, choice.secretary);
            if (kind) {
                choice.kind = *kind;
            } else {
                choice.kind = isManagerForLatnid(user.areaID, user.latnId) ? HomeKind::ManagerHome
                                                                           : HomeKind::CustomerManager;
            }
            return choice;
        },
        [this, askSecretary, createOnly](const Choice& choice) {
            if (askSecretary) {
                secretaryFlag = choice.secretary;
            }
            showHomePage(choice.kind, createOnly);
        },
        LoadRoad::Shield::BusyLayer);
}

// Shows the page the rule chooses: an existing page of that kind again, or a
// new one. With createOnly every page is new (loading and rebuilding).
void HomeViewController::showHomePage(HomeKind kind, bool createOnly) {
    QWidget* page = nullptr;
    switch (kind) {
    case HomeKind::Secretary:
        if (!secretaryPage || createOnly) {
            secretaryPage = new SecretaryViewController(this);
        }
        page = secretaryPage;
        break;
    case HomeKind::CustomerManager:
        if (!homePage || createOnly) {
            homePage = new HomePageViewController(this);
            homePage->setDelegate(this);
        }
        page = homePage;
        break;
    case HomeKind::ManagerHome:
        if (!managerHomePage || createOnly) {
            managerHomePage = new ManagerHomePageViewController(this);
            managerHomePage->setDelegate(this);
        }
        page = managerHomePage;
        break;
    }
    // A page of another kind left from before must not show through.
    for (QWidget* other :
         {static_cast<QWidget*>(secretaryPage.data()), static_cast<QWidget*>(homePage.data()),
          static_cast<QWidget*>(managerHomePage.data())}) {
        if (other && other != page) {
            other->hide();
        }
    }
    page->setGeometry(kHomeFrame);
    page->show();
    page->raise();
}

// Looks and putting away ---------------------------------------------------

void HomeViewController::homeButtonBackgroupColor() {
    for (int i = 0; i < 5; ++i) {
        QPushButton* tab = tabButton(i);
        ImageResource::setButtonBackgroundImage(tab, QString());
        ImageResource::setButtonImage(tab, QString::fromUtf8(kTabLooks[i].normal));
    }
}

void HomeViewController::giveSelectedLook(QPushButton* tab) {
    for (int i = 0; i < 5; ++i) {
        if (tabButton(i) == tab) {
            ImageResource::setButtonImage(tab, QString::fromUtf8(kTabLooks[i].selected));
            ImageResource::setButtonBackgroundImage(tab, QStringLiteral("06.png"));
        }
    }
}

void HomeViewController::hideHomePages() {
    for (QWidget* page : {static_cast<QWidget*>(secretaryPage.data()), static_cast<QWidget*>(homePage.data()),
                          static_cast<QWidget*>(managerHomePage.data())}) {
        if (page) {
            page->hide();
        }
    }
}

void HomeViewController::removeFunctionMenu() {
    releaseView(menu);
    menu = nullptr;
}

void HomeViewController::removeSearchPanel() {
    releaseView(searchPanel);
    searchPanel = nullptr;
}

void HomeViewController::removeSettingsDialog() {
    releaseView(settingsScreen);
    releaseView(navigation);
    settingsScreen = nullptr;
    navigation = nullptr;
}

void HomeViewController::removeSettingsBackground() {
    releaseView(settingsBackground);
    settingsBackground = nullptr;
}

// Tabs ---------------------------------------------------------------------

void HomeViewController::homepage() {
    searchField->clearFocus();
    removeSettingsBackground();
    homeButtonBackgroupColor();
    giveSelectedLook(homeTab);
    removeFunctionMenu();
    removeSearchPanel();
    removeSettingsDialog();
    if (map) {
        map->hide();
    }
    loadHomePage(false, false);
}

void HomeViewController::createFunctionMenu() {
    menu = new FunctionViewController(this);
    menu->setGeometry(kMenuFrame);
    menu->show();
    menu->raise();
}

void HomeViewController::function() {
    searchField->clearFocus();
    removeSettingsBackground();
    homeButtonBackgroupColor();
    giveSelectedLook(functionTab);
    hideHomePages();
    removeSearchPanel();
    removeSettingsDialog();
    if (map) {
        map->hide();
    }
    if (menu && menu->web()) {
        removeFunctionMenu();
        createFunctionMenu();
    }
    if (menu && menu->queryView()) {
        removeFunctionMenu();
        createFunctionMenu();
    }
    if (!menu) {
        createFunctionMenu();
    }
    SettingsStore::setString(SettingsKey::gridLoadingMode, QStringLiteral("function"));
}

SearchViewController* HomeViewController::createSearchPanel(int height) {
    searchPanel = new SearchViewController(this);
    searchPanel->setGeometry(70, 50, 954, height);
    searchPanel->setDelegate(this);
    searchPanel->show();
    searchPanel->raise();
    return searchPanel;
}

void HomeViewController::search() {
    removeSettingsBackground();
    homeButtonBackgroupColor();
    giveSelectedLook(searchTab);
    hideHomePages();
    removeFunctionMenu();
    removeSettingsDialog();
    if (map) {
        map->hide();
    }
    if (searchPanel && searchPanel->table()) {
        removeSearchPanel();
        createSearchPanel(kSearchTabHeight);
    }
    if (!searchPanel) {
        createSearchPanel(kSearchTabHeight);
    }
    searchPanel->searchView()->show();
}

void HomeViewController::near() {
    searchField->clearFocus();
    removeSettingsBackground();
    homeButtonBackgroupColor();
    giveSelectedLook(nearTab);
    hideHomePages();
    removeFunctionMenu();
    removeSearchPanel();
    removeSettingsDialog();
    if (map) {
        map->show();
        map->raise();
        return;
    }
    map = new MapViewController(this);
    map->setGeometry(kMenuFrame);
    map->show();
    map->raise();
    map->initWithBaiduMap();
}

// Settings, feedback and switching user -------------------------------------

void HomeViewController::openSettingsDialog(int tag, const QRect& start, bool slide) {
    removeSettingsBackground();
    settingsBackground = new DimView(this, QRect(73, 50, 1024, 748), 0.3, tag);
    settingsBackground->raise();

    settingsScreen = new SetingsViewController;
    settingsScreen->setGeometry(0, 0, settingsScreen->width(), settingsScreen->height());
    roundCorners(settingsScreen, 5);
    auto* stack = new NavigationStack(this);
    navigation = stack;
    roundCorners(stack, 5);
    stack->setGeometry(start);
    stack->pushViewController(settingsScreen, true);
    stack->show();
    stack->raise();
    settingsScreen->setSetingDelegate(this);
    if (slide) {
        showDialogView(stack, QRect(0, 0, 600, 540), 260, 120);
    }
}

void HomeViewController::setings() {
    searchField->clearFocus();
    homeButtonBackgroupColor();
    giveSelectedLook(setingsTab);
    hideHomePages();
    removeFunctionMenu();
    removeSearchPanel();
    if (map) {
        map->hide();
    }
    if (settingsScreen) {
        return;
    }
    openSettingsDialog(ContainerTag::kSettingsBackground, QRect(260, 700, 600, 540), true);
}

void HomeViewController::feedback() {
    searchField->clearFocus();
    homeButtonBackgroupColor();
    giveSelectedLook(setingsTab);
    hideHomePages();
    removeFunctionMenu();
    removeSearchPanel();
    if (map) {
        map->hide();
    }
    removeSettingsDialog();
    openSettingsDialog(ContainerTag::kSettingsBackground, QRect(260, 700, 600, 540), true);
    settingsScreen->tableViewDidSelectRowAtIndexPath(settingsScreen->table(), 1, 0);
}

void HomeViewController::SwitchUser() {
    searchField->clearFocus();
    homeButtonBackgroupColor();
    giveSelectedLook(setingsTab);
    hideHomePages();
    removeFunctionMenu();
    removeSearchPanel();
    if (map) {
        map->hide();
    }
    if (settingsScreen) {
        if (settingsScreen->changeView()) {
            return;
        }
    } else {
        openSettingsDialog(0, QRect(260, 120, 600, 500), false);
    }
    settingsScreen->tableViewDidSelectRowAtIndexPath(settingsScreen->table(), 0, 0);
}

void HomeViewController::viewWillDisapper() {
    settingsScreen = nullptr;
    removeSettingsBackground();
    releaseView(navigation);
    navigation = nullptr;
}

// Search box -----------------------------------------------------------------

void HomeViewController::openMenuEntry(const QString& rowKey) {
    for (int s = 0; s < menu->choiceTag().size(); ++s) {
        const int row = int(menu->choiceTag().at(s).indexOf(rowKey));
        if (row < 0) {
            continue;
        }
        HeadView* header = menu->headViewArray().at(s);
        header->setOpen(true);
        HeadView::setButtonColour(header->backBtn(), QColor(Qt::gray));
        menu->tableViewDidSelectRowAtIndexPath(menu->table(), s, row);
        // The section is shown open before its row is marked, so that the row can be seen.
        menu->setCurrentSection(s);
        menu->reset();
        menu->selectRowAtIndexPath(s, row);
        return;
    }
}

void HomeViewController::searchInfo() {
    removeSettingsBackground();
    searchField->clearFocus();
    homeButtonBackgroupColor();
    hideHomePages();
    removeFunctionMenu();
    removeSettingsDialog();
    if (map) {
        map->hide();
    }
    if (SearchSymbol == SearchKind::kKnowledge) {
        giveSelectedLook(functionTab);
        createFunctionMenu();
        openMenuEntry(QStringLiteral("knowledgeSearch"));
        SettingsStore::setString(SettingsKey::gridLoadingMode, QStringLiteral("function"));
        return;
    }
    giveSelectedLook(searchTab);
    if (!searchPanel) {
        createSearchPanel(kSearchBoxHeight);
        searchPanel->searchView()->hide();
        searchPanel->searchTextFiled()->clearFocus();
    }
    if (!searchField->text().isEmpty()) {
        searchPanel->searchView()->hide();
        searchPanel->getTextSearchSymbol(searchField->text(), SearchSymbol);
    } else {
        AlertPresenter::tip(this, QStringLiteral("搜索内容不能为空"));
        searchPanel->searchView()->show();
    }
}

bool HomeViewController::textFieldShouldReturn() {
    searchField->clearFocus();
    if (searchField->text().isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("搜索内容不能为空"));
        return true;
    }
    hideHomePages();
    removeFunctionMenu();
    removeSettingsDialog();
    if (map) {
        map->hide();
    }
    if (!searchPanel) {
        createSearchPanel(kSearchBoxHeight);
        searchPanel->searchView()->hide();
        searchPanel->searchTextFiled()->clearFocus();
    }
    searchPanel->getTextSearchSymbol(searchField->text(), SearchSymbol);
    return true;
}

void HomeViewController::getLatn(QWidget* sender) {
    searchField->clearFocus();
    if (searchPanel) {
        searchPanel->searchTextFiled()->clearFocus();
    }
    popover(sender);
}

// The popover owns what it shows and goes with it, so each opening builds its table anew.
void HomeViewController::popover(QWidget* sender) {
    if (popoverView) {
        popoverView->dismiss();
    }
    controller1 = new TableView;
    controller1->setGeometry(0, 0, kKindTableWidth, kKindTableHeight);
    // A grouped table: light grey behind white rows, whatever the popover's dark tint.
    controller1->setAutoFillBackground(true);
    QPalette grouped = controller1->palette();
    grouped.setColor(QPalette::Window, QColor(0xee, 0xf1, 0xf5));
    controller1->setPalette(grouped);
    setViewTag(controller1, ContainerTag::kKindTable);
    presentTablePopover(controller1, controller1, QSize(kKindTableWidth, kKindTableHeight), sender);
}

// Both popovers hold one of the shell's tables, dark-tinted, arrow up to the pressed button.
void HomeViewController::presentTablePopover(TableView* table, QWidget* content, const QSize& size,
                                             QWidget* sender) {
    table->setDataSource(this);
    connect(table, &TableView::didSelectRow, this,
            [this, table](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(table, index); });
    table->reloadData();
    popoverView = new Popover(content);
    popoverView->setTintColor(Qt::black);
    popoverView->setContentSize(size);
    popoverView->presentFromWidget(sender, Popover::ArrowOnTop);
}

int HomeViewController::numberOfSections(TableView* table) {
    switch (viewTag(table)) {
    case ContainerTag::kKindTable:
        return int(std::size(kKindRows));
    case ContainerTag::kRoleTable:
        return 1;
    default:
        return 0;
    }
}

int HomeViewController::numberOfRows(TableView* table, int) {
    return viewTag(table) == ContainerTag::kRoleTable ? int(managerId.size()) : 1;
}

double HomeViewController::heightForRow(TableView* table, const IndexPath&) {
    return viewTag(table) == ContainerTag::kRoleTable ? ManagerTypeCell::kHeight : kKindRowHeight;
}

TableViewCell* HomeViewController::cellForRow(TableView* table, const IndexPath& index) {
    if (viewTag(table) == ContainerTag::kRoleTable) {
        auto* cell = table->dequeueReusableCell(QString::fromLatin1(ManagerTypeCell::kReuseIdentifier));
        ManagerTypeCell* role = cell ? cell->contentView()->findChild<ManagerTypeCell*>() : nullptr;
        if (!cell) {
            cell = new TableViewCell(QString::fromLatin1(ManagerTypeCell::kReuseIdentifier));
            role = new ManagerTypeCell(cell->contentView());
            role->setGeometry(0, 0, kRoleTableWidth, ManagerTypeCell::kHeight);
            // The popover is narrower than the role chooser the cell is laid out for:
            // the manager id moves in, clear of the checkmark.
            role->managerId->setGeometry(kRoleTableWidth - 140, 20, 100, 28);
            for (QLabel* label : {role->typeName, role->managerId, role->areaName}) {
                label->setProperty("baseStyle", label->styleSheet());
            }
            auto* check = new QLabel(QStringLiteral("✓"), cell->contentView());
            check->setObjectName(QStringLiteral("checkmark"));
            check->setGeometry(kRoleTableWidth - 30, 0, 24, ManagerTypeCell::kHeight);
            check->setStyleSheet(QStringLiteral("color: white; font-size: 20px;"));
        }
        const int row = index.row;
        role->setValues(typeName.value(row), managerId.value(row), areaName.value(row));
        // The current role is the row with the checkmark, the dark background and white text;
        // a reused row gets the other look back.
        const bool current = User().getManagerId() == managerId.value(row);
        const QString colour = current ? QStringLiteral(" color: white;") : QString();
        for (QLabel* label : {role->typeName, role->managerId, role->areaName}) {
            label->setStyleSheet(label->property("baseStyle").toString() + colour);
        }
        cell->contentView()->findChild<QLabel*>(QStringLiteral("checkmark"))->setVisible(current);
        cell->setBackgroundColor(current ? QColor(0x1c, 0x5f, 0xa8) : QColor(0xf4, 0xf4, 0xf4));
        ImageResource::setViewBackgroundImage(cell->contentView(), current
                                                                       ? QStringLiteral("background_04.png")
                                                                       : QStringLiteral("background_03.png"));
        return cell;
    }
    if (viewTag(table) == ContainerTag::kKindTable) {
        auto* cell = table->dequeueReusableCell(QStringLiteral("Cell"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("Cell"));
            auto* image = new QLabel(cell->contentView());
            image->setObjectName(QStringLiteral("imageView"));
            image->setGeometry(10, 7, 30, 30);
            auto* text = new QLabel(cell->contentView());
            text->setObjectName(QStringLiteral("textLabel"));
            text->setGeometry(50, 0, kKindTableWidth - 60, kKindRowHeight);
        }
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        const SearchKindRow& row = kKindRows[qBound(0, index.section, int(std::size(kKindRows)) - 1)];
        ImageResource::setImage(cell->contentView()->findChild<QLabel*>(QStringLiteral("imageView")),
                                QString::fromUtf8(row.cellImage));
        cell->contentView()
            ->findChild<QLabel*>(QStringLiteral("textLabel"))
            ->setText(QString::fromUtf8(row.cellText));
        return cell;
    }
    TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("Cell"));
    return cell ? cell : new TableViewCell(QStringLiteral("Cell"));
}

void HomeViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& index) {
    const int tag = viewTag(table);
    if (tag == ContainerTag::kKindTable) {
        chooseSearchKindSection(index.section);
    } else if (tag == ContainerTag::kRoleTable) {
        chooseRole(index.row);
    } else {
        return;
    }
    if (popoverView) {
        popoverView->dismiss();
    }
}

void HomeViewController::chooseSearchKindSection(int section) {
    if (section < 0 || section >= int(std::size(kKindRows))) {
        return;
    }
    const SearchKindRow& row = kKindRows[section];
    searchNameButton->setText(QString::fromUtf8(row.buttonTitle));
    SearchSymbol = row.kind;
    searchField->setPlaceholderText(QString::fromUtf8(row.placeholder));
    if (row.kind == SearchKind::kKnowledge) {
        searchInfo();
    }
}

void HomeViewController::homeViewSearchWillChange(int kind) {
    if (kind >= SearchKind::kCustomers && kind <= SearchKind::kWorkOrders) {
        chooseSearchKindSection(kind);
    } else if (kind == SearchKind::kArrears) {
        searchNameButton->setText(QStringLiteral("实时欠费"));
        SearchSymbol = SearchKind::kArrears;
        searchField->setPlaceholderText(QStringLiteral("请输入详细号码"));
    }
}

// Role popover ---------------------------------------------------------------

void HomeViewController::popoverSwitch(QWidget* sender) {
    if (popoverView) {
        popoverView->dismiss();
    }
    auto* holder = new QWidget;
    holder->resize(kRoleTableWidth, kRoleTableHeight);
    auto* background = new QLabel(holder);
    background->setGeometry(0, 0, kRoleTableWidth, kRoleTableHeight);
    ImageResource::setImage(background, QStringLiteral("bg1.png"));
    tableView2 = new TableView(holder);
    tableView2->setGeometry(0, 44, kRoleTableWidth, kRoleTableHeight - 44);
    setViewTag(tableView2, ContainerTag::kRoleTable);
    presentTablePopover(tableView2, holder, QSize(kRoleTableWidth, kRoleTableHeight), sender);
    dataOnLoad();
}

void HomeViewController::dataOnLoad() {
    User user;
    user.userInfo(User::storedReply());
    LoadRoad::start(
        this, kRoleListLoad,
        [managerID = user.managerID] {
            SessionRequests::Roles roles = SessionRequests::roleList(managerID);
            Pause::sleepOnWorker(kRoleListPause);
            return roles;
        },
        [this](const SessionRequests::Roles& roles) {
            jsonArray = roles.failed ? QJsonValue() : QJsonValue(roles.records);
            typeName = roles.typeName;
            managerId = roles.managerId;
            areaName = roles.areaName;
            endLoading();
            // A list that did not come is not a person without roles.
            if (roles.failed) {
                MessageStrip::flash(tableView2 ? static_cast<QWidget*>(tableView2) : this,
                                    PagingState::failureText());
            }
        },
        LoadRoad::Shield::BusyLayer);
}

// The busy layer goes with the load itself (LoadRoad); what is left is the table.
void HomeViewController::endLoading() {
    if (tableView2) {
        tableView2->reloadData();
    }
}

void HomeViewController::changeRole() {
    goToHomeView();
    Pause::later(this, kRoleListPause, [this] { endLoading(); });
}

// A role change that gets no session keeps the session and the page as they
// are and says so; a good one stores the reply under both keys and rebuilds the
// home page for it.
void HomeViewController::chooseRole(int row) {
    if (row < 0 || row >= managerId.size()) {
        return;
    }
    // A role list still under way belongs to the session being left.
    LoadRoad::cancel(this, kRoleListLoad);
    LoadRoad::start(
        this, kRoleChangeLoad, [id = managerId.at(row)] { return SessionRequests::loginAsRole(id); },
        [this](const QJsonValue& reply) {
            if (reply.isUndefined()) {
                AlertPresenter::tip(this, QStringLiteral("切换失败！"));
                return;
            }
            User::storeReply(reply.toArray(), {SettingsKey::userInfo, SettingsKey::userInfoApp});
            goToHomeView();
        },
        LoadRoad::Shield::BusyLayer);
}

// Rebuilding after a role change --------------------------------------------

void HomeViewController::goToHomeView() {
    for (QWidget* page : {static_cast<QWidget*>(secretaryPage.data()), static_cast<QWidget*>(homePage.data()),
                          static_cast<QWidget*>(managerHomePage.data())}) {
        removeView(page);
    }
    homePage = nullptr;
    managerHomePage = nullptr;
    secretaryPage = nullptr;

    removeSettingsBackground();
    homeButtonBackgroupColor();
    searchField->clearFocus();
    removeSearchPanel();
    removeFunctionMenu();
    removeSettingsDialog();
    giveSelectedLook(homeTab);

    // The new session may belong to a branch sales assistant, or no longer: its
    // own answer decides, not the one of the session the shell was opened with.
    loadHomePage(true, true);
}

// Hand-overs from the home dashboards ----------------------------------------

void HomeViewController::showMenuForHandOver() {
    homeButtonBackgroupColor();
    searchField->clearFocus();
    removeSettingsBackground();
    giveSelectedLook(functionTab);
    hideHomePages();
    if (map) {
        map->hide();
    }
    removeSearchPanel();
    removeSettingsDialog();
    if (!menu) {
        createFunctionMenu();
    }
    // Cards opened from the menu use the plain framing, also after a visit to the map.
    SettingsStore::setString(SettingsKey::gridLoadingMode, QStringLiteral("function"));
}

void HomeViewController::viewAWillDoThisActionQType(QObject*, const QString& qType) {
    showMenuForHandOver();
    if (qType == QLatin1String("QMyCust")) {
        openMenuEntry(QStringLiteral("myCust"));
    } else if (qType == QLatin1String("QMyServ")) {
        openMenuEntry(QStringLiteral("mySer"));
    } else if (qType == QLatin1String("QMyGrid")) {
        HeadView* header = menu->headViewArray().value(1);
        HeadView::setButtonColour(header->backBtn(), QColor(Qt::gray));
        menu->selectedWith(header);
    } else {
        menu->tableViewDidSelectqType(menu->table(), qType);
    }
}

void HomeViewController::viewAWillDoThisActionQ() {
    showMenuForHandOver();
    const QString key = SettingsStore::string(SettingsKey::Shortcut);
    qInfo().noquote() << "----------" << key;
    const int section = int(menu->titleTag().indexOf(key));
    if (section >= 0) {
        HeadView* header = menu->headViewArray().at(section);
        HeadView::setButtonColour(header->backBtn(), QColor(Qt::gray));
        menu->selectedWith(header);
    }
    openMenuEntry(key);
}

// Log-out --------------------------------------------------------------------

void HomeViewController::Canceled() {
    AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("确定注销此用户？"),
                         {QStringLiteral("取消"), QStringLiteral("确定")}, kLogoutAlertTag,
                         [guard = QPointer<HomeViewController>(this)](int index) {
                             if (guard) {
                                 guard->alertViewClickedButtonAtIndex(kLogoutAlertTag, index);
                             }
                         });
}

void HomeViewController::alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) {
    if (alertTag != kLogoutAlertTag || buttonIndex != 1) {
        return;
    }
    // "userInfoApp" and the auto-login flag stay: the next launch signs in again
    // as the last chosen role.
    SettingsStore::Batch()
        .remove(SettingsKey::userInfo)
        .remove(SettingsKey::userName)
        .remove(SettingsKey::homeData)
        .commit();
    SecretStore::remove(SettingsKey::password);
    loginForm = new loginViewController(this);
    loginForm->setGeometry(0, 0, kShellWidth, kShellHeight);
    loginForm->show();
    loginForm->raise();
}

// Memory warning: what is not on screen is released; the pages and screens
// the user can see stay, so that nothing is left on screen without an owner.
void HomeViewController::didReceiveMemoryWarning() {
    jsonArray = QJsonValue();
    typeName.clear();
    managerId.clear();
    areaName.clear();
    if (homePage && homePage->isHidden()) {
        removeView(homePage);
        homePage = nullptr;
    }
    if (managerHomePage && managerHomePage->isHidden()) {
        removeView(managerHomePage);
        managerHomePage = nullptr;
    }
}

// Accessors ------------------------------------------------------------------

HomePageViewController* HomeViewController::home() const {
    return homePage;
}
ManagerHomePageViewController* HomeViewController::managerHome() const {
    return managerHomePage;
}
SecretaryViewController* HomeViewController::secretary() const {
    return secretaryPage;
}
FunctionViewController* HomeViewController::functionMenu() const {
    return menu;
}
SearchViewController* HomeViewController::searchView() const {
    return searchPanel;
}
MapViewController* HomeViewController::mapview() const {
    return map;
}
SetingsViewController* HomeViewController::setingsScreen() const {
    return settingsScreen;
}
QWidget* HomeViewController::navC() const {
    return navigation;
}
QWidget* HomeViewController::viewBackgroud() const {
    return settingsBackground;
}
Popover* HomeViewController::currentPopover() const {
    return popoverView;
}
loginViewController* HomeViewController::loginView() const {
    return loginForm;
}
