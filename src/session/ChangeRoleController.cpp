#include "session/ChangeRoleController.h"

#include "core/SettingsKeys.h"
#include "core/User.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/NotificationCenter.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "session/ManagerTypeCell.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QLabel>

namespace {
constexpr int kWidth = 600;          // points
constexpr int kHeight = 456;         // points
constexpr double kLoadPause = 1.0;   // seconds the overlay stays after the list came
constexpr double kSwitchPause = 1.0; // seconds the overlay stays after "myHome"
const QColor kCurrentShade(128, 128, 128);

// A role row: the shared role cell inside a table row, with a check mark for the current role.
class RoleRowCell : public TableViewCell {
public:
    RoleRowCell() : TableViewCell(QLatin1String(ManagerTypeCell::kReuseIdentifier)) {
        role = new ManagerTypeCell(contentView());
        mark = new QLabel(QStringLiteral("✓"), contentView());
        mark->setObjectName(QStringLiteral("checkMark"));
        mark->setAlignment(Qt::AlignCenter);
        mark->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold;"));
        setSelectionStyle(SelectionStyle::None);
    }

    // The current role is grey with white texts and a check mark; others keep the labels' own colours.
    void setCurrent(bool current) {
        isCurrent = current;
        setBackgroundColor(current ? kCurrentShade : QColor());
        mark->setVisible(current);
        const QString white = current ? QStringLiteral("color: white;") : QString();
        for (QLabel* label : {role->typeName, role->areaName, role->managerId}) {
            QString style = label->property("ownStyle").toString();
            if (style.isEmpty()) {
                style = label->styleSheet();
                label->setProperty("ownStyle", style);
            }
            label->setStyleSheet(style + white);
        }
    }

    ManagerTypeCell* role;
    QLabel* mark;
    bool isCurrent = false;

protected:
    void resizeEvent(QResizeEvent* event) override {
        TableViewCell::resizeEvent(event);
        role->setGeometry(0, 0, contentView()->width() - 40, contentView()->height());
        mark->setGeometry(contentView()->width() - 40, 0, 40, contentView()->height());
    }
};
} // namespace

ChangeRoleController::ChangeRoleController(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("切换角色"));
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void ChangeRoleController::buildLayout() {
    resize(kWidth, kHeight);
    managerTypeLst = new TableView(this);
    managerTypeLst->setObjectName(QStringLiteral("managerTypeLst"));
    managerTypeLst->setGeometry(20, 20, kWidth - 40, kHeight - 40);
    managerTypeLst->setRowHeight(kRowHeight);
    roundCorners(managerTypeLst, 10);
    managerTypeLst->setDataSource(this);
    connect(managerTypeLst, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(index.row); });
}

// The list is asked for the person's last role ("userInfoApp"), which a post
// switch leaves alone; the request's log suffix still names the current session.
void ChangeRoleController::viewDidLoad() {
    User user;
    user.userInfo(SettingsStore::array(SettingsKey::userInfoApp));
    LoadRoad::start(
        this, QStringLiteral("roles"),
        [id = user.managerID] {
            SessionRequests::Roles roles = SessionRequests::roleList(id);
            Pause::sleepOnWorker(kLoadPause);
            return roles;
        },
        [this](const SessionRequests::Roles& roles) {
            if (roles.failed) {
                MessageStrip::flash(managerTypeLst, PagingState::failureText());
            }
            reloadData(roles);
            endLoading();
        },
        LoadRoad::Shield::BusyLayer);
}

void ChangeRoleController::reloadData(const SessionRequests::Roles& roles) {
    typeName = roles.typeName;
    managerId = roles.managerId;
    areaName = roles.areaName;
    managerTypeLst->reloadData();
}

void ChangeRoleController::endLoading() {
    emit rolesLoaded();
}

int ChangeRoleController::markedRow() const {
    for (const IndexPath& index : managerTypeLst->indexPathsForVisibleRows()) {
        if (static_cast<RoleRowCell*>(managerTypeLst->cellForRow(index))->isCurrent) {
            return index.row;
        }
    }
    return -1;
}

int ChangeRoleController::numberOfRows(TableView*, int) {
    return int(managerId.size());
}

TableViewCell* ChangeRoleController::cellForRow(TableView* table, const IndexPath& index) {
    auto* cell = static_cast<RoleRowCell*>(
        table->dequeueReusableCell(QLatin1String(ManagerTypeCell::kReuseIdentifier)));
    if (!cell) {
        cell = new RoleRowCell;
    }
    const int row = index.row;
    User current;
    current.userInfo(User::storedReply());
    cell->setCurrent(current.managerID == managerId.value(row));
    cell->role->setValues(typeName.value(row), managerId.value(row), areaName.value(row));
    return cell;
}

// A login that does not answer a session changes nothing and says so; otherwise
// the reply becomes the session under both keys before "myHome" is posted.
void ChangeRoleController::tableViewDidSelectRowAtIndexPath(int row) {
    managerTypeLst->deselectRow(IndexPath{0, row});
    if (row < 0 || row >= managerId.size() || LoadRoad::isLoading(this, QStringLiteral("login"))) {
        return;
    }
    LoadRoad::start(
        this, QStringLiteral("login"),
        [chosen = managerId.at(row)] { return SessionRequests::loginAsRole(chosen); },
        [this](const QJsonValue& reply) {
            if (reply.isUndefined()) {
                MessageStrip::flash(managerTypeLst, PagingState::failureText());
                return;
            }
            User::storeReply(reply.toArray(), {SettingsKey::userInfo, SettingsKey::userInfoApp});
            managerTypeLst->reloadData();
            changRole();
        },
        LoadRoad::Shield::BusyLayer);
}

// "myHome" goes out from a worker, after the reply is stored; the new shell
// replaces this screen; the overlay stays a second in case it is still here.
void ChangeRoleController::changRole() {
    LoadRoad::start(
        this, QStringLiteral("changRole"),
        [] {
            NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("myHome"));
            Pause::sleepOnWorker(kSwitchPause);
            return true;
        },
        [](bool) {}, LoadRoad::Shield::BusyLayer);
}
