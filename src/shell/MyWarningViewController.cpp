/*
 * Shows a panel of five warning buttons with their counts and opens the list behind the one
 * tapped. The table kCounts drives it all: its entry gives a button its title, its key in the
 * counts reply and the query type and mark stored for the list. The counts are loaded on the first
 * show; a tap highlights the button, stores the two values, then creates the list as a sibling
 * beside the panel. The list's back button returns to canel, which removes the list together with
 * the views opened from it.
 */
#include "shell/MyWarningViewController.h"

#include "core/ContainerTags.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "customers/CustDetailViewController.h"
#include "customers/CustExpListController.h"
#include "customers/CustViewController.h"
#include "customers/CustomerHandOver.h"
#include "customers/ServViewController.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/ScreenTitle.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "shell/HomeCounters.h"
#include "shell/QueryResultViewController.h"
#include "shell/ShellHandOver.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kPanelWidth = 300;       // points
constexpr int kPanelHeight = 698;      // points
constexpr double kHandOverPause = 1.0; // seconds before the cover goes

// One row per button, in screen order. The format needs its %1 for the count, and the texts are
// UTF-8, so they are read with fromUtf8.
struct Count {
    const char* replyKey;
    const char* title; // shown alone until the counts have come
    const char* format;
    const char* queryType;
    const char* fromWarn;
};

// Button i + 1 shows count i.
const Count kCounts[] = {
    {"qMaturityCust_int", "到期产品", "到期产品 (%1)", "QMaturityServ", "isWaring"},
    {"qOweCust_int", "欠费客户", "欠费客户 (%1)", "QMCustOwe", "isWaring"},
    {"qWarnCust_int", "预警用户", "预警用户 (%1)", "QWarnCust", "isWaring"},
    {"qDisassembleCust_int", "拆机用户", "拆机用户 (%1)", "QDisassembleServ", "isWaringCust"},
    {"qPotentialCust_int", "潜在用户", "潜在用户 (%1)", "QPotentialServ", "isWaringCust"},
};

const QString kCountsLoad = QStringLiteral("counts");

} // namespace

MyWarningViewController::MyWarningViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // The buttons answer from the start: while the counts load the busy layer
    // takes the taps, and a failed load leaves them working.
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = buttons.at(i);
        setViewTag(button, i + 1);
        connect(button, &QPushButton::clicked, this, [this, button] { ToMyWariningDetail(button); });
    }
    // The counts load on the first show only; showing the panel again keeps the labels as they
    // are.
    ViewDidLoad::onFirstShow(this, [this] { dataOnLoad(); });
}

void MyWarningViewController::buildLayout() {
    resize(kPanelWidth, kPanelHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("我的预警"), this);
    title->setObjectName(QStringLiteral("titleName"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 0, kPanelWidth, 44);
    ScreenTitle::style(title);
    // The 5 must match the number of rows in kCounts. Buttons start at y 64 and follow every 110
    // points, so the last covers 504 to 594 of the 698.
    for (int i = 0; i < 5; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(i + 1));
        button->setGeometry(20, 64 + i * 110, 260, 90);
        auto* label = new QLabel(QString::fromUtf8(kCounts[i].title), button);
        label->setObjectName(QStringLiteral("label%1").arg(i + 1));
        label->setGeometry(20, 0, 220, 90);
        QFont font = label->font();
        font.setPixelSize(18);
        label->setFont(font);
        // The label covers much of its button, so mouse events have to pass through it to reach
        // the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        buttons.append(button);
        labels.append(label);
    }
    // Comes after the loop, because it goes through both the buttons and the labels.
    buttonState();
}

QPushButton* MyWarningViewController::button(int index) const {
    // The index counts from 1, like the object names; 0 or 6 gives a null pointer, as value() does
    // not read outside the list.
    return buttons.value(index - 1);
}

QLabel* MyWarningViewController::label(int index) const {
    return labels.value(index - 1);
}

QueryResultViewController* MyWarningViewController::queryView() const {
    return queryList;
}

