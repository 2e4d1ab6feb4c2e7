/*
 * Pages through the posts that match a staff name and switches the session to the one tapped. Each
 * search freezes the field's text in term and restarts the PagedList, which gets its requests from
 * pageRequest and hands the records to two parallel lists, idArray and nameArray, that feed the
 * table. A tap takes the id at the row's index, logs in, stores the reply and then announces
 * "myHome" in a second job. The first list starts by itself on first show, so the staff name has
 * to be set before that.
 */
#include "session/ChangePostListViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SessionRequests.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/NotificationCenter.h"
#include "platform/Pause.h"
#include "platform/ViewDidLoad.h"
#include "session/PostListRows.h"
#include "widgets/tables/MessageStrip.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kWidth = 600;          // points
constexpr int kHeight = 456;         // points
constexpr double kSwitchPause = 1.0; // seconds the overlay stays after "myHome"
} // namespace

ChangePostListViewController::ChangePostListViewController(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("岗位列表"));
    buildLayout();
    // The frame leaves 50 points above for the search row and 5 below: at 600 by 456 the list is
    // 580 wide and 401 high.
    pages = new PagedList(this, this, QRect(10, 50, kWidth - 20, kHeight - 55), this,
                          [this](int page) { return pageRequest(page); });
    // The table's looks are set in this hook because PagedList makes the table; the screen keeps
    // no pointer of its own and asks pages for it through tableRefresh().
    pages->onNewTable = [](PullingRefreshTableView* table) {
        table->setObjectName(QStringLiteral("tableRefresh"));
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        roundCorners(table, 5);
    };
    pages->onRecords = [this](const QJsonArray& records, bool replaces) {
        // Records that replace the list empty both lists first; otherwise they go on the end, so
        // with 20 rows present the next page's first record gets index 20.
        if (replaces) {
            nameArray.clear();
            idArray.clear();
        }
        for (const QJsonValue& value : records) {
            const QJsonObject record = value.toObject();
            // Each record adds one entry to both lists, even when a field is missing. That keeps
            // the indexes equal, which the tap relies on to find the id of the name shown in a
            // row.
            idArray.append(StringUtil::toNotNilString(record.value(QLatin1StringView("managerID"))));
            nameArray.append(StringUtil::toNotNilString(record.value(QLatin1StringView("managerName"))));
        }
    };
    connect(pages, &PagedList::rowSelected, this,
            [this](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(index.row); });
    // The opener hands the staff name over after creating the screen.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void ChangePostListViewController::buildLayout() {
    resize(kWidth, kHeight);
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("background"));
    background->setGeometry(0, 0, kWidth, kHeight);
    background->setScaledContents(true);
    ImageResource::setImage(background, QStringLiteral("bg1.png"));

    textfield = new QLineEdit(this);
    textfield->setObjectName(QStringLiteral("textfield"));
    textfield->setGeometry(20, 14, 470, 31);
    textfield->setPlaceholderText(QStringLiteral("请输入查询条件"));
    textfield->setStyleSheet(
        QStringLiteral("background: white; border: 1px solid #b8b8b8; border-radius: 5px;"));

    searchButton = new QPushButton(this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    searchButton->setGeometry(537, 12, 42, 32);
    ImageResource::setButtonBackgroundImage(searchButton, QStringLiteral("search_1.png"));
    // Without the picture the button would be blank, so it gets a text instead.
    if (ImageResource::pixmap(QStringLiteral("search_1.png")).isNull()) {
        searchButton->setText(QStringLiteral("搜索"));
    }
    connect(searchButton, &QPushButton::clicked, this, &ChangePostListViewController::search);
    connect(textfield, &QLineEdit::returnPressed, this, &ChangePostListViewController::search);
}

void ChangePostListViewController::viewDidLoad() {
    // With no name handed over the field stays as it is, and the list is still requested: the
    // check for an empty text sits in search() alone.
    if (!seachstring.isEmpty()) {
        textfield->setText(seachstring);
    }
    setUpRefreshView();
}

// A new list searches for the field's text of this moment; its pages keep that
// term, also when the field is changed afterwards without a new search.
void ChangePostListViewController::setUpRefreshView() {
    // The term has to be taken before restart(), since pageRequest reads it and not the field.
    term = textfield->text();
    nameArray.clear();
    idArray.clear();
    // The frame is worked out again from the present size, because the opener may have resized the
    // screen after the constructor placed the list.
    pages->place(this, QRect(10, 50, width() - 20, height() - 55));
    pages->restart();
}

// A pull either way asks for the next page and appends it; only a new search
// starts again at page 1.
Request ChangePostListViewController::pageRequest(int page) const {
    // The stored session is read again for each page, so the latnID and areaID sent are those of
    // the session at that moment.
    User user;
    user.userInfo(User::storedReply());
    return Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=QueryStationFromName&sType=ios"))
        .arg(QLatin1StringView("staffName"), term)
        .arg(QLatin1StringView("latnID"), user.latnId)
        .arg(QLatin1StringView("pageNum"), page)
        .arg(QLatin1StringView("areaID"), user.areaID);
}

void ChangePostListViewController::search() {
    textfield->clearFocus();
    // An empty field ends here, before setUpRefreshView, so the list on screen keeps its rows and
    // its term.
    if (textfield->text().isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"),
                             QStringLiteral("输入的查询条件不能为空！请输入查询内容"),
                             {QStringLiteral("知道了")});
        return;
    }
    setUpRefreshView();
}

int ChangePostListViewController::numberOfRows(TableView*, int) {
    return int(nameArray.size());
}

TableViewCell* ChangePostListViewController::cellForRow(TableView* table, const IndexPath& index) {
    // value() gives an empty string for an index outside the list, where at() would not allow it.
    return PostListRows::cell(table->dequeueReusableCell(QStringLiteral("Cell")), nameArray.value(index.row),
                              index.row, int(nameArray.size()));
}

// The post's login becomes the current session only; a login that does not
// answer a session keeps the session as it was and says so.
void ChangePostListViewController::tableViewDidSelectRowAtIndexPath(int row) {
    // The focus and the row's highlight are dropped before the checks, so a tap that is then
    // ignored leaves no row selected.
    textfield->clearFocus();
    if (tableRefresh()) {
        tableRefresh()->deselectRow(IndexPath{0, row});
    }
    // The range check protects idArray.at(row) below, and the "login" check drops further taps
    // while a login is still running.
    if (row < 0 || row >= idArray.size() || LoadRoad::isLoading(this, QStringLiteral("login"))) {
        return;
    }
    // The id is copied into the job, so a page or a new search that changes idArray meanwhile
    // cannot change which post is logged in.
    LoadRoad::start(
        this, QStringLiteral("login"),
        [chosen = idArray.at(row)] { return SessionRequests::loginAsPost(chosen); },
        [this](const QJsonValue& reply) {
            if (reply.isUndefined()) {
                MessageStrip::flash(this, QStringLiteral("切换失败！"));
                return;
            }
            // Storing comes before changRole(), so that the new session is already in place for
            // whoever reacts to "myHome".
            User::storeReply(reply.toArray(), {SettingsKey::userInfo});
            changRole();
        },
        LoadRoad::Shield::BusyLayer);
}

void ChangePostListViewController::changRole() {
    LoadRoad::start(
        this, QStringLiteral("changRole"),
        [] {
            NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("myHome"));
            // The pause is part of the job, and the busy layer lasts as long as the job does; that
            // is how it stays up after the notification.
            Pause::sleepOnWorker(kSwitchPause);
            return true;
        },
        [](bool) {}, LoadRoad::Shield::BusyLayer);
}
