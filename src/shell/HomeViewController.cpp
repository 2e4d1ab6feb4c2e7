/*
 * Runs the main screen after a login: it swaps what fills the content area as tabs, header buttons
 * and dashboard shortcuts ask for it. An action resets the tab marking, hides or removes the other
 * content, then shows or builds its own view and raises it. Home pages and the map are hidden and
 * used again, while the function menu, search panel and settings dialog are removed, so a null
 * pointer means build a new one. The home page follows from the stored login reply, so a role
 * change must store its reply before the page is rebuilt. Log-out lays a login form over the
 * shell, and the maker registered here later recognises that form and replaces the shell.
 */
#include "shell/HomeViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/CardOpener.h"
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
#include "shell/ShellPopovers.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kShellWidth = 1024; // points
constexpr int kShellHeight = 748; // points
const QRect kHomeFrame(70, 50, 957, 698);
// Ends exactly at the shell's edges: 70 + 954 = 1024 across and 50 + 698 = 748 down. A change to
// the shell size has to be carried over here and to the literal 70, 50, 954 in createSearchPanel.
const QRect kMenuFrame(70, 50, 954, 698);
constexpr int kSearchTabHeight = 699; // points: the search tab's panel is one point taller
constexpr int kSearchBoxHeight = 698; // points
// The settings dialog has one place and size however it opens: the settings screen's close
// control lies at the dialog's bottom, so a shorter dialog would move it out from under the
// user's tap. The settings tab and the feedback button slide it up from below the shell.
const QRect kSettingsDialogFrame(260, 120, 600, 540);
// Has the same x and size as kSettingsDialogFrame, so the slide is purely vertical, from y 700 to
// y 120.
const QRect kSettingsDialogStart(260, 700, 600, 540);
// The shell's loads, each dropped when a newer one of its kind starts.
const QString kHomePageLoad = QStringLiteral("homePage");
// Has its own key so that starting a role change and starting a home-page load do not replace one
// another.
const QString kRoleChangeLoad = QStringLiteral("roleChange");
// Given to the alert in Canceled and tested again in alertViewClickedButtonAtIndex, so that an
// answer to another alert cannot log the user out.
constexpr int kLogoutAlertTag = 1;

// The static lives inside the function, so it is built at the first call and can be replaced
// before any shell exists, whatever the order in which globals are set up.
std::function<QDate()>& todayProvider() {
    static std::function<QDate()> provider = [] { return QDate::currentDate(); };
    return provider;
}

void releaseView(QWidget* view) {
    removeView(view);
}

} // namespace

// An empty function brings back the system date. The header text is set once, in the constructor,
// so a new provider shows only in shells made after this call.
void HomeViewController::setToday(std::function<QDate()> today) {
    todayProvider() = today ? std::move(today) : [] { return QDate::currentDate(); };
}

// buildLayout has to come first: it fills chrome and creates popovers, which the rest of the
// constructor and the slots rely on.
HomeViewController::HomeViewController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HomeViewController"));
    setGeometry(0, 0, kShellWidth, kShellHeight);
    buildLayout();

    User user;
    chrome.userName->setText(headerText(user.getStaffName(), todayProvider()()));
    homeButtonBackgroupColor();
    giveSelectedLook(chrome.tabs[ShellChrome::Home]);

    connect(chrome.searchButton, &QPushButton::clicked, this, &HomeViewController::searchInfo);
    connect(chrome.searchField, &QLineEdit::returnPressed, this, &HomeViewController::textFieldShouldReturn);
    // Replaces the member's initial 0, so that a search started before any kind has been picked
    // looks for customers.
    SearchSymbol = SearchKind::kCustomers;
    setViewTag(chrome.searchField, ContainerTag::kSearchBox);

    // The first home page is chosen when the shell is first shown.
    ViewDidLoad::onFirstShow(this, [this] { loadHomePage(true, true); });
}

