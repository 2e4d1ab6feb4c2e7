#pragma once

#include "platform/SettingsStore.h"

#include <QJsonValue>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPropertyAnimation;
class QPushButton;
class Popover;
class LoginChangeController;

// The login form: staff code, password, local network and the two switches
// (automatic login, remember password). The local-network list and the login
// are sent on the load road behind the busy layer; one role opens the main shell inside the form, several
// roles slide the role chooser in over it.
class loginViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 1024; // points
    static constexpr int kHeight = 748; // points

    explicit loginViewController(QWidget* parent = nullptr);

    // Actions of the form's controls.
    void doLogin();
    void getLatn();
    void swAutoLogin();
    void swSavePwd();
    void backgroundTap();
    void textFiledReturnEditing(QLineEdit* field);

    // Editing call-backs: a field low on the form lifts the form while edited.
    void textFieldDidBeginEditing(QLineEdit* field);
    void textFieldDidEndEditing(QLineEdit* field);
    // The vertical shift for a field whose top lies at y.
    static int slideShift(double fieldTop);

    // Local-network list rows.
    int numberOfRows() const { return listName.size(); }
    void didSelectRow(int row);

    // Unsubscribed keyboard handlers, kept for a platform that reports the keyboard.
    void keyboardWillShow(const QSize& keyboardSize);
    void keyboardWillHide();
    // Puts a value into the staff-code field.
    void transparendValue(const QString& value);

    QLineEdit* userName = nullptr;
    QLineEdit* password = nullptr;
    QCheckBox* AutoLogin = nullptr;
    QCheckBox* recordpassword = nullptr;
    QLabel* locationLabel = nullptr;
    QPushButton* login_button = nullptr;
    QPushButton* latnButton = nullptr;

    QString latnID;
    QStringList listName;
    QStringList listId;
    QString returnValue;
    QSize kbsize;

    QPointer<Popover> popover;
    QPointer<LoginChangeController> abort;
    QPointer<QWidget> homepage;
    // The layer that holds the fields, switches and buttons; it lifts while a low field is edited.
    QWidget* content = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildLayout();
    void viewDidLoad();
    void loadLatnList(bool thenShowPopover);
    void addSwitches(SettingsStore::Batch& batch) const;
    void recallPassword();
    void rememberPassword();
    void tellNoSecretStore();
    void showPopover();
    void slideFrame(QLineEdit* field, bool up);
    void moveBy(int dy);
    QPoint slideTarget() const;
    void endLoading(const QJsonValue& reply);
    void goToHomePage();
    void showDialogView(QWidget* dialog);

    QLabel* latnHint = nullptr;
    QPointer<QLineEdit> actionText;
    QPointer<QListWidget> latnTable;
    QPointer<QPropertyAnimation> slide;
    bool toldNoSecretStore = false;
    QPointer<QWidget> shade;
    bool latnListFailed = false;
};
