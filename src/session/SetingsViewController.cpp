/*
 * Shows the signed-in person's name, post and area above a table of five one-row sections, with a
 * toolbar for closing. The first show reads the stored session, fills the labels and loads the
 * table; a tap then opens a screen, starts the update check or asks about logging out, depending
 * on the section. Answers to the update and log-out alerts meet in
 * alertViewClickedButtonAtIndex(), which tells them apart by tag. The screen works inside a
 * navigation stack or on its own, and both layoutViews() and push() look up the stack each time
 * they run.
 */
#include "session/SetingsViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/ApplicationBadge.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "session/AboutViewController.h"
#include "session/ChangeViewController.h"
#include "session/DoFeedbackController.h"
#include "session/SetingsViewControllerDelegate.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {
constexpr int kWidth = 600;        // points
constexpr int kHeight = 540;       // points
constexpr int kToolbarHeight = 44; // points
constexpr int kSectionGap = 8;     // points between the one-row sections
constexpr int kSections = 5;
constexpr int kLogOutSection = 4;
// Indexed by section, 0 to 3, in the order of the titles in viewDidLoad(). The log-out section, 4,
// has no entry, so cellForRow() must return before it reads this table.
const char* const kPictures[] = {"pic_20.png", "pic_21.png", "insert_way.png", "pic_19.png"};
} // namespace

SetingsViewController::SetingsViewController(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("设置"));
    buildLayout();
    // The session is read at the first show and not at construction, so the labels show what is
    // stored at that moment.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void SetingsViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);

    // Shown only where the screen lies outside a navigation stack, whose bar shows the title.
    auto* title = new QLabel(windowTitle(), this);
    // layoutViews() finds the title by this name.
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, kWidth, 44);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));

    NameLabel = new QLabel(this);
    NameLabel->setObjectName(QStringLiteral("NameLabel"));
    NameLabel->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    PostLabel = new QLabel(this);
    PostLabel->setObjectName(QStringLiteral("PostLabel"));
    PostLabel->setWordWrap(true);
    PostLabel->setStyleSheet(QStringLiteral("font-size: 16px; color: #333333;"));
    AreaLabel = new QLabel(this);
    AreaLabel->setObjectName(QStringLiteral("AreaLabel"));
    AreaLabel->setStyleSheet(QStringLiteral("font-size: 16px; color: #333333;"));

    rows = new TableView(this);
    rows->setObjectName(QStringLiteral("table"));
    rows->setRowHeight(kRowHeight);
    rows->setSeparatorStyle(TableView::SeparatorStyle::None);
    roundCorners(rows, 5);
    rows->setDataSource(this);
    connect(rows, &TableView::didSelectRow, this, [this](const IndexPath& index) {
        tableViewDidSelectRowAtIndexPath(rows, index.section, index.row);
    });

    // The toolbar along the bottom carries the close control.
    toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setAttribute(Qt::WA_StyledBackground, true);
    toolbar->setStyleSheet(
        QStringLiteral("#toolbar { background: #e4e9ef; border-top: 1px solid #c9d3de; }"));
    auto* close = new QPushButton(QStringLiteral("关闭"), toolbar);
    close->setObjectName(QStringLiteral("closeButton"));
    // Centred in the 44-point toolbar (6 + 32 + 6) and ending 10 points before the right edge of a
    // 600-point screen.
    close->setGeometry(520, 6, 70, 32);
    connect(close, &QPushButton::clicked, this, &SetingsViewController::canel);
}

void SetingsViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Qt holds back the resize event of a hidden widget until it is shown, so the resize() at the
    // start of buildLayout() does not lead here before the labels exist.
    layoutViews();
}

void SetingsViewController::layoutViews() {
    // Inside the dialog's navigation stack the screen lies under the stack's bar,
    // which shows the title; the toolbar stays at the bottom.
    const bool inStack = NavigationStack::of(this);
    const int top = inStack ? 0 : 44;
    // The search stays with direct children because push() can make another screen a child of this
    // one, and a label of that name inside it must not be taken.
    if (auto* title = findChild<QLabel*>(QStringLiteral("titleName"), Qt::FindDirectChildrenOnly)) {
        title->setVisible(!inStack);
    }
    NameLabel->setGeometry(30, top + 10, width() - 60, 30);
    // The height follows the wrapped text. Each view below is placed from the bottom of the one
    // above, so the order of these calls matters.
    PostLabel->setGeometry(30, top + 42, width() - 60, PostLabel->heightForWidth(width() - 60));
    // The minimum applies at once: a shorter label grows to 24 points before its bottom edge is
    // read for the next one.
    PostLabel->setMinimumHeight(24);
    AreaLabel->setGeometry(30, PostLabel->geometry().bottom() + 4, width() - 60, 24);
    // bottom() is y + height - 1. Outside a stack, a post label 24 points high runs from 86 to
    // 109, the area label from 113 to 136, and the table starts at 148.
    const int tableTop = AreaLabel->geometry().bottom() + 12;
    // At height 540 that leaves 540 - 44 - 148 - 8 = 340 points. A long post text on a low screen
    // could make the difference negative, hence qMax().
    rows->setGeometry(20, tableTop, width() - 40, qMax(0, height() - kToolbarHeight - tableTop - 8));
    toolbar->setGeometry(0, height() - kToolbarHeight, width(), kToolbarHeight);
}

