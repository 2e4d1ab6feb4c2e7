#pragma once

#include <QPointer>
#include <QWidget>

class QListWidget;
#include "widgets/charts/imageViewController.h"

// Master list of the demo split view: ten rows; the first opens the demo detail page inside the
// detail controller. The chosen row's text goes to the detail controller as its "detailItem"
// property and through detailItemChanged, which the split view's owner connects to its detail.
class RootViewController : public QWidget {
    Q_OBJECT

public:
    explicit RootViewController(QWidget* parent = nullptr);

    QListWidget* table() const { return m_table; }
    void setDetailViewController(QWidget* detail) { m_detailViewController = detail; }
    QWidget* detailViewController() const { return m_detailViewController; }
    // Size the master asks for when shown in a popover.
    QSize preferredContentSize() const { return {200, 600}; }

    void tableViewDidSelectRowAtIndexPath(int row);
    // Selects row 0 and handles it as a tap.
    void selectFirstRow();
    imageViewController* detailPage() const { return m_detailPage; }

signals:
    void detailItemChanged(const QString& item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void viewDidLoad();

    QListWidget* m_table = nullptr;
    QPointer<QWidget> m_detailViewController;
    QPointer<imageViewController> m_detailPage;
};
