#pragma once

#include "core/Request.h"
#include "platform/TableView.h"
#include "sales/SearchCustViewController.h"
#include "widgets/forms/FormSlide.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class CalendarPopup;
class ChangeColorPageController;
class Popover;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct DatePeriod;

// The opportunity form: adds a business opportunity or, opened with origntype
// "modify" and the list's record, changes one. The customer is searched or
// typed, the industry picked in a tree, the range and the team in lists, the
// dates on the calendar and the grid by search; four amounts and an overview
// are typed. The checks run in order on submit and one press sends once.
class AddBusinessViewController final : public QWidget,
                                        public TableViewDataSource,
                                        public SearchCustViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kWidth = 654;  // points
    static constexpr int kHeight = 698; // points
    static constexpr int kTradeTableTag = 50001;
    static constexpr int kRangeTableTag = 50002;
    static constexpr int kTeamTableTag = 50003;
    static constexpr int kSuccessAlertTag = 300001;

    explicit AddBusinessViewController(QWidget* parent = nullptr);
    ~AddBusinessViewController() override;

    // Set by the opener before the form shows.
    void setOrigntype(const QString& type) { origntype = type; }
    void setDicData(const QJsonObject& record) { dicData = record; }
    bool isModify() const { return modifyMode; }

    // Whether an amount is digits with at most one "." (the empty text passes).
    static bool isAllNumber(const QString& text);
    // The first check the form fails, or "" when it passes them all.
    QString firstRefusal() const;

    QLabel* titleLabel = nullptr;
    QLineEdit* custnametext = nullptr;
    QPushButton* custnamebutton = nullptr;
    QPushButton* choice1 = nullptr;
    QPushButton* choice2 = nullptr;
    ChangeColorPageController* pagecontrol1 = nullptr;
    ChangeColorPageController* pagecontrol2 = nullptr;
    QLineEdit* findtext = nullptr;
    QLineEdit* tradetext = nullptr;
    QPushButton* tradebutton = nullptr;
    QLineEdit* rangetext = nullptr;
    QPushButton* rangebutton = nullptr;
    QLineEdit* starttext = nullptr;
    QPushButton* starttimebutton = nullptr;
    QLineEdit* endtimetext = nullptr;
    QPushButton* endtimebutton = nullptr;
    QLineEdit* gridtext = nullptr;
    QPushButton* gridbutton = nullptr;
    QLineEdit* teamtext = nullptr;
    QPushButton* teambutton = nullptr;
    QLineEdit* moneytext1 = nullptr;
    QLineEdit* moneytext2 = nullptr;
    QLineEdit* moneytext3 = nullptr;
    QLineEdit* moneytext4 = nullptr;
    QPlainTextEdit* infotext = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* submitButton = nullptr;

    QString custId() const { return custIdValue; }
    QString findId() const { return findIdValue; }
    QString tradeTypeId() const { return tradeTypeIdValue; }
    QString rangeId() const { return rangeIdValue; }
    QString gridId() const { return gridIdValue; }
    QString teamId() const { return teamIdValue; }
    QString projId() const { return projIdValue; }

    // The open pick list (popover and table), calendar and picker screen, if any.
    Popover* popover() const;
    TableView* pickTable() const;
    CalendarPopup* pmCC() const;
    SearchCustViewController* searchCust() const;
    // The industry rows as shown: "tradeTypeId", "typeName", "level", "isExpansion".
    const QList<QJsonObject>& industryRows() const { return arForTable; }

    void backData(const QJsonObject& record) override;
    void backGridData(const QJsonObject& record) override;

    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

public slots:
    void choice1Tapped();
    void choice2Tapped();
    void choiceCust();
    void choiceGrid();
    void choiceTrade();
    void choiceRange();
    void choiceTeam();
    void selectRightAction();
    void choiceStartTime();
    void choiceEndTime();
    void submit();
    void canel();
    void resign();
    void pickRowTapped(int tag, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Info {
        QJsonValue info;
        QJsonValue teams;
    };

    void buildLayout();
    void viewDidLoad();
    void endloadInfo(const Info& loaded);
    void closeAfterStrip(const QString& text);
    void setCustomerMode(bool bySearch);
    void openSearch(const QString& kind);
    void openCalendar(QPushButton* from, const QString& type);
    void periodChanged(const DatePeriod& period);
    void loadPickList(int tag, const Request& request);
    void showPickList(int tag, const QJsonArray& records);
    void industryTapped(int row);
    void endchildLevel(int row, const QJsonValue& reply);
    Request submitRequest() const;
    void endloadSubmit(const QJsonValue& reply);

    QString origntype;
    QJsonObject dicData;
    bool modifyMode = false;
    QString projIdValue;
    QString custIdValue;
    QString findIdValue = QStringLiteral("0");
    QString tradeTypeIdValue;
    QString rangeIdValue;
    QString gridIdValue;
    QString teamIdValue;
    QString timeType;

    QList<QJsonObject> arForTable;
    QJsonArray rangeArray;
    QJsonArray teamArray;
    QPointer<Popover> pickPopover;
    QPointer<TableView> pickList;
    QPointer<QWidget> industryTree; // the industry popover's content, which waits on child levels
    QPointer<CalendarPopup> calendar;
    QPointer<SearchCustViewController> picker;

    FormSlide slide{this};
    KeyboardLift* lift = nullptr;
    QPointer<QWidget> editing; // the field being edited, if any
};
