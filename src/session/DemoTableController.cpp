#include "session/DemoTableController.h"

#include "core/ApplicationGlobal.h"
#include "core/StringUtil.h"
#include "session/loginViewController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>

namespace {
constexpr int kWidth = 768;    // points
constexpr int kHeight = 1004;  // points
constexpr int kBarHeight = 44; // points
} // namespace

DemoTableController::DemoTableController(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DemoTableController"));
    buildLayout();
    viewDidLoad();
}

void DemoTableController::buildLayout() {
    resize(kWidth, kHeight);
    titleLabel = new QLabel(this);
    titleLabel->setGeometry(0, 0, kWidth, kBarHeight);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));

    tableView = new QListWidget(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setGeometry(0, kBarHeight, kWidth, kHeight - kBarHeight);
    connect(tableView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { didSelectRow(tableView->row(item)); });
}

void DemoTableController::viewDidLoad() {
    titleLabel->setText(QStringLiteral("选择本地网"));
    ApplicationGlobal helper;
    const QJsonArray records =
        helper.getInfo(ApplicationGlobal::baseUrl() + "JSONData?sType=ios&queryType=qLatn").toArray();
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        listName.append(StringUtil::toNotNilString(record.value(QStringLiteral("latnName"))));
        listId.append(StringUtil::toNotNilString(record.value(QStringLiteral("latnID"))));
        tableView->addItem(listName.last());
    }
}

void DemoTableController::didSelectRow(int row) {
    if (row < 0 || row >= listName.size()) {
        return;
    }
    // The form is kept as the delegate only; it is never shown.
    delete delegate.data();
    delegate = new loginViewController(this);
    delegate->hide();
}
