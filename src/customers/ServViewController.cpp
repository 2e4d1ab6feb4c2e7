/*
 * Shows one subscriber as a grid of captioned rows, with three buttons or a swipe opening a
 * section list beneath them. One request fills the values list, and the row table refers to its
 * positions by number, so the two have to change together. Rows, buttons and section sit on a
 * content widget taller than its parent, and scrollTo moves that widget to scroll. The subscriber
 * id must be stored before the first show, and openSection stores the section key before the
 * section list comes to read it.
 */
#include "customers/ServViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/CardOpener.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustomerHandOver.h"
#include "customers/ServExpListController.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "widgets/tables/CustView.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QEvent>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTouchEvent>

namespace {

constexpr double kHandOverPause = 1.0;    // seconds the card waits after a reply before it shows it
constexpr int kScrollTop = 42;            // points from the card's top to its scroll view
constexpr int kScrollHeight = 656;        // points
// At this offset the section buttons, at y 616 in the content, appear at 226 in the view, and an
// open section, at y 656, appears at 266.
constexpr int kLowerOffset = 390;         // points the content moves up in the lower position
constexpr int kLowerContentHeight = 1045; // points
constexpr double kUpSeconds = 0.5;
constexpr double kDownSeconds = 1.0;
constexpr int kSwipeDistance = 40; // points of vertical travel that make a swipe
constexpr char kScrollAnimation[] = "Dialog";
// A section is first placed 44 points below and 11 to the right of its final spot, and openSection
// then has showDialogView bring it to kSectionShown.
const QRect kSectionStart(20, 700, 624, 418);
const QRect kSectionShown(9, 656, 654, 395);

// The tag ties a button to its entry when pressed. addInfo pairs buttons and entries by index
// instead, so the buttons have to be created in the order of this table.
struct Section {
    int tag;
    const char* key;
    const char* title;
    const char* picture;
    QRect frame;
};

const Section kSections[] = {
    {30001, "kSetMealSection", "用户套餐信息", "x_02.png", {10, 616, 225, 35}},
    {30002, "kIncomeSection", "用户收入信息", "x_03.png", {235, 616, 225, 35}},
    {30003, "kArrearageSection", "用户欠费信息", "x_04.png", {460, 616, 200, 35}},
};

// The last field is a position in the values list that showSubscriber builds, not a row number: 2
// picks accNbr, 8 the joined state and date.
struct Row {
    int x;
    int y;
    const char* picture;
    const char* caption;
    int value;
};

// Positions 0, 1 and 12 (servId, custId and AcceptPeople) have no row, and the last two rows take
// 14 before 13.
constexpr Row kRows[] = {
    {20, 20, "iv_accnbr.png", "用户号码", 2},    {340, 20, "pic_3.png", "用户名称", 3},
    {20, 100, "writing.png", "用户类型", 4},     {340, 100, "home_1.png", "用户地址", 5},
    {20, 180, "pic_15.png", "所属网格", 6},      {340, 180, "pic_20.png", "营销客户", 7},
    {20, 260, "pic_19.png", "用户状态", 8},      {340, 260, "pic_21.png", "账户编码", 9},
    {20, 340, "pic_22.png", "竣工时间", 10},     {340, 340, "assistant_sale.png", "协销人", 11},
    {20, 420, "insert_way.png", "接入方式", 14}, {340, 420, "accept_channel.png", "受理渠道", 13},
};

} // namespace