// Hands the ShellHost what a login needs to build this screen without knowing its class: the
// resources of the manager's home page and a maker function. It has to run before the first login
// asks for a shell.
void HomeViewController::registerAsShell() {
    // The shortcut strip is on both home pages; the manager's adds its gauges.
    ShellHost::setPictures(ManagerHomePageViewController::pictures());
    ShellHost::setFonts(ManagerHomePageViewController::fonts(),
                        ManagerHomePageViewController::firstFrameLetters());
    ShellHost::setDrawings(&ManagerHomePageViewController::prepareDrawings);
    ShellHost::setMaker([](QWidget* parent) -> QWidget* {
        // A login on the form that a shell's log-out laid over itself: the new
        // shell takes the old one's place, and the old shell goes with the form,
        // so that logging out and in again never piles shells on one another.
        auto* old = parent ? qobject_cast<HomeViewController*>(parent->parentWidget()) : nullptr;
        // True only when the parent is the very form that the old shell holds as its loginForm and
        // the old shell has a parent to put the new one in. Any other parent gets a plain new
        // shell below.
        if (old && old->loginView() == parent && old->parentWidget()) {
            auto* shell = new HomeViewController(old->parentWidget());
            shell->setGeometry(old->geometry());
            // Deletion waits for the event loop, so the old shell is hidden at once to keep it
            // from showing beside the new one. The login form is a child of the old shell, and
            // deleting directly could destroy it while its own code is still running.
            old->hide();
            old->deleteLater();
            return shell;
        }
        return new HomeViewController(parent);
    });
}

HomeViewController::~HomeViewController() = default;

QString HomeViewController::headerText(const QString& staffName, const QDate& day) {
    // Both values go in with one arg call, so a "%2" inside a staff name is not taken for the
    // date's place. Staff name "A" on 5 March gives "A  03月05日".
    return QStringLiteral("%1  %2").arg(staffName, day.toString(QStringLiteral("MM月dd日")));
}

void HomeViewController::buildLayout() {
    // A child widget does not paint its palette's window colour unless this is set; without it the
    // grey below would not show when the shell has a parent.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
    setPalette(palette);

    // Every connection below takes its button from chrome, so the frame has to be built before
    // them.
    chrome = ShellChrome::build(this);
    connect(chrome.feedbackButton, &QPushButton::clicked, this, &HomeViewController::feedback);
    // The lambda passes the button along because getLatn needs the widget that the popover is
    // shown for; the role button is wired the same way.
    connect(chrome.searchNameButton, &QPushButton::clicked, this,
            [this] { getLatn(chrome.searchNameButton); });
    connect(chrome.roleButton, &QPushButton::clicked, this, [this] { popoverSwitch(chrome.roleButton); });
    connect(chrome.switchUserButton, &QPushButton::clicked, this, &HomeViewController::SwitchUser);
    connect(chrome.logoutButton, &QPushButton::clicked, this, &HomeViewController::Canceled);
    connect(chrome.tabs[ShellChrome::Home], &QPushButton::clicked, this, &HomeViewController::homepage);
    connect(chrome.tabs[ShellChrome::Function], &QPushButton::clicked, this, &HomeViewController::function);
    connect(chrome.tabs[ShellChrome::Search], &QPushButton::clicked, this, &HomeViewController::search);
    connect(chrome.tabs[ShellChrome::Near], &QPushButton::clicked, this, &HomeViewController::near);
    connect(chrome.tabs[ShellChrome::Settings], &QPushButton::clicked, this, &HomeViewController::setings);

    // The popovers report a choice by signal: a section number for the search kind, a row index
    // for the role. The shell alone acts on it.
    popovers = new ShellPopovers(this);
    connect(popovers, &ShellPopovers::kindChosen, this, &HomeViewController::chooseSearchKindSection);
    connect(popovers, &ShellPopovers::roleChosen, this, &HomeViewController::chooseRole);
}

QPushButton* HomeViewController::tabButton(int index) const {
    // An index outside the tabs gives null instead of reading past the array: with five tabs, 0 to
    // 4 are valid while -1 and 5 give null.
    return index >= 0 && index < ShellChrome::TabCount ? chrome.tabs[size_t(index)] : nullptr;
}

// Home-page rule -------------------------------------------------------------

bool HomeViewController::isSecretary(const User& user) {
    return HomePageRule::isSecretary(user);
}

bool HomeViewController::isManagerForLatnid(const QString& areaId, const QString& latnId) {
    return HomePageRule::isManagerForLatnid(areaId, latnId);
}

