/*
 * Shows four counters of subscriber changes, each a button that opens the matching subscriber
 * list. The constructor builds and connects the buttons; the first show starts dataOnLoad(), whose
 * reply goes to endLoading() to fill the labels. A tap replaces the open list with a new
 * MyServController in that counter's mode, and canel() removes list and panel together. buttons,
 * labels and kCounters run in parallel, so one index from 0 serves all three, while the accessors,
 * object names and view tags count from 1.
 */
#include "shell/UserChangeViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustomerHandOver.h"
#include "customers/MyServController.h"
#include "customers/ServViewController.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"

#include "platform/ScreenTitle.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kPanelWidth = 300;  // points
constexpr int kPanelHeight = 698; // points

struct Counter {
    const char* replyKey;
    const char* title;   // shown alone until the counters have come
    const char* format;  // with a reply
    const char* without; // without a reply: a blank before "(0)"
    const char* mode;    // the subscriber list's mode
};

// buildLayout() creates four buttons from these rows, so a fifth row needs its loop changed too.
// With a reply, %1 takes the count: 12 for userAdd gives "用户增加(12)个".
const Counter kCounters[] = {
    {"userAdd", "用户增加", "用户增加(%1)个", "用户增加 (0)个", "1"},
    {"userReduce", "用户减少", "用户减少(%1)个", "用户减少 (0)个", "2"},
    {"disassemble", "用户拆机", "用户拆机(%1)个", "用户拆机 (0)个", "F1X"},
    {"downtime", "保号停机", "保号停机(%1)个", "保号停机 (0)个", "F0J"},
};

const QString kCountersLoad = QStringLiteral("counters");

} // namespace

UserChangeViewController::UserChangeViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // The buttons answer from the start: while the counters load the busy layer
    // takes the taps, and a failed load leaves them working.
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = buttons.at(i);
        setViewTag(button, i + 1);
        connect(button, &QPushButton::clicked, this, [this, button] { ToUserChangerDetail(button); });
    }
    ViewDidLoad::onFirstShow(this, [this] { dataOnLoad(); });
}

void UserChangeViewController::buildLayout() {
    resize(kPanelWidth, kPanelHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("用户变动"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, kPanelWidth, 44);
    ScreenTitle::style(title);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setGeometry(kPanelWidth - 60, 4, 52, 35);
    connect(close, &QPushButton::clicked, this, &UserChangeViewController::canel);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(i + 1));
        // The tops are 64, 194, 324 and 454, so the last button ends at 554 of the panel's 698
        // points.
        button->setGeometry(20, 64 + i * 130, 260, 100);
        auto* label = new QLabel(QString::fromUtf8(kCounters[i].title), button);
        label->setObjectName(QStringLiteral("label%1").arg(i + 1));
        label->setGeometry(20, 0, 220, 100);
        QFont font = label->font();
        font.setPixelSize(18);
        label->setFont(font);
        // The label covers most of its button, so taps pass through it to the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        buttons.append(button);
        labels.append(label);
    }
    // The counters wear their normal look from the start, as after a tap.
    buttonState();
}

QPushButton* UserChangeViewController::button(int index) const {
    // Counts from 1; value() gives null for an index outside 1 to 4.
    return buttons.value(index - 1);
}

QLabel* UserChangeViewController::label(int index) const {
    return labels.value(index - 1);
}

MyServController* UserChangeViewController::servlist() const {
    return list;
}

