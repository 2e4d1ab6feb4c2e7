/*
 * Shows a paged list of records for one kind and one day. The first show picks yesterday, fills
 * the field tables and restarts the PagedList, which gets its requests from pageRequest and hands
 * the records back to be appended to listData; the table's row count, heights and cells are read
 * from there. A confirmed day in the calendar goes the same way again with an emptied list and a
 * new table. typeArray and dateDay must be set before a restart, because the request is built from
 * them.
 */
#include "shell/ManagerHPCLViewController.h"

#include "core/ApplicationGlobal.h"
#include "core/Request.h"
#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/CalendarPopup.h"
#include "platform/DialogPresentation.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/Pause.h"
#include "platform/ViewDidLoad.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kBarHeight = 44;   // points
constexpr int kFieldHeight = 30; // points per field line
constexpr double kSlide = 0.5;   // seconds of the slide out
const QString kDayFormat = QStringLiteral("yyyyMMdd");
const QString kButtonFormat = QStringLiteral("yyyy年MM月dd日");

} // namespace

ManagerHPCLViewController::ManagerHPCLViewController(QWidget* parent) : QWidget(parent) {
    buildLayout();
    PagedList::Options options;
    options.setPullPause(0);
    options.setShield(LoadRoad::Shield::None);
    options.nothingToAskText = PagingState::endText();
    pages = new PagedList(
        this, this, QRect(0, kBarHeight, kWidth, kHeight - kBarHeight), this,
        [this](int page) { return pageRequest(page); }, options);
    pages->onNewTable = [](PullingRefreshTableView* table) {
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
    };
    // Records are only ever added here, so page 2 follows page 1 in listData; setUpRefreshView is
    // what empties it.
    pages->onRecords = [this](const QJsonArray& records, bool) {
        for (const QJsonValue& record : records) {
            listData.append(record);
        }
    };
    // The opener sets the type array after creating the list and before showing it.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

// Runs in the constructor, before the type array is known, so the title and the date button get
// their texts later, in viewDidLoad and showDay.
void ManagerHPCLViewController::buildLayout() {
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setGeometry(200, 0, kWidth - 400, kBarHeight);
    QFont font = titleLabel->font();
    font.setPixelSize(20);
    font.setBold(true);
    titleLabel->setFont(font);
    auto* backButton = new QPushButton(QStringLiteral("返回"), this);
    backButton->setObjectName(QStringLiteral("back"));
    backButton->setGeometry(10, 6, 64, 32);
    connect(backButton, &QPushButton::clicked, this, &ManagerHPCLViewController::back);
    dataBtn = new QPushButton(this);
    dataBtn->setObjectName(QStringLiteral("dataBtn"));
    dataBtn->setGeometry(kWidth - 200, 6, 190, 32);
    connect(dataBtn, &QPushButton::clicked, this, &ManagerHPCLViewController::datepickershow);
}

void ManagerHPCLViewController::viewDidLoad() {
    // The day comes first and the list last: pageRequest reads dateDay, and the rows take their
    // height and texts from showTitle and keyTitle, which are filled in between. A month list has
    // its button hidden but still sends this day.
    showDay(QDate::currentDate().addDays(-1));
    titleLabel->setText(typeArray.value(2));
    if (typeArray.value(0) == QLatin1String("co_marketing_month")) {
        dataBtn->hide(); // a month list has no date choice
    }
    // The two lists are paired by position: the caption at index n belongs to the record key at
    // index n, so a field must be added to both.
    showTitle = {QStringLiteral("名称"),     QStringLiteral("号码"),     QStringLiteral("地址"),
                 QStringLiteral("受理渠道"), QStringLiteral("主销售品"), QStringLiteral("客户经理")};
    keyTitle = {QStringLiteral("servName"),    QStringLiteral("accNbr"),  QStringLiteral("servAddr"),
                QStringLiteral("channelName"), QStringLiteral("offerNm"), QStringLiteral("staffName")};
    setUpRefreshView();
}

// Keeps the day in two forms: dateDay is what the server gets and what the calendar is later
// opened with, the button text is for the user.
void ManagerHPCLViewController::showDay(const QDate& date) {
    dateDay = date.toString(kDayFormat);
    dataBtn->setText(QStringLiteral("  %1").arg(date.toString(kButtonFormat)));
}

// A new table for a new list: page 1 of the chosen day. A page of the list
// before it that is still under way is dropped, and the old table's pulls ask
// for nothing, so neither lands in this one.
void ManagerHPCLViewController::setUpRefreshView() {
    // Emptied before the restart, since page 1 of the new list is appended and would otherwise
    // land behind the old rows.
    listData = QJsonArray();
    pages->restart();
}

// Both pulls load the page after the last one asked for and append it.
std::optional<Request> ManagerHPCLViewController::pageRequest(int page) const {
    // The kind decides the query and the name under which the code typeArray[1] is sent. Both
    // co_marketing kinds ask for QManagerAssistSalesServList with bigProdSpec, and the day kind
    // adds isDay=1; land asks for QManagerFallGroundServList with targetType.
    const QString kind = typeArray.value(0);
    const bool assisted =
        kind == QLatin1String("co_marketing_day") || kind == QLatin1String("co_marketing_month");
    if (!assisted && kind != QLatin1String("land")) {
        return std::nullopt; // an unknown kind asks the server nothing: the list simply has no rows
    }
    User user;
    user.userInfo(User::storedReply());
    Request request(QLatin1StringView("JSONData"),
                    assisted ? QStringLiteral("queryType=QManagerAssistSalesServList")
                             : QStringLiteral("queryType=QManagerFallGroundServList"));
    request.arg(QLatin1StringView("managerId"), user.managerID)
        .arg(QLatin1StringView("latnId"), user.latnId)
        .arg(QLatin1StringView("dayStatCycleId"), dateDay)
        .arg(assisted ? QLatin1StringView("bigProdSpec") : QLatin1StringView("targetType"),
             typeArray.value(1));
    if (kind == QLatin1String("co_marketing_day")) {
        request.arg(QLatin1StringView("isDay"), QStringLiteral("1"));
    }
    request.arg(QLatin1StringView("pageNum"), page);
    qCDebug(lcRequest).noquote() << request.url();
    return request;
}

QStringList ManagerHPCLViewController::rowTexts(int row) const {
    const QJsonObject record = listData.at(row).toObject();
    QStringList texts;
    for (int field = 0; field < showTitle.size(); ++field) {
        // The two-argument arg() fills both places in one pass, so a record value that happens to
        // contain %1 is left as it is.
        texts.append(QStringLiteral("%1:%2").arg(
            showTitle.at(field), StringUtil::toNotNilString(record.value(keyTitle.at(field)))));
    }
    return texts;
}

int ManagerHPCLViewController::numberOfRows(TableView*, int) {
    return int(listData.size());
}

double ManagerHPCLViewController::heightForRow(TableView*, const IndexPath&) {
    // Six fields give 6 * 30 - 10 = 170 points. The first two share a line, and the last starts at
    // 30 * 5 - 20 = 130 and ends at 160, which leaves 10 points below it.
    return showTitle.size() * kFieldHeight - 10;
}

TableViewCell* ManagerHPCLViewController::cellForRow(TableView* tableView, const IndexPath& index) {
    // The identifier holds section and row, so a cell comes back only for the row it was made for.
    // That is why the texts are written just once, at creation: within one table the records are
    // only appended, and a new day gets a new table. An identifier shared between rows would show
    // the texts of another row.
    const QString identifier = QStringLiteral("Cell%1%2").arg(index.section).arg(index.row);
    TableViewCell* cell = tableView->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new TableViewCell(identifier);
        const QStringList texts = rowTexts(index.row);
        for (int field = 0; field < texts.size(); ++field) {
            const QRect frame = field == 0   ? QRect(20, 10, 415, 30)
                                : field == 1 ? QRect(470, 10, 415, 30)
                                             : QRect(20, kFieldHeight * field - 20, 830, 30);
            auto* label = new QLabel(texts.at(field), cell->contentView());
            label->setObjectName(QStringLiteral("field%1").arg(field));
            label->setGeometry(frame);
            QFont font = label->font();
            font.setPixelSize(18);
            label->setFont(font);
        }
    }
    // The stripes are set on reused cells too, as this lies outside the creation branch.
    const bool odd = index.row % 2 == 1;
    ImageResource::setViewBackgroundImage(cell->contentView(), odd ? QStringLiteral("MHPCLBack01.png")
                                                                   : QStringLiteral("MHPCLBack02.png"));
    cell->setBackgroundColor(odd ? QColor(0xf2, 0xf5, 0xf9) : QColor(Qt::white));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    return cell;
}