ServViewController::ServViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void ServViewController::buildLayout() {
    resize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("用户详情"));
    setAutoFillBackground(true);
    background = new QLabel(this);
    background->setObjectName(QStringLiteral("backImage"));
    background->setGeometry(0, 0, kWidth, kHeight);
    background->setScaledContents(true);
    ImageResource::setImage(background, QStringLiteral("cust_bg.png"));

    auto* title = new QLabel(QStringLiteral("用户详情"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 4, kWidth, 34);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("canel"));
    close->setGeometry(596, 6, 60, 30);
    connect(close, &QPushButton::clicked, this, &ServViewController::canel);

    // The scroll view moves only when the card moves it (its own scrolling is off).
    scroller = new QWidget(this);
    scroller->setObjectName(QStringLiteral("scrollview"));
    scroller->setGeometry(0, kScrollTop, kWidth, kScrollHeight);
    // Qt delivers touch events only to widgets with this attribute; without it the filter below
    // would get no TouchBegin or TouchEnd.
    scroller->setAttribute(Qt::WA_AcceptTouchEvents);
    scroller->installEventFilter(this);
    // A child widget is clipped to its parent, so moving this one up or down works as scrolling:
    // 1045 points of content behind an opening of 656.
    content = new QWidget(scroller);
    content->setGeometry(0, 0, kWidth, kLowerContentHeight);

    for (const Section& section : kSections) {
        auto* b = new QPushButton(QString::fromUtf8(section.title), content);
        // Tags 30001 to 30003 give the object names button1 to button3.
        b->setObjectName(QStringLiteral("button%1").arg(section.tag - 30000));
        b->setGeometry(section.frame);
        setViewTag(b, section.tag);
        // Kept hidden until addInfo runs, so a button cannot open a section before the
        // subscriber's reply has been handled.
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, b] { buttonPress(b); });
        sectionButtons.append(b);
    }
}

void ServViewController::viewDidLoad() {
    dataOnLoad();
}

void ServViewController::dataOnLoad() {
    // Read once and kept, so servId() goes on naming the subscriber that was asked for even if
    // another id is stored later.
    subscriberId = CustomerHandOver::subscriber();
    User user;
    user.userInfo(User::storedReply());
    const Request request = Request(QLatin1StringView("JSONServ"), QStringLiteral("sType=ios"))
                                .arg(QLatin1StringView("latnId"), user.latnId)
                                .arg(QLatin1StringView("servId"), subscriberId)
                                .arg(QLatin1StringView("pageNum"), QStringLiteral("1"))
                                .arg(QLatin1StringView("QType"), QStringLiteral("QServMsgById"));
    // The first function runs on a worker, so it holds its own copy of the request and touches no
    // widget. The second one receives the reply and updates the card.
    LoadRoad::start(
        this, QStringLiteral("subscriber"),
        [request] {
            const QJsonValue reply = ApplicationGlobal().getInfo(request);
            // Waiting on the worker delays the result without freezing the window.
            Pause::sleepOnWorker(kHandOverPause);
            return reply;
        },
        [this](const QJsonValue& reply) { showSubscriber(reply); }, LoadRoad::Shield::BusyLayer);
}

void ServViewController::showSubscriber(const QJsonValue& reply) {
    jsonArray = reply.toArray();
    // Starting from fifteen blanks means that, without a usable record, the rows show no text of
    // an earlier subscriber.
    values = QStringList(15, QString());
    // toArray() also gives an empty array when the reply is no array at all, so the branches below
    // look at the reply itself: an array without a usable first record means nothing was found,
    // anything else counts as a failed request.
    if (!jsonArray.isEmpty() && jsonArray.first().isObject()) {
        const QJsonObject r = jsonArray.first().toObject();
        const auto v = [&r](const char* name) {
            return StringUtil::toNotNilString(r.value(QLatin1String(name)));
        };
        // The order must match the positions used in kRows. Position 8 joins two fields, so a
        // state "A" with the date "20230105" becomes "A-20230105", and two empty fields become
        // "-".
        values = {
            v("servId"),       v("custId"),        v("accNbr"),
            v("servName"),     v("servType"),      v("servAddr"),
            v("gridName"),     v("custName"),      QStringLiteral("%1-%2").arg(v("state"), v("stateDate")),
            v("acctId"),       v("completedDate"), v("AssistantSale"),
            v("AcceptPeople"), v("AcceptChannel"), v("insertWay")};
    } else if (reply.isArray()) {
        AlertPresenter::show(this, QStringLiteral("没有相关信息"), QString(), {QStringLiteral("知道了")});
    } else {
        MessageStrip::flash(this, PagingState::failureText());
    }
    // Runs after a failure too, so the captions and the section buttons appear even without data.
    addInfo();
}

