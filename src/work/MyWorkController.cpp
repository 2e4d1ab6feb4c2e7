/*
 * Shows the work-order home: two counts, a title search with its result list, and four buttons
 * that open a screen beside it. The counts load at the first showing and again on later showings
 * while none are held. One of the four screens, or the detail of a search result, occupies the
 * panel at a time, so each opening runs clearPanel first. These screens are siblings of the home
 * rather than its children, which is why canel has to remove them itself.
 */
#include "work/MyWorkController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/ViewDidLoad.h"
#include "widgets/forms/FormParts.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"
#include "work/AddMyWorkController.h"
#include "work/MyWorkViewController.h"
#include "work/NoWorkListController.h"
#include "work/SearchWorkViewController.h"
#include "work/WorkListController.h"
#include "work/WorkOrderList.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kCornerRadius = 8;  // points
constexpr double kEndPause = 1.0; // seconds the overlay stays after the counts came
constexpr int kPanelX = 290;      // points
constexpr int kOffScreenX = 1024; // points
const QString kCountsKind = QStringLiteral("counts");
const QString kPressedLook =
    QStringLiteral("background: #2f6db5; border: 1px solid #24558c; border-radius: 6px;");
} // namespace

MyWorkController::MyWorkController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { dataOnLoad(); });
}

void MyWorkController::buildLayout() {
    FormParts::buildPage(this, kWidth, kHeight, QStringLiteral("我的工单"));
    // Created before the labels and buttons, so that as siblings they are stacked above this
    // background.
    auto* showView = new QWidget(this);
    showView->setObjectName(QStringLiteral("showView"));
    showView->setGeometry(5, 50, 290, 643);
    showView->setStyleSheet(QStringLiteral("background: #eef2f7;"));
    roundCorners(showView, kCornerRadius);

    pendingLabel = FormParts::caption(this, QStringLiteral("待处理工单"), 20, 60, 260, 30);
    pendingLabel->setObjectName(QStringLiteral("myWorkNumLabel"));
    dispatchedLabel = FormParts::caption(this, QStringLiteral("已派出未处理工单"), 20, 95, 260, 30);
    dispatchedLabel->setObjectName(QStringLiteral("myWorkNumNo"));

    field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("searchText"));
    field->setPlaceholderText(QStringLiteral("请输入工单标题"));
    field->setGeometry(15, 135, 200, 34);
    QPushButton* go = FormParts::button(this, QStringLiteral("搜索"), 220, 135, 65, 34);
    go->setObjectName(QStringLiteral("search"));
    connect(go, &QPushButton::clicked, this, &MyWorkController::search);
    // Return in the field and the search button lead to the same slot, so both get the same check
    // for blank input.
    connect(field, &QLineEdit::returnPressed, this, &MyWorkController::search);

    const QString captions[4] = {QStringLiteral("搜索工单"), QStringLiteral("新建工单"),
                                 QStringLiteral("待处理"), QStringLiteral("已派出")};
    const QString pictures[4] = {QStringLiteral("workSearch.png"), QStringLiteral("workAdd.png"),
                                 QStringLiteral("workPending.png"), QStringLiteral("workDispatched.png")};
    for (int i = 0; i < 4; ++i) {
        // The columns start at 15, 85, 155 and 225; the last ends at 285, inside the background
        // that reaches to 295.
        buttons[i] = FormParts::button(this, QString(), 15 + 70 * i, 180, 60, 50);
        ImageResource::setButtonImage(buttons[i], pictures[i]);
        // Object names count from 1, as button() and label() do, while the arrays and
        // buttonState() count from 0.
        buttons[i]->setObjectName(QStringLiteral("button%1").arg(i + 1));
        labels[i] = FormParts::caption(this, captions[i], 15 + 70 * i, 232, 60, 24);
        labels[i]->setAlignment(Qt::AlignCenter);
        labels[i]->setObjectName(QStringLiteral("label%1").arg(i + 1));
    }
    connect(buttons[0], &QPushButton::clicked, this, &MyWorkController::ButtonToSearch);
    connect(buttons[1], &QPushButton::clicked, this, &MyWorkController::ButtonToAdd);
    connect(buttons[2], &QPushButton::clicked, this, &MyWorkController::ButtonToWork);
    connect(buttons[3], &QPushButton::clicked, this, &MyWorkController::ButtonToNoWork);
    // No button has the index -1, so all four start in the released look.
    buttonState(-1);
}

