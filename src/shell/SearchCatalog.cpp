/*
 * Holds the fixed choices of the search panel and builds the plain table cell its lists share. The
 * tables are function-local statics handed out by reference, so they are built on first use and
 * stay valid until the program ends. A cell is obtained from defaultCell, which resets it, and is
 * then given its text through cellText and, if wanted, an image through setCellImage.
 */
#include "shell/SearchCatalog.h"

#include "core/StringUtil.h"
#include "platform/ImageResource.h"
#include "platform/TableView.h"

#include <QLabel>

namespace SearchCatalog {

// The position of an entry is its SearchKind number: kArrears is 6 and finds "QArrears".
// Reordering the entries would send searches out under the wrong query type.
const std::array<Kind, 8>& kinds() {
    static const std::array<Kind, 8> all = {{
        {"请输入客户名称", "您搜索的客户列表", "QCustMsg", "custName"},
        {"请输入用户号码", "您搜索的用户列表", "QServMsg", "QAccNbr"},
        {"请输入客户号码", "您搜索的全市客户列表", "QAllCustMsg", "accNbr"},
        {"请输入网格名称", "您搜索的网格列表", "QGridMsg", "QGridName"},
        {"请输入客户名称", "您搜索的日志列表", "QLogMsg", "QAccNbr"},
        {"请输入工单标题", "您搜索的工单列表", "QWorkMsg", "QWorkTitle"},
        {"请输入详细号码", "您搜索的欠费清单", "QArrears", "arrears"},
        {"请输入关键字", "您搜索的知识库列表", "Qknowledge", "knowledge"},
    }};
    return all;
}

// Numbers out of range are clamped, not rejected: -1 gives entry 0 and 8 gives entry 7.
const Kind& kind(int searchKind) {
    return kinds()[size_t(qBound(0, searchKind, int(kinds().size()) - 1))];
}

const std::array<Library, 5>& libraries() {
    static const std::array<Library, 5> all = {{
        {" 终端库", "QKnowT"},
        {"套餐库", "QKnowCP"},
        {"产品库", "QKnowP"},
        {"服务与优惠活动库", "QKnowS"},
        {"简单搜索", "QKnowSL"},
    }};
    return all;
}

// Area codes are kept as text because a number would lose the leading zero.
const std::array<Region, 13>& regions() {
    static const std::array<Region, 13> all = {{
        {"南京", "025"},
        {"苏州", "0512"},
        {"无锡", "0510"},
        {"常州", "0519"},
        {"镇江", "0511"},
        {"扬州", "0514"},
        {"南通", "0513"},
        {"盐城", "0515"},
        {"徐州", "0516"},
        {"淮安", "0517"},
        {"连云港", "0518"},
        {"泰州", "0523"},
        {"宿迁", "0527"},
    }};
    return all;
}

QString plain(const QJsonObject& record, const char* key) {
    return StringUtil::toNotNilString(record.value(QString::fromUtf8(key)));
}

// Labels are created once per cell and found again by object name. Position, style, image and
// background are reset each time because a reused cell keeps what its last user set; the text is
// not, so callers must set it. For 300 by 44 the image sits at y (44 - 30) / 2 = 7 and the text is
// 270 wide. Cells under the identifier "Cell" must have both labels, as they are used without a
// null check.
TableViewCell* defaultCell(TableView* table, int width, int height) {
    TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("Cell"));
    if (!cell) {
        cell = new TableViewCell(QStringLiteral("Cell"));
        auto* image = new QLabel(cell->contentView());
        image->setObjectName(QStringLiteral("imageView"));
        auto* text = new QLabel(cell->contentView());
        text->setObjectName(QStringLiteral("textLabel"));
    }
    auto* image = cell->contentView()->findChild<QLabel*>(QStringLiteral("imageView"));
    auto* text = cell->contentView()->findChild<QLabel*>(QStringLiteral("textLabel"));
    image->setGeometry(10, (height - 30) / 2, 30, 30);
    ImageResource::setImage(image, QString());
    image->hide();
    text->setGeometry(15, 0, width - 30, height);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text->setStyleSheet(QString());
    ImageResource::setViewBackgroundImage(cell->contentView(), QString());
    cell->setBackgroundColor(QColor());
    return cell;
}

QLabel* cellText(TableViewCell* cell) {
    return cell->contentView()->findChild<QLabel*>(QStringLiteral("textLabel"));
}

// Call it once after defaultCell. The text moves from x 15 to 50 and loses the same 35 points of
// width, so its right edge stays put: 270 becomes 235. A second call without a reset would narrow
// it again.
void setCellImage(TableViewCell* cell, const QString& name) {
    auto* image = cell->contentView()->findChild<QLabel*>(QStringLiteral("imageView"));
    ImageResource::setImage(image, name);
    image->show();
    QLabel* text = cellText(cell);
    text->setGeometry(50, 0, text->width() - 35, text->height());
}

} // namespace SearchCatalog
