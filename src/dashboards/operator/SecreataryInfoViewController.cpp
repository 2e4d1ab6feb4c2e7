/*
 * Shows one day's branch figures in five summary rows and, beside them, a paged list of the
 * subscribers behind a picked user figure. The first show sets the day to yesterday and loads the
 * summary through LoadRoad, and endLoading writes the reply into the rows. Picking a user row
 * stores its number in the settings and restarts the pager, whose request builder reads that
 * number and the current day; the records it delivers collect in listRecords, which the table's
 * data source methods read. A new day must be stored before dataOnLoad runs, because the captions
 * and both requests depend on it.
 */
#include "dashboards/operator/SecreataryInfoViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/SettingsKeys.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/SettingsStore.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"
#include "widgets/tables/FourLabelsCell.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PagedList.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>

using namespace StatisticsDashboard;

namespace {

const QSize kScreen(957, 648);                  // points
const QRect kDateButtonFrame(100, 20, 250, 30); // points
const QRect kIncomeTab(47, 80, 50, 82);         // points
const QRect kUsersTab(47, 183, 50, 120);        // points
constexpr int kSummaryLeft = 100;               // points
constexpr int kSummaryTop = 70;                 // points
constexpr int kSummaryWidth = 250;              // points
constexpr int kSummaryRowHeight = 40;           // points
constexpr int kSectionGap = 10;                 // points
constexpr int kSummaryTag = 500001;
const QRect kListFrame(380, 80, 400, kScreen.height() - 90); // points
constexpr int kListRowHeight = 85;                           // points
constexpr double kSummaryPause = 1.0;                        // seconds before the figures show
constexpr int kPickerReach = 3;                              // days back the picker offers
const QString kSummaryLoad = QStringLiteral("summary");
// Name of the dynamic property holding a row's unhighlighted style sheet; setHighlighted starts
// from it each time, so picks do not pile rules onto the sheet.
constexpr char kPlainStyle[] = "plainStyle";
// A picked user row shows the selection's blue until the summary is reloaded; the income rows
// have no selection colour.
const QString kHighlightStyle =
    QStringLiteral(" QPushButton[highlighted=\"true\"] { border-image: none; border: none; "
                   "background-color: rgb(0,110,230); color: white; }");

// Parallel to captions and rows: indexes 0 and 1 are income, 2 to 4 are user counts. Changing the
// order in one place alone would put figures under the wrong caption.
const char* const kSummaryKeys[] = {"LAST_CHRG", "ALL_CHRG", "SERV_ADD_CNT", "SERV_DEL_CNT", "SERVICE_CNT"};
// Indexed by the row within its section, so three images cover the longer section and the income
// section uses the first two.
const char* const kRowImages[] = {"sec01.png", "sec02.png", "sec03.png"};

// The icon and caption are children of the tab, so their frames are relative to it and they are
// deleted with it. The tab has no click handler.
QLabel* sideTab(QWidget* parent, const QRect& frame, const QString& back, const QString& icon,
                const QRect& iconFrame, const QString& text, const QRect& textFrame) {
    auto* tab = new QLabel(parent);
    tab->setGeometry(frame);
    tab->setScaledContents(true);
    ImageResource::setImage(tab, back);
    auto* image = new QLabel(tab);
    image->setGeometry(iconFrame);
    image->setScaledContents(true);
    ImageResource::setImage(image, icon);
    auto* caption = new QLabel(text, tab);
    caption->setGeometry(textFrame);
    caption->setWordWrap(true);
    caption->setStyleSheet(QStringLiteral("color: white; font-size: 20px; background: transparent;"));
    return tab;
}

} // namespace

