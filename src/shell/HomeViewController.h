#pragma once

#include "core/HomePageViewControllerDelegate.h"
#include "platform/TableView.h"
#include "session/SetingsViewControllerDelegate.h"
#include "shell/HomePageRule.h"
#include "shell/SearchViewControllerDelegate.h"
#include "shell/ShellChrome.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class FunctionViewController;
class HomePageViewController;
class ManagerHomePageViewController;
class MapViewController;
class Popover;
class loginViewController;
class QLabel;
class QLineEdit;
class QPushButton;
class SearchViewController;
class SecretaryViewController;
class SetingsViewController;
class ShellPopovers;
class User;

// The main shell: the screen that owns the display after a login. The header
// shows the staff member's name and today's date, the search box with its kind
// button and the role, feedback, switch-user and log-out buttons; five tabs
// choose what fills the content area at (70, 50): the home page chosen for the
// session, the function menu, the search panel, the map or the settings dialog.
// Its frame is ShellChrome, its two popovers ShellPopovers, and the choice of
// the home page HomePageRule; the shell itself switches what the content area shows.
class HomeViewController : public QWidget,
                           public HomePageViewControllerDelegate,
                           public SearchViewControllerDelegate,
                           public SetingsViewControllerDelegate {
    Q_OBJECT
public:
    explicit HomeViewController(QWidget* parent = nullptr);
    ~HomeViewController() override;

    // Makes this the shell that a login opens (core/ShellHost.h).
    static void registerAsShell();

    // The home-page rule's two tests; both send their request each time and block
    // while it runs, so the shell runs them on the load road only.
    static bool isSecretary(const User& user);
    static bool isManagerForLatnid(const QString& areaId, const QString& latnId);

    void homeButtonBackgroupColor();

    // Tab actions.
    void homepage();
    void function();
    void search();
    void near();
    void setings();

    // Header actions.
    void searchInfo();
    bool textFieldShouldReturn();
    void feedback();
    void SwitchUser();
    void Canceled();
    void alertViewClickedButtonAtIndex(int alertTag, int buttonIndex);

    // The kind button: the fields give up the keyboard, then the kind popover shows.
    void getLatn(QWidget* sender);
    void popover(QWidget* sender);
    // The kind chosen in the kind popover, by the row's section (0 to 7).
    void chooseSearchKindSection(int section);
    int searchSymbol() const { return SearchSymbol; }

    // Role popover: the popover, the list load and the choice of a row (both on the load road).
    void popoverSwitch(QWidget* sender);
    void dataOnLoad();
    void endLoading();
    // Rebuilds the home page, then ends the loading overlay a second later.
    void changeRole();
    void chooseRole(int row);
    QStringList roleTypeNames() const;
    QStringList roleManagerIds() const;
    QStringList roleAreaNames() const;

    // Rebuilds the home page for the session now stored.
    void goToHomeView();

    // HomePageViewControllerDelegate
    void viewAWillDoThisActionQType(QObject* sender, const QString& qType) override;
    void viewAWillDoThisActionQ() override;
    // SearchViewControllerDelegate
    void homeViewSearchWillChange(int kind) override;
    // SetingsViewControllerDelegate
    void viewWillDisapper() override;

    void didReceiveMemoryWarning();

    // A row of either popover table, told apart by their tags (30001 kinds, 30002 roles).
    void tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& index);

    // Children and controls, read by the screens the shell opens and by tests.
    HomePageViewController* home() const;
    ManagerHomePageViewController* managerHome() const;
    SecretaryViewController* secretary() const;
    FunctionViewController* functionMenu() const;
    SearchViewController* searchView() const;
    MapViewController* mapview() const;
    SetingsViewController* setingsScreen() const;
    QWidget* navC() const;
    QWidget* viewBackgroud() const;
    Popover* currentPopover() const;
    TableView* kindTable() const;
    TableView* roleTable() const;
    QLabel* roleNotice() const;
    loginViewController* loginView() const;
    QPushButton* roleSwitchButton() const { return chrome.roleButton; }
    QLabel* userNameLabel() const { return chrome.userName; }
    QLineEdit* searchText() const { return chrome.searchField; }
    QPushButton* searchnameButton() const { return chrome.searchNameButton; }
    QPushButton* tabButton(int index) const; // 0 home .. 4 settings
    bool secretaryAnswer() const { return secretaryFlag; }

    // The header text for a staff name on a given day: the name, two blanks, "MM月dd日".
    static QString headerText(const QString& staffName, const QDate& day);
    // Tests fix the date the header shows.
    static void setToday(std::function<QDate()> today);

private:
    void buildLayout();
    void giveSelectedLook(QPushButton* tab);
    void loadHomePage(bool askSecretary, bool createOnly);
    void showHomePage(HomePageRule::Kind kind, bool createOnly);
    void hideHomePages();
    void removeFunctionMenu();
    void removeSearchPanel();
    void removeSettingsDialog();
    void removeSettingsBackground();
    void createFunctionMenu();
    SearchViewController* createSearchPanel(int height);
    void openSettingsDialog(int tag, const QRect& start, bool slide);
    void openMenuEntry(const QString& rowKey);
    void showMenuForHandOver();

    ShellChrome chrome;
    ShellPopovers* popovers = nullptr;

    QPointer<HomePageViewController> homePage;
    QPointer<ManagerHomePageViewController> managerHomePage;
    QPointer<SecretaryViewController> secretaryPage;
    QPointer<FunctionViewController> menu;
    QPointer<SearchViewController> searchPanel;
    QPointer<MapViewController> map;
    QPointer<SetingsViewController> settingsScreen;
    QPointer<QWidget> navigation;
    QPointer<QWidget> settingsBackground;

    QPointer<loginViewController> loginForm;

    bool secretaryFlag = false;
    int SearchSymbol = 0;
};