void SetingsViewController::viewDidLoad() {
    // One title for each section before the log-out section. The order must match kPictures and
    // the cases in tableViewDidSelectRowAtIndexPath().
    array = {QStringLiteral("切换角色及岗位"), QStringLiteral("使用反馈"), QStringLiteral("检测更新"),
             QStringLiteral("Quendra")};
    User user;
    user.userInfo(User::storedReply());
    NameLabel->setText(user.staffName);
    PostLabel->setText(QStringLiteral("岗位：%1").arg(user.managerTypeName));
    AreaLabel->setText(QStringLiteral("区域：%1").arg(user.areaName));
    // The post text may take several lines; lay the labels out again for it.
    layoutViews();
    // Comes after array is filled, because cellForRow() takes its texts from there.
    rows->reloadData();
}

// The list ----------------------------------------------------------------------

int SetingsViewController::numberOfSections(TableView*) {
    return kSections;
}

int SetingsViewController::numberOfRows(TableView*, int) {
    return 1;
}

QWidget* SetingsViewController::viewForHeader(TableView*, int section) {
    // The blank widget forms the gap above a section, as high as heightForHeader() says; the first
    // section has neither.
    return section == 0 ? nullptr : new QWidget;
}

double SetingsViewController::heightForHeader(TableView*, int section) {
    return section == 0 ? 0 : kSectionGap;
}

TableViewCell* SetingsViewController::cellForRow(TableView* table, const IndexPath& index) {
    auto* cell = table->dequeueReusableCell(QStringLiteral("Cell"));
    // The labels are created once per cell. What depends on the section is set further down, for
    // new and reused cells alike.
    if (!cell) {
        cell = new TableViewCell(QStringLiteral("Cell"));
        auto* picture = new QLabel(cell->contentView());
        picture->setObjectName(QStringLiteral("imageView"));
        picture->setGeometry(12, 9, 32, 32);
        picture->setScaledContents(true);
        auto* text = new QLabel(cell->contentView());
        text->setObjectName(QStringLiteral("textLabel"));
        text->setGeometry(56, 0, 440, kRowHeight);
        text->setStyleSheet(QStringLiteral("font-family: 'Helvetica'; font-size: 20px; font-weight: bold;"));
    }
    auto* picture = cell->contentView()->findChild<QLabel*>(QStringLiteral("imageView"));
    auto* text = cell->contentView()->findChild<QLabel*>(QStringLiteral("textLabel"));
    const int section = index.section;
    // The log-out row consists of its background picture alone. A cell reused from another section
    // still has an icon and a text, so both are removed here.
    if (section == kLogOutSection) {
        cell->setAccessoryType(TableViewCell::Accessory::None);
        picture->clear();
        picture->hide();
        text->clear();
        ImageResource::setViewBackgroundImage(cell->contentView(), QStringLiteral("zhuxiao.png"));
        return cell;
    }
    cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    // A cell reused from the log-out section still carries that section's background and a hidden
    // icon; this call and the next undo both.
    ImageResource::setViewBackgroundImage(cell->contentView(), QString());
    picture->show();
    ImageResource::setImage(picture, QString::fromLatin1(kPictures[section]));
    // value() gives an empty text for an index outside the list, so a row asked for before
    // viewDidLoad() has run simply has no title.
    text->setText(array.value(section));
    return cell;
}

void SetingsViewController::tableViewDidSelectRowAtIndexPath(QWidget*, int section, int row) {
    pickedSection = section;
    pickedRow = row;
    // The rows act like buttons, so the highlight is taken away before the action runs.
    rows->deselectRow(IndexPath{section, row});
    switch (section) {
    case 0: {
        auto* change = new ChangeViewController;
        changeScreen = change;
        push(change);
        break;
    }
    case 1:
        push(new DoFeedbackController);
        break;
    case 2:
        checkVersion();
        break;
    case 3:
        push(new AboutViewController);
        break;
    case kLogOutSection:
        // The button index follows the order of the list: 0 cancels and 1 confirms, which is what
        // the handler tests for.
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("确定注销此用户？"),
                             {QStringLiteral("取消"), QStringLiteral("确定")}, LogOutAlert,
                             [this](int button) { alertViewClickedButtonAtIndex(LogOutAlert, button); });
        break;
    default:
        break;
    }
}

void SetingsViewController::push(QWidget* screen) {
    if (NavigationStack* stack = NavigationStack::of(this)) {
        stack->pushViewController(screen, true);
        return;
    }
    // Without a stack the screen becomes a child below the 44-point title. setParent() leaves a
    // widget hidden, so show() has to follow.
    screen->setParent(this);
    screen->setGeometry(0, 44, width(), height() - 44);
    screen->show();
    screen->raise();
}

