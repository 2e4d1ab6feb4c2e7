#pragma once

#include "knowledge/ChoiceShareManagerViewController.h"
#include "platform/GuardedDelegate.h"
#include "widgets/forms/FormSlide.h"

#include <QJsonArray>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the note form tells the list that opened it.
class AddMyShareViewControllerDelegate {
public:
    virtual ~AddMyShareViewControllerDelegate() = default;
    // A note was stored and its confirmation dismissed.
    virtual void submitRefreash() = 0;
};

// The form of a new note: a title, a message and the one colleague it is shared
// with, chosen in the colleague picker. A stored note is confirmed, the list
// starts again and the form shrinks away; a refused or lost one says
// "提交失败！" and keeps what was typed. One note per press.
class AddMyShareViewController : public QWidget, public ChoiceShareManagerViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;  // points
    static constexpr int kHeight = 698; // points

    explicit AddMyShareViewController(QWidget* parent = nullptr);

    QLineEdit* titleText = nullptr;
    QPlainTextEdit* infotext = nullptr;
    QLineEdit* shareManagertext = nullptr;
    QPushButton* choiceButton = nullptr;
    QPushButton* submitButton = nullptr;
    QString managerID; // the chosen colleague's manager id; empty until one is chosen
    QJsonArray jsonArray;
    GuardedDelegate<AddMyShareViewControllerDelegate> delegate;

    ChoiceShareManagerViewController* choice() const { return picker; }

    // ChoiceShareManagerViewControllerDelegate
    void returnData(const QStringList& colleague) override;

public slots:
    void backtap();
    void choiceManager();
    void submmit();
    void canel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildLayout();
    void endloadSubmit(const QJsonValue& reply);

    QPointer<ChoiceShareManagerViewController> picker;
    FormSlide slide{this};
};
