/*
 * Builds the shell's kind and role popovers and is the data source of both tables. showKinds() and
 * showRoles() each dismiss the open popover, build a fresh table, tag it and pass it to present(),
 * which connects and shows it. The tag decides what the data source answers and which signal a tap
 * emits. Role rows come from three parallel lists that loadRoles() fills when its load ends. Those
 * lists outlive the popover, so a reopened role table starts with the rows of the last load until
 * the new ones arrive.
 */
#include "shell/ShellPopovers.h"

#include "core/ContainerTags.h"
#include "core/SessionRequests.h"
#include "core/User.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/Popover.h"
#include "platform/ViewTags.h"
#include "session/ManagerTypeCell.h"
#include "shell/SearchKinds.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QLabel>

namespace {

constexpr int kKindTableWidth = 300;  // points
constexpr int kKindTableHeight = 500; // points
constexpr int kKindRowHeight = 44;    // points
constexpr int kRoleTableWidth = 320;  // points
constexpr int kRoleTableHeight = 500; // points
constexpr int kRoleTableTop = 44;     // points: the popover's title strip of its background

// The kind popover's sections, in order; the knowledge row comes before arrears.
const ShellPopovers::SearchKindRow kKindRows[] = {
    {"搜索客户", "my_cust_45.png", "搜索客户", "请输入客户名称", SearchKind::kCustomers},
    {"搜索用户", "my_serv_45.png", "搜索用户", "请输入用户号码", SearchKind::kSubscribers},
    {"搜索全市客户", "my_cust_45.png", "全市客户", "请输入客户号码", SearchKind::kCityCustomers},
    {"搜索网格", "my_gird_45.png", "搜索网格", "请输入网格名称", SearchKind::kGrids},
    {"搜索日志", "my_log_45.png", "搜索日志", "请输入客户号码", SearchKind::kWorkLogs},
    {"搜索工单", "my_work_45.png", "搜索工单", "请输入工单标题", SearchKind::kWorkOrders},
    {"知识库", "knowledge_base_45.png", "知识库", "", SearchKind::kKnowledge},
    {"搜索实时欠费", "home_work.png", "实时欠费", "请输详细号码", SearchKind::kArrears},
};

} // namespace

const QString ShellPopovers::kRoleListLoad = QStringLiteral("roleList");
const QString ShellPopovers::kNoRoles = QStringLiteral("没有可切换的角色");

int ShellPopovers::kindCount() {
    return int(std::size(kKindRows));
}

const ShellPopovers::SearchKindRow* ShellPopovers::kindRow(int section) {
    return section >= 0 && section < kindCount() ? &kKindRows[section] : nullptr;
}

ShellPopovers::ShellPopovers(QWidget* shellView) : QObject(shellView), shell(shellView) {}

void ShellPopovers::showKinds(QWidget* sender) {
    if (popoverView) {
        popoverView->dismiss();
    }
    // Created without a parent: the table is itself the popover's content and passes to the
    // popover in present().
    kinds = new TableView;
    kinds->setGeometry(0, 0, kKindTableWidth, kKindTableHeight);
    // A grouped table: light grey behind white rows, whatever the popover's dark tint.
    kinds->setAutoFillBackground(true);
    QPalette grouped = kinds->palette();
    grouped.setColor(QPalette::Window, QColor(0xee, 0xf1, 0xf5));
    kinds->setPalette(grouped);
    setViewTag(kinds, ContainerTag::kKindTable);
    present(kinds, kinds, QSize(kKindTableWidth, kKindTableHeight), sender);
}

void ShellPopovers::showRoles(QWidget* sender) {
    if (popoverView) {
        popoverView->dismiss();
    }
    // The role popover needs more than a table, so a holder carries the background, the table and
    // the notice. The popover gets the holder, and the rest goes with it as its children.
    auto* holder = new QWidget;
    holder->resize(kRoleTableWidth, kRoleTableHeight);
    auto* background = new QLabel(holder);
    background->setGeometry(0, 0, kRoleTableWidth, kRoleTableHeight);
    ImageResource::setImage(background, QStringLiteral("bg1.png"));
    roles = new TableView(holder);
    // Below the title strip, 500 - 44 = 456 points are left for the rows.
    roles->setGeometry(0, kRoleTableTop, kRoleTableWidth, kRoleTableHeight - kRoleTableTop);
    setViewTag(roles, ContainerTag::kRoleTable);
    // Shown over the table when it stays empty, so that an empty popover says why.
    notice = new QLabel(holder);
    notice->setObjectName(QStringLiteral("roleNotice"));
    notice->setGeometry(0, kRoleTableTop + 20, kRoleTableWidth, 40);
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    notice->hide();
    // The popover opens before the load starts, so the load finds the table and the notice it has
    // to fill in.
    present(roles, holder, QSize(kRoleTableWidth, kRoleTableHeight), sender);
    loadRoles();
}