// Chooses the home page by the rule and shows it. With askSecretary the
// secretary test runs again (loading and rebuilding); otherwise the stored
// answer stands, and a choice that needs no request is shown at once. A choice
// that asks the server keeps the shell under the busy layer until it is made.
void HomeViewController::loadHomePage(bool askSecretary, bool createOnly) {
    User user;
    // Read afresh from the stored reply at each call, so the choice follows a session that
    // chooseRole has just stored.
    user.userInfo(User::storedReply());
    if (!askSecretary) {
        if (const std::optional<HomePageRule::Kind> kind =
                HomePageRule::withoutRequest(user, secretaryFlag)) {
            // A load started earlier could still deliver its choice and replace the page shown
            // here.
            LoadRoad::cancel(this, kHomePageLoad);
            showHomePage(*kind, createOnly);
            return;
        }
    }
    // The first function makes the requests, which block, and so works on copies of the user and
    // the flag and touches no widget. The second receives the choice and is the one that changes
    // members and shows the page.
    LoadRoad::start(
        this, kHomePageLoad,
        [user, askSecretary, stored = secretaryFlag] {
            return HomePageRule::choose(user, askSecretary, stored);
        },
        [this, askSecretary, createOnly](const HomePageRule::Choice& choice) {
            // When the secretary test was not asked for, the stored answer is left alone; it
            // changes only with a fresh test, at the first show or after a role change.
            if (askSecretary) {
                secretaryFlag = choice.secretary;
            }
            showHomePage(choice.kind, createOnly);
        },
        LoadRoad::Shield::BusyLayer);
}

// Shows the page the rule chooses: an existing page of that kind again, or a
// new one. With createOnly every page is new (loading and rebuilding).
void HomeViewController::showHomePage(HomePageRule::Kind kind, bool createOnly) {
    QWidget* page = nullptr;
    switch (kind) {
    case HomePageRule::Kind::Secretary:
        // With createOnly the pointer is overwritten and an old page is not taken down here.
        // goToHomeView therefore removes the pages before it asks for new ones, and at the first
        // show there are none yet.
        if (!secretaryPage || createOnly) {
            secretaryPage = new SecretaryViewController(this);
        }
        page = secretaryPage;
        break;
    case HomePageRule::Kind::CustomerManager:
        if (!homePage || createOnly) {
            homePage = new HomePageViewController(this);
            // Shortcuts tapped on the page come back through this delegate to
            // viewAWillDoThisActionQType and viewAWillDoThisActionQ. It is set once, when the page
            // is made, and stays valid while the page is reused.
            homePage->setDelegate(this);
        }
        page = homePage;
        break;
    case HomePageRule::Kind::ManagerHome:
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
    chrome.plainLook();
}

// Marks one tab and leaves the others alone, so callers run homeButtonBackgroupColor first; in the
// other order the new marking would be wiped out again.
void HomeViewController::giveSelectedLook(QPushButton* tab) {
    chrome.selectedLook(tab);
}

// Hiding keeps the pages and their contents for the next visit to the home tab. A later memory
// warning may release hidden ones, so the pointers have to be tested again before use.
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
    // The QPointer clears itself only when the widget is really destroyed. Setting it to null here
    // makes the "if (!menu)" tests that follow true at once, even if the destruction is put off.
    menu = nullptr;
}

void HomeViewController::removeSearchPanel() {
    releaseView(searchPanel);
    searchPanel = nullptr;
}

void HomeViewController::removeSettingsDialog() {
    // The settings screen was pushed onto the navigation stack, so it is released before the stack
    // that holds it.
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
    chrome.searchField->clearFocus();
    removeSettingsBackground();
    homeButtonBackgroupColor();
    giveSelectedLook(chrome.tabs[ShellChrome::Home]);
    removeFunctionMenu();
    removeSearchPanel();
    removeSettingsDialog();
    if (map) {
        // The map is kept for the life of the shell, so that coming back to it does not have to
        // set it up again.
        map->hide();
    }
    // Neither a new secretary test nor a new page is asked for: the stored answer is used and an
    // existing page of the right kind is shown again.
    loadHomePage(false, false);
}

