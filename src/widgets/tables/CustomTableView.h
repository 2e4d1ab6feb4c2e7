#pragma once

#include "platform/TableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>

class ScrollView;

// What the channel screens hear when a row of the frozen pane is picked.
class CustomTableViewDelegate {
public:
    virtual ~CustomTableViewDelegate() = default;
    // The picked row: 1 for the first data row; the header row 0 is never sent.
    virtual void viewAWillSendIdToViewB(int rowIndex) = 0;
};

// The sums behind the two-pane table's columns, kept apart from the widgets.
namespace CustomTableLayout {

// The category name shown for a frozen-pane value that is a category code, or
// the value itself. A value is a code when its leading whole number is one;
// code 13 only when the value is exactly two characters long.
QString categoryName(const QString& value);

// A width from the widths dictionary: a number or a numeric text; 0 when missing.
double widthOf(const QJsonObject& widths, const QString& key);

// Frozen columns are wider than their number: by 60, 120 and 20 points for the first three.
double leftColumnWidth(int position, double width);

// A right column is its own width, unless the columns (all taken that wide) would
// not fill the pane's content, which is then shared out evenly.
double rightColumnWidth(double width, int keyCount, double rightWidth);

struct Panes {
    double left = 0;
    double right = 0;
    bool widthSmall = false; // the frozen pane did not fit: nothing is shown
};
// Scroll method 1: the frozen pane as wide as its columns, the rest scrolls;
// 0: the scrolling pane as wide as its content, the rest frozen; other: halves.
Panes paneWidths(int scrollMethod, double viewWidth, double leftWidth, double rightContentWidth);

} // namespace CustomTableLayout

// A statistics reply as a grid of 25-point rows: a frozen left pane of row names
// and a right pane of figures that scrolls sideways, both kept level when the
// rows scroll. Row 0 of the data is the header row (the column titles under the
// same keys as the records). Built once per reply; replaced for new figures.
class CustomTableView : public QWidget, public TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 25; // points

    CustomTableView(const QJsonArray& data, const QJsonObject& trDictionary, const QSizeF& size,
                    int scrollMethod, const QStringList& leftDataKeys, const QStringList& rightDataKeys,
                    QWidget* parent = nullptr);
    ~CustomTableView() override;

    // Lets the user touch the frozen pane: rows become pickable and the pane can be
    // scrolled by hand. Off until set; false changes nothing.
    void setIsCanClick(bool canClick);
    // Rows drawn over the highlight colour; set before the table is first shown.
    void setShowColorRow(const QStringList& rows);

    // The row-pick receivers; each channel screen sets the one of its own kind.
    void setDevelopingChildViewControllerdelegate(CustomTableViewDelegate* receiver);
    void setDevelopingSmartphoneChildViewControllerdelegate(CustomTableViewDelegate* receiver);
    void setDevelopingBroadbandChildViewControllerdelegate(CustomTableViewDelegate* receiver);

    // A row's view for the frozen or the scrolling table.
    QWidget* viewWithLeftContent(int row);
    QWidget* viewWithRightContent(int row);

    double RightWidth = 0;
    ScrollView* leftScrollView() const { return _leftScrollView; }
    ScrollView* rightScrollView() const { return _rightScrollView; }
    TableView* leftTableView() const { return _leftTableView; }
    TableView* rightTableView() const { return _rightTableView; }
    QWidget* clickimageview() const { return _clickimageview; }

    // As the data source of both tables.
    int numberOfRows(TableView* table, int section) override;
    double heightForRow(TableView* table, const IndexPath& index) override;
    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override;

private:
    struct Receiver {
        CustomTableViewDelegate* receiver = nullptr;
        QPointer<QObject> guard; // set when the receiver is a QObject
        bool isObject = false;
    };
    static void setReceiver(Receiver& slot, CustomTableViewDelegate* receiver);
    void didSelectLeftRow(const IndexPath& index);
    void keepLevel(TableView* moved, TableView* follower);
    QWidget* rowView(int row, bool left);

    QJsonArray _dataArray;
    QJsonObject _trDictionary;
    QStringList _leftDataKeys;
    QStringList _rightDataKeys;
    QList<int> showColorRow;
    ScrollView* _leftScrollView = nullptr;
    ScrollView* _rightScrollView = nullptr;
    TableView* _leftTableView = nullptr;
    TableView* _rightTableView = nullptr;
    QPointer<QWidget> _clickimageview;
    QPointer<QWidget> viewright;
    Receiver receivers[3];
    bool levelling = false;
};
