#pragma once

#include "platform/TableView.h"
#include "widgets/forms/FormSlide.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class CalendarPopup;
class Popover;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScrollView;

// The new-work-order form of the home's panel: a title, a service type and a
// work type picked from lists the server gives, a finish date picked on the
// calendar, the content, the receiving manager's id and a text-message
// switch. It loads nothing when it opens; each pick list is fetched when it
// opens. One press of submit sends one order.
class AddMyWorkController : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;  // points
    static constexpr int kHeight = 698; // points

    explicit AddMyWorkController(QWidget* parent = nullptr);

    QLineEdit* workTitle() const { return titleField; }
    QLabel* serveTypeLabel() const { return serveLabel; }
    QLabel* workTypeLabel() const { return workLabel; }
    QLabel* dataLabel() const { return dateLabel; }
    QPlainTextEdit* workContent() const { return contentField; }
    QLineEdit* sendManager() const { return managerField; }
    QCheckBox* swtich() const { return smsSwitch; }
    QPushButton* serveTypeButton() const { return serveButton; }
    QPushButton* workTypeButton() const { return workButton; }
    QPushButton* dateButton() const { return calendarButton; }
    QPushButton* submitButton() const { return submitB; }
    // The open pick list's table and its popover; none when no list is open.
    TableView* tableshow() const;
    Popover* popover() const;
    CalendarPopup* datePicker() const;
    // The scroll view that holds the form's fields under its title band.
    ScrollView* scrollview() const { return scroll; }
    // How far the form rises while a text field is edited: it brings the
    // receiving manager's field, the lowest one, above the keyboard.
    int slideDistance() const;

    int numberOfRows(TableView*, int) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

public slots:
    void SelectServeType();
    void SelectWorkType();
    void datepickershow();
    void Submit();
    void canel();
    void tableViewDidSelectRowAtIndexPath(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    enum class PickList { ServeType, WorkType };

    void buildLayout();
    void openPickList(PickList list, QPushButton* from);
    void showPickList(PickList list, QPushButton* from, const QJsonValue& reply);
    void submitted(const QJsonValue& reply);
    void beginEditing(QWidget* field);
    void endEditing();

    ScrollView* scroll = nullptr;
    QLineEdit* titleField = nullptr;
    QLabel* serveLabel = nullptr;
    QLabel* workLabel = nullptr;
    QLabel* dateLabel = nullptr;
    QPlainTextEdit* contentField = nullptr;
    QLineEdit* managerField = nullptr;
    QCheckBox* smsSwitch = nullptr;
    QPushButton* serveButton = nullptr;
    QPushButton* workButton = nullptr;
    QPushButton* calendarButton = nullptr;
    QPushButton* submitB = nullptr;

    QString serveID;
    QString workID;
    PickList requestTag = PickList::ServeType;
    QStringList paramValue0; // ids of the open pick list
    QStringList paramValue1; // names of the open pick list
    QPointer<QWidget> showView;
    QPointer<TableView> pickTable;
    QPointer<Popover> pickPopover;
    QPointer<CalendarPopup> picker;
    int reg = 0; // 0 right after the calendar opened, 1 once it reported its period
    FormSlide slide{this};
    QPointer<QWidget> editing; // the field whose editing moved the form, until it ends
};
