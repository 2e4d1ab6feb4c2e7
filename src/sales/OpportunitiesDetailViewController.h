#pragma once

#include "platform/TableView.h"

#include <QFont>
#include <QJsonObject>
#include <QStringList>
#include <QWidget>

// One business opportunity of the list as sixteen caption and value rows; it
// shows the list's record and asks the server for nothing.
class OpportunitiesDetailViewController final : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;    // points
    static constexpr int kHeight = 698;   // points
    static constexpr int kRowHeight = 46; // points

    explicit OpportunitiesDetailViewController(QWidget* parent = nullptr);

    // The list's record of the opportunity; set before the screen shows.
    void setData(const QJsonObject& record) { data = record; }
    TableView* table() const { return tableView; }

    // The font the overview is shown in, which its row is measured with.
    static QFont overviewFont();
    // The height of the overview row for a record: the value's wrapped text plus
    // its margins; a row of the empty text keeps the plain height.
    static double overviewHeight(const QJsonObject& record);

    int numberOfRows(TableView* table, int section) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

public slots:
    void canel();

private:
    void buildLayout();

    QJsonObject data;
    QStringList titleArray;
    QStringList keyTitle;
    TableView* tableView = nullptr;
};