void ShellPopovers::present(TableView* table, QWidget* content, const QSize& size, QWidget* sender) {
    table->setDataSource(this);
    // The table is the sender of this connection, so the captured pointer cannot outlive it.
    connect(table, &TableView::didSelectRow, this,
            [this, table](const IndexPath& index) { select(table, index); });
    // The reload needs the data source set above and the tag set by the caller; for a table
    // without a known tag numberOfSections() answers 0.
    table->reloadData();
    popoverView = new Popover(content);
    popoverView->setTintColor(Qt::black);
    popoverView->setContentSize(size);
    popoverView->presentFromWidget(sender, Popover::ArrowOnTop);
}

void ShellPopovers::loadRoles() {
    // The manager id is read here and copied into the work lambda, so that lambda uses no member
    // of this object.
    User user;
    user.userInfo(User::storedReply());
    if (notice) {
        notice->hide();
    }
    LoadRoad::start(
        shell, kRoleListLoad,
        [managerID = user.managerID] {
            SessionRequests::Roles list = SessionRequests::roleList(managerID);
            // The pause of one second belongs to the load's work step, so the list is handed over
            // only after it.
            Pause::sleepOnWorker(ShellPopovers::kRoleListPause);
            return list;
        },
        [this](const SessionRequests::Roles& list) {
            // A row number indexes typeName, managerId and areaName alike, so the three are
            // replaced together and before the table reloads.
            jsonArray = list.failed ? QJsonValue() : QJsonValue(list.records);
            typeName = list.typeName;
            managerId = list.managerId;
            areaName = list.areaName;
            reloadRoles();
            // A list that did not come is not a person without roles.
            if (list.failed) {
                // The popover may have been closed while the list was loading; roles is null then,
                // and the strip appears on the shell instead.
                MessageStrip::flash(roles ? static_cast<QWidget*>(roles) : shell, PagingState::failureText());
            }
            if (notice) {
                notice->setText(list.failed ? PagingState::failureText() : kNoRoles);
                // The number of manager ids is the number of rows, so the notice shows just when
                // the table is empty: with three ids it stays hidden, with none it gives the
                // reason.
                notice->setVisible(managerId.isEmpty());
                notice->raise();
            }
        },
        LoadRoad::Shield::BusyLayer);
}

// The busy layer goes with the load itself (LoadRoad); what is left is the table.
void ShellPopovers::reloadRoles() {
    if (roles) {
        roles->reloadData();
    }
}

void ShellPopovers::forgetRoles() {
    jsonArray = QJsonValue();
    typeName.clear();
    managerId.clear();
    areaName.clear();
}

void ShellPopovers::select(TableView* table, const IndexPath& index) {
    const int tag = viewTag(table);
    // Each kind has a section of its own, so the section names the kind; the roles share one
    // section, so there the row counts.
    if (tag == ContainerTag::kKindTable) {
        emit kindChosen(index.section);
    } else if (tag == ContainerTag::kRoleTable) {
        emit roleChosen(index.row);
    } else {
        // A table with neither tag reports nothing and leaves the popover open.
        return;
    }
    // The signal goes out first, so a directly connected listener still finds the popover open.
    // The pointer is tested afterwards because that listener may have closed it.
    if (popoverView) {
        popoverView->dismiss();
    }
}

// The kinds are eight sections of one row; the roles are one section with a row for each manager
// id.
int ShellPopovers::numberOfSections(TableView* table) {
    switch (viewTag(table)) {
    case ContainerTag::kKindTable:
        return kindCount();
    case ContainerTag::kRoleTable:
        return 1;
    default:
        return 0;
    }
}

int ShellPopovers::numberOfRows(TableView* table, int) {
    return viewTag(table) == ContainerTag::kRoleTable ? int(managerId.size()) : 1;
}

double ShellPopovers::heightForRow(TableView* table, const IndexPath&) {
    return viewTag(table) == ContainerTag::kRoleTable ? ManagerTypeCell::kHeight : kKindRowHeight;
}