void UserChangeViewController::dataOnLoad() {
    User user;
    user.userInfo(User::storedReply());
    // The two ids are copied into the work lambda, so it reads nothing from this widget.
    LoadRoad::start(
        this, kCountersLoad,
        [latnId = user.latnId, managerID = user.managerID] {
            ApplicationGlobal helper;
            const QString yesterday = helper.getTime();
            const Request request =
                Request(QLatin1StringView("JSONHomePage"), QStringLiteral("sType=ios&QType=QServMsgIndex"))
                    .arg(QLatin1StringView("latnId"), latnId)
                    .arg(QLatin1StringView("managerId"), managerID)
                    .arg(QLatin1StringView("dateTime"), yesterday);
            return helper.getInfo(request);
        },
        [this](const QJsonValue& reply) { endLoading(reply); }, LoadRoad::Shield::BusyLayer);
    // The cover is looked up after start(), which is what asks for it; without one there is
    // nothing to round.
    if (QWidget* cover = BusyLayer::over(this)) {
        roundCorners(cover, 10);
    }
}

// The counters are shown at once; the pause that followed them on the tablet
// held nothing back, so the GUI thread does not sleep here. An empty reply means
// no changes (the texts with "(0)"); no reply at all is a failure: the counters
// keep their titles alone and the strip says so.
void UserChangeViewController::endLoading(const QJsonValue& reply) {
    // Done before the reply is examined, so the overlay goes after a failure as well.
    removeView(siblingWithTag(this, ContainerTag::kMenuOverlay));
    if (!reply.isArray()) {
        for (int i = 0; i < labels.size(); ++i) {
            // Going back to the bare title keeps a count from an earlier reply from standing as if
            // it were current.
            labels.at(i)->setText(QString::fromUtf8(kCounters[i].title));
        }
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    const QJsonArray records = reply.toArray();
    // All four counts come from the first record; further records are ignored.
    const QJsonObject first = records.isEmpty() ? QJsonObject() : records.at(0).toObject();
    for (int i = 0; i < labels.size(); ++i) {
        labels.at(i)->setText(
            records.isEmpty()
                ? QString::fromUtf8(kCounters[i].without)
                : QString::fromUtf8(kCounters[i].format)
                      .arg(StringUtil::toZeroString(first.value(QLatin1String(kCounters[i].replyKey)))));
    }
}

void UserChangeViewController::buttonState() {
    // All buttons are reset, so the one tapped before need not be remembered.
    for (int i = 0; i < buttons.size(); ++i) {
        ImageResource::setButtonBackgroundImage(buttons.at(i), QStringLiteral("text.png"));
        labels.at(i)->setStyleSheet(QStringLiteral("color: black;"));
    }
}

void UserChangeViewController::ToUserChangerDetail(QPushButton* sender) {
    const int index = buttons.indexOf(sender);
    // indexOf() gives -1 for a button that is not one of the four; it must not reach labels or
    // kCounters.
    if (index < 0) {
        return;
    }
    buttonState();
    ImageResource::setButtonBackgroundImage(sender, QStringLiteral("background_04.png"));
    labels.at(index)->setStyleSheet(QStringLiteral("color: white;"));

    if (list) {
        // The subscriber screen goes first, because it is reached through the list that is removed
        // next.
        removeView(list->servView());
        removeView(list);
    }
    CustomerHandOver::markSubscribersChanged();
    list = new MyServController;
    // Mode and tag are set before show(), so the list has them when it first becomes visible.
    list->setQType(QString::fromLatin1(kCounters[index].mode));
    setViewTag(list, ContainerTag::kChangeSubscriberList);
    // x 1090 lies beyond the shell's width of 1024 points; the final position comes from
    // showDialogView() below.
    list->setGeometry(1090, 0, 300, 699);
    // The list becomes a sibling of the panel, so it does not go with the panel and canel() has to
    // remove it too. setParent() also hides a widget, so show() must come after it.
    list->setParent(parentWidget());
    list->show();
    list->raise();
    showDialogView(this, QRect(QPoint(0, 0), size()), 0, 0);
    showDialogView(list, QRect(0, 0, 300, 699), 290, -1);
}

void UserChangeViewController::canel() {
    if (list) {
        removeView(list->servView());
        removeView(list);
    }
    // Comes last, so that no member is read once the panel has been removed.
    removeView(this);
}
