#pragma once

#include "platform/ScrollView.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

class TableView;

// A row's place: section and row within the section.
struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

// One row of a table: a widget with a content area, an optional accessory at its
// right edge and a selection look. Tables reuse cells by their reuse identifier.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class SelectionStyle { None, Default };
    enum class Accessory { None, DisclosureIndicator };

    explicit TableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    QString reuseIdentifier() const { return identifier; }

    // Children of a cell go into its content view.
    QWidget* contentView() const { return content; }

    SelectionStyle selectionStyle() const { return selection; }
    void setSelectionStyle(SelectionStyle style) { selection = style; }
    Accessory accessoryType() const { return accessory; }
    void setAccessoryType(Accessory type);
    // A colour drawn behind the content; an invalid colour draws nothing.
    void setBackgroundColor(const QColor& colour);
    // A one-pixel line along the bottom edge; the table sets it by its separator style.
    void setSeparatorColor(const QColor& colour);

    bool isSelected() const { return selected; }
    virtual void setSelected(bool on, bool animated = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString identifier;
    QWidget* content = nullptr;
    SelectionStyle selection = SelectionStyle::Default;
    Accessory accessory = Accessory::None;
    QColor background;
    QColor separator;
    bool selected = false;
};

// What a table asks of the object that fills it.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView*) { return 1; }
    virtual int numberOfRows(TableView* table, int section) = 0;
    // A cell for the row: one taken from `dequeueReusableCell` and refilled, or a new one.
    virtual TableViewCell* cellForRow(TableView* table, const IndexPath& index) = 0;
    // The row's height; the table's `rowHeight` unless answered.
    virtual double heightForRow(TableView* table, const IndexPath& index);
    // A section header view (owned by the table once answered) and its height; none by default.
    virtual QWidget* viewForHeader(TableView*, int) { return nullptr; }
    virtual double heightForHeader(TableView*, int) { return 0; }
};

// A vertically scrolling list of rows in sections, shown through cell widgets:
// only the rows in view have a cell; cells leaving the view are kept for reuse
// under their identifier. A section's header stays at the top while its rows
// scroll under it. Selection and scrolling are reported by signals.
class TableView : public ScrollView {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    void setDataSource(TableViewDataSource* source);
    TableViewDataSource* dataSource() const { return source; }

    double rowHeight() const { return defaultRowHeight; }
    void setRowHeight(double height) { defaultRowHeight = height; }

    // Asks the data source again for everything and rebuilds the rows in view.
    void reloadData();

    // A kept cell with this identifier, or nullptr when the caller must make one.
    TableViewCell* dequeueReusableCell(const QString& identifier);
    // A kept cell of this kind and identifier, or a new one made with the identifier.
    template <typename Cell> Cell* dequeueOrMake(const QString& identifier) {
        if (TableViewCell* kept = dequeueReusableCell(identifier)) {
            return static_cast<Cell*>(kept);
        }
        return new Cell(identifier);
    }

    // The cell shown for a row, nullptr when the row is not in view.
    TableViewCell* cellForRow(const IndexPath& index) const;
    QList<TableViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    // The row's frame in content coordinates (empty for a row that does not exist).
    QRectF rectForRow(const IndexPath& index) const;
    // The row at a content point, or {-1, -1}.
    IndexPath indexPathForPoint(const QPointF& contentPoint) const;
    int numberOfRows(int section) const;
    int numberOfSections() const { return int(sections.size()); }

    // Selects a row as a tap does, without telling anyone.
    void selectRow(const IndexPath& index);
    void deselectRow(const IndexPath& index);
    IndexPath selectedRow() const { return selected; }
    // Whether a tap selects rows at all.
    void setAllowsSelection(bool on) { allowsSelection = on; }

    enum class SeparatorStyle { None, SingleLine };
    // Rows are parted by thin lines unless the style is None.
    void setSeparatorStyle(SeparatorStyle style);
    void setSeparatorColor(const QColor& colour);

signals:
    // A tap chose the row (after the cell took its selected look).
    void didSelectRow(const IndexPath& index);

protected:
    void layoutContent() override;
    void resizeEvent(QResizeEvent* event) override;
    void tapped(const QPointF& contentPoint) override;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        QWidget* header = nullptr;
        QList<double> rowTops; // content y of each row, plus one past the last
    };

    void enqueue(TableViewCell* cell);
    void clearVisible();

    TableViewDataSource* source = nullptr;
    double defaultRowHeight = 44;
    QList<Section> sections;
    QMap<IndexPath, TableViewCell*> visible;
    QHash<QString, QList<TableViewCell*>> reusable;
    IndexPath selected{-1, -1};
    bool allowsSelection = true;
    SeparatorStyle separatorStyle = SeparatorStyle::SingleLine;
    QColor separatorColour{224, 224, 224};
    bool laying = false;
};