// Takes the numbers 1 to 4 and answers null for others, so callers must be ready for null.
QPushButton* MyWorkController::button(int number) const {
    return number >= 1 && number <= 4 ? buttons[number - 1] : nullptr;
}

QLabel* MyWorkController::label(int number) const {
    return number >= 1 && number <= 4 ? labels[number - 1] : nullptr;
}

// The counts load again each time the home comes back on screen without them.
void MyWorkController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The loading test keeps a showing during a running load from starting a second one. Empty
    // counts cover a load that failed as well as one that brought no record.
    if (ViewDidLoad::isLoaded(this) && counts.isEmpty() && !LoadRoad::isLoading(this, kCountsKind)) {
        dataOnLoad();
    }
}

// The busy layer stays one second after the counts came, then the home and
// the menu behind it take input again.
void MyWorkController::dataOnLoad() {
    User user;
    user.userInfo(User::storedReply());
    const Request request =
        Request(QLatin1StringView("JSONArchive"), QStringLiteral("sType=ios&QType=QWorkM"))
            .arg(QLatin1StringView("managerId"), user.managerID);
    LoadRoad::start(
        this, kCountsKind,
        [request] {
            const QJsonValue reply = ApplicationGlobal().getInfo(request);
            // The pause is part of the load, so the busy layer stays up for it while the GUI
            // thread remains free. It also follows a failed request.
            Pause::sleepOnWorker(kEndPause);
            return reply;
        },
        [this](const QJsonValue& reply) { endLoading(reply); }, LoadRoad::Shield::BusyLayer);
}