// Overwrites menu without looking at it, so callers make sure that no menu is left, either by
// removeFunctionMenu or by testing for null.
void HomeViewController::createFunctionMenu() {
    menu = new FunctionViewController(this);
    menu->setGeometry(kMenuFrame);
    menu->show();
    menu->raise();
}

void HomeViewController::function() {
    chrome.searchField->clearFocus();
    removeSettingsBackground();
    homeButtonBackgroupColor();
    giveSelectedLook(chrome.tabs[ShellChrome::Function]);
    hideHomePages();
    removeSearchPanel();
    removeSettingsDialog();
    if (map) {
        map->hide();
    }
    // Pressing the tab while the menu has a web view or a query view open takes the user back to a
    // fresh menu. Otherwise the existing menu stays as it was left. The second test looks at
    // whatever menu the first one left.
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
    CardOpener::store(CardOpener::Opener::FunctionMenu);
}

// The height depends on the way in: 699 from the search tab, 698 from the search box in the
// header. A panel that is reused keeps the height it was made with.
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
    giveSelectedLook(chrome.tabs[ShellChrome::Search]);
    hideHomePages();
    removeFunctionMenu();
    removeSettingsDialog();
    if (map) {
        map->hide();
    }
    // A panel that already has a table is replaced by a fresh one; without a table it is kept,
    // together with what has been entered in it.
    if (searchPanel && searchPanel->table()) {
        removeSearchPanel();
        createSearchPanel(kSearchTabHeight);
    }
    if (!searchPanel) {
        createSearchPanel(kSearchTabHeight);
    }
    // The header's search box hides this view in panels it opens, so a reused panel needs it shown
    // again.
    searchPanel->searchView()->show();
}

void HomeViewController::near() {
    chrome.searchField->clearFocus();
    removeSettingsBackground();
    homeButtonBackgroupColor();
    giveSelectedLook(chrome.tabs[ShellChrome::Near]);
    hideHomePages();
    removeFunctionMenu();
    removeSearchPanel();
    removeSettingsDialog();
    // A second visit ends here, so initWithBaiduMap below runs once for each map, after the map
    // has its size and is shown.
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
    // The order of raising matters: the background goes over the shell's content first, then the
    // stack is raised over the background, so that the dialog is not dimmed or covered.
    settingsBackground->raise();

    // Made without a parent, since pushing it onto the stack is what places it in the dialog.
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
    // Lets the screen report its closing through viewWillDisapper; without it the dimmed
    // background and the stack would stay after the screen has gone.
    settingsScreen->setSetingDelegate(this);
    // The target is given as a 600 by 540 rectangle at the origin, with its place, 260 and 120,
    // passed separately. Without the slide the stack stays at start, so the caller has to pass the
    // final frame.
    if (slide) {
        showDialogView(stack, QRect(QPoint(0, 0), kSettingsDialogFrame.size()), kSettingsDialogFrame.x(),
                       kSettingsDialogFrame.y());
    }
}

void HomeViewController::setings() {
    chrome.searchField->clearFocus();
    homeButtonBackgroupColor();
    giveSelectedLook(chrome.tabs[ShellChrome::Settings]);
    hideHomePages();
    removeFunctionMenu();
    removeSearchPanel();
    if (map) {
        map->hide();
    }
    // Pressing the tab again keeps the open dialog and whatever it shows. For this reason the
    // method does not remove the dimmed background, as the other tabs do.
    if (settingsScreen) {
        return;
    }
    openSettingsDialog(ContainerTag::kSettingsBackground, kSettingsDialogStart, true);
}

void HomeViewController::feedback() {
    chrome.searchField->clearFocus();
    homeButtonBackgroupColor();
    giveSelectedLook(chrome.tabs[ShellChrome::Settings]);
    hideHomePages();
    removeFunctionMenu();
    removeSearchPanel();
    if (map) {
        map->hide();
    }
    // Unlike the settings tab, this closes an open dialog first, so that the row below is picked
    // in a fresh settings screen and not from some deeper page.
    removeSettingsDialog();
    openSettingsDialog(ContainerTag::kSettingsBackground, kSettingsDialogStart, true);
    // Acts as if the user had picked the entry at 1, 0 in the settings table. openSettingsDialog
    // has to run before it, since it creates the screen used here.
    settingsScreen->tableViewDidSelectRowAtIndexPath(settingsScreen->table(), 1, 0);
}

