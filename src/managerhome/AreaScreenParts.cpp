/*
 * Builds the tables, panels, labels and area list of the area screens, and sorts readable replies
 * from broken ones. failed() reports a broken reply over its panel and recordsOf() turns one into
 * an empty list; the records can then go to placeTable(), recordOfArea() or showAreaList(). No
 * screen state is kept here: the current table stays in the caller's slot, and a label's own
 * palette holds whether its deviation is red.
 */
#include "managerhome/AreaScreenParts.h"

#include "core/StringUtil.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "platform/Popover.h"
#include "platform/TableView.h"
#include "widgets/charts/ChartMath.h"
#include "widgets/tables/CustomTableView.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace AreaScreenParts {

namespace {

const QRect kTableFrame(10, 7, 900, 350); // points, in the lower panel
constexpr double kColumnWidth = 100;      // points
constexpr int kNameRowHeight = 32;        // points
const QSize kAreaListSize(150, 170);      // points
const QColor kFigureColour(51, 51, 51);
const QColor kBelowPlan(255, 0, 0);
const QColor kGround(38, 56, 76);

// The popover's list: the records' names, a tap hands its record to the screen.
class AreaListTable : public TableView, public TableViewDataSource {
public:
    // Keeps its own copy of the records, so a later change to the screen's array does not shift
    // the rows of an open list.
    AreaListTable(const QJsonArray& records, std::function<void(const QJsonObject&)> onPick)
        : areas(records), picked(std::move(onPick)) {
        setGeometry(0, 0, kAreaListSize.width(), kAreaListSize.width());
        setRowHeight(kNameRowHeight);
        // Set before reloadData(), which needs a source to ask for rows; `areas` is already filled
        // by then.
        setDataSource(this);
        reloadData();
        connect(this, &TableView::didSelectRow, this, [this](const IndexPath& index) {
            // The tapped record is copied out and the popover told to close before the screen's
            // callback runs.
            const QJsonObject record = this->areas.at(index.row).toObject();
            if (Popover* shown = Popover::holding(this)) {
                shown->dismiss();
            }
            this->picked(record);
        });
    }

    int numberOfRows(TableView*, int) override { return int(areas.size()); }

    TableViewCell* cellForRow(TableView* table, const IndexPath& index) override {
        auto* cell = table->dequeueOrMake<TableViewCell>(QStringLiteral("Cell"));
        // A reused cell already holds its label. Making one only when none is found keeps labels
        // from piling up in the cell.
        auto* text = cell->contentView()->findChild<QLabel*>();
        if (!text) {
            text = new QLabel(cell->contentView());
            QFont font = text->font();
            font.setPixelSize(12);
            text->setFont(font);
        }
        text->setGeometry(10, 0, kAreaListSize.width() - 20, kNameRowHeight);
        text->setText(QStringLiteral("%1").arg(
            StringUtil::text(areas.at(index.row).toObject().value(QLatin1StringView("areaName")))));
        text->show();
        return cell;
    }

private:
    QJsonArray areas;
    std::function<void(const QJsonObject&)> picked;
};

// Puts the class columns in front of the given figures. placeTable() freezes the first
// kClassColumns columns, so the number of columns listed here and that constant must change
// together.
QList<Column> withClasses(std::initializer_list<Column> figures) {
    QList<Column> columns{{QLatin1StringView("sumFlagId"), QStringLiteral("业务大类")},
                          {QLatin1StringView("flagName"), QStringLiteral("业务细类")},
                          {QLatin1StringView("unitName"), QStringLiteral("单位")}};
    columns.append(figures);
    return columns;
}

} // namespace