// The date chooser ----------------------------------------------------------------------

void ManagerHPCLViewController::datepickershow() {
    // A tap while the calendar is open must not put a second one over it.
    if (datePickerView && datePickerView->isPresented()) {
        return;
    }
    datePickerView = new CalendarPopup;
    datePickerView->setObjectName(QStringLiteral("datePickerView"));
    const QDate today = QDate::currentDate();
    datePickerView->setDateRange(minDate(today), maxDate(today));
    // Opens on the day now shown, read back with the same format that showDay wrote it in.
    datePickerView->setPeriod(DatePeriod::oneDay(QDate::fromString(dateDay, kDayFormat)));
    datePickerView->setConfirmation(true);
    connect(datePickerView, &CalendarPopup::confirmed, this,
            [this](const DatePeriod& period) { chooseDay(period.endDate); });
    datePickerView->presentFromWidget(dataBtn, Popover::ArrowOnTop);
}

CalendarPopup* ManagerHPCLViewController::datePicker() const {
    return datePickerView;
}

void ManagerHPCLViewController::btnToOk() {
    // The QPointer is null before the first opening and after the popup is destroyed; the call
    // then does nothing.
    if (datePickerView) {
        datePickerView->confirm();
    }
}

void ManagerHPCLViewController::btnToCanel() {
    if (datePickerView) {
        datePickerView->dismiss();
    }
}

// A confirmed day starts the list again: the table shown so far is exhausted
// and replaced by a fresh one that loads page 1 of that day.
void ManagerHPCLViewController::chooseDay(const QDate& date) {
    // The new day must be in dateDay before setUpRefreshView asks for page 1.
    showDay(date);
    if (pages->table()) {
        pages->table()->setReachedTheEnd(true);
    }
    setUpRefreshView();
}

// Slides out to the right, then leaves the page.
void ManagerHPCLViewController::back() {
    showDialogView(this, QRect(0, 0, width(), height()), 1024, 0);
    // The removal waits for the slide to end; done at once, it would take the page away before the
    // movement is seen.
    Pause::later(this, kSlide, [this] { removeView(this); });
}