void HomeViewController::SwitchUser() {
    chrome.searchField->clearFocus();
    homeButtonBackgroupColor();
    giveSelectedLook(chrome.tabs[ShellChrome::Settings]);
    hideHomePages();
    removeFunctionMenu();
    removeSearchPanel();
    if (map) {
        map->hide();
    }
    if (settingsScreen) {
        // If the screen already has its changeView, the request is met and the entry is not picked
        // a second time. A settings screen without one is reused for the pick below.
        if (settingsScreen->changeView()) {
            return;
        }
    } else {
        openSettingsDialog(0, kSettingsDialogFrame, false); // in place, without the slide
    }
    settingsScreen->tableViewDidSelectRowAtIndexPath(settingsScreen->table(), 0, 0);
}

void HomeViewController::viewWillDisapper() {
    // The pointer is only dropped, while the background and the stack are released. With it null,
    // the next press of the settings tab opens a new dialog instead of returning early.
    settingsScreen = nullptr;
    removeSettingsBackground();
    releaseView(navigation);
    navigation = nullptr;
}

// Search box -----------------------------------------------------------------

void HomeViewController::openMenuEntry(const QString& rowKey) {
    // Needs an existing menu. The first section that holds the key wins, and its index serves both
    // choiceTag and headViewArray, so the two lists must stay in step. A key found at place 2 of
    // the second list gives s = 1 and row = 2. An unknown key leaves the menu as it is.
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
    chrome.searchField->clearFocus();
    homeButtonBackgroupColor();
    hideHomePages();
    removeFunctionMenu();
    removeSettingsDialog();
    if (map) {
        map->hide();
    }
    // Knowledge search lives in the function menu, so the text in the box is not read here. The
    // menu was removed above, so a new one can be created without a test. An open search panel
    // stays underneath the raised menu.
    if (SearchSymbol == SearchKind::kKnowledge) {
        giveSelectedLook(chrome.tabs[ShellChrome::Function]);
        createFunctionMenu();
        openMenuEntry(QStringLiteral("knowledgeSearch"));
        CardOpener::store(CardOpener::Opener::FunctionMenu);
        return;
    }
    giveSelectedLook(chrome.tabs[ShellChrome::Search]);
    if (!searchPanel) {
        createSearchPanel(kSearchBoxHeight);
        // A panel opened from the header is about to show results, so its own search form is
        // hidden at first.
        searchPanel->searchView()->hide();
        searchPanel->searchTextFiled()->clearFocus();
    }
    // Emptiness is tested after the switch to the search panel, so with nothing entered the user
    // gets the tip and lands on the panel's own form. Blanks are not trimmed and count as text.
    if (!chrome.searchField->text().isEmpty()) {
        searchPanel->searchView()->hide();
        searchPanel->getTextSearchSymbol(chrome.searchField->text(), SearchSymbol);
    } else {
        AlertPresenter::tip(this, QStringLiteral("搜索内容不能为空"));
        searchPanel->searchView()->show();
    }
}

bool HomeViewController::textFieldShouldReturn() {
    chrome.searchField->clearFocus();
    // Here the test comes before anything is changed: with an empty box the current page stays in
    // place under the tip, whereas the search button would already have switched to the search
    // panel.
    if (chrome.searchField->text().isEmpty()) {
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
    searchPanel->getTextSearchSymbol(chrome.searchField->text(), SearchSymbol);
    return true;
}

void HomeViewController::getLatn(QWidget* sender) {
    chrome.searchField->clearFocus();
    if (searchPanel) {
        searchPanel->searchTextFiled()->clearFocus();
    }
    popover(sender);
}

void HomeViewController::popover(QWidget* sender) {
    popovers->showKinds(sender);
}

void HomeViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& index) {
    popovers->select(table, index);
}