SecreataryInfoViewController::SecreataryInfoViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    // The day, the figure flag and the user are read whenever a request is built, not when the
    // pager is created, so a restart picks up whatever btnToOk and didSelectSummaryRow last
    // stored.
    pages = new PagedList(this, this, kListFrame, this, [this](int page) -> std::optional<Request> {
        User user;
        user.userInfo(User::storedReply());
        return Request(QLatin1StringView("JSONServ"), QStringLiteral("QType=QServListByArea"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("flag"), SettingsStore::string(QString(SettingsKey::secretaryInfo)))
            .arg(QLatin1StringView("statCycleId"), statDay)
            .arg(QLatin1StringView("areaId"), user.areaID)
            .arg(QLatin1StringView("pageNum"), page);
    });
    pages->onNewTable = [](PullingRefreshTableView* table) {
        table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
        table->setStyleSheet(QStringLiteral("background: white; border-radius: 10px;"));
    };
    // A replacing batch starts the list afresh, while other batches go on the end, which keeps row
    // numbers already shown pointing at the same records.
    pages->onRecords = [this](const QJsonArray& records, bool replaces) {
        if (replaces) {
            listRecords.clear();
        }
        listRecords.append(StatisticsDashboard::records(records));
    };
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void SecreataryInfoViewController::buildLayout() {
    resize(kScreen);
    setAutoFillBackground(true);
    dateButton = new QPushButton(this);
    dateButton->setGeometry(kDateButtonFrame);
    dateButton->setStyleSheet(QStringLiteral("text-align: left; color: rgb(0,90,160);"));
    connect(dateButton, &QPushButton::clicked, this, [this] { datepickershow(); });

    sideTab(this, kIncomeTab, QStringLiteral("sec_back03.png"), QStringLiteral("sec_back02.png"),
            QRect(10, 5, 30, 30), QStringLiteral("收入信息"), QRect(5, 25, 45, 60));
    sideTab(this, kUsersTab, QStringLiteral("sec_back04.png"), QStringLiteral("sec_back01.png"),
            QRect(10, 15, 30, 30), QStringLiteral("用户变动"), QRect(5, 45, 45, 60));

    summary = new QWidget(this);
    summary->setGeometry(kSummaryLeft, kSummaryTop, kSummaryWidth, kScreen.height() - 40);
    setViewTag(summary, kSummaryTag);
    // Rows sit 40 points apart with 20 between sections: income at y = 10 and 50, users at 110,
    // 150 and 190.
    int y = kSectionGap;
    for (int section = 0; section < 2; ++section) {
        const int count = section == 0 ? 2 : 3;
        for (int row = 0; row < count; ++row) {
            auto* cell = new QPushButton(summary);
            cell->setGeometry(0, y, kSummaryWidth, kSummaryRowHeight);
            ImageResource::setButtonBackgroundImage(cell, QString::fromLatin1(kRowImages[row]));
            // Appended rather than set, so any rules already in the button's sheet after the image
            // call survive.
            cell->setStyleSheet(cell->styleSheet() +
                                QStringLiteral(" QPushButton { text-align: left; font-size: 14px; }"));
            // Saved only once the sheet is complete, since this is what setHighlighted restores.
            cell->setProperty(kPlainStyle, cell->styleSheet());
            connect(cell, &QPushButton::clicked, this,
                    [this, section, row] { didSelectSummaryRow(section, row); });
            // One flat list holds both sections, income at 0 and 1, users at 2 to 4; summaryRow,
            // setHighlighted and endLoading rely on this order.
            rows.append(cell);
            y += kSummaryRowHeight;
        }
        y += 2 * kSectionGap;
    }
}

void SecreataryInfoViewController::viewDidLoad() {
    const QDate yesterday = OperatorPeriod::yesterday(QDate::currentDate());
    // Kept as yyyyMMdd because the requests send it in that form and previousMonth and the picker
    // parse it back.
    statDay = yesterday.toString(QStringLiteral("yyyyMMdd"));
    dateButton->setText(QStringLiteral("    ") + yesterday.toString(QStringLiteral("yyyy年MM月dd日")));
    dataOnLoad();
}

// Sections other than 0 count as users and start at index 2, so (1, 0) gives rows[2]. An index
// outside the list, such as (1, 3), gives nullptr.
QPushButton* SecreataryInfoViewController::summaryRow(int section, int row) const {
    return rows.value(section == 0 ? row : 2 + row);
}

QStringList SecreataryInfoViewController::showTitleArray() const {
    QStringList texts;
    for (const QPushButton* row : rows) {
        texts.append(row->text());
    }
    return texts;
}

// ---- the summary

QString SecreataryInfoViewController::changeformat(const QString& value) {
    // Takes the sign and digits up to the first other character, so decimals are cut and not
    // rounded: "1234.56" gives 1234, and "-12.9" gives -12.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = leading.match(value);
    bool ok = false;
    // Digits too long for a 64-bit integer make the conversion fail and clear ok, so they end up
    // as 0, like text without a leading number.
    const qlonglong whole = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
    return QLocale().toString(ok ? whole : 0);
}

QString SecreataryInfoViewController::previousMonth(const QString& day) {
    // Read by position only when the day is a day; otherwise yesterday's month counts.
    QDate date = day.size() == 8 ? QDate::fromString(day, QStringLiteral("yyyyMMdd")) : QDate();
    if (!date.isValid()) {
        date = OperatorPeriod::yesterday(QDate::currentDate());
    }
    // addMonths shortens the day when the earlier month lacks it, so 20240331 becomes 29 February
    // and gives "2月"; 20240115 steps back into 2023 and gives "12月".
    return QStringLiteral("%1月").arg(date.addMonths(-1).month());
}

void SecreataryInfoViewController::dataOnLoad() {
    // Rebuilt on each load because the first caption names the month before statDay. endLoading
    // needs the captions even when no figures come.
    captions = {QStringLiteral("  %1收入：").arg(previousMonth(statDay)), QStringLiteral("  年累计收入："),
                QStringLiteral("  新增用户："), QStringLiteral("  减少用户："),
                QStringLiteral("  用户投诉：")};
    User user;
    user.userInfo(User::storedReply());
    const Request request =
        Request(QLatin1StringView("JSONOperHomePage"), QStringLiteral("sType=ios&QType=queryOperHomePage"))
            .arg(QLatin1StringView("latnId"), user.latnId)
            .arg(QLatin1StringView("areaId"), user.areaID)
            .arg(QLatin1StringView("statCycle"), statDay)
            .arg(QLatin1StringView("ePageNum"), QStringLiteral("20"))
            .arg(QLatin1StringView("bPageNum"), QStringLiteral("0"));
    // The loading callback captures only the finished request, so it reads no member of this
    // widget while the load runs.
    LoadRoad::start(
        this, kSummaryLoad,
        [request] {
            const QJsonValue reply = ApplicationGlobal().getInfo(request);
            // The pause comes after the reply, so it adds to the request's own time.
            Pause::sleepOnWorker(kSummaryPause);
            return reply;
        },
        [this](const QJsonValue& reply) { endLoading(reply); }, LoadRoad::Shield::BusyLayer);
}

void SecreataryInfoViewController::setHighlighted(QPushButton* picked) {
    for (QPushButton* cell : rows) {
        const bool on = cell == picked;
        // Set before the style sheet, because the highlight rule selects on this property and
        // assigning the sheet is what makes Qt evaluate it again.
        cell->setProperty("highlighted", on);
        // Income rows (indexes 0 and 1) take the property but not the blue.
        const bool blue = on && rows.indexOf(cell) >= 2;
        cell->setStyleSheet(cell->property(kPlainStyle).toString() + (blue ? kHighlightStyle : QString()));
    }
}

void SecreataryInfoViewController::endLoading(const QJsonValue& reply) {
    setHighlighted(nullptr); // the reloaded summary shows no pick
    if (!reply.isArray()) {
        // No figures came: the captions stand alone and the strip says why.
        for (int i = 0; i < rows.size(); ++i) {
            rows.at(i)->setText(captions.at(i));
        }
        MessageStrip::flash(this, failureText());
        return;
    }
    const QList<QJsonObject> records = StatisticsDashboard::records(reply);
    for (int i = 0; i < rows.size(); ++i) {
        // An empty array is a valid reply and shows 0 in all five rows, unlike a failed load,
        // which leaves the captions without figures. Otherwise only the first record counts:
        // "1234.56" for income reads "1,234元" in a locale that groups with commas.
        const QString value = records.isEmpty() ? QStringLiteral("0")
                                                : changeformat(StringUtil::toZeroString(records.first().value(
                                                      QLatin1StringView(kSummaryKeys[i]))));
        rows.at(i)->setText(captions.at(i) + value + (i < 2 ? QStringLiteral("元") : QStringLiteral("个")));
    }
}

void SecreataryInfoViewController::didSelectSummaryRow(int section, int row) {
    QPushButton* picked = summaryRow(section, row);
    if (!picked) {
        return;
    }
    setHighlighted(picked);
    // Income rows have no list behind them: the pick is marked, and the list and the stored flag
    // stay as they are.
    if (section != 1) {
        return;
    }
    // The flag is the row number plus one, "1" to "3" for new users, lost users and complaints. It
    // must be stored before the pager restarts, because the request builder reads it from the
    // settings.
    SettingsStore::setString(QString(SettingsKey::secretaryInfo), QString::number(row + 1));
    listRecords.clear();
    setUpRefreshView();
}

void SecreataryInfoViewController::setUpRefreshView() {
    pages->restart();
}

// ---- the list

int SecreataryInfoViewController::numberOfRows(TableView*, int) {
    return int(listRecords.size());
}

double SecreataryInfoViewController::heightForRow(TableView*, const IndexPath&) {
    return kListRowHeight;
}

TableViewCell* SecreataryInfoViewController::cellForRow(TableView* table, const IndexPath& index) {
    // A reused cell still carries its former record's text, so all four labels are written each
    // time, even for missing values.
    auto* cell = table->dequeueOrMake<FourLabelsCell>(QStringLiteral("fourLabelsCell1"));
    // value() gives an empty object for a row past the end of the list, where at() would assert.
    const QJsonObject record = listRecords.value(index.row);
    cell->timeLabel->setText(label(record, QLatin1StringView("servName")));
    cell->nameLabel->setText(label(record, QLatin1StringView("accNbr")));
    cell->linkLabel->setText(label(record, QLatin1StringView("servAddr")));
    cell->workLabel->setText(label(record, QLatin1StringView("typeNm")));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    return cell;
}

// ---- the day

CalendarPopup* SecreataryInfoViewController::datepickershow() {
    const QDate today = QDate::currentDate();
    const QDate shown = QDate::fromString(statDay, QStringLiteral("yyyyMMdd"));
    // Yesterday stands in while statDay is still empty or cannot be parsed.
    return openDatePicker(dateButton, shown.isValid() ? shown : OperatorPeriod::yesterday(today),
                          PickerLimits::daysBack(kPickerReach, today),
                          [this](const QDate& picked) { btnToOk(picked); });
}

void SecreataryInfoViewController::btnToOk(const QDate& picked) {
    if (PullingRefreshTableView* table = pages->newTable()) {
        // The list goes until a user figure is picked again.
        table->hide();
    }
    listRecords.clear();
    dateButton->setText(QStringLiteral("  ") + picked.toString(QStringLiteral("yyyy年MM月dd日")));
    // Stored before dataOnLoad, which reads it for the captions and the request. The pager is not
    // restarted here, and the old pick stays marked until endLoading clears it.
    statDay = picked.toString(QStringLiteral("yyyyMMdd"));
    dataOnLoad();
}
