/*
 * Loads the posts of one unit in a single request and switches the session to the one tapped. The
 * first show builds the request from idstring and the stored session; endLoad then turns the reply
 * into two parallel lists and, if they hold anything, puts a table over them. A tap passes the id
 * at the row's index to a job whose result tells whether the session was switched. idstring is
 * read just once, on first show, so setting it later has no effect.
 */
#include "session/ChangePostlistsViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SessionRequests.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/NotificationCenter.h"
#include "platform/ViewDidLoad.h"
#include "session/PostListRows.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

namespace {
constexpr int kWidth = 600;  // points
constexpr int kHeight = 456; // points
} // namespace

ChangePostlistsViewController::ChangePostlistsViewController(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("岗位列表"));
    buildLayout();
    // The opener hands the unit over after creating the screen.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void ChangePostlistsViewController::buildLayout() {
    resize(kWidth, kHeight);
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("background"));
    background->setGeometry(0, 0, kWidth, kHeight);
    background->setScaledContents(true);
    ImageResource::setImage(background, QStringLiteral("bg1.png"));
}

void ChangePostlistsViewController::viewDidLoad() {
    // The background was made for 600 by 456, but the opener may have given the screen another
    // size since. It is looked up by object name, so the name here must match the one in
    // buildLayout.
    if (QWidget* background = findChild<QWidget*>(QStringLiteral("background"))) {
        background->setGeometry(rect());
    }
    User user;
    user.userInfo(User::storedReply());
    const Request request = Request(QLatin1StringView("JSONData"), QStringLiteral("queryType=QueryStation"))
                                .arg(QLatin1StringView("areaId"), idstring)
                                .arg(QLatin1StringView("latnID"), user.latnId);
    // The job holds its own copy of the finished request and so reads no member of the screen
    // while it runs.
    LoadRoad::start(
        this, QStringLiteral("posts"), [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { endLoad(reply); }, LoadRoad::Shield::BusyLayer);
}

// A reply that is not an array becomes an empty one in toArray(), so a failed load passes through
// the loop without adding rows and is told apart afterwards.
void ChangePostlistsViewController::endLoad(const QJsonValue& reply) {
    idArray.clear();
    nameArray.clear();
    for (const QJsonValue& value : reply.toArray()) {
        const QJsonObject record = value.toObject();
        // Both lists grow by one per record, whatever fields it has, so one row number serves for
        // the name and the id.
        idArray.append(StringUtil::toNotNilString(record.value(QLatin1StringView("managerID"))));
        nameArray.append(StringUtil::toNotNilString(record.value(QLatin1StringView("managerName"))));
    }
    // An empty array means the unit has no posts, while anything that is not an array means the
    // load failed; each has its own text. postsLoaded goes out here too, so a listener also hears
    // of a load without rows.
    if (nameArray.isEmpty()) {
        MessageStrip::flash(this,
                            reply.isArray() ? QStringLiteral("没有相关数据！") : PagingState::failureText());
        emit postsLoaded();
        return;
    }
    // Up to this point table is null. Its frame keeps 10 points free on each side: 580 by 436 in a
    // screen of 600 by 456.
    table = new TableView(this);
    table->setObjectName(QStringLiteral("table"));
    table->setGeometry(10, 10, width() - 20, height() - 20);
    table->setAutoFillBackground(true);
    roundCorners(table, 5);
    table->setDataSource(this);
    connect(table, &TableView::didSelectRow, this,
            [this](const IndexPath& index) { tableViewDidSelectRowAtIndexPath(index.row); });
    // A child widget made after its parent was shown stays hidden until show() is called.
    table->show();
    table->reloadData();
    emit postsLoaded();
}

int ChangePostlistsViewController::numberOfRows(TableView*, int) {
    return int(nameArray.size());
}

TableViewCell* ChangePostlistsViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    // An index outside the list gives an empty name through value().
    return PostListRows::cell(tableView->dequeueReusableCell(QStringLiteral("Cell")),
                              nameArray.value(index.row), index.row, int(nameArray.size()));
}

// The login, the storing and "myHome" run on one worker behind the busy layer;
// a login that does not answer a session keeps the session and says so.
void ChangePostlistsViewController::tableViewDidSelectRowAtIndexPath(int row) {
    // The pointer is null as long as no posts have come, and also once the table has been
    // destroyed.
    if (table) {
        table->deselectRow(IndexPath{0, row});
    }
    // A row outside the list is dropped before at(row) is reached, and so is a tap made while an
    // earlier switch is running.
    if (row < 0 || row >= idArray.size() || LoadRoad::isLoading(this, QStringLiteral("changRole"))) {
        return;
    }
    recordrow = row;
    // The chosen id is copied, so the job does not touch idArray.
    LoadRoad::start(
        this, QStringLiteral("changRole"),
        [chosen = idArray.at(row)] {
            const QJsonValue reply = SessionRequests::loginAsPost(chosen);
            // Returning here skips both the storing and the notification, and the false makes the
            // callback below show the message.
            if (reply.isUndefined()) {
                return false;
            }
            // The reply must be stored before "myHome" is posted, or those who react to it would
            // still read the old session.
            User::storeReply(reply.toArray(), {SettingsKey::userInfo});
            NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("myHome"));
            return true;
        },
        [this](bool switched) {
            if (!switched) {
                MessageStrip::flash(this, QStringLiteral("切换失败！"));
            }
        },
        LoadRoad::Shield::BusyLayer);
}
