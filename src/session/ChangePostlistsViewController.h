#pragma once

#include "platform/TableView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

// The posts of one unit of the organisation tree, in one request. Tapping a
// post logs in again as it and keeps the reply as the current session
// ("userInfo") only; the person's last role ("userInfoApp") stays.
class ChangePostlistsViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit ChangePostlistsViewController(QWidget* parent = nullptr);

    // The unit's "AreaID"; set before the screen is first shown.
    void setIdstring(const QString& areaId) { idstring = areaId; }

    void tableViewDidSelectRowAtIndexPath(int row);

    QPointer<TableView> table; // made once the posts have come
    QStringList nameArray;
    QStringList idArray;

    // TableViewDataSource
    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

signals:
    // The unit's posts have been shown (or the strip said there are none).
    void postsLoaded();

private:
    void buildLayout();
    void viewDidLoad();
    void endLoad(const QJsonValue& reply);

    QString idstring;
    int recordrow = -1;
};