// A missing, "null" or blank count shows 0; a failed load says so and leaves the labels as they were.
void MyWorkController::endLoading(const QJsonValue& reply) {
    // The overlay goes first, before the early returns, so that neither a failed nor an empty load
    // leaves it in place.
    removeView(siblingWithTag(this, ContainerTag::kMenuOverlay));
    // Undefined marks the failed load. Other values that are no array become an empty one below
    // and are told as an end of data.
    if (reply.isUndefined()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    counts = reply.toArray();
    if (counts.isEmpty()) {
        MessageStrip::flash(this, PagingState::endText());
        return;
    }
    // Both counts come from the first record; a myWorkNum of 3 gives "待处理工单(3个)".
    const QJsonObject record = counts.at(0).toObject();
    pendingLabel->setText(QStringLiteral("待处理工单(%1个)")
                              .arg(StringUtil::toZeroString(record.value(QLatin1StringView("myWorkNum")))));
    dispatchedLabel->setText(
        QStringLiteral("已派出未处理工单(%1个)")
            .arg(StringUtil::toZeroString(record.value(QLatin1StringView("myWorkNumNo")))));
}

// Replaces the result list with a new one for the typed title. Blank input is refused before the
// old list is touched, so the earlier results stay.
void MyWorkController::search() {
    const QString title = field->text();
    if (title.trimmed().isEmpty()) {
        AlertPresenter::tip(this, QStringLiteral("查询输入不能为空"));
        return;
    }
    field->clearFocus();
    removeView(table);
    // The title is captured by value, so later pages keep asking for the same search even if the
    // field has been edited since. The stored user is read again for each page.
    table = new WorkOrderList(
        this, QRect(10, 270, 280, 420), WorkOrderList::Rows::OnePerRow, Qt::white, [title](int page) {
            User user;
            user.userInfo(User::storedReply());
            return Request(QLatin1StringView("JSONSearch"), QStringLiteral("sType=ios&QType=QWorkMsg"))
                .arg(QLatin1StringView("latnId"), user.latnId)
                .arg(QLatin1StringView("pageNum"), page)
                .arg(QLatin1StringView("managerId"), user.managerID)
                .arg(QLatin1StringView("QWorkTitle"), title);
        });
    // Connected before the list starts loading, so its rows can already be tapped when they
    // appear.
    connect(table, &WorkOrderList::recordTapped, this, &MyWorkController::tableViewDidSelectRowAtIndexPath);
    table->show();
    table->setUpRefreshView();
}

// A search result opens its detail where the panel shows its screens.
void MyWorkController::tableViewDidSelectRowAtIndexPath(int row) {
    // The panel is emptied before the row is checked, so a tap whose record cannot be handed over
    // leaves it empty.
    clearPanel();
    // The record has to be stored before the detail is opened, because openBeside gets no record
    // as an argument.
    if (!table || !table->rows().storeHandOver(row)) {
        return;
    }
    detail = MyWorkViewController::openBeside(this, true);
}

// A tap on the home's background ends the editing of the search field.
void MyWorkController::mousePressEvent(QMouseEvent* event) {
    // Only the focus is taken away; the typed title stays, and the base class still handles the
    // press.
    field->clearFocus();
    QWidget::mousePressEvent(event);
}

// Takes an index from 0 to 3 and redraws all four buttons and labels, so the one pressed before
// loses its look without being remembered.
void MyWorkController::buttonState(int pressed) {
    for (int i = 0; i < 4; ++i) {
        const bool on = i == pressed;
        buttons[i]->setStyleSheet(on ? kPressedLook : QString());
        labels[i]->setStyleSheet(on ? QStringLiteral("color: white; background: #2f6db5;")
                                    : QStringLiteral("color: black;"));
    }
}

// A detail opened from a screen of the panel lies beside it and goes with it.
void MyWorkController::clearPanel() {
    // The details are reached through their screens, so they must be removed while those screens
    // are still there.
    if (searchScreen) {
        removeView(searchScreen->workView());
    }
    if (pendingScreen) {
        removeView(pendingScreen->workView());
    }
    if (dispatchedScreen) {
        removeView(dispatchedScreen->workView());
    }
    removeView(searchScreen);
    removeView(addScreen);
    removeView(pendingScreen);
    removeView(dispatchedScreen);
    // This is the detail opened from the home's own search results, which belongs to no panel
    // screen.
    removeView(detail);
}

// Makes the screen a sibling of the home, lays it on top, and has the home shown at 0 and the
// screen at 290.
void MyWorkController::openInPanel(QWidget* screen) {
    screen->move(kOffScreenX, 0);
    screen->setParent(parentWidget());
    // Setting a new parent hides a widget, so the screen has to be shown again explicitly.
    screen->show();
    screen->raise();
    showDialogView(this, QRect(QPoint(0, 0), size()), 0, 0);
    showDialogView(screen, QRect(QPoint(0, 0), screen->size()), kPanelX, 0);
}

// Like the three slots below, builds a new screen on each press, even when the same one is open,
// so nothing entered there is carried over. The index given to buttonState must match the button
// connected in buildLayout.
void MyWorkController::ButtonToSearch() {
    buttonState(0);
    clearPanel();
    searchScreen = new SearchWorkViewController;
    openInPanel(searchScreen);
}

// The only one of the four screens that clearPanel does not ask for a detail of its own.
void MyWorkController::ButtonToAdd() {
    buttonState(1);
    clearPanel();
    addScreen = new AddMyWorkController;
    openInPanel(addScreen);
}

void MyWorkController::ButtonToWork() {
    buttonState(2);
    clearPanel();
    pendingScreen = new WorkListController;
    openInPanel(pendingScreen);
}

void MyWorkController::ButtonToNoWork() {
    buttonState(3);
    clearPanel();
    dispatchedScreen = new NoWorkListController;
    openInPanel(dispatchedScreen);
}

void MyWorkController::canel() {
    // The panel goes first: its screens hang on the home's parent and would otherwise stay behind.
    clearPanel();
    removeView(this);
}

// Each search replaces this list, so a pointer kept from before the next search must not be used.
WorkOrderList* MyWorkController::list() const {
    return table;
}

SearchWorkViewController* MyWorkController::searchWorkView() const {
    return searchScreen;
}

AddMyWorkController* MyWorkController::addMyWorkView() const {
    return addScreen;
}

WorkListController* MyWorkController::workListView() const {
    return pendingScreen;
}

NoWorkListController* MyWorkController::noWorkListView() const {
    return dispatchedScreen;
}

// Gives only the detail of a search result; details opened from a panel screen are reached through
// that screen's own workView().
MyWorkViewController* MyWorkController::workView() const {
    return detail;
}
