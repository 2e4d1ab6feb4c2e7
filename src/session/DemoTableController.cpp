/*
 * Loads the local networks on construction and shows their names in a fixed-size list. The widgets
 * are built first, because the load sets the title and its answer writes to the list. A good
 * answer fills listName and listId together, and didSelectRow() checks a tapped row against
 * listName before it replaces the delegate form.
 */
#include "session/DemoTableController.h"

#include "core/SessionRequests.h"
#include "platform/LoadRoad.h"
#include "session/loginViewController.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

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
    LoadRoad::start(
        this, QStringLiteral("latn"), [] { return SessionRequests::localNetworkList(); },
        [this](const SessionRequests::LocalNetworks& networks) {
            // A failed load returns before either list is touched, so numberOfRows() stays 0.
            if (networks.failed) {
                MessageStrip::flash(tableView, PagingState::failureText());
                return;
            }
            listName = networks.names;
            listId = networks.ids;
            tableView->addItems(listName);
        },
        LoadRoad::Shield::BusyLayer);
}

void DemoTableController::didSelectRow(int row) {
    // With three names, rows 0 to 2 pass. QListWidget::row() gives -1 for an item it does not
    // hold.
    if (row < 0 || row >= listName.size()) {
        return;
    }
    // The form is kept as the delegate only; it is never shown.
    delete delegate.data();
    // The delete above is harmless on the first tap, when the pointer is still null.
    delegate = new loginViewController(this);
    delegate->hide();
}
