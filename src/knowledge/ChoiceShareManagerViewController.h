#pragma once

#include "core/Request.h"
#include "platform/GuardedDelegate.h"
#include "platform/Popover.h"
#include "platform/TableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class PagedList;
class PullingRefreshTableView;
class QLineEdit;
class QPushButton;

// What the colleague picker hands back to its opener.
class ChoiceShareManagerViewControllerDelegate {
public:
    virtual ~ChoiceShareManagerViewControllerDelegate() = default;
    // The chosen colleague: { managerName, managerID }.
    virtual void returnData(const QStringList& colleague) = 0;
};

// The colleague picker: an area tree in a popover, fetched level by level
// (a row opens and closes below itself, its detail button picks the area and
// lists its managers), and a paged search by name within the current area. A
// tap on a manager hands back that one colleague and closes the picker.
class ChoiceShareManagerViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kAreaRowHeight = 50;    // points
    static constexpr int kManagerRowHeight = 50; // points
    static constexpr int kSearchTag = 50001;
    static constexpr int kManagersTag = 50002;
    static constexpr int kAreaTag = 50003;

    explicit ChoiceShareManagerViewController(QWidget* parent = nullptr);

    GuardedDelegate<ChoiceShareManagerViewControllerDelegate> delegate;
    QString AreaID = QStringLiteral("801"); // the tree's root and the search's scope
    QLineEdit* searchtext = nullptr;
    QPushButton* choiceButton = nullptr;
    QPushButton* searchButton = nullptr;

    // The tree rows as shown, each with its "level" and "isExpansion".
    const QList<QJsonObject>& areaRows() const { return arForTable; }
    TableView* departmentTable() const { return areaTable; }
    Popover* popover() const { return areaPopover; }
    // The managers listed by the name search and by the picked area.
    const QList<QJsonObject>& searchRows() const { return showdata; }
    const QList<QJsonObject>& areaManagers() const { return infoArray; }
    PullingRefreshTableView* table() const;
    int pageNumber() const;
    TableView* infoTable() const { return managersTable; }

    int numberOfRows(TableView* table, int section) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

    // The area rows: a tap (or its radio button) opens or closes, the detail button picks.
    void toggleArea(int row);
    void pickArea(int row);
    // A tap on a manager of either list.
    void chooseManager(const QJsonObject& manager);

public slots:
    void choiceArea();
    void search();
    void canel();

private:
    void buildLayout();
    void endloadArea(const QJsonValue& reply);
    void insertChildren(int row, const QString& areaId, const QJsonValue& reply);
    void endloadManager(const QJsonValue& reply);
    void clearResults();
    std::optional<Request> searchRequest(int page) const;

    PagedList* pages = nullptr;
    QList<QJsonObject> arForTable;
    QList<QJsonObject> showdata;
    QList<QJsonObject> infoArray;
    QPointer<TableView> areaTable;
    QPointer<Popover> areaPopover;
    QPointer<TableView> managersTable;
    bool closing = false;
};
