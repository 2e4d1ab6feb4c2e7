/*
 * Shows one contract as a table, each row a title with its value beneath. The kRows array ties a
 * row number to its title and JSON key; title and value look it up, and cellForRow puts both texts
 * into a DetailCell. The constructor builds the page, while the table is reloaded from viewDidLoad
 * at the first show, so a record set before then appears without a further reload.
 */
#include "sales/ContractWarningInfoViewController.h"

#include "core/StringUtil.h"
#include "platform/ViewDidLoad.h"
#include "sales/SalesScreens.h"
#include "widgets/tables/TwoLabelsCell.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <array>

namespace {

constexpr int kWidth = 654;
constexpr int kHeight = 698;
constexpr int kTitleFont = 18; // pixels
constexpr int kValueFont = 15; // pixels

struct Row {
    const char* title;
    const char* key;
};

// The position in this array is the row number, so moving an entry moves its row on screen. The
// array size is fixed by kRowCount: too many entries fail to compile, and too few leave null
// titles and keys at the end.
constexpr std::array<Row, ContractWarningInfoViewController::kRowCount> kRows{{
    {"合同编码", "contractId"},
    {"合同名称", "contractName"},
    {"客户名称", "custName"},
    {"甲方名称", "firstName"},
    {"甲方签订人", "firstSigner"},
    {"生效时间", "effectDate"},
    {"合同操作标志", "state"},
    {"合同状态", "contractState"},
    {"本地网", "latnName"},
    {"关联商机", "projName"},
    {"合同年标的额", "yearAmount"},
    {"月租型收入", "monthCharge"},
    {"传统业务收入", "traditionCharge"},
    {"ICT业务收入", "ictCharge"},
    {"一次性收入", "oneCharge"},
    {"乙方名称", "secondName"},
    {"乙方签订人", "secondSigner"},
    {"经办人名称", "operaterName"},
    {"合同业务类型", "contractType"},
    {"签订时间", "signDate"},
    {"竣工时间", "completeDate"},
    {"到期时间", "newEnddate"},
}};

// The title across the top of the row, the value under it from (14, 20).
class DetailCell : public TwoLabelsCell {
public:
    DetailCell() {
        setSelectionStyle(TableViewCell::SelectionStyle::None);
        QFont title = titleLabel->font();
        title.setPixelSize(kTitleFont);
        titleLabel->setFont(title);
        QFont value = nameLabel->font();
        value.setPixelSize(kValueFont);
        nameLabel->setFont(value);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // The base class lays out first so that the geometry set below has the last word.
        TwoLabelsCell::resizeEvent(event);
        const int h = contentView()->height();
        titleLabel->setGeometry(14, 0, contentView()->width() - 28, 22);
        // The height stops 5 points above the bottom edge: in a row 60 high the value gets 35
        // points, from 20 to 55.
        nameLabel->setGeometry(14, 20, 500, h - 25);
    }
};

} // namespace

ContractWarningInfoViewController::ContractWarningInfoViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void ContractWarningInfoViewController::buildLayout() {
    SalesScreens::buildPage(this, kWidth, kHeight, QStringLiteral("合同详情"));
    connect(SalesScreens::closeButton(this), &QPushButton::clicked, this,
            &ContractWarningInfoViewController::canel);
    table = new TableView(this);
    table->setObjectName(QStringLiteral("table"));
    table->setGeometry(0, SalesScreens::kTitleHeight, kWidth, kHeight - 48);
    table->setDataSource(this);
    table->setAllowsSelection(false);
}

void ContractWarningInfoViewController::viewDidLoad() {
    table->reloadData();
}

QString ContractWarningInfoViewController::title(int row) {
    // The range is checked before the cast, since -1 as size_t would become a huge index.
    return row >= 0 && row < kRowCount ? QString::fromUtf8(kRows[size_t(row)].title) : QString();
}

// A value as it came, a number as its decimal text; a missing key shows nothing.
QString ContractWarningInfoViewController::value(int row) const {
    if (row < 0 || row >= kRowCount) {
        return QString();
    }
    return StringUtil::text(data.value(QLatin1StringView(kRows[size_t(row)].key)));
}

TableViewCell* ContractWarningInfoViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    // The cast relies on cells of this table being made only below, as DetailCell. Creating
    // another cell type under the same identifier would break it.
    auto* cell = static_cast<DetailCell*>(tableView->dequeueReusableCell(QStringLiteral("TwoLabelsCell")));
    if (!cell) {
        cell = new DetailCell;
    }
    // Both texts are set for new and reused cells alike, as a reused one still carries another
    // row's texts.
    cell->titleLabel->setText(title(index.row));
    cell->nameLabel->setText(value(index.row));
    return cell;
}

void ContractWarningInfoViewController::canel() {
    SalesScreens::shrinkAway(this);
}
