#include "shell/MyWarningViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/ContainerTags.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustDetailViewController.h"
#include "customers/CustExpListController.h"
#include "customers/CustViewController.h"
#include "customers/ServViewController.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/HandOver.h"
#include "platform/ImageResource.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "shell/QueryResultViewController.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kPanelWidth = 300;       // points
constexpr int kPanelHeight = 698;      // points
constexpr double kHandOverPause = 1.0; // seconds before the cover goes

struct Count {
    const char* replyKey;
    const char* format;
    const char* queryType;
    const char* fromWarn;
};

// Button i + 1 shows count i.
const Count kCounts[] = {
    {"qMaturityCust_int", "到期产品 (%1)", "QMaturityServ", "isWaring"},
    {"qOweCust_int", "欠费客户 (%1)", "QMCustOwe", "isWaring"},
    {"qWarnCust_int", "预警用户 (%1)", "QWarnCust", "isWaring"},
    {"qDisassembleCust_int", "拆机用户 (%1)", "QDisassembleServ", "isWaringCust"},
    {"qPotentialCust_int", "潜在用户 (%1)", "QPotentialServ", "isWaringCust"},
};

} // namespace

MyWarningViewController::MyWarningViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    BusyLayer* cover = BusyLayer::showOver(this);
    roundCorners(cover, 10);
    dataOnLoad();
}

void MyWarningViewController::buildLayout() {
    resize(kPanelWidth, kPanelHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("我的预警"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, kPanelWidth, 44);
    for (int i = 0; i < 5; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(i + 1));
        button->setGeometry(20, 64 + i * 110, 260, 90);
        auto* label = new QLabel(QString::fromUtf8(kCounts[i].format).arg(QStringLiteral("0")), button);
        label->setObjectName(QStringLiteral("label%1").arg(i + 1));
        label->setGeometry(20, 0, 220, 90);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        buttons.append(button);
        labels.append(label);
    }
    buttonState();
}

QPushButton* MyWarningViewController::button(int index) const {
    return buttons.value(index - 1);
}

QLabel* MyWarningViewController::label(int index) const {
    return labels.value(index - 1);
}

QueryResultViewController* MyWarningViewController::queryView() const {
    return queryList;
}

void MyWarningViewController::dataOnLoad() {
    startWorker([guard = QPointer<MyWarningViewController>(this)] {
        User user;
        user.userInfo(User::storedReply());
        ApplicationGlobal helper;
        const QString stat = helper.getStat();
        const QString dayStat = helper.getDaystat();
        const QString url =
            ApplicationGlobal::baseUrl() +
            QStringLiteral("JSONData?sType=ios&queryType=qHomeNum&managerId=%1&latnId=%2"
                           "&statCycleId=%3&dayStatCycleId=%4")
                .arg(ApplicationGlobal::escapeValue(user.managerID),
                     ApplicationGlobal::escapeValue(user.latnId), ApplicationGlobal::escapeValue(stat),
                     ApplicationGlobal::escapeValue(dayStat));
        const QJsonValue reply = helper.getInfo(url);
        handOver(guard, [reply](MyWarningViewController* screen) { screen->showCounts(reply); });
        Pause::sleepOnWorker(kHandOverPause);
        handOver(guard, [](MyWarningViewController* screen) { screen->endLoading(); });
    });
}

void MyWarningViewController::showCounts(const QJsonValue& reply) {
    const QJsonArray records = reply.toArray();
    const QJsonObject first = records.isEmpty() ? QJsonObject() : records.at(0).toObject();
    for (int i = 0; i < 5; ++i) {
        const QString value = records.isEmpty() ? QStringLiteral("0")
                                                : StringUtil::toZeroString(first.value(kCounts[i].replyKey));
        labels.at(i)->setText(QString::fromUtf8(kCounts[i].format).arg(value));
        setViewTag(buttons.at(i), i + 1);
    }
    if (!countsShown) {
        countsShown = true;
        for (QPushButton* button : std::as_const(buttons)) {
            connect(button, &QPushButton::clicked, this, [this, button] { ToMyWariningDetail(button); });
        }
    }
}

void MyWarningViewController::endLoading() {
    BusyLayer::hideOver(this);
    removeView(siblingWithTag(this, ContainerTag::kMenuOverlay));
}

void MyWarningViewController::buttonState() {
    for (int i = 0; i < buttons.size(); ++i) {
        ImageResource::setButtonBackgroundImage(buttons.at(i), QStringLiteral("text.png"));
        labels.at(i)->setStyleSheet(QStringLiteral("color: black;"));
    }
}

void MyWarningViewController::ToMyWariningDetail(QPushButton* sender) {
    const int index = buttons.indexOf(sender);
    if (index < 0) {
        return;
    }
    buttonState();
    ImageResource::setButtonBackgroundImage(sender, QStringLiteral("background_04.png"));
    labels.at(index)->setStyleSheet(QStringLiteral("color: white;"));

    SettingsStore::setString(QStringLiteral("isFromWarn"), QString::fromLatin1(kCounts[index].fromWarn));
    lastType = QString::fromLatin1(kCounts[index].queryType);
    SettingsStore::setString(QStringLiteral("qType"), lastType);

    removeView(queryList);
    queryList = new QueryResultViewController;
    setViewTag(queryList, ContainerTag::kWarningQueryList);
    queryList->setGeometry(1090, 0, 300, 699);

    auto* back = new QPushButton(queryList);
    back->setObjectName(QStringLiteral("backButton"));
    back->setGeometry(244, 4, 56, 35);
    ImageResource::setButtonImage(back, QStringLiteral("back.png"));
    if (ImageResource::pixmap(QStringLiteral("back.png")).isNull()) {
        back->setText(QStringLiteral("返回"));
    }
    connect(back, &QPushButton::clicked, this, &MyWarningViewController::canel);
    back->show();

    queryList->setParent(parentWidget());
    queryList->show();
    queryList->raise();
    showDialogView(this, QRect(QPoint(0, 0), size()), 0, 0);
    showDialogView(queryList, QRect(0, 0, 300, 699), 290, -1);
}

void MyWarningViewController::canel() {
    if (!queryList) {
        return;
    }
    QueryResultViewController* list = queryList;
    showDialogView(this, QRect(0, 0, 300, height()), 285, -1);
    removeView(list);
    if (CustViewController* card = list->myCustView()) {
        if (CustExpListController* satellites = card->custSatelliteListView()) {
            if (CustDetailViewController* detail = satellites->custListView()) {
                removeView(detail->servView());
            }
        }
    }
    removeView(list->myCustView());
    removeView(list->myServView());
    queryList = nullptr;
}
