#include "knowledge/KnowledgeClassificationViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/AlertPresenter.h"
#include "platform/BusyLayer.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/ViewDidLoad.h"
#include "platform/WebView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace {

constexpr int kWidth = 654;  // points
constexpr int kHeight = 698; // points

const QString kAddressKind = QStringLiteral("address");

// An address the web view can go to: absolute, with a host.
bool isPageAddress(const QUrl& url) {
    return url.isValid() && !url.isRelative() && !url.host().isEmpty();
}

} // namespace

KnowledgeClassificationViewController::KnowledgeClassificationViewController(QWidget* parent)
    : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void KnowledgeClassificationViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

WebView* KnowledgeClassificationViewController::webView() const {
    return page;
}

void KnowledgeClassificationViewController::setType(const QString& kind) {
    pageKind = kind;
}

// The cover (black at 30 % with its spinner) stays until the page has loaded or failed.
void KnowledgeClassificationViewController::viewDidLoad() {
    BusyLayer::showOver(this);
    sentKind = pageKind;
    User user;
    user.userInfo(User::storedReply());
    const Request request = Request(QLatin1StringView("JSONSearch"), QStringLiteral("QType=QKnowledgeUrl"))
                                .arg(QLatin1StringView("type"), pageKind)
                                .arg(QLatin1StringView("staffId"), user.staffID)
                                .arg(QLatin1StringView("latnId"), user.latnId);
    LoadRoad::start(
        this, kAddressKind, [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { showAddress(reply); });
}

// Nothing, no record, another "Message" than "success" or an address the web
// view cannot go to: the screen stays empty and says so.
void KnowledgeClassificationViewController::showAddress(const QJsonValue& reply) {
    const QJsonObject record = reply.toArray().at(0).toObject();
    const QUrl address(StringUtil::text(record.value(QLatin1StringView("Url"))).trimmed(), QUrl::StrictMode);
    if (record.value(QLatin1StringView("Message")).toString() != QLatin1String("success") ||
        !isPageAddress(address)) {
        removeCover();
        AlertPresenter::tip(this, QStringLiteral("获取数据失败！"));
        return;
    }
    page = new WebView(this);
    page->setObjectName(QStringLiteral("knowledgePage"));
    page->setGeometry(0, 0, width(), height());
    page->show();
    if (BusyLayer* busy = BusyLayer::over(this)) {
        busy->raise(); // the spinner shows over the page until it has loaded
    }
    connect(page, &WebView::loadFinished, this, [this](bool ok) {
        if (ok) {
            webViewDidFinishLoad();
        } else {
            webViewDidFailLoad();
        }
    });
    page->load(address);
}

// After every load, the page's own ones included: the page is laid out at the
// web view's width, at scale 1 and without zooming.
void KnowledgeClassificationViewController::webViewDidFinishLoad() {
    removeCover();
    page->runJavaScript(viewportScript(page->width()));
}

void KnowledgeClassificationViewController::webViewDidFailLoad() {
    removeCover();
    AlertPresenter::tip(this, QStringLiteral("页面加载失败！"));
}

QString KnowledgeClassificationViewController::viewportScript(double width) {
    return QStringLiteral(
               "document.getElementsByName(\"viewport\")[0].content = \"width=%1, initial-scale=1.0, "
               "minimum-scale=1.0, maximum-scale=1.0, user-scalable=no\"")
        .arg(QString::asprintf("%f", width));
}

void KnowledgeClassificationViewController::removeCover() {
    BusyLayer::hideOver(this);
}

void KnowledgeClassificationViewController::canel() {
    removeView(this);
}
