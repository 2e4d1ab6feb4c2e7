/*
 * Fetches the manager's plans once at the first show and turns the reply into a grid of buttons in
 * a scroll area. A button's index is also its plan's index in jsonArray, which is how a tap finds
 * the record to hand to the detail screen. The array is therefore stored before the buttons are
 * built, and both keep the same order.
 */
#include "sales/SalesPlanViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/ScrollView.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "sales/SalesScreens.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QJsonObject>
#include <QPalette>
#include <QPushButton>

namespace {

constexpr int kButtonWidth = 300; // points
constexpr int kButtonHeight = 50; // points
constexpr int kColumnStep = 320;  // points
constexpr int kRowStep = 70;      // points
constexpr int kFirstX = 20;       // points
constexpr int kFirstY = 50;       // points

} // namespace

// Even indexes go left and odd ones right: j = 3 lies in column 1 of row 1, at x = 340 and y =
// 120.
QRect SalesPlanViewController::buttonFrame(int j) {
    return QRect(kFirstX + (j % 2) * kColumnStep, (j / 2) * kRowStep + kFirstY, kButtonWidth, kButtonHeight);
}

// Rows are counted rounded up, so that with an odd number of plans the button
// alone on the last row can still be scrolled into view.
int SalesPlanViewController::contentHeight(int plans) {
    // Five plans need three rows, so 3 * 70 + 50 = 260 points; the last button ends at 190 + 50 =
    // 240.
    return ((plans + 1) / 2) * kRowStep + kFirstY;
}

SalesPlanViewController::SalesPlanViewController(QWidget* parent) : QWidget(parent) {
    SalesScreens::buildPage(this, kWidth, kHeight, QStringLiteral("营销派单"));
    connect(SalesScreens::closeButton(this), &QPushButton::clicked, this, &SalesPlanViewController::canel);
    scroller = new ScrollView(this);
    scroller->setObjectName(QStringLiteral("scroller"));
    scroller->setGeometry(0, SalesScreens::kTitleHeight, kWidth, kHeight - SalesScreens::kTitleHeight);
    ViewDidLoad::onFirstShow(this, [this] { didLoadInfo(); });
}

void SalesPlanViewController::didLoadInfo() {
    User user;
    user.userInfo(User::storedReply());
    const Request plans = Request(QLatin1StringView("JSONOperHomePage"),
                                  QStringLiteral("sType=ios&QType=querySalesPlanByManager"))
                              .arg(QLatin1StringView("latnId"), user.latnId)
                              .arg(QLatin1StringView("managerId"), user.managerID);
    // The fetch captures the request by value and nothing of the screen; only the reply handler
    // uses this.
    LoadRoad::start(
        this, QStringLiteral("plans"), [plans] { return ApplicationGlobal().getInfo(plans); },
        [this](const QJsonValue& reply) { endLoadInfo(reply); }, LoadRoad::Shield::BusyLayer);
}

void SalesPlanViewController::endLoadInfo(const QJsonValue& reply) {
    // A reply that is no array counts as a failed load, while an empty array is a valid answer and
    // gets its own message below.
    if (!reply.isArray()) {
        MessageStrip::flash(this, PagingState::failureText());
        return;
    }
    jsonArray = reply.toArray();
    if (jsonArray.isEmpty()) {
        MessageStrip::banner(this, QStringLiteral("没有相关信息！"));
        return;
    }
    for (int j = 0; j < jsonArray.size(); ++j) {
        const QJsonObject plan = jsonArray.at(j).toObject();
        // Both values go into one arg() call, so a plan name that happens to contain "%2" is not
        // substituted again.
        auto* button = new QPushButton(
            QStringLiteral("%1:%2").arg(StringUtil::text(plan.value(QLatin1StringView("plan_name"))),
                                        StringUtil::text(plan.value(QLatin1StringView("plan_num")))));
        button->setObjectName(QStringLiteral("plan%1").arg(j));
        setViewTag(button, j);
        ImageResource::setButtonBackgroundImage(button, QStringLiteral("4-1.png"));
        QPalette colours = button->palette();
        colours.setColor(QPalette::ButtonText, Qt::white);
        button->setPalette(colours);
        // j is captured by value, so each button keeps its own index after the loop has moved on.
        connect(button, &QPushButton::clicked, this, [this, j] { tapButton(j); });
        scroller->addContentSubview(button, buttonFrame(j));
        buttons.append(button);
    }
    const int height = contentHeight(int(jsonArray.size()));
    // The content size is set only when the rows are taller than the scroll area; a shorter grid
    // leaves it untouched.
    if (height > scroller->height()) {
        scroller->setContentSize(QSizeF(scroller->width(), height));
    }
}

void SalesPlanViewController::tapButton(int j) {
    // The slot is public, so an index without a plan is ignored here and no empty detail screen
    // opens.
    if (j < 0 || j >= jsonArray.size()) {
        return;
    }
    // The plan has to be set before slideIn, because slideIn shows the screen and the first show
    // starts its loading. slideIn also makes this screen its parent, and the QPointer clears
    // itself once the detail is destroyed.
    detail = new SalesPlanDetailViewController;
    detail->setDataArray(jsonArray.at(j).toObject());
    SalesScreens::slideIn(detail, this);
}

void SalesPlanViewController::canel() {
    SalesScreens::shrinkAndFadeAway(this);
}
