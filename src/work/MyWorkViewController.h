#pragma once

#include "platform/Popover.h"
#include "platform/TableView.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class Popover;
class QLabel;
class QPushButton;

// The work-order detail: nine rows of one order and two actions on it, reply
// and reassignment, each offered only after the server allowed it. Its opener
// writes the order id under "workIdKey" (the work-order lists also the order's
// "WorkFlag" and "WorkFlagId") and shows it; the detail reads them when its
// view loads. An order handed on (flag "2") gets its flow update first and is
// shown without the actions.
class MyWorkViewController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kWidth = 734;  // points
    static constexpr int kHeight = 698; // points

    explicit MyWorkViewController(QWidget* parent = nullptr);

    // Makes a detail beside `opener`: placed at (1024, 0) in the opener's parent
    // and slid to (290, 0). The hand-over keys must be written before. An opener
    // that stands where the detail goes (`slideOpenerAside`) slides to (0, 0) and
    // comes back when the detail closes.
    static MyWorkViewController* openBeside(QWidget* opener, bool slideOpenerAside = false);

    QString workId() const { return id; }
    // The flag and flow id written for this order; empty when none was.
    QString workFlag() const { return flag; }
    QString workFlagId() const { return flagId; }

    // The ten values of the order (auditFlag first, then the nine rows), empty before the load.
    QStringList paramValues() const;
    bool actionsShown() const;
    TableView* table() const { return tableView; }
    QPushButton* replyButton() const { return replyB; }
    QPushButton* turnsendButton() const { return turnsendB; }
    Popover* popover() const { return formPopover; }

    int numberOfRows(TableView*, int) override;
    double heightForRow(TableView*, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

    // The height of the work-content row for a text: measured in 12-point Arial
    // within 270 points, broken at words, plus 29 points.
    static int contentRowHeight(const QString& content);

public slots:
    void Reply();
    void Turnsend();
    void canel();

private:
    enum class Action { Reply, Reassign };

    void buildLayout();
    void viewDidLoad();
    void dataOnLoad();
    void loadDetail();
    void showDetail(const QJsonValue& reply);
    void setActionsVisible(bool on);
    void askPermission(Action action);
    void permissionAnswered(Action action, const QJsonValue& reply);
    void openForm(Action action);

    QString id;
    QString flag;
    QString flagId;
    QJsonObject order;
    QStringList values; // paramValue0 .. paramValue9

    TableView* tableView = nullptr;
    QPushButton* replyB = nullptr;
    QPushButton* replyB1 = nullptr;
    QLabel* replyLabel = nullptr;
    QPushButton* turnsendB = nullptr;
    QPushButton* turnsendB1 = nullptr;
    QLabel* turnsendLabel = nullptr;
    QPointer<Popover> formPopover;
    QPointer<QWidget> slidOpener;
};
