#include "session/LoginChangeController.h"

#include "core/ApplicationGlobal.h"
#include "core/ShellHost.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/HandOver.h"
#include "platform/ImageResource.h"
#include "platform/Pause.h"
#include "session/ManagerTypeCell.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPalette>

namespace {
constexpr int kBarHeight = 44;    // points
constexpr int kTableHeight = 500; // points
constexpr int kSectionGap = 10;   // points between the grouped sections
constexpr int kShellWidth = 1024; // points
constexpr int kShellHeight = 748; // points
} // namespace

LoginChangeController::LoginChangeController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoginChangeController"));
    buildLayout();
    viewDidLoad();
}

void LoginChangeController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("navigationBar"));
    bar->setGeometry(0, 0, kWidth, kBarHeight);
    bar->setStyleSheet(QStringLiteral("#navigationBar { background: black; }"));
    navigationTitle = new QLabel(QStringLiteral("请选择角色"), bar);
    navigationTitle->setGeometry(0, 0, kWidth, kBarHeight);
    navigationTitle->setAlignment(Qt::AlignCenter);
    navigationTitle->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));

    managerTypeLst = new QListWidget(this);
    managerTypeLst->setObjectName(QStringLiteral("managerTypeLst"));
    managerTypeLst->setGeometry(0, kBarHeight, kWidth, kTableHeight);
    managerTypeLst->setSpacing(kSectionGap / 2);
    managerTypeLst->setFrameShape(QFrame::NoFrame);
    managerTypeLst->setStyleSheet(
        QStringLiteral("QListWidget::item { background: white; border-radius: 8px; }"));
    QPalette palette = managerTypeLst->viewport()->palette();
    palette.setBrush(QPalette::Base, QBrush(ImageResource::pixmap(QStringLiteral("bg1.png"))));
    managerTypeLst->viewport()->setPalette(palette);

    connect(managerTypeLst, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { didSelectSection(managerTypeLst->row(item)); });
}

void LoginChangeController::viewDidLoad() {
    startWorker([guard = QPointer<LoginChangeController>(this)] {
        const Roles roles = dataOnLoad();
        handOver(guard, [roles](LoginChangeController* screen) {
            screen->reloadData(roles);
            screen->endLoading();
        });
    });
}

LoginChangeController::Roles LoginChangeController::dataOnLoad() {
    User user;
    user.userInfo(User::storedReply());
    ApplicationGlobal helper;
    const QJsonArray records = helper
                                   .getInfo(ApplicationGlobal::baseUrl() +
                                            QStringLiteral("JSONData?queryType=qManagerType&managerId=%1")
                                                .arg(ApplicationGlobal::escapeValue(user.managerID)))
                                   .toArray();
    Roles roles;
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        roles.typeName.append(StringUtil::toNotNilString(record.value(QStringLiteral("ManagerTypeName"))));
        roles.managerId.append(StringUtil::toNotNilString(record.value(QStringLiteral("managerID"))));
        roles.areaName.append(StringUtil::toNotNilString(record.value(QStringLiteral("areaName"))));
    }
    return roles;
}

void LoginChangeController::reloadData(const Roles& roles) {
    typeName = roles.typeName;
    managerId = roles.managerId;
    areaName = roles.areaName;

    managerTypeLst->clear();
    for (int section = 0; section < typeName.size(); ++section) {
        auto* item = new QListWidgetItem(managerTypeLst);
        item->setSizeHint(QSize(kWidth - 2 * kSectionGap, ManagerTypeCell::kHeight));
        auto* cell = new ManagerTypeCell;
        cell->setValues(typeName.at(section), managerId.at(section), areaName.at(section));
        managerTypeLst->setItemWidget(item, cell);
    }
}

void LoginChangeController::endLoading() {
    emit rolesLoaded();
}

QWidget* LoginChangeController::container() {
    return parentWidget() ? parentWidget() : this;
}

void LoginChangeController::didSelectSection(int section) {
    if (section < 0 || section >= managerId.size()) {
        return;
    }
    ApplicationGlobal helper;
    const QJsonArray records =
        helper
            .getInfo(ApplicationGlobal::baseUrl() +
                     QStringLiteral("JSONLogin?sType=ios&managerID=%1&sVersion=%2&tType=ipad")
                         .arg(ApplicationGlobal::escapeValue(managerId.at(section)),
                              ApplicationGlobal::escapeValue(AppInfo::bundleVersion())))
            .toArray();
    // A failed re-login keeps the session the login form stored.
    if (!records.isEmpty()) {
        User::storeReply(records, {QStringLiteral("userInfo"), QStringLiteral("userInfoApp")});
    }
    BusyLayer::showOver(container());
    goToHomeView();
}

void LoginChangeController::goToHomeView() {
    home = ShellHost::makeShell(container());
    home->setGeometry(0, 0, kShellWidth, kShellHeight);
    home->show();
    home->raise();
}

void LoginChangeController::changeRole() {
    goToHomeView();
    Pause::later(this, 1.0, [this] { endLoading(); });
}