void MyWarningViewController::dataOnLoad() {
    User user;
    user.userInfo(User::storedReply());
    LoadRoad::start(
        this, kCountsLoad,
        [managerID = user.managerID, latnId = user.latnId] {
            const QJsonValue reply = HomeCounters::fetch(managerID, latnId);
            // The wait is part of the load, so the counts are handed over at least a second after
            // the fetch began and the cover stays up until then.
            Pause::sleepOnWorker(kHandOverPause);
            return reply;
        },
        [this](const QJsonValue& reply) {
            showCounts(reply);
            endLoading();
        },
        LoadRoad::Shield::BusyLayer);
    // The cover can be looked up only after the load has started, and there may be none.
    if (QWidget* cover = BusyLayer::over(this)) {
        roundCorners(cover, 10);
    }
}

// An empty reply has nothing to warn of: every count is 0. No reply at all is
// not that: the counts keep their titles alone and the strip says the load failed.
void MyWarningViewController::showCounts(const QJsonValue& reply) {
    if (!reply.isArray()) {
        for (int i = 0; i < labels.size(); ++i) {
            labels.at(i)->setText(QString::fromUtf8(kCounts[i].title));
        }
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    const QJsonArray records = reply.toArray();
    // Just the first record counts. With a text of 7 under qOweCust_int the second label becomes
    // 欠费客户 (7).
    const QJsonObject first = records.isEmpty() ? QJsonObject() : records.at(0).toObject();
    for (int i = 0; i < labels.size(); ++i) {
        const QString value = records.isEmpty() ? QStringLiteral("0")
                                                : StringUtil::toZeroString(first.value(kCounts[i].replyKey));
        labels.at(i)->setText(QString::fromUtf8(kCounts[i].format).arg(value));
    }
}

void MyWarningViewController::endLoading() {
    // Runs after a failed load as well, since the callback calls it whatever showCounts found; the
    // overlay is a sibling of this panel, not a child.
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
    // Resetting all five first keeps at most one button highlighted.
    buttonState();
    ImageResource::setButtonBackgroundImage(sender, QStringLiteral("background_04.png"));
    labels.at(index)->setStyleSheet(QStringLiteral("color: white;"));

    // Both values are stored before the list is created, so they belong to this tap by the time
    // the list exists.
    CustomerHandOver::storeWarningMark(QString::fromLatin1(kCounts[index].fromWarn));
    lastType = QString::fromLatin1(kCounts[index].queryType);
    ShellHandOver::storeQueryType(lastType);

    // The list of an earlier tap goes first, so lists do not pile up.
    removeView(queryList);
    queryList = new QueryResultViewController;
    setViewTag(queryList, ContainerTag::kWarningQueryList);
    queryList->setGeometry(1090, 0, 300, 699);

    auto* back = new QPushButton(queryList);
    back->setObjectName(QStringLiteral("backButton"));
    back->setGeometry(244, 4, 56, 35);
    ImageResource::setButtonImage(back, QStringLiteral("back.png"));
    // Without the picture the button would be blank, so it gets a text instead.
    if (ImageResource::pixmap(QStringLiteral("back.png")).isNull()) {
        back->setText(QStringLiteral("返回"));
    }
    connect(back, &QPushButton::clicked, this, &MyWarningViewController::canel);
    back->show();

    queryList->setParent(parentWidget());
    // setParent hides a widget, so show has to follow it. The list ends at x 290 while the panel
    // is 300 wide; raising it puts it on top where the two overlap.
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
    // Each view in this chain exists only if the user went that far, so every step is checked. The
    // innermost one, opened from the detail view, is removed before the card and the service view
    // of the list.
    if (CustViewController* card = list->myCustView()) {
        if (CustExpListController* satellites = card->custSatelliteListView()) {
            if (CustDetailViewController* detail = satellites->custListView()) {
                removeView(detail->servView());
            }
        }
    }
    removeView(list->myCustView());
    removeView(list->myServView());
    // With the pointer cleared, another call returns at the check above and queryView() reports no
    // list.
    queryList = nullptr;
}
