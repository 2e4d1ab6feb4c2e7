#pragma once

#include "core/HomePageViewControllerDelegate.h"
#include "managerhome/BUPOViewController.h"
#include "managerhome/BUPOViewControllerDelegate.h"
#include "platform/GuardedDelegate.h"
#include "platform/TableView.h"
#include "shell/ManagerHPCLViewController.h"
#include "widgets/charts/Histogram_Point.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

// The customer manager's home, placed by the shell at (70, 50) with the shell as
// its delegate: four counter buttons whose texts rotate every two seconds
// through the figures of "qHomeNum" (kept under "homeData"), three panels (the
// month's chart, the assisted-sales figures and the fall-ground figures) and the
// shortcut strip. Taps hand a query type or a shortcut to the shell; a figure of
// a panel table opens its list of subscribers over the page.
class HomePageViewController : public QWidget, public BUPOViewControllerDelegate, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kAssistTable = 50001;
    static constexpr int kLandTable = 50002;

    explicit HomePageViewController(QWidget* parent = nullptr);

    void setDelegate(HomePageViewControllerDelegate* shell) { delegate = shell; }
    HomePageViewControllerDelegate* getDelegate() const { return delegate.get(); }

    // A reply figure as shown: a number becomes the text of its absolute whole
    // part, a text is taken as it is (a leading "-" of a number in text dropped,
    // so that both kinds of reply show alike); blank values read "0".
    static QString nsnumbertonsstring(const QJsonValue& value);

    // The shortcut strip's hand-over.
    void ShortcutWillDo() override;

    // Counter taps (the companions button5 to button8 send the same).
    void myWarning();
    void myPerformance();
    void myWork();
    void myCust();

    void dataOnLoad();
    void handleTimer();

    // A panel figure was tapped: row 1 to 4 of the assisted-sales table.
    void tapgetList1(int row);
    void tapgetList2(int row);
    void landRowSelected(int row);

    QPushButton* counterButton(int number) const;
    QTimer* rotationTimer() const { return const_cast<QTimer*>(&timer); }
    BUPOViewController* bupoView() const { return bupo; }
    ManagerHPCLViewController* hplcView() const { return hplc; }
    QWidget* panel(int number) const;
    Histogram_Point* chart() const { return histogramChart; }
    QString levelImageName() const;
    QLabel* label(const QString& name) const;
    TableView* assistTable() const { return comarketingTable; }
    TableView* landTable() const { return landTableView; }
    const QList<QStringList>& comarketingRows() const { return comarketingArray; }
    const QList<QStringList>& landRows() const { return landArray; }
    int rotationIndex(char which) const;

    // TableViewDataSource (both panel tables)
    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView* table, const IndexPath& index) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildLayout();
    void viewDidLoad();
    void endLoading();
    void showCounters(const QJsonValue& reply);
    QJsonObject storedRecord() const;
    QString figure(const QJsonObject& record, const char* key) const;
    void rotate(int counter, const QStringList& texts, int& index);
    int counterPlacedAt(const QPoint& point) const; // the counter (0 to 3) whose place holds it, else -1

    void loadPanel(const QString& queryType, QWidget* panel,
                   void (HomePageViewController::*draw)(const QJsonObject&, const QJsonArray&), int records);
    void drawChart(const QJsonObject& head, const QJsonArray& rows);
    void drawAssist(const QJsonObject& head, const QJsonArray& rows);
    void drawLand(const QJsonObject& head, const QJsonArray& rows);
    void showRank(QLabel* rank, QLabel* companion, const QJsonValue& value);
    TableView* makePanelTable(QWidget* panel, int tag);
    void openList(const QStringList& typeArray);

    GuardedDelegate<HomePageViewControllerDelegate> delegate;
    QPointer<BUPOViewController> bupo;
    QTimer timer;
    QList<QPushButton*> buttons; // button1 to button8
    QStringList buttonArray;
    bool countersFailed = false;
    int pressedCounter = -1; // a press on a counter's place that missed its growing button
    int i = 0;
    int j = 0;
    int k = 0;
    int m = 0;
    int n = 0;
    QString dayText;

    QWidget* Histogram = nullptr;
    QWidget* Co_marketingView = nullptr;
    QWidget* landView = nullptr;
    QLabel* labelprompt = nullptr;
    QLabel* levelImage = nullptr;
    QPointer<Histogram_Point> histogramChart;
    QPointer<TableView> comarketingTable;
    QPointer<TableView> landTableView;
    QList<QStringList> comarketingArray;
    QList<QStringList> landArray;
    QPointer<ManagerHPCLViewController> hplc;
};
