/*
 * Shows one record as captions with values below them, the last being a free text whose row grows
 * with its wrapped height. buildLayout fills two parallel lists, captions and record keys, and a
 * row number indexes both. The height of the last row and the frame of its label both come from
 * measured(), which keeps the text inside its row. The table is loaded when the screen first
 * shows, so the record has to be set before that.
 */
#include "sales/OpportunitiesDetailViewController.h"

#include "core/StringUtil.h"
#include "platform/DialogPresentation.h"
#include "platform/ViewDidLoad.h"
#include "sales/SalesScreens.h"
#include "widgets/tables/CellParts.h"
#include "widgets/tables/TwoLabelsCell.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace {
// An index into titleArray and keyTitle, where entry 15 is the sixteenth and last; a field added
// before it moves this number.
constexpr int kOverviewRow = 15;        // the last row: the overview, as high as its text
constexpr int kTextWidth = 500;         // points the overview wraps within
constexpr int kTextHeightLimit = 20000; // points
// The value starts at kOverviewValueTop, so 26 of these 29 points lie above the text and 3 below
// it.
constexpr int kOverviewMargin = 29;     // points above and below the measured text
constexpr int kValueTop = 20;           // points
constexpr int kOverviewValueTop = 26;   // points

// The frame the overview's text takes in the label it is shown in, wrapped by
// words: the label breaks the lines itself, so it measures them too.
QSize measured(const QString& text) {
    // The probe has no parent to free it, hence the delete below. It gets the pixel size and the
    // wrapping of the shown label, since a difference in either would break the lines elsewhere
    // and give a wrong height.
    QLabel* probe = CellParts::label(nullptr, OpportunitiesDetailViewController::overviewFont().pixelSize());
    CellParts::wrapByWord(probe);
    probe->setText(text);
    // A text that needs 25000 points is held to 20000, which makes its row 20029 high.
    const int height = qMin(probe->heightForWidth(kTextWidth), kTextHeightLimit);
    delete probe;
    return QSize(kTextWidth, height);
}

// The caption on top and the value under it; the overview's value takes the
// size its text was measured at.
class DetailCell : public TwoLabelsCell {
public:
    explicit DetailCell(const QString& reuseIdentifier) : TwoLabelsCell(reuseIdentifier) {
        QFont title = titleLabel->font();
        title.setPixelSize(18);
        titleLabel->setFont(title);
        nameLabel->setFont(OpportunitiesDetailViewController::overviewFont());
    }
    QSize overview; // the overview's measured size; invalid on the other rows

    // Sets both frames from the overview size and the cell's height. It runs after a fill and
    // after a resize, since either can change what the frames depend on.
    void place() {
        titleLabel->setGeometry(14, 0, 600, 22);
        if (overview.isValid()) {
            nameLabel->setGeometry(QRect(QPoint(14, kOverviewValueTop), overview));
        } else {
            // In a row of 46 points the value is 21 high, from 20 to 41. The lower bound keeps the
            // height from going negative while the cell is under 25 points.
            nameLabel->setGeometry(14, kValueTop, kTextWidth, qMax(0, height() - 25));
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // The base class goes first so that the frames set by place() are the ones that stay.
        TwoLabelsCell::resizeEvent(event);
        place();
    }
};
} // namespace

OpportunitiesDetailViewController::OpportunitiesDetailViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { tableView->reloadData(); });
}

void OpportunitiesDetailViewController::buildLayout() {
    SalesScreens::buildPage(this, kWidth, kHeight, QStringLiteral("商机详情"));
    connect(SalesScreens::closeButton(this), &QPushButton::clicked, this,
            &OpportunitiesDetailViewController::canel);
    // The order must match keyTitle entry by entry: caption 11 is shown with the value of key 11,
    // projCharge.
    titleArray = {
        QStringLiteral("商机编号"),     QStringLiteral("商机名称"),     QStringLiteral("创建人"),
        QStringLiteral("发现人姓名"),   QStringLiteral("关联客户状态"), QStringLiteral("客户名称"),
        QStringLiteral("所属行业"),     QStringLiteral("商机属性"),     QStringLiteral("地域范围"),
        QStringLiteral("预计启动时间"), QStringLiteral("预计完成时间"), QStringLiteral("预计标的额"),
        QStringLiteral("商机营销成本"), QStringLiteral("一次性收入"),   QStringLiteral("月租型收入"),
        QStringLiteral("商机概述")};
    keyTitle = {
        QStringLiteral("projCode"),      QStringLiteral("projName"),     QStringLiteral("applyManagerName"),
        QStringLiteral("finderName"),    QStringLiteral("relaCust"),     QStringLiteral("custName"),
        QStringLiteral("tradeTypeName"), QStringLiteral("projItemName"), QStringLiteral("projTypeName"),
        QStringLiteral("beginDate"),     QStringLiteral("endDate"),      QStringLiteral("projCharge"),
        QStringLiteral("projBudget"),    QStringLiteral("oneCharge"),    QStringLiteral("monthCharge"),
        QStringLiteral("projInfo")};
    tableView = new TableView(this);
    tableView->setGeometry(0, SalesScreens::kTitleHeight, kWidth, 650);
    tableView->setDataSource(this);
    tableView->setAllowsSelection(false);
}

QFont OpportunitiesDetailViewController::overviewFont() {
    QFont font;
    font.setPixelSize(15);
    return font;
}

// The overview is measured in the font it is shown in, so a long text is never cut.
double OpportunitiesDetailViewController::overviewHeight(const QJsonObject& record) {
    const QJsonValue value = record.value(QLatin1StringView("projInfo"));
    const QString text = StringUtil::text(value);
    // An empty string keeps the 46 points of a plain row, while a value that is no string and
    // yields no text gets the margins alone, 29. A text measured at 54 gives 83.
    if (value.isString() && text.isEmpty()) {
        return kRowHeight;
    }
    return (text.isEmpty() ? 0 : measured(text).height()) + kOverviewMargin;
}

int OpportunitiesDetailViewController::numberOfRows(TableView*, int) {
    return int(titleArray.size());
}

double OpportunitiesDetailViewController::heightForRow(TableView*, const IndexPath& index) {
    return index.row == kOverviewRow ? overviewHeight(data) : kRowHeight;
}

TableViewCell* OpportunitiesDetailViewController::cellForRow(TableView* table, const IndexPath& index) {
    auto* cell = table->dequeueOrMake<DetailCell>(QStringLiteral("TwoLabelsCell"));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const QString value = StringUtil::text(data.value(keyTitle.value(index.row)));
    cell->titleLabel->setText(titleArray.value(index.row));
    cell->nameLabel->setText(value);
    const bool overview = index.row == kOverviewRow;
    // QSize(0, 0) counts as valid and QSize() does not, so an empty overview still takes the
    // overview's branch in place().
    cell->overview = overview ? (value.isEmpty() ? QSize(0, 0) : measured(value)) : QSize();
    if (overview) {
        CellParts::wrapByWord(cell->nameLabel);
    } else {
        // A reused cell may have held the overview, so wrapping and alignment are set back for a
        // plain row.
        cell->nameLabel->setWordWrap(false);
        cell->nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // A reused cell that already has the right height gets no resize event, so the frames are set
    // here too.
    cell->place();
    return cell;
}

void OpportunitiesDetailViewController::canel() {
    closeToCorner(this);
}