// Built once and kept, as it is returned by reference. The months follow the three class columns
// in calendar order, so 3 + 5 = 8 taken columns end on May.
const QList<Column>& monthColumns() {
    static const QList<Column> columns = withClasses({
        {QLatin1StringView("sumJanuary"), QStringLiteral("一月")},
        {QLatin1StringView("sumFebruary"), QStringLiteral("二月")},
        {QLatin1StringView("sumMarch"), QStringLiteral("三月")},
        {QLatin1StringView("sumApril"), QStringLiteral("四月")},
        {QLatin1StringView("sumMay"), QStringLiteral("五月")},
        {QLatin1StringView("sumJune"), QStringLiteral("六月")},
        {QLatin1StringView("sumJuly"), QStringLiteral("七月")},
        {QLatin1StringView("sumAugust"), QStringLiteral("八月")},
        {QLatin1StringView("sumSeptember"), QStringLiteral("九月")},
        {QLatin1StringView("sumOctober"), QStringLiteral("十月")},
        {QLatin1StringView("sumNovember"), QStringLiteral("十一月")},
        {QLatin1StringView("sumDecember"), QStringLiteral("十二月")},
    });
    return columns;
}

const QList<Column>& dayColumns() {
    static const QList<Column> columns =
        withClasses({{QLatin1StringView("value"), QStringLiteral("当日完成数")}});
    return columns;
}

// Skips the four year digits: a month written yyyy05 leaves 05, which is read as 5.
int tableMonth(const QString& cycle, const QDate& today) {
    return StatisticsDashboard::checkedMonth(cycle, today).mid(4).toInt();
}

CustomTableView* placeTable(QWidget* panel, QPointer<CustomTableView>& slot, const QList<Column>& columns,
                            int taken, const QJsonArray& records) {
    // The head texts form an ordinary record under the columns' own keys, so they can go in as the
    // first row.
    QJsonObject header;
    for (const Column& column : columns) {
        header.insert(column.key, column.head);
    }
    QJsonObject widths;
    QStringList left;
    QStringList right;
    // A column is shown by giving it a width and a side. With `taken` at 5, three keys go left and
    // two right; a `taken` beyond the list stops at its end.
    for (int i = 0; i < taken && i < columns.size(); ++i) {
        const QString key = columns.at(i).key;
        widths.insert(key, kColumnWidth);
        (i < kClassColumns ? left : right).append(key);
    }
    QJsonArray rows{header};
    for (const QJsonValue& record : records) {
        rows.append(record);
    }
    if (slot) {
        // Deleted at once, not later, so placeTable() must not be called from one of the old
        // table's own handlers.
        delete slot.data();
    }
    auto* table = new CustomTableView(rows, widths, kTableFrame.size(), 1, left, right, panel);
    table->move(kTableFrame.topLeft());
    table->show();
    slot = table;
    return table;
}

// The two lengths are separate, so a cut can drop more than the excess: with `longest` 6 and
// `kept` 5, a name of 6 stays whole and one of 7 becomes 5 characters and a dot.
QString cutName(const QString& name, int longest, int kept) {
    return name.size() > longest ? name.left(kept) + QLatin1Char('.') : name;
}

QString choiceTitle(const QString& name) {
    return QStringLiteral("     %1").arg(StringUtil::toNotNilSubTitleStr(name));
}

QColor figureColour() {
    return kFigureColour;
}

// Sets the colour only; the text is left to the caller. The normal colour is written as well,
// since the label may still be red from an earlier record.
void showDeviation(QLabel* label, const QJsonValue& deviation) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     ChartMath::floatValue(deviation.toVariant()) < 0 ? kBelowPlan : kFigureColour);
    label->setPalette(palette);
}

// Reads back the colour that showDeviation() wrote, so both have to use the same constant.
bool isRed(const QLabel* label) {
    return label->palette().color(QPalette::WindowText) == kBelowPlan;
}

QJsonObject recordOfArea(const QJsonArray& records, const QString& areaId) {
    QJsonObject found;
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        if (StringUtil::text(record.value(QLatin1StringView("areaId"))) == areaId) {
            // The search goes on after a match: with matches at 1 and 4, the record at 4
            // overwrites the one at 1.
            found = record;
        }
    }
    return found;
}

