#pragma once

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QueryResultViewController;

// The warning summary: five counts of the signed-in manager (expiring products,
// customers in arrears, subscribers under warning, torn down, potential). A
// count opens its query result list beside the panel; the list's back button
// closes it together with the cards opened from it.
class MyWarningViewController : public QWidget {
    Q_OBJECT
public:
    explicit MyWarningViewController(QWidget* parent = nullptr);

    QPushButton* button(int index) const; // 1 to 5
    QLabel* label(int index) const;       // 1 to 5
    QueryResultViewController* queryView() const;
    QString reg() const { return lastType; }

    void buttonState();
    void ToMyWariningDetail(QPushButton* sender);

    // Loads the counts (the view's first show does); a later load drops the
    // reply of one still under way.
    void dataOnLoad();

public slots:
    void canel();

private:
    void buildLayout();
    void showCounts(const QJsonValue& reply);
    void endLoading();

    QList<QPushButton*> buttons;
    QList<QLabel*> labels;
    QString lastType;
    QPointer<QueryResultViewController> queryList;
};
