#include "knowledge/MyShareDetailViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "knowledge/InfoDetailViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/LoadRoad.h"
#include "platform/ViewDidLoad.h"
#include "widgets/tables/MessageStrip.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr double kCloseSeconds = 1.0;
constexpr int kValueLeft = 14;      // points
constexpr int kValueTop = 26;       // points: the message under its title
constexpr int kFieldTop = 20;       // points: a one-line value under its title
constexpr int kFieldWidth = 500;    // points
constexpr int kFieldBottomGap = 25; // points between the value's bottom and the row's
constexpr int kNoMessageRow = 29;   // points: the last row of a note that has no message at all
const QString kViewed = QStringLiteral("已查看");
const QLatin1StringView kViewedKey("isCheck");

bool notViewedYet(const QJsonObject& note) {
    return StringUtil::toNotNilString(note.value(kViewedKey)) == QLatin1String("0");
}
} // namespace

MyShareDetailViewController::MyShareDetailViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void MyShareDetailViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("分享详情"), this);
    title->setGeometry(0, 4, kWidth, 36);
    title->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setGeometry(20, 6, 64, 32);
    connect(close, &QPushButton::clicked, this, &MyShareDetailViewController::canel);
}

// The rows follow the note as it was listed; a note not yet viewed is reported.
void MyShareDetailViewController::viewDidLoad() {
    titleArray = {QStringLiteral("标题"), QStringLiteral("创建人"), QStringLiteral("创建日期")};
    keyTitle = {QStringLiteral("title"), QStringLiteral("managerName"), QStringLiteral("createDate")};
    if (!notViewedYet(data)) {
        titleArray.append(QStringLiteral("查看状态"));
        keyTitle.append(QString()); // always "已查看"
    }
    titleArray.append(QStringLiteral("分享信息"));
    keyTitle.append(QStringLiteral("message"));
    table = new TableView(this);
    table->setGeometry(0, 44, kWidth, 650);
    table->setRowHeight(kRowHeight);
    table->setAllowsSelection(false);
    table->setDataSource(this);
    table->show();
    table->reloadData();
    if (notViewedYet(data)) {
        didHaveShare();
    }
}

void MyShareDetailViewController::didHaveShare() {
    User user;
    user.userInfo(User::storedReply());
    const Request request =
        Request(QLatin1StringView("JSONOperHomePage"), QStringLiteral("sType=ios&QType=updateMyShareInfo"))
            .arg(QLatin1StringView("shareManagerId"), user.managerID)
            .arg(QLatin1StringView("shareInfoId"),
                 StringUtil::toNotNilString(data.value(QLatin1StringView("id"))));
    LoadRoad::send(
        this, QStringLiteral("viewed"), [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) { endHaveShare(reply); });
}

void MyShareDetailViewController::endHaveShare(const QJsonValue& reply) {
    jsonArray = reply.toArray();
    const QString result =
        StringUtil::toNotNilString(jsonArray.at(0).toObject().value(QLatin1StringView("ResultNum")));
    if (result == QLatin1String("1")) {
        MessageStrip::notice(this, QStringLiteral("已添加到已查看！"));
    }
}

// ---- rows

QString MyShareDetailViewController::valueOf(int row) const {
    const QString key = keyTitle.value(row);
    return key.isEmpty() ? kViewed : StringUtil::toNotNilString(data.value(key));
}

int MyShareDetailViewController::numberOfRows(TableView*, int) {
    return int(titleArray.size());
}

// The text's row grows with its lines, measured in the font it is shown in. A
// message that is there but empty keeps the plain row; a note that has none
// measures nothing and keeps only the row's margin.
double MyShareDetailViewController::heightForRow(TableView*, const IndexPath& index) {
    if (index.row == titleArray.size() - 1) {
        const QJsonValue message = data.value(QLatin1StringView("message"));
        if (message.isUndefined() || message.isNull()) {
            return kNoMessageRow;
        }
        return InfoDetailViewController::detailRowHeight(valueOf(index.row));
    }
    return kRowHeight;
}

TableViewCell* MyShareDetailViewController::cellForRow(TableView* view, const IndexPath& index) {
    auto* cell = view->dequeueOrMake<InfoDetailCell>(QStringLiteral("TwoLabelsCell"));
    const QString text = valueOf(index.row);
    cell->titleLabel->setText(titleArray.value(index.row));
    cell->nameLabel->setText(text);
    if (index.row == titleArray.size() - 1) {
        cell->setValueFrame(QRect(QPoint(kValueLeft, kValueTop),
                                  InfoDetailCell::measure(text, InfoDetailViewController::kValueWidth)));
    } else {
        cell->setValueFrame(QRect(kValueLeft, kFieldTop, kFieldWidth, kRowHeight - kFieldBottomGap));
        cell->nameLabel->setWordWrap(false); // one line, as the titles' values are
    }
    return cell;
}

void MyShareDetailViewController::canel() {
    closeToCorner(this, kCloseSeconds);
}
