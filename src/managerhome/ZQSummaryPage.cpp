#include "managerhome/ZQSummaryPage.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/BusyLayer.h"
#include "platform/LoadRoad.h"
#include "platform/ViewDidLoad.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagingState.h"

#include <QLabel>
#include <QtNumeric>

#include <limits>

namespace {

const char* const kLoadKind = "summary";
const QString kLoadingText = QStringLiteral("加载中...");
const QRect kTitleFrame(0, 10, ZQSummaryPage::kWidth, 30);
const QRect kImageFrame(0, 40, ZQSummaryPage::kWidth, 300);
const QRect kAllCustFrame(15, 345, 420, 62);
const QRect kZqCustFrame(15, 410, 420, 62);
// The chart's frame in the image area before it is drawn at 0.8 of its size about its centre.
const QRect kChartFrame(-25, 30, 490, 300);
constexpr double kChartScale = 0.8;

QRect scaledAboutCentre(const QRect& frame, double scale) {
    QRect scaled(0, 0, qRound(frame.width() * scale), qRound(frame.height() * scale));
    scaled.moveCenter(frame.center());
    return scaled;
}

QLabel* makeText(QWidget* page, const QRect& frame) {
    auto* label = new QLabel(page);
    label->setGeometry(frame);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #404040"));
    return label;
}

} // namespace

ZQSummaryPage::ZQSummaryPage(const QString& queryType, const QString& titleFormat, QWidget* parent)
    : QWidget(parent), qType(queryType), title(titleFormat) {
    buildLayout();
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void ZQSummaryPage::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(245, 247, 250));
    setPalette(colours);

    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setGeometry(kTitleFrame);
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont bold(QStringLiteral("Helvetica"));
    bold.setBold(true);
    bold.setPixelSize(18);
    titleLabel->setFont(bold);
    titleLabel->setStyleSheet(QStringLiteral("color: #203040"));

    imgView = new QWidget(this);
    imgView->setGeometry(kImageFrame);
    allCustLabel = makeText(this, kAllCustFrame);
    zqCustLabel = makeText(this, kZqCustFrame);
}

void ZQSummaryPage::viewDidLoad() {
    dataOnLoad();
}

// One request for the signed-in user's area; the page's progress overlay stays
// until it has answered. A reply that did not come is said as a failure; an
// empty one is drawn as what it is.
void ZQSummaryPage::dataOnLoad() {
    User user;
    user.userInfo(User::storedReply());
    titleLabel->setText(title.arg(user.areaName));
    const Request request = Request(QLatin1StringView("ZqviewServlet"), QStringLiteral("sType=ios"))
                                .arg(QLatin1StringView("QType"), qType)
                                .arg(QLatin1StringView("latnId"), user.latnId)
                                .arg(QLatin1StringView("areaId"), user.areaID);
    LoadRoad::start(
        this, QLatin1String(kLoadKind), [request] { return ApplicationGlobal().getInfo(request); },
        [this](const QJsonValue& reply) {
            if (!reply.isArray()) {
                MessageStrip::flash(this, PagingState::failureText());
                return;
            }
            replyRecords = reply.toArray();
            reloadNTView();
        },
        LoadRoad::Shield::BusyLayer);
    BusyLayer::showOver(this, kLoadingText);
}

ZQSummaryPage::Columns ZQSummaryPage::columnsOf(const QString& firstKey, const QString& secondKey,
                                                bool normaliseNames) const {
    Columns columns;
    for (const QJsonValue& element : replyRecords) {
        const QJsonObject record = element.toObject();
        columns.groups[0].append(ChartMath::floatValue(record.value(firstKey).toVariant()));
        columns.groups[1].append(ChartMath::floatValue(record.value(secondKey).toVariant()));
        const QJsonValue name = record.value(QLatin1StringView("typeName"));
        columns.labels.append(normaliseNames ? StringUtil::toNotNilString(name) : StringUtil::text(name));
    }
    return columns;
}

void ZQSummaryPage::placeColumnChart(const Columns& columns) {
    delete v;
    ChartData figures;
    figures.groupData = columns.groups;
    figures.xAxisLabel = columns.labels;
    auto* chart = new NTChartView(scaledAboutCentre(kChartFrame, kChartScale), imgView);
    chart->setData(figures);
    chart->setAttribute(Qt::WA_TranslucentBackground);
    chart->show();
    v = chart;
}

QString ZQSummaryPage::figuresText(int most, const QString& figureKey, const QString& unit,
                                   QString (*figure)(const QJsonValue&)) const {
    QStringList parts;
    for (qsizetype i = 0; i < qMin<qsizetype>(most, replyRecords.size()); ++i) {
        const QJsonObject record = replyRecords.at(i).toObject();
        parts.append(QStringLiteral("%1：%2%3")
                         .arg(StringUtil::toNotNilString(record.value(QLatin1StringView("typeName"))),
                              figure(record.value(figureKey)), unit));
    }
    return parts.join(QStringLiteral("；"));
}

qint64 ZQSummaryPage::integerValue(const QJsonValue& value) {
    constexpr qint64 kMost = std::numeric_limits<qint64>::max();
    constexpr qint64 kLeast = std::numeric_limits<qint64>::min();
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number >= 9.2e18) {
            return kMost;
        }
        if (number <= -9.2e18) {
            return kLeast;
        }
        return qint64(number);
    }
    const QString text = StringUtil::text(value).trimmed();
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == QLatin1Char('-');
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        ++i;
    }
    qint64 result = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        const int digit = text[i].unicode() - '0';
        if (result > (kMost - digit) / 10) {
            return negative ? kLeast : kMost;
        }
        result = result * 10 + digit;
    }
    return negative ? -result : result;
}

qint64 ZQSummaryPage::saturatedSum(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum)) {
        return a < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    return sum;
}
