#pragma once

#include "platform/GuardedDelegate.h"
#include "platform/TableView.h"

class QJsonObject;
class QLabel;
class QPushButton;

// What a contract row's three buttons tell the list.
class ContractWarningCellDelegate {
public:
    virtual ~ContractWarningCellDelegate() = default;
    virtual void clickOnButtonA(QPushButton* button) = 0;
    virtual void clickOnButtonB(QPushButton* button) = 0;
    virtual void clickOnButtonC(QPushButton* button) = 0;
};

// One contract of the contract warnings, 160 points high: nine values under their
// captions and the buttons modify, dele and handle down its right edge.
class ContractWarningCell : public TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("ContractWarningCell"); }

    explicit ContractWarningCell(const QString& reuseIdentifier = identifier(), QWidget* parent = nullptr);

    // The row's record as the server sent it: every value as its text (a number as
    // its decimal text), a missing or null value as nothing.
    void fill(const QJsonObject& record);

    QLabel* labelID = nullptr;
    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    QLabel* label3 = nullptr;
    QLabel* label4 = nullptr;
    QLabel* label5 = nullptr;
    QLabel* label6 = nullptr;
    QLabel* label7 = nullptr;
    QLabel* label8 = nullptr;
    QPushButton* modify = nullptr;
    QPushButton* dele = nullptr;
    QPushButton* handle = nullptr;

    GuardedDelegate<ContractWarningCellDelegate> Delegate;

public slots:
    void clickA();
    void clickB();
    void clickC();
};
