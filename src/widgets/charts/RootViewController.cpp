/*
 * Shows a list of ten rows and reports the chosen one. Clicks and selectFirstRow meet in
 * tableViewDidSelectRowAtIndexPath, which emits the text, passes it to the detail controller and,
 * for row 0, opens a page there.
 */
#include "widgets/charts/RootViewController.h"

#include "widgets/charts/imageViewController.h"

#include <QListWidget>

namespace {
constexpr int kRows = 10;
constexpr int kTableTop = 44;     // under the navigation bar, points
constexpr int kTableHeight = 704; // points
const QRect kDetailPage(0, 44, 1024, 704);
} // namespace

RootViewController::RootViewController(QWidget* parent) : QWidget(parent) {
    // Building the table in the constructor means it exists before resizeEvent uses it.
    viewDidLoad();
}

void RootViewController::viewDidLoad() {
    m_table = new QListWidget(this);
    m_table->setGeometry(0, kTableTop, width(), kTableHeight);
    for (int row = 0; row < kRows; ++row) {
        m_table->addItem(QStringLiteral("Row %1").arg(row));
    }
    connect(m_table, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { tableViewDidSelectRowAtIndexPath(m_table->row(item)); });
}

void RootViewController::resizeEvent(QResizeEvent* event) {
    m_table->setGeometry(0, kTableTop, width(), kTableHeight);
    QWidget::resizeEvent(event);
}

void RootViewController::tableViewDidSelectRowAtIndexPath(int row) {
    const QString item = QStringLiteral("Row %1").arg(row);
    // Listeners are told even when there is no detail controller to update.
    emit detailItemChanged(item);
    if (!m_detailViewController) {
        return;
    }
    m_detailViewController->setProperty("detailItem", item);
    // Other rows leave a page that is already open in place.
    if (row != 0) {
        return;
    }
    // A second tap on row 0 replaces the page instead of laying another one over it.
    delete m_detailPage;
    auto* page = new imageViewController(m_detailViewController);
    page->setGeometry(kDetailPage);
    page->show();
    m_detailPage = page;
}

void RootViewController::selectFirstRow() {
    if (m_table->count() == 0) {
        return;
    }
    m_table->setCurrentRow(0);
    m_table->scrollToTop();
    // Setting the current row does not emit itemClicked, so the handler is called directly.
    tableViewDidSelectRowAtIndexPath(0);
}