TableViewCell* ShellPopovers::cellForRow(TableView* table, const IndexPath& index) {
    switch (viewTag(table)) {
    case ContainerTag::kRoleTable:
        return roleCell(table, index);
    case ContainerTag::kKindTable:
        return kindCell(table, index);
    default:
        break;
    }
    // A table with neither tag still gets a blank cell, so the result is not null.
    TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("Cell"));
    return cell ? cell : new TableViewCell(QStringLiteral("Cell"));
}

TableViewCell* ShellPopovers::roleCell(TableView* table, const IndexPath& index) {
    auto* cell = table->dequeueReusableCell(QString::fromLatin1(ManagerTypeCell::kReuseIdentifier));
    // A reused cell already holds its ManagerTypeCell and checkmark from the branch below; they
    // are looked up, not built again.
    ManagerTypeCell* role = cell ? cell->contentView()->findChild<ManagerTypeCell*>() : nullptr;
    if (!cell) {
        cell = new TableViewCell(QString::fromLatin1(ManagerTypeCell::kReuseIdentifier));
        role = new ManagerTypeCell(cell->contentView());
        role->setGeometry(0, 0, kRoleTableWidth, ManagerTypeCell::kHeight);
        // The popover is narrower than the role chooser the cell is laid out for:
        // the manager id moves in, clear of the checkmark.
        role->managerId->setGeometry(kRoleTableWidth - 140, 20, 100, 28);
        // The original style is kept as a property, because the colour is added anew each time the
        // row is filled. Adding it to the current style would pile up declarations and leave a
        // reused row white.
        for (QLabel* label : {role->typeName, role->managerId, role->areaName}) {
            label->setProperty("baseStyle", label->styleSheet());
        }
        auto* check = new QLabel(QStringLiteral("✓"), cell->contentView());
        check->setObjectName(QStringLiteral("checkmark"));
        // The mark starts at 320 - 30 = 290, ten points right of the manager id, which ends at 180
        // + 100 = 280.
        check->setGeometry(kRoleTableWidth - 30, 0, 24, ManagerTypeCell::kHeight);
        check->setStyleSheet(QStringLiteral("color: white; font-size: 20px;"));
    }
    const int row = index.row;
    // value() gives an empty text for a row past the end of a list, so lists of unequal length can
    // still be drawn.
    role->setValues(typeName.value(row), managerId.value(row), areaName.value(row));
    // The current role is the row with the checkmark, the dark background and white text;
    // a reused row gets the other look back.
    const bool current = User().getManagerId() == managerId.value(row);
    // Appended to the base style, this overrides a colour set there. The base must therefore be
    // empty or a plain list of declarations that ends in a semicolon.
    const QString colour = current ? QStringLiteral(" color: white;") : QString();
    for (QLabel* label : {role->typeName, role->managerId, role->areaName}) {
        label->setStyleSheet(label->property("baseStyle").toString() + colour);
    }
    // No null test is needed: cells with this reuse identifier get their checkmark when they are
    // created above.
    cell->contentView()->findChild<QLabel*>(QStringLiteral("checkmark"))->setVisible(current);
    cell->setBackgroundColor(current ? QColor(0x1c, 0x5f, 0xa8) : QColor(0xf4, 0xf4, 0xf4));
    ImageResource::setViewBackgroundImage(cell->contentView(), current ? QStringLiteral("background_04.png")
                                                                       : QStringLiteral("background_03.png"));
    return cell;
}

TableViewCell* ShellPopovers::kindCell(TableView* table, const IndexPath& index) {
    auto* cell = table->dequeueReusableCell(QStringLiteral("Cell"));
    if (!cell) {
        cell = new TableViewCell(QStringLiteral("Cell"));
        auto* image = new QLabel(cell->contentView());
        image->setObjectName(QStringLiteral("imageView"));
        // 7 + 30 + 7 = 44 centres the image in the row's height; the text starts ten points right
        // of it.
        image->setGeometry(10, 7, 30, 30);
        auto* text = new QLabel(cell->contentView());
        text->setObjectName(QStringLiteral("textLabel"));
        text->setGeometry(50, 0, kKindTableWidth - 60, kKindRowHeight);
    }
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setBackgroundColor(Qt::white);
    // The section is clamped to the table: section 9 would give row 7, the last one, instead of
    // reading past the end.
    const SearchKindRow& row = kKindRows[qBound(0, index.section, kindCount() - 1)];
    ImageResource::setImage(cell->contentView()->findChild<QLabel*>(QStringLiteral("imageView")),
                            QString::fromUtf8(row.cellImage));
    cell->contentView()
        ->findChild<QLabel*>(QStringLiteral("textLabel"))
        ->setText(QString::fromUtf8(row.cellText));
    return cell;
}
