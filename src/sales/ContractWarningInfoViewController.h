#pragma once

#include "platform/TableView.h"

#include <QJsonObject>
#include <QWidget>

// One contract in full: twenty-two titled values of the list's record, read
// from that record alone (it sends nothing). It lies over the list and closes by
// shrinking away, leaving the list as it was.
class ContractWarningInfoViewController final : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 46; // points
    static constexpr int kRowCount = 22;

    explicit ContractWarningInfoViewController(QWidget* parent = nullptr);

    void setData(const QJsonObject& record) { data = record; }
    TableView* tableView() const { return table; }

    int numberOfRows(TableView*, int) override { return kRowCount; }
    double heightForRow(TableView*, const IndexPath&) override { return kRowHeight; }
    TableViewCell* cellForRow(TableView* tableView, const IndexPath& index) override;

    // The title and the shown value of a row (0 to 21).
    static QString title(int row);
    QString value(int row) const;

public slots:
    void canel();

private:
    void buildLayout();
    void viewDidLoad();

    QJsonObject data;
    TableView* table = nullptr;
};