// The update check -----------------------------------------------------------------

void SetingsViewController::checkVersion() {
    const Request request(QLatin1StringView("JSONData"),
                          QStringLiteral("queryType=qSoftVersion&sType=ipad&sysType=qorl"));
    // The worker uses its own copy of the request, and the reply comes back to versionArrived().
    LoadRoad::start(
        this, QStringLiteral("version"), [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { versionArrived(reply); }, LoadRoad::Shield::BusyLayer);
}

// Only an empty list means "no update"; a check that got no usable answer says it failed.
void SetingsViewController::versionArrived(const QJsonValue& reply) {
    const QJsonArray records = reply.toArray();
    // isArray() has to be tested before emptiness: toArray() turns a failed reply into an empty
    // array, which would otherwise be announced as "no update".
    if (!reply.isArray() || (!records.isEmpty() && !records.first().isObject())) {
        MessageStrip::flash(rows, PagingState::failureText());
        return;
    }
    if (records.isEmpty()) {
        AlertPresenter::show(this, QStringLiteral("提示"), QStringLiteral("无版本更新，感谢您的使用！"),
                             {QStringLiteral("确定")});
        return;
    }
    const QJsonObject record = records.first().toObject();
    // Kept in a member because the address is needed later, when the person answers the alert.
    softUrl = StringUtil::toNotNilString(record.value(QLatin1StringView("softUrl")));
    const QString newVersion = StringUtil::toNotNilString(record.value(QLatin1StringView("newVersion")));
    const QString updateDesc = StringUtil::toNotNilString(record.value(QLatin1StringView("updateDesc")));
    const QString isUpdate = StringUtil::toNotNilString(record.value(QLatin1StringView("isUpdate")));
    // Builds a callback with the tag bound by value, so each alert below passes on its own tag
    // together with the button index.
    const auto answer = [this](int tag) {
        return [this, tag](int button) { alertViewClickedButtonAtIndex(tag, button); };
    };
    // The versions are compared as text for equality, with no notion of newer or older. Equal
    // versions end here even if isUpdate is "Y".
    if (AppInfo::bundleVersion() == newVersion) {
        // The single button has index 0, which the handler ignores for UpdateAlert, so answering
        // this alert just closes it.
        AlertPresenter::show(this, QStringLiteral("提示"),
                             QStringLiteral("当前应用为最新版，不需更新，感谢您的使用！"),
                             {QStringLiteral("确定")}, UpdateAlert, answer(UpdateAlert));
    } else if (isUpdate == QLatin1String("Y")) {
        // There is no cancel button here, so the update button has index 0 and needs a tag of its
        // own.
        AlertPresenter::show(this, QStringLiteral("版本更新"), updateDesc, {QStringLiteral("更新")},
                             ForcedUpdateAlert, answer(ForcedUpdateAlert));
    } else {
        AlertPresenter::show(this, QStringLiteral("版本更新"), updateDesc,
                             {QStringLiteral("取消"), QStringLiteral("更新")}, UpdateAlert,
                             answer(UpdateAlert));
    }
}

void SetingsViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
    // The update button is second in the ordinary alert and alone in the forced one. UpdateAlert
    // with button 0 is a cancel or a plain acknowledgement and falls through without effect.
    const bool update =
        (tag == UpdateAlert && buttonIndex == 1) || (tag == ForcedUpdateAlert && buttonIndex == 0);
    if (update) {
        QDesktopServices::openUrl(QUrl(softUrl));
        ApplicationBadge::setNumber(0);
        return;
    }
    if (tag == LogOutAlert && buttonIndex == 1) {
        // The session ends completely; the login form's choices (automatic login,
        // remembered password, staff code) stay for the next login.
        SettingsStore::Batch().remove(SettingsKey::userInfo).remove(SettingsKey::userInfoApp).commit();
        // Posted after the session keys are removed, so an observer that reads the stored session
        // finds it already gone.
        NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("unsubscribe"));
    }
}

// Closing -------------------------------------------------------------------------

void SetingsViewController::setSetingDelegate(SetingsViewControllerDelegate* shell) {
    // The delegate interface need not be a QObject, so the cast may give null. delegateIsObject
    // records the result at this moment; later a null object alone could not tell a destroyed
    // delegate from one that was never a QObject.
    setingDelegate = shell;
    setingDelegateObject = dynamic_cast<QObject*>(shell);
    delegateIsObject = setingDelegateObject;
}

SetingsViewControllerDelegate* SetingsViewController::getSetingDelegate() const {
    // A delegate that was a QObject counts as gone once its object pointer is null. One that was
    // not is returned as stored, so its owner must keep it alive or set another.
    return delegateIsObject && !setingDelegateObject ? nullptr : setingDelegate;
}

void SetingsViewController::canel() {
    // The getter does the check, so a delegate known to be destroyed is not called. The delegate
    // is told before the screen is removed.
    if (getSetingDelegate()) {
        setingDelegate->viewWillDisapper();
    }
    removeView(this);
}
