#pragma once

#include "platform/Popover.h"
#include "sales/ContractWarningCell.h"
#include "sales/ContractWarningInfoViewController.h"
#include "widgets/tables/PagedList.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

// The contract warnings, menu entry "contractWarning" at tag 90016: the manager's
// contracts found by name and filtered by one contract state. It opens empty and
// asks for nothing until a search; each search makes a new paged list, and a tap
// on a contract opens its detail over the list. After each page it takes the
// menu's darkening overlay away.
class ContractWarningViewController final : public QWidget,
                                            public TableViewDataSource,
                                            public ContractWarningCellDelegate {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;
    static constexpr int kHeight = 698;
    static constexpr int kRowHeight = 160;     // points, a contract
    static constexpr int kStateRowHeight = 46; // points, a state
    static constexpr int kStateTableTag = 50001;
    static constexpr int kContractTableTag = 50002;

    explicit ContractWarningViewController(QWidget* parent = nullptr);

    int numberOfRows(TableView* table, int section) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

    // The row buttons change nothing and send nothing.
    void clickOnButtonA(QPushButton*) override {}
    void clickOnButtonB(QPushButton*) override {}
    void clickOnButtonC(QPushButton*) override {}

    QLineEdit* contracttext = nullptr;
    QPushButton* choiceStatusButton = nullptr; // its title shows the chosen state
    QPushButton* searchButton = nullptr;

    PullingRefreshTableView* table() const { return pages->table(); }
    TableView* stateTable() const { return statusTable; }
    Popover* statePopover() const { return popover; }
    QString chosenState() const { return contractState; }
    int pageNumber() const { return pages->pageNumber(); }
    QString lastMessage() const { return pages->lastMessage(); }
    ContractWarningInfoViewController* detail() const { return info; }

public slots:
    void search();
    void choiceStatus();
    void canel();
    void stateSelected(int row);
    void contractSelected(int row);

private:
    void buildLayout();
    std::optional<Request> pageRequest(int page) const;
    void endLoadStatus(const QJsonValue& reply);

    PagedList* pages = nullptr;
    QString contractState; // "selectId" of the chosen state; empty until one is chosen
    QList<QJsonObject> showdata;
    QJsonArray statusArray;
    QPointer<TableView> statusTable;
    QPointer<Popover> popover;
    QPointer<ContractWarningInfoViewController> info;
};
