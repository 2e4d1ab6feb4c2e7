/*
 * Lists the roles of the stored session and opens the main shell for the one picked. The
 * constructor builds the widgets and starts the role request; its answer fills three parallel
 * lists, rebuilds the rows and emits rolesLoaded(). A tap logs in with the manager id at that row,
 * stores the reply as the new session and then lets goToHomeView() place the shell in the
 * container. The load keys "roles" and "login" keep a retry or a tap from starting a request that
 * is already running.
 */
#include "session/LoginChangeController.h"

#include "core/SettingsKeys.h"
#include "core/ShellHost.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/BusyLayer.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "session/ManagerTypeCell.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>

namespace {
constexpr int kBarHeight = 44;    // points
constexpr int kTableHeight = 500; // points
constexpr int kSectionGap = 10;   // points between the grouped sections
constexpr int kShellWidth = 1024; // points
constexpr int kShellHeight = 748; // points
constexpr int kRetryWidth = 200;  // points
constexpr int kRetryHeight = 44;  // points
constexpr int kRetryTop = 60;     // points below the bar
} // namespace

LoginChangeController::LoginChangeController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoginChangeController"));
    buildLayout();
    viewDidLoad();
}

void LoginChangeController::buildLayout() {
    resize(kWidth, kHeight);
    // A child widget paints no background of its own by default, so the parent would show through.
    setAutoFillBackground(true);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("navigationBar"));
    bar->setGeometry(0, 0, kWidth, kBarHeight);
    // The id selector keeps the black background on the bar and off the title label inside it.
    bar->setStyleSheet(QStringLiteral("#navigationBar { background: black; }"));
    navigationTitle = new QLabel(QStringLiteral("请选择角色"), bar);
    navigationTitle->setGeometry(0, 0, kWidth, kBarHeight);
    navigationTitle->setAlignment(Qt::AlignCenter);
    navigationTitle->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));

    managerTypeLst = new QListWidget(this);
    managerTypeLst->setObjectName(QStringLiteral("managerTypeLst"));
    managerTypeLst->setGeometry(0, kBarHeight, kWidth, kTableHeight);
    // The list puts the spacing around each item, so two neighbours contribute 5 points each to a
    // gap of 10.
    managerTypeLst->setSpacing(kSectionGap / 2);
    managerTypeLst->setFrameShape(QFrame::NoFrame);
    managerTypeLst->setStyleSheet(
        QStringLiteral("QListWidget::item { background: white; border-radius: 8px; }"));
    QPalette palette = managerTypeLst->viewport()->palette();
    palette.setBrush(QPalette::Base, QBrush(ImageResource::pixmap(QStringLiteral("bg1.png"))));
    managerTypeLst->viewport()->setPalette(palette);

    connect(managerTypeLst, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { didSelectSection(managerTypeLst->row(item)); });

    // Without its roles the chooser would hold the darkened form for good: it can ask again.
    retryButton = new QPushButton(QStringLiteral("重新获取角色"), this);
    retryButton->setObjectName(QStringLiteral("retryButton"));
    // Centred: (408 - 200) / 2 = 104 from the left, and 44 + 60 = 104 from the top, which is over
    // the list.
    retryButton->setGeometry((kWidth - kRetryWidth) / 2, kBarHeight + kRetryTop, kRetryWidth, kRetryHeight);
    retryButton->setStyleSheet(
        QStringLiteral("QPushButton { background: #1c5fa8; color: white; font-size: 17px; border: none;"
                       " border-radius: 6px; }"
                       "QPushButton:pressed { background: #164c87; }"));
    retryButton->hide();
    connect(retryButton, &QPushButton::clicked, this, [this] {
        if (!LoadRoad::isLoading(this, QStringLiteral("roles"))) {
            viewDidLoad();
        }
    });
}

void LoginChangeController::viewDidLoad() {
    retryButton->hide();
    User user;
    user.userInfo(User::storedReply());
    // Inside the worker lambda, managerId is its own copy of the session's id, not the member list
    // of the same name.
    LoadRoad::start(
        this, QStringLiteral("roles"), [managerId = user.managerID] { return dataOnLoad(managerId); },
        [this](const SessionRequests::Roles& roles) {
            // A failure does not return early: the rows are still replaced and rolesLoaded() is
            // still emitted, so a listener is not left waiting.
            if (roles.failed) {
                MessageStrip::flash(this, PagingState::failureText());
            }
            retryButton->setVisible(roles.failed);
            retryButton->raise();
            reloadData(roles);
            endLoading();
        });
}

SessionRequests::Roles LoginChangeController::dataOnLoad(const QString& managerId) {
    return SessionRequests::roleList(managerId);
}

void LoginChangeController::reloadData(const SessionRequests::Roles& roles) {
    typeName = roles.typeName;
    managerId = roles.managerId;
    areaName = roles.areaName;

    // Deletes the old items along with their cells, so a retry does not append a second set of
    // rows.
    managerTypeLst->clear();
    // typeName sets the number of rows. The other two lists must be at least as long, because at()
    // requires a valid index.
    for (int section = 0; section < typeName.size(); ++section) {
        auto* item = new QListWidgetItem(managerTypeLst);
        item->setSizeHint(QSize(kWidth - 2 * kSectionGap, ManagerTypeCell::kHeight));
        // Made without a parent; setItemWidget() below hands the cell to the list, which then owns
        // it.
        auto* cell = new ManagerTypeCell;
        cell->setValues(typeName.at(section), managerId.at(section), areaName.at(section));
        managerTypeLst->setItemWidget(item, cell);
    }
}

void LoginChangeController::endLoading() {
    emit rolesLoaded();
}

// The shell and the busy layer go into the parent, beside the chooser; a chooser without a parent
// holds them itself.
QWidget* LoginChangeController::container() {
    return parentWidget() ? parentWidget() : this;
}

void LoginChangeController::didSelectSection(int section) {
    // A tap is dropped while a login runs, so two roles cannot be logged in at the same time.
    if (section < 0 || section >= managerId.size() || LoadRoad::isLoading(this, QStringLiteral("login"))) {
        return;
    }
    LoadRoad::start(
        this, QStringLiteral("login"),
        [chosen = managerId.at(section)] { return SessionRequests::loginAsRole(chosen); },
        [this](const QJsonValue& reply) {
            // A failed login as the chosen role must not open the shell as the role
            // the form stored; the person stays here and can pick again.
            if (reply.isUndefined()) {
                AlertPresenter::tip(this, PagingState::failureText());
                return;
            }
            // The new session is stored under both keys before the shell is made, so code that
            // reads it from then on finds the chosen role.
            User::storeReply(reply.toArray(), {SettingsKey::userInfo, SettingsKey::userInfoApp});
            BusyLayer::showOver(container());
            goToHomeView();
        },
        LoadRoad::Shield::BusyLayer);
}

void LoginChangeController::goToHomeView() {
    home = ShellHost::makeShell(container());
    home->setGeometry(0, 0, kShellWidth, kShellHeight);
    home->show();
    // Puts the shell above its siblings in the container, the chooser among them.
    home->raise();
}

// Opens the shell with the session as it is, without a new login, and emits rolesLoaded() one
// second later although no list was loaded.
void LoginChangeController::changeRole() {
    goToHomeView();
    Pause::later(this, 1.0, [this] { endLoading(); });
}
