#pragma once

#include "platform/GuardedDelegate.h"
#include "platform/TableView.h"

class QLabel;
class QPushButton;

// What a row of the opportunity list reports: its modify and delete buttons.
class OpportunitiesToFollowUpCellDelegate {
public:
    virtual ~OpportunitiesToFollowUpCellDelegate() = default;
    virtual void clickOnButtonA(QPushButton* button) = 0; // modify
    virtual void clickOnButtonB(QPushButton* button) = 0; // delete
};

// One opportunity of the list: code, name, industry, area, ICT flag, next
// person, creator and creation date, with a modify and a delete button.
class OpportunitiesToFollowUpCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kHeight = 130; // points
    static constexpr int kWidth = 610;  // points

    explicit OpportunitiesToFollowUpCell(const QString& reuseIdentifier = QString(),
                                         QWidget* parent = nullptr);

    QLabel* labelID = nullptr;
    QLabel* label1 = nullptr;
    QLabel* label3 = nullptr;
    QLabel* label4 = nullptr;
    QLabel* label5 = nullptr;
    QLabel* label6 = nullptr;
    QLabel* label7 = nullptr;
    QLabel* label8 = nullptr;
    QPushButton* modify = nullptr;
    QPushButton* dele = nullptr;
    GuardedDelegate<OpportunitiesToFollowUpCellDelegate> Delegate;

public slots:
    void clickA();
    void clickB();

private:
    void buildLayout();
};