Popover* showAreaList(QWidget* anchor, const QJsonArray& areas,
                      std::function<void(const QJsonObject&)> picked) {
    // The list is made without a parent and handed to the popover, which it finds again through
    // Popover::holding() when a row is tapped.
    auto* popover = new Popover(new AreaListTable(areas, std::move(picked)));
    popover->setContentSize(kAreaListSize);
    popover->presentFromWidget(anchor, Popover::ArrowOnTop);
    return popover;
}

void dressScreen(QWidget* screen, const QSize& size) {
    screen->resize(size);
    // Without this, a child widget would not paint the Window colour set below.
    screen->setAutoFillBackground(true);
    QPalette ground = screen->palette();
    ground.setColor(QPalette::Window, kGround);
    screen->setPalette(ground);
}

QWidget* makePanel(QWidget* screen, const QRect& frame) {
    auto* panel = new QWidget(screen);
    // The style sheet selects the panel by this name, which keeps the white ground and round
    // corners off the widgets inside it. Under another name the panel would lose its style.
    panel->setObjectName(QStringLiteral("panel"));
    panel->setGeometry(frame);
    panel->setStyleSheet(QStringLiteral("QWidget#panel { background: white; border-radius: 6px; }"));
    // Lets a plain QWidget draw its style sheet's background.
    panel->setAttribute(Qt::WA_StyledBackground);
    return panel;
}

QLabel* makeFigure(QWidget* panel, const QString& caption, const QRect& frame) {
    makeCaption(panel, caption, frame);
    // The value label has the caption's size and starts where it ends: a caption at x 10 and 80
    // wide puts the value at x 90.
    return makeValue(panel, frame.translated(frame.width(), 0));
}

QLabel* makeCaption(QWidget* panel, const QString& caption, const QRect& frame) {
    auto* title = new QLabel(caption, panel);
    title->setGeometry(frame);
    title->setStyleSheet(QStringLiteral("color: #666666; font-size: 13px;"));
    return title;
}

void dressText(QLabel* label, const QColor& colour, int pixelSize) {
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* makeValue(QWidget* panel, const QRect& frame) {
    auto* figure = new QLabel(panel);
    figure->setGeometry(frame);
    // Coloured through the palette, which showDeviation() changes and isRed() reads; a style sheet
    // colour would override it.
    dressText(figure, kFigureColour, 14);
    // Fetched after dressText(), so that the bold font keeps the 14 pixel size.
    QFont font = figure->font();
    font.setBold(true);
    figure->setFont(font);
    return figure;
}

QPushButton* makeButton(QWidget* screen, const QString& text, const QRect& frame, const QString& name) {
    auto* button = new QPushButton(text, screen);
    button->setObjectName(name);
    button->setGeometry(frame);
    button->setStyleSheet(QStringLiteral("text-align: left; font-size: 14px;"));
    return button;
}

QLabel* makeNameLabel(QWidget* screen, const QRect& frame) {
    auto* label = new QLabel(screen);
    label->setGeometry(frame);
    label->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
    return label;
}

bool isRecordList(const QJsonValue& reply) {
    if (!reply.isArray()) {
        return false;
    }
    // Both ends must come from this one array, as iterators of two toArray() results do not belong
    // together. all_of is true for an empty array, so [] passes.
    const QJsonArray list = reply.toArray();
    return std::all_of(list.begin(), list.end(), [](const QJsonValue& record) { return record.isObject(); });
}

// A broken reply and an empty list look the same after this; only failed() tells them apart.
QJsonArray recordsOf(const QJsonValue& reply) {
    return isRecordList(reply) ? reply.toArray() : QJsonArray();
}

bool failed(QWidget* panel, const QJsonValue& reply) {
    if (!isRecordList(reply)) {
        MessageStrip::flash(panel, PagingState::failureText());
        return true;
    }
    return false;
}

} // namespace AreaScreenParts