void HomeViewController::chooseSearchKindSection(int section) {
    const ShellPopovers::SearchKindRow* row = ShellPopovers::kindRow(section);
    // A section without a row leaves the kind, the button title and the placeholder as they were.
    if (row == nullptr) {
        return;
    }
    chrome.searchNameButton->setText(QString::fromUtf8(row->buttonTitle));
    SearchSymbol = row->kind;
    chrome.searchField->setPlaceholderText(QString::fromUtf8(row->placeholder));
    // This kind needs no text from the box, so choosing it opens the knowledge entry right away.
    // SearchSymbol has to be set before the call, because searchInfo branches on it.
    if (row->kind == SearchKind::kKnowledge) {
        searchInfo();
    }
}

void HomeViewController::homeViewSearchWillChange(int kind) {
    // Within this range the kind's number is also the section number in the kind popover, so it
    // can be passed on unchanged. Arrears is set by hand, and other numbers are ignored.
    if (kind >= SearchKind::kCustomers && kind <= SearchKind::kWorkOrders) {
        chooseSearchKindSection(kind);
    } else if (kind == SearchKind::kArrears) {
        chrome.searchNameButton->setText(QStringLiteral("实时欠费"));
        SearchSymbol = SearchKind::kArrears;
        chrome.searchField->setPlaceholderText(QStringLiteral("请输入详细号码"));
    }
}

// Role popover ---------------------------------------------------------------

void HomeViewController::popoverSwitch(QWidget* sender) {
    popovers->showRoles(sender);
}

void HomeViewController::dataOnLoad() {
    popovers->loadRoles();
}

void HomeViewController::endLoading() {
    popovers->reloadRoles();
}

QStringList HomeViewController::roleTypeNames() const {
    return popovers->roleTypeNames();
}

QStringList HomeViewController::roleManagerIds() const {
    return popovers->roleManagerIds();
}

QStringList HomeViewController::roleAreaNames() const {
    return popovers->roleAreaNames();
}

void HomeViewController::changeRole() {
    goToHomeView();
    // The wait is a fixed one and is not tied to the home-page load that goToHomeView may have
    // started, so either can finish first.
    Pause::later(this, ShellPopovers::kRoleListPause, [this] { endLoading(); });
}

