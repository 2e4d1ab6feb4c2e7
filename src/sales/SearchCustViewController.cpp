/*
 * Builds a search page where a name is typed and the matching records fill a paged list, from
 * which a tap picks one. The Return key and the button lead to search(), which empties pullArray
 * and restarts the pager; the pager takes its requests from pageRequest() and hands the records to
 * a callback that fills pullArray. The table reads its rows from the same array, so a row number
 * is an index into it. The type decides the captions, the record keys, the request and the
 * delegate method called at the end, and must be set before the first show, when captions and keys
 * are settled.
 */
#include "sales/SearchCustViewController.h"

#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "sales/SalesScreens.h"
#include "widgets/forms/FormParts.h"
#include "widgets/tables/ThreeListCell.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kWidth = 654;  // points
constexpr int kHeight = 698; // points
constexpr int kListTag = 50002;
const QRect kListFrame(20, 95, 610, 600);
} // namespace

SearchCustViewController::SearchCustViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    PagedList::Options options;
    options.setPullPause(0); // each pull asks for its page at once
    pages = new PagedList(
        this, this, kListFrame, this, [this](int page) { return std::optional<Request>(pageRequest(page)); },
        options);
    // The tag and the separator style belong to the table, so they are set on whichever table the
    // pager hands over here.
    pages->onNewTable = [](PullingRefreshTableView* list) {
        setViewTag(list, kListTag);
        list->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    };
    // A replacing delivery starts the array afresh, any other is appended: with 20 rows held, 20
    // more take the indexes 20 to 39 and the earlier rows keep theirs.
    pages->onRecords = [this](const QJsonArray& records, bool replaces) {
        if (replaces) {
            pullArray = QJsonArray();
        }
        for (const QJsonValue& record : records) {
            pullArray.append(record);
        }
    };
    connect(pages, &PagedList::rowSelected, this,
            [this](const IndexPath& index) { didSelectRow(index.row); });
    // This waits for the first show because setType() can only be called after construction; run
    // at once, isGrid() would find the type still unset and the page would settle on customers.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void SearchCustViewController::buildLayout() {
    // The title is the page's own band, dark on light like every other screen's.
    label1 = SalesScreens::buildPage(this, kWidth, kHeight, QStringLiteral("搜索客户"));
    connect(SalesScreens::closeButton(this), &QPushButton::clicked, this, &SearchCustViewController::canel);
    label2 = FormParts::caption(this, QStringLiteral("客户名称"), 20, 52, 90, 36);
    label2->setObjectName(QStringLiteral("label2"));
    searchtext = new QLineEdit(this);
    searchtext->setObjectName(QStringLiteral("searchtext"));
    searchtext->setPlaceholderText(QStringLiteral("请输入客户名称"));
    searchtext->setGeometry(110, 52, 400, 36);
    connect(searchtext, &QLineEdit::returnPressed, this, &SearchCustViewController::search);
    searchButton = FormParts::button(this, QStringLiteral("查询"), 520, 52, 110, 36);
    searchButton->setObjectName(QStringLiteral("search"));
    connect(searchButton, &QPushButton::clicked, this, &SearchCustViewController::search);
}

void SearchCustViewController::viewDidLoad() {
    // The order matters: rowValues() reads the keys in turn, and cellForRow() puts the results 0,
    // 1 and 2 into the first, second and third label of the cell.
    pullKeyArray = {QStringLiteral("custName"), QStringLiteral("custAddr"), QStringLiteral("custType")};
    if (isGrid()) {
        label1->setText(QStringLiteral("搜索网格"));
        label2->setText(QStringLiteral("网格名称"));
        searchtext->setPlaceholderText(QStringLiteral("请输入网格名称"));
        pullKeyArray = {QStringLiteral("gridName"), QStringLiteral("gridAddr"),
                        QStringLiteral("gridTypeName")};
    }
}

bool SearchCustViewController::isGrid() const {
    return type == QLatin1String("grid");
}

void SearchCustViewController::search() {
    // The text is trimmed only for this test, so blanks alone are refused, while blanks around a
    // name stay in the field and go into the request.
    if (searchtext->text().trimmed().isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("查询条件不能为空！"),
                             {QStringLiteral("知道")});
        return;
    }
    searchtext->clearFocus();
    // Emptied before the restart, so that no record of the previous search can be picked while the
    // new one is under way: rowCount() is 0 and didSelectRow() turns the tap away.
    pullArray = QJsonArray();
    pages->restart();
}

// The name goes in as typed; every page asks with the text as it stands then.
Request SearchCustViewController::pageRequest(int page) const {
    // The user is read anew from the stored reply for each request, so both ids are those stored
    // at the time the page is asked for.
    User user;
    user.userInfo(User::storedReply());
    const bool grid = isGrid();
    return Request(QLatin1StringView("JSONSearch"), grid ? QStringLiteral("sType=ios&QType=QGridMsg")
                                                         : QStringLiteral("sType=ios&QType=QCustMsg"))
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("pageNum"), page)
        .arg(QLatin1StringView("managerId"), user.managerID)
        .arg(grid ? QLatin1StringView("QGridName") : QLatin1StringView("custName"), searchtext->text());
}

QStringList SearchCustViewController::rowValues(int row) const {
    // A row out of range gives an undefined value, which toObject() turns into an empty object, so
    // the result still has one entry per key.
    const QJsonObject record = pullArray.at(row).toObject();
    QStringList values;
    for (const QString& key : pullKeyArray) {
        values.append(StringUtil::toNotNilString(record.value(key)));
    }
    return values;
}

int SearchCustViewController::numberOfRows(TableView*, int) {
    return int(pullArray.size());
}

double SearchCustViewController::heightForRow(TableView*, const IndexPath&) {
    return kRowHeight;
}

TableViewCell* SearchCustViewController::cellForRow(TableView* table, const IndexPath& index) {
    auto* cell = table->dequeueOrMake<ThreeListCell>(QStringLiteral("ThreeListCell "));
    const int row = index.row;
    cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    // The background is set for even rows too, with an empty name, because a reused cell may still
    // carry the picture of an odd row.
    ImageResource::setViewBackgroundImage(cell->contentView(),
                                          row % 2 == 1 ? QStringLiteral("s_02.png") : QString());
    const QStringList values = rowValues(row);
    // value() answers an empty string past the end of the list, so the labels stay blank rather
    // than fail as long as pullKeyArray has not been filled.
    cell->firstValue->setText(values.value(0));
    cell->secondValue->setText(values.value(1));
    cell->thirdValue->setText(values.value(2));
    ImageResource::setImage(cell->imageUrl, QStringLiteral("my_cust_45.png"));
    return cell;
}

// The picker goes first, then the form hears of the choice.
void SearchCustViewController::didSelectRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    if (pulltable()) {
        pulltable()->deselectRow({0, row});
    }
    // The record, the kind and the delegate are taken into locals before removeView(), and no
    // member is read after it, so the hand-over does not depend on what the removal does to this
    // object.
    const QJsonObject record = pullArray.at(row).toObject();
    const bool grid = isGrid();
    SearchCustViewControllerDelegate* target = searchDelegate.get();
    removeView(this);
    if (target) {
        if (grid) {
            target->backGridData(record);
        } else {
            target->backData(record);
        }
    }
}

void SearchCustViewController::canel() {
    closeToCorner(this);
}
