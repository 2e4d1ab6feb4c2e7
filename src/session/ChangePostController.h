#pragma once

#include "platform/GuardedDelegate.h"
#include "platform/TableView.h"
#include "session/ChangePostControllerDelegate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The post screen of the switching screen: the organisation tree of the units
// below the session's area, and a staff-name search. A unit opens and closes
// below its row; its detail button and the search ask the delegate to open a
// post list. It logs in as nobody itself.
class ChangePostController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    explicit ChangePostController(QWidget* parent = nullptr);

    GuardedDelegate<ChangePostControllerDelegate> delegate;

    // The visible tree rows, in display order, each with its "level" and "isExpansion".
    const QList<QJsonObject>& rows() const { return arForTable; }

    // A row tap (says when a unit has no sub-units) and the row's radio button (says nothing).
    void tableViewDidSelectRowAtIndexPath(int row);
    void buttonPressed(int row);
    void accessoryButtonTappedForRowWithIndexPath(int row);
    void search();

    TableView* tableViewC = nullptr;
    QLineEdit* textFiled = nullptr;
    QPushButton* searchButton = nullptr;

    // TableViewDataSource
    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

signals:
    // The top units have been shown (also when none came).
    void treeLoaded();

private:
    void buildLayout();
    void viewDidLoad();
    void showTopUnits(const QJsonValue& reply);
    void toggle(int row, bool tellWhenEmpty);
    void insertSubUnits(int row, const QString& areaId, const QJsonValue& reply, bool tellWhenEmpty);

    QList<QJsonObject> arForTable;
    QJsonArray jsonArray;
};
