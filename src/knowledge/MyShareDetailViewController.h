#pragma once

#include "platform/TableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QWidget>

// One shared note over the list: title, creator, date, (when already viewed)
// "已查看", and the text. Opening a note not yet viewed ("isCheck" "0") tells the
// server that the manager has now viewed it.
class MyShareDetailViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;    // points
    static constexpr int kHeight = 698;   // points
    static constexpr int kRowHeight = 46; // points

    explicit MyShareDetailViewController(QWidget* parent = nullptr);

    // The note, set by the list before the view is shown.
    void setData(const QJsonObject& record) { data = record; }

    QStringList titleArray;
    QStringList keyTitle;
    QJsonArray jsonArray;
    TableView* table = nullptr;

    int numberOfRows(TableView* table, int section) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

public slots:
    void canel();

private:
    void buildLayout();
    void viewDidLoad();
    void didHaveShare();
    void endHaveShare(const QJsonValue& reply);
    QString valueOf(int row) const;

    QJsonObject data;
};
