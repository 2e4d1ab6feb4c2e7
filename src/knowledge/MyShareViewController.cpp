/*
 * Shows shared notes as a paged list with a title filter. PagedList gets its requests from
 * pageRequest() and hands the records to onRecords, which keeps them in showdata; the data source
 * methods and openNote() read their rows from there. A search, a submitted note and the first show
 * all go through restart(), which empties showdata before the list is loaded again. The detail
 * screen and the form slide in as children over the list.
 */
#include "knowledge/MyShareViewController.h"

#include "core/StringUtil.h"
#include "core/User.h"
#include "knowledge/MyShareViewCell.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ViewDidLoad.h"
#include "widgets/tables/PagedList.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QRect kTableFrame(20, 100, 580, 590);
constexpr double kSlideSeconds = 1.0;
} // namespace

MyShareViewController::MyShareViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // Both pulls ask for the next page at once and append it.
    PagedList::Options options;
    options.setPullPause(0);
    pages = new PagedList(
        this, this, kTableFrame, this, [this](int page) { return pageRequest(page); }, options);
    // PagedList tells whether a page replaces the rows or follows them. Appending in order keeps a
    // row number equal to the record's index in showdata, on which cellForRow() and openNote()
    // rely.
    pages->onRecords = [this](const QJsonArray& records, bool replaces) {
        if (replaces) {
            showdata.clear();
        }
        for (const QJsonValue& record : records) {
            showdata.append(record.toObject());
        }
    };
    // PagedList makes the table, so its look is set in this hook and not once in the constructor.
    pages->onNewTable = [](PullingRefreshTableView* table) {
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    };
    connect(pages, &PagedList::rowSelected, this, [this](const IndexPath& index) { openNote(index.row); });
    ViewDidLoad::onFirstShow(this, [this] { restart(); });
}

void MyShareViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("我的分享"), this);
    title->setGeometry(0, 10, kWidth, 36);
    title->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setGeometry(20, 12, 64, 32);
    connect(close, &QPushButton::clicked, this, &MyShareViewController::canel);
    addButton = new QPushButton(QStringLiteral("新建分享"), this);
    addButton->setGeometry(kWidth - 120, 12, 100, 32);
    connect(addButton, &QPushButton::clicked, this, &MyShareViewController::myshare);
    searchtext = new QLineEdit(this);
    searchtext->setGeometry(20, 58, 480, 32);
    searchtext->setPlaceholderText(QStringLiteral("标题"));
    connect(searchtext, &QLineEdit::returnPressed, this, &MyShareViewController::search);
    searchButton = new QPushButton(QStringLiteral("查询"), this);
    searchButton->setGeometry(510, 58, 90, 32);
    connect(searchButton, &QPushButton::clicked, this, &MyShareViewController::search);
}

// The filter is the box's text when the page is asked for; an empty box lists all notes.
Request MyShareViewController::pageRequest(int page) const {
    // Read anew for each page, so the ids come from the reply stored at that moment.
    User user;
    user.userInfo(User::storedReply());
    return Request(QLatin1StringView("JSONOperHomePage"), QStringLiteral("sType=ios&QType=queryMyShare"))
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("managerId"), user.managerID)
        .arg(QLatin1StringView("pageNum"), page)
        .arg(QLatin1StringView("title"), searchtext->text());
}

PullingRefreshTableView* MyShareViewController::table() const {
    return pages->table();
}

int MyShareViewController::pageNumber() const {
    return pages->pageNumber();
}

QString MyShareViewController::lastMessage() const {
    return pages->lastMessage();
}

// ---- rows

int MyShareViewController::numberOfRows(TableView*, int) {
    return int(showdata.size());
}

double MyShareViewController::heightForRow(TableView*, const IndexPath&) {
    return kRowHeight;
}

TableViewCell* MyShareViewController::cellForRow(TableView* table, const IndexPath& index) {
    auto* cell = table->dequeueOrMake<MyShareViewCell>(QStringLiteral("MyShareViewCell"));
    const QJsonObject record = showdata.value(index.row);
    // The first four keys of keyArray fill label1 to label4 in order. All four are set each time,
    // even for a missing value, because a reused cell still has the texts of its former row.
    QLabel* labels[] = {cell->label1, cell->label2, cell->label3, cell->label4};
    for (int i = 0; i < 4; ++i) {
        labels[i]->setText(StringUtil::toNotNilString(record.value(keyArray.at(i))));
    }
    return cell;
}

void MyShareViewController::openNote(int row) {
    // This is a public slot, so any number can come in, while at() below needs a valid index.
    if (row < 0 || row >= showdata.size()) {
        return;
    }
    detail = new MyShareDetailViewController(this);
    detail->setData(showdata.at(row));
    // Starts at x 1024, to the right of this 654-point-wide screen, and slides over it in one
    // second.
    detail->setGeometry(1024, 0, width(), height());
    detail->show();
    detail->raise();
    showDialogView(detail, rect(), 0, 0, kSlideSeconds);
}

// ---- filter, new note, close

void MyShareViewController::search() {
    // Blanks alone count as empty here. Trimming serves only this test: pageRequest() sends the
    // text as typed.
    if (searchtext->text().trimmed().isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("查询条件不能为空！"),
                             {QStringLiteral("知道")});
        return;
    }
    searchtext->clearFocus();
    restart();
}

void MyShareViewController::myshare() {
    addmyshare = new AddMyShareViewController(this);
    addmyshare->setGeometry(1024, 0, width(), height());
    addmyshare->show();
    addmyshare->raise();
    // Makes this screen the receiver of submitRefreash(), which drops the filter and reloads the
    // list.
    addmyshare->delegate = this;
    showDialogView(addmyshare, rect(), 0, 0, kSlideSeconds);
}

void MyShareViewController::submitRefreash() {
    searchtext->clearFocus();
    // Must come before restart(), because pageRequest() reads the box: with the old filter still
    // in it, a new note with another title would be missing from the list.
    searchtext->clear();
    restart();
}

// A new list starts empty: the rows of the old one never show in its table.
void MyShareViewController::restart() {
    showdata.clear();
    pages->restart();
}

void MyShareViewController::canel() {
    closeToCorner(this, kSlideSeconds);
}
