#pragma once

#include "managerhome/BJGridItem.h"
#include "managerhome/BUPOViewControllerDelegate.h"
#include "platform/GuardedDelegate.h"
#include "platform/PictureCache.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"

#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

// The shortcut strip (常用功能) of the two home pages: up to fifteen shortcut
// cells and an add cell, the entries kept under "gridItems" newest first. The
// add cell opens a two-level picker; a long press starts edit mode, where cells
// shake, can be dragged to another slot and deleted by their badge. Deletions
// are stored, moves are not. A tap on a shortcut stores its key under
// "Shortcut" and hands over to the host.
class BUPOViewController : public QWidget, public BJGridItemDelegate, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kMaxCells = 16;     // fifteen shortcuts and the add cell
    static constexpr int kStripWidth = 915;  // points
    static constexpr int kStripHeight = 125; // points

    explicit BUPOViewController(QWidget* parent = nullptr);

    void setDelegateHome(BUPOViewControllerDelegate* host) { delegateHome = host; }
    void setDelegateManagerHome(BUPOViewControllerDelegate* host) { delegateManagerHome = host; }

    // The pictures the strip shows: its background, the add cell, the delete badge and every cell's.
    static QList<PictureCache::Picture> pictures();

    // An entry as stored: its tag in decimal, the cell image and the key.
    static QStringList entryForRow(int row);
    static QStringList titles();

    void loadItems();
    void Addbutton();
    QPoint orginPointOfIndex(int n) const;
    int indexOfLocation(const QPoint& contentPoint) const;
    void exchangeItemWithposition(int from, int to);

    // The picker: its first level, the second level (functions), and its buttons.
    void openPicker();
    void openFunctions();
    void selectFunction(int row);
    void addCustomItems();
    void canel();
    void back();
    bool isPickerOpen() const { return navC != nullptr; }
    QSet<int> checkedRows() const { return checks; }
    QList<QStringList> chosen() const { return arrayTag; }

    // A tap on the strip's own background ends edit mode.
    void handleSingleTap();

    const QList<BJGridItem*>& cells() const { return gridItems; }
    BJGridItem* addCell() const { return addbutton; }
    ScrollView* strip() const { return scrollview; }
    bool editing() const { return isEditing; }

    // BJGridItemDelegate
    void gridItemDidClicked(BJGridItem* item) override;
    void gridItemDidEnterEditingMode(BJGridItem* item) override;
    void gridItemDidDeletedAtIndex(BJGridItem* item, int index) override;
    void gridItemDidMovedWithLocation(BJGridItem* item, const QPoint& grab, const QPoint& finger) override;
    void gridItemDidEndMovedWithLocation(BJGridItem* item, const QPoint& grab, const QPoint& finger) override;

    // TableViewDataSource (both picker tables)
    int numberOfSections(TableView* table) override;
    int numberOfRows(TableView* table, int section) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    double heightForHeader(TableView* table, int section) override;

private:
    void buildLayout();
    void viewDidLoad();
    bool placeEntry(const QStringList& entry);
    void moveCell(QWidget* cell, const QRect& frame, double seconds);
    void closePicker();
    QWidget* pickerContainer() const;
    QWidget* makeLevel(const QString& title, TableView* table, const QString& left, const QString& right,
                       QPushButton** leftButton, QPushButton** rightButton);
    void scrollParallax();

    QPointer<ScrollView> scrollview;
    QLabel* backgoundImage = nullptr;
    QList<BJGridItem*> gridItems;
    BJGridItem* addbutton = nullptr;
    QList<QStringList> arrayTag;
    bool isEditing = false;
    double preX = 0;
    QRect preFrame;

    QPointer<QWidget> viewBackgroud;
    QPointer<QWidget> navC;
    QPointer<QWidget> viewC;
    QPointer<QWidget> viewFrist;
    QPointer<TableView> table;
    QPointer<TableView> functions;
    QSet<int> checks;

    GuardedDelegate<BUPOViewControllerDelegate> delegateHome;
    GuardedDelegate<BUPOViewControllerDelegate> delegateManagerHome;
};
