#include "shell/UserChangeViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/MyServController.h"
#include "customers/ServViewController.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/HandOver.h"
#include "platform/ImageResource.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"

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
    const char* format;  // with a reply
    const char* without; // without a reply: a blank before "(0)"
    const char* mode;    // the subscriber list's mode
};

const Counter kCounters[] = {
    {"userAdd", "用户增加(%1)个", "用户增加 (0)个", "1"},
    {"userReduce", "用户减少(%1)个", "用户减少 (0)个", "2"},
    {"disassemble", "用户拆机(%1)个", "用户拆机 (0)个", "F1X"},
    {"downtime", "保号停机(%1)个", "保号停机 (0)个", "F0J"},
};

} // namespace

UserChangeViewController::UserChangeViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    BusyLayer* cover = BusyLayer::showOver(this);
    roundCorners(cover, 10);
    dataOnLoad();
}

void UserChangeViewController::buildLayout() {
    resize(kPanelWidth, kPanelHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("用户变动"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, kPanelWidth, 44);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setGeometry(kPanelWidth - 60, 4, 52, 35);
    connect(close, &QPushButton::clicked, this, &UserChangeViewController::canel);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(i + 1));
        button->setGeometry(20, 64 + i * 130, 260, 100);
        auto* label = new QLabel(button);
        label->setObjectName(QStringLiteral("label%1").arg(i + 1));
        label->setGeometry(20, 0, 220, 100);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        buttons.append(button);
        labels.append(label);
    }
    // The counters wear their normal look from the start, as after a tap.
    buttonState();
}

QPushButton* UserChangeViewController::button(int index) const {
    return buttons.value(index - 1);
}

QLabel* UserChangeViewController::label(int index) const {
    return labels.value(index - 1);
}

MyServController* UserChangeViewController::servlist() const {
    return list;
}

void UserChangeViewController::dataOnLoad() {
    startWorker([guard = QPointer<UserChangeViewController>(this)] {
        User user;
        user.userInfo(User::storedReply());
        ApplicationGlobal helper;
        const QString url = ApplicationGlobal::baseUrl() +
                            QStringLiteral("JSONHomePage?sType=ios&QType=QServMsgIndex&latnId=%1&managerId=%2"
                                           "&dateTime=%3")
                                .arg(ApplicationGlobal::escapeValue(user.latnId),
                                     ApplicationGlobal::escapeValue(user.managerID),
                                     ApplicationGlobal::escapeValue(helper.getTime()));
        const QJsonValue reply = helper.getInfo(url);
        handOver(guard, [reply](UserChangeViewController* screen) { screen->endLoading(reply); });
    });
}

// The counters are shown at once; the pause that followed them on the tablet
// held nothing back, so the GUI thread does not sleep here.
void UserChangeViewController::endLoading(const QJsonValue& reply) {
    BusyLayer::hideOver(this);
    removeView(siblingWithTag(this, ContainerTag::kMenuOverlay));

    const QJsonArray records = reply.toArray();
    const QJsonObject first = records.isEmpty() ? QJsonObject() : records.at(0).toObject();
    for (int i = 0; i < 4; ++i) {
        labels.at(i)->setText(
            records.isEmpty()
                ? QString::fromUtf8(kCounters[i].without)
                : QString::fromUtf8(kCounters[i].format)
                      .arg(StringUtil::toZeroString(first.value(QLatin1String(kCounters[i].replyKey)))));
        setViewTag(buttons.at(i), i + 1);
    }
    if (!countersShown) {
        countersShown = true;
        for (QPushButton* button : std::as_const(buttons)) {
            connect(button, &QPushButton::clicked, this, [this, button] { ToUserChangerDetail(button); });
        }
    }
}

void UserChangeViewController::buttonState() {
    for (int i = 0; i < buttons.size(); ++i) {
        ImageResource::setButtonBackgroundImage(buttons.at(i), QStringLiteral("text.png"));
        labels.at(i)->setStyleSheet(QStringLiteral("color: black;"));
    }
}

void UserChangeViewController::ToUserChangerDetail(QPushButton* sender) {
    const int index = buttons.indexOf(sender);
    if (index < 0) {
        return;
    }
    buttonState();
    ImageResource::setButtonBackgroundImage(sender, QStringLiteral("background_04.png"));
    labels.at(index)->setStyleSheet(QStringLiteral("color: white;"));

    if (list) {
        removeView(list->servView());
        removeView(list);
    }
    SettingsStore::setString(QStringLiteral("userChange"), QStringLiteral("yes"));
    list = new MyServController;
    list->setQType(QString::fromLatin1(kCounters[index].mode));
    setViewTag(list, ContainerTag::kChangeSubscriberList);
    list->setGeometry(1090, 0, 300, 699);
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
    removeView(this);
}