void ServViewController::addInfo() {
    // The rows are created once, in table order, and later calls only rewrite their text. The loop
    // below relies on that order when it pairs rows and kRows by index.
    if (rows.isEmpty()) {
        for (const Row& spec : kRows) {
            auto* row = new CustView(content);
            row->setGeometry(spec.x, spec.y, 330, 64);
            ImageResource::setImage(row->Custimage, QString::fromLatin1(spec.picture));
            row->titleLabel->setText(QString::fromUtf8(spec.caption));
            row->show();
            rows.append(row);
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        const QString value = values.value(kRows[i].value);
        // A state without values shows its bare "-".
        rows.at(i)->nameLabel->setText(kRows[i].value == 8 && value.isEmpty() ? QStringLiteral("-") : value);
    }
    for (int i = 0; i < sectionButtons.size(); ++i) {
        QPushButton* b = sectionButtons.at(i);
        ImageResource::setButtonBackgroundImage(b, QString::fromLatin1(kSections[i].picture));
        // setStyleSheet replaces the whole sheet, so the color is appended to the current one to
        // keep the rules already there.
        b->setStyleSheet(b->styleSheet() + QStringLiteral(" QPushButton { color: white; }"));
        b->show();
        b->raise();
    }
}

void ServViewController::buttonPress(QPushButton* sender) {
    const int tag = viewTag(sender);
    // The tag alone identifies the sender, so a button whose tag is not in kSections opens
    // nothing.
    for (const Section& section : kSections) {
        if (section.tag == tag) {
            openSection(QString::fromLatin1(section.key));
        }
    }
}

void ServViewController::openSection(const QString& key) {
    removeView(container);
    scrollTo(kLowerOffset, kUpSeconds);
    sectionKey = key;
    // Has to come before the new list is shown, because the list reads its section from here on
    // its first show.
    CustomerHandOver::storeSubscriberSection(key);
    // Created without a parent and handed to the navigation stack below. Both members are
    // QPointers and become null once their widgets are destroyed, which swipeUp relies on to tell
    // whether a section is open.
    satellites = new ServExpListController;
    roundCorners(satellites, 15);
    // As a child of content, the section moves together with the rows.
    container = new NavigationStack(content);
    container->setNavigationBarHidden(true);
    container->setGeometry(kSectionStart);
    container->pushViewController(satellites, true);
    container->show();
    showDialogView(container, kSectionShown, kSectionShown.x(), kSectionShown.y());
}

ServExpListController* ServViewController::servSatelliteListView() const {
    return satellites;
}

int ServViewController::contentOffset() const {
    // The content moves up to scroll down, so a y of -390 reads as an offset of 390. During a
    // slide this is a value in between.
    return -content->y();
}

void ServViewController::scrollTo(int offset, double seconds) {
    // Earlier slides are found by name among the direct children of content, which is why the
    // animation below gets both that name and that parent. Stopping them first keeps two
    // animations from driving the position at once.
    for (auto* running :
         content->findChildren<QPropertyAnimation*>(kScrollAnimation, Qt::FindDirectChildrenOnly)) {
        running->stop();
        running->deleteLater();
    }
    // When no time is left to animate, the content jumps straight to its place.
    const int duration = Pause::ms(seconds);
    if (duration <= 0) {
        content->move(0, -offset);
        return;
    }
    // No start value is set, so the slide begins wherever the content stands, even halfway through
    // an interrupted one.
    auto* slide = new QPropertyAnimation(content, "pos", content);
    slide->setObjectName(QString::fromLatin1(kScrollAnimation));
    slide->setDuration(duration);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    slide->setEndValue(QPoint(0, -offset));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// The first swipe up opens the packages when no section is open yet; later ones only scroll.
void ServViewController::swipeUp() {
    scrollTo(kLowerOffset, kUpSeconds);
    // openSection scrolls to the same offset again, which simply replaces the slide just begun.
    if (!container) {
        openSection(QStringLiteral("kSetMealSection"));
    }
}

void ServViewController::swipeDown() {
    scrollTo(0, kDownSeconds);
}

void ServViewController::swipeFrom(const QPointF& start, const QPointF& end) {
    const double dy = end.y() - start.y();
    // A swipe needs at least 40 points of vertical travel and no more sideways than vertical
    // travel. From (100, 500) to (130, 440) dy is -60 against 30 sideways, so it is a swipe up;
    // with 80 points sideways it would be ignored.
    if (qAbs(dy) < kSwipeDistance || qAbs(dy) < qAbs(end.x() - start.x())) {
        return;
    }
    if (dy < 0) {
        swipeUp();
    } else {
        swipeDown();
    }
}

// Swipes are read from the presses and releases that reach the scroll view
// (those its rows let through), and from touches on it.
bool ServViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != scroller) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        pressAt = static_cast<QMouseEvent*>(event)->globalPosition();
        pressed = true;
        // Qt passes a mouse press on to the parent unless it is both handled and accepted, so this
        // and the return value stop it here.
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A release counts only after a press seen here, and clearing the flag lets one press give
        // at most one swipe.
        if (pressed) {
            pressed = false;
            swipeFrom(pressAt, static_cast<QMouseEvent*>(event)->globalPosition());
        }
        return true;
    case QEvent::TouchBegin: {
        const auto* touch = static_cast<QTouchEvent*>(event);
        // Only the first touch point is followed; further fingers have no effect.
        if (!touch->points().isEmpty()) {
            pressAt = touch->points().first().globalPosition();
        }
        // Qt sends the rest of a touch sequence only to a widget that accepted its beginning, so
        // TouchEnd depends on this.
        event->accept();
        return true;
    }
    case QEvent::TouchEnd: {
        const auto* touch = static_cast<QTouchEvent*>(event);
        if (!touch->points().isEmpty()) {
            swipeFrom(pressAt, touch->points().first().globalPosition());
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

QString ServViewController::rowValue(const QString& caption) const {
    // Matches the caption exactly and gives an empty string for an unknown one, or while the rows
    // do not exist yet.
    for (CustView* row : rows) {
        if (row->titleLabel->text() == caption) {
            return row->nameLabel->text();
        }
    }
    return QString();
}

QPushButton* ServViewController::button(int tag) const {
    // Gives null when no section button has this tag.
    for (QPushButton* b : sectionButtons) {
        if (viewTag(b) == tag) {
            return b;
        }
    }
    return nullptr;
}

void ServViewController::canel() {
    // The map case ends with its own return, so neither sibling list is touched there.
    if (CardOpener::openedFromMap()) {
        dismissBelowMap(this);
        return;
    }
    // The lists are looked up by tag among the card's siblings, and a list that is not there is
    // skipped.
    if (QWidget* list = siblingWithTag(this, ContainerTag::kSubscriberList)) {
        showDialogView(list, QRect(0, 0, 300, height()), 285, -1);
    }
    if (!CustomerHandOver::openedFromWarning()) {
        if (QWidget* list = siblingWithTag(this, ContainerTag::kWarningQueryList)) {
            showDialogView(list, QRect(0, 0, 300, height()), 285, -1);
        }
    }
    // An x of 1024 is beyond the card's own width of 669 points.
    showDialogView(this, rect(), 1024, 0);
}

NavigationStack* ServViewController::navC() const {
    return container;
}
