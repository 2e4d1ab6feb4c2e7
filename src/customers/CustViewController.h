#pragma once

#include <QJsonArray>
#include <QPointer>
#include <QString>
#include <QWidget>

class CustExpListController;
class CustView;
class NavigationStack;
class Popover;
class QLabel;
class QLineEdit;
class QPushButton;
class ServViewController;

// The customer card. Its opener writes the customer id under "custIdKey" first;
// the card reads it back when its view loads (first shown), shows the customer
// in labelled rows, edits its name, address and contact on the server, calls or
// texts the contact, and shows one of the customer's five sections at a time in
// a list inside the card.
class CustViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 664;  // points
    static constexpr int kHeight = 698; // points

    explicit CustViewController(QWidget* parent = nullptr);

    // The customer the last load asked for.
    QString custId() const { return customerId; }
    CustExpListController* custSatelliteListView() const;
    // The section list the card shows (the card sets it when it opens one).
    void setCustSatelliteListView(CustExpListController* list);
    // The subscriber card reached through the section list and its product list, if any.
    ServViewController* chainedServView() const;

    QLabel* backImage() const { return background; }
    NavigationStack* navC() const;
    QString requestTag() const { return sectionKey; }
    // The shown values: id, name, level, address, contact.
    QString paramValue(int index) const;
    // The value a row shows, by its caption ("客户名称", "联系方式", ...).
    QString rowValue(const QString& caption) const;
    QPushButton* button(int tag) const;
    // The editor shown in the popover, if any (its fields by name: myText, addressText,
    // ContactName, ContactOffice, ContactMobile).
    QWidget* editor() const;

    // The editors' confirm action below is named update as well; the repaint request stays reachable.
    using QWidget::update;

public slots:
    // The edit buttons (tags 30011 to 30013): the matching editor in a popover.
    void updateData(QPushButton* sender);
    // The editors' confirm buttons (tags 30021 to 30023).
    void update(QPushButton* sender);
    // The section buttons (tags 30001 to 30005).
    void buttonPress(QPushButton* sender);
    // The contact button: an action sheet to call or text the contact.
    void buttonPressedAction();
    void callTell();
    void sendSMS();
    // On the map the card drops below the screen; elsewhere it brings back the
    // customer list (90001) and the warning summary's list (90103) and goes.
    void canel();

private:
    void buildLayout();
    void viewDidLoad();
    void dataOnLoad();
    void showCustomer(const QJsonValue& reply);
    void takeValues(const QJsonObject& record);
    void addInfo();
    void addNewInfo(const QJsonArray& reply);
    void openSection(const QString& key);
    void sendChange(const QString& kind, const QStringList& values);
    void changeDone(const QJsonValue& change, const QJsonValue& reload, const QString& kind);
    QString contactNumber() const;
    CustView* addRow(const QPoint& at, const QString& picture, const QString& caption);

    QString customerId;
    QJsonArray jsonArray;
    QString paramValue0;
    QString paramValue1;
    QString paramValue2;
    QString paramValue3;
    QString paramValue4;
    QString sectionKey;

    QLabel* background = nullptr;
    QList<QPushButton*> sectionButtons;
    QList<CustView*> rows;
    CustView* tableIDCell = nullptr;
    CustView* tableNameCell = nullptr;
    CustView* tableLevelCell = nullptr;
    CustView* tableAddressCell = nullptr;
    CustView* tableCustListCell = nullptr;
    CustView* tableEnterpriseCell = nullptr;
    CustView* tableContactCell = nullptr;
    QList<QPushButton*> editButtons;
    QPointer<Popover> popover;
    QPointer<CustExpListController> satellites;
    QPointer<NavigationStack> container;
};
