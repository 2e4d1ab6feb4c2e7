#pragma once

#include "core/Request.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The two small forms that act on the order of the work-order detail, the reply
// and the reassignment: a text field, a choice made on a sheet of two answers,
// a note and a submit. They are built the same way and differ in what the
// description below gives; each sends its own request.
//
// The detail writes "KworkFlowId" and "auditFlag" (and "workIdKey") before it
// opens a form; the form reads them when it sends. One submit sends one
// request: the submit button stays disabled until the answer is there.
class WorkActionForm : public QWidget {
    Q_OBJECT
public:
    struct Description {
        QString title;
        QString fieldCaption;
        QString choiceCaption;
        QString sheetTitle;
        QString firstAnswer, firstCode;
        QString secondAnswer, secondCode;
        QString noChoiceCode;
        QString fieldEmptyMessage;
        QString noChoiceMessage;
    };

    static constexpr int kWidth = 500;  // points
    static constexpr int kHeight = 320; // points

    QLineEdit* textField() const { return field; }
    QPlainTextEdit* detail() const { return note; }
    QPushButton* choiceButton() const { return choice; }
    QPushButton* submitButton() const { return submitB; }
    // The code of the answer chosen, the no-choice code before any.
    QString string() const { return code; }

public slots:
    // Shows the sheet of the two answers.
    void choiceStatus();
    // The sheet's answer: 0 "取消", 1 the first answer, 2 the second.
    void actionSheetClickedButtonAtIndex(int index);
    void submit();

protected:
    WorkActionForm(const Description& description, QWidget* parent);
    // The request of the form with the stored order values and the signed-in manager.
    virtual Request request(const QString& fieldText, const QString& detailText,
                            const QString& code) const = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The note's editing begins and ends (the focus going to another window or
    // a popup for a while ends nothing); the forms that move for the keyboard do it here.
    virtual void noteEditingBegan() {}
    virtual void noteEditingEnded() {}

private:
    void buildLayout();
    void answered(const QJsonValue& reply);

    Description text;
    QLineEdit* field = nullptr;
    QPlainTextEdit* note = nullptr;
    QPushButton* choice = nullptr;
    QPushButton* submitB = nullptr;
    QString code;
    bool noteEditing = false;
};