// A role change that gets no session keeps the session and the page as they
// are and says so; a good one stores the reply under both keys and rebuilds the
// home page for it.
void HomeViewController::chooseRole(int row) {
    const QStringList managerId = popovers->roleManagerIds();
    // The row indexes the manager ids as they stand now: with three ids, rows 0 to 2 are accepted
    // and anything else changes nothing.
    if (row < 0 || row >= managerId.size()) {
        return;
    }
    // A role list still under way belongs to the session being left.
    LoadRoad::cancel(this, ShellPopovers::kRoleListLoad);
    // The id is copied into the request, so a later change to the role list does not affect a
    // login under way.
    LoadRoad::start(
        this, kRoleChangeLoad, [id = managerId.at(row)] { return SessionRequests::loginAsRole(id); },
        [this](const QJsonValue& reply) {
            if (reply.isUndefined()) {
                AlertPresenter::tip(this, QStringLiteral("切换失败！"));
                return;
            }
            // Has to come before goToHomeView, which reads the stored reply to decide on the home
            // page.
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
    // Cleared by hand so that the load below, and a memory warning before it finishes, find no
    // pointer to a page already removed.
    homePage = nullptr;
    managerHomePage = nullptr;
    secretaryPage = nullptr;

    removeSettingsBackground();
    homeButtonBackgroupColor();
    chrome.searchField->clearFocus();
    removeSearchPanel();
    removeFunctionMenu();
    removeSettingsDialog();
    giveSelectedLook(chrome.tabs[ShellChrome::Home]);

    // The new session may belong to a branch sales assistant, or no longer: its
    // own answer decides, not the one of the session the shell was opened with.
    loadHomePage(true, true);
}

// Hand-overs from the home dashboards ----------------------------------------

void HomeViewController::showMenuForHandOver() {
    homeButtonBackgroupColor();
    chrome.searchField->clearFocus();
    removeSettingsBackground();
    giveSelectedLook(chrome.tabs[ShellChrome::Function]);
    hideHomePages();
    if (map) {
        map->hide();
    }
    removeSearchPanel();
    removeSettingsDialog();
    // An existing menu is used as it is, even with a web or query view open, while the function
    // tab would rebuild it. After this method menu is not null, which openMenuEntry and both
    // callers rely on.
    if (!menu) {
        createFunctionMenu();
    }
    // Cards opened from the menu use the plain framing, also after a visit to the map.
    CardOpener::store(CardOpener::Opener::FunctionMenu);
}

void HomeViewController::viewAWillDoThisActionQType(QObject*, const QString& qType) {
    showMenuForHandOver();
    if (qType == QLatin1String("QMyCust")) {
        openMenuEntry(QStringLiteral("myCust"));
    } else if (qType == QLatin1String("QMyServ")) {
        openMenuEntry(QStringLiteral("mySer"));
    } else if (qType == QLatin1String("QMyGrid")) {
        // This type stands for a whole section, the one at index 1, so its header is selected
        // instead of a row. The two types above name a single row, and types not listed here are
        // left to the menu to resolve.
        HeadView* header = menu->headViewArray().value(1);
        HeadView::setButtonColour(header->backBtn(), QColor(Qt::gray));
        menu->selectedWith(header);
    } else {
        menu->tableViewDidSelectqType(menu->table(), qType);
    }
}

void HomeViewController::viewAWillDoThisActionQ() {
    showMenuForHandOver();
    // The call carries no argument: the shortcut's key travels through the settings store, so it
    // has to be written there before the delegate is called.
    const QString key = SettingsStore::string(SettingsKey::Shortcut);
    const int section = int(menu->titleTag().indexOf(key));
    // The key may name a section, a row or both, so both are tried. A key found in neither leaves
    // the menu shown with nothing picked.
    if (section >= 0) {
        HeadView* header = menu->headViewArray().at(section);
        HeadView::setButtonColour(header->backBtn(), QColor(Qt::gray));
        menu->selectedWith(header);
    }
    openMenuEntry(key);
}

// Log-out --------------------------------------------------------------------

void HomeViewController::Canceled() {
    // The answer arrives later, when the shell may already be gone, so the callback holds a
    // guarded pointer and does nothing once that is null.
    AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("确定注销此用户？"),
                         {QStringLiteral("取消"), QStringLiteral("确定")}, kLogoutAlertTag,
                         [guard = QPointer<HomeViewController>(this)](int index) {
                             if (guard) {
                                 guard->alertViewClickedButtonAtIndex(kLogoutAlertTag, index);
                             }
                         });
}

void HomeViewController::alertViewClickedButtonAtIndex(int alertTag, int buttonIndex) {
    // Index 1 is the confirming button, second in the list that Canceled passes; cancelling gives
    // 0 and ends here.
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
    // The password is kept in a different store from the settings, so the batch above does not
    // cover it.
    SecretStore::remove(SettingsKey::password);
    // The signed-out session's screens leave with it, as when the user leaves them: a video stops
    // rather than play on under the form. The next login lays a new shell over the form.
    const QList<QWidget*> session = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The form has to be a child of this shell and be kept in loginForm: the maker in
    // registerAsShell recognises a repeated login by exactly these two facts.
    loginForm = new loginViewController(this);
    loginForm->setGeometry(0, 0, kShellWidth, kShellHeight);
    loginForm->show();
    loginForm->raise();
    for (QWidget* screen : session) {
        // Children that are windows of their own do not lie under the form and are left alone.
        if (!screen->isWindow()) {
            screen->hide();
        }
    }
}

// Memory warning: what is not on screen is released; the pages and screens
// the user can see stay, so that nothing is left on screen without an owner.
void HomeViewController::didReceiveMemoryWarning() {
    popovers->forgetRoles();
    // isHidden tells whether the page itself was hidden. It stays false when only the shell around
    // it is hidden, so the current page is not lost in that case. A released page is built anew by
    // showHomePage.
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
    // This and the other getters for guarded pointers give null before the view is first opened
    // and again after it is removed, so callers have to test the result and should not hold on to
    // it across a tab change.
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
    return popovers->current();
}
TableView* HomeViewController::kindTable() const {
    return popovers->kindTable();
}
TableView* HomeViewController::roleTable() const {
    return popovers->roleTable();
}
QLabel* HomeViewController::roleNotice() const {
    return popovers->roleNotice();
}
loginViewController* HomeViewController::loginView() const {
    return loginForm;
}
