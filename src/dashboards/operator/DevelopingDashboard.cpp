/*
 * Runs what the product lines' dashboards share: one period, the requests made from it, and its
 * hand-over to the line picked next. The first show starts viewDidLoad, which settles the period
 * from the hand-over and calls loadPanels; a load's records then go to the subclass's build under
 * the panel's index. A change of mode or date works on a copy of current, stores it through
 * setPeriod, clears the panels and loads again, in that order, because loadPanels reads current.
 * The functions in Developing turn records into chart data and touch no dashboard state.
 */
#include "dashboards/operator/DevelopingDashboard.h"

#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/DevelopingBroadbandViewController.h"
#include "dashboards/operator/DevelopingChannelScreen.h"
#include "dashboards/operator/DevelopingOrvidViewController.h"
#include "dashboards/operator/DevelopingSmartPhoneViewController.h"
#include "dashboards/operator/SecretaryDevelopingViewController.h"
#include "platform/DialogPresentation.h"
#include "platform/Popover.h"
#include "platform/ViewDidLoad.h"
#include "platform/ViewTags.h"

#include <QLabel>
#include <QPushButton>

using namespace StatisticsDashboard;

namespace {

const QString kMonthForm = QStringLiteral("yyyyMM");
const QString kDayForm = QStringLiteral("yyyyMMdd");
const QString kMonthTitle = QStringLiteral("yyyy年MM月");
const QString kDayTitle = QStringLiteral("yyyy年MM月dd日");
constexpr int kMonthReach = 365; // days back the month picker offers
constexpr int kDayReach = 30;    // days back the day picker offers

const QRect kSegmentFrame(150, -8, 200, 47); // points, before the 0.6 scale
constexpr double kSegmentScale = 0.6;
const QRect kDateButtonFrame(330, 2, 200, 28); // points
const QRect kLineButtonFrame(560, 2, 110, 28); // points
const QString kBlanks = QStringLiteral("  ");
constexpr int kSlideStart = 1024; // points: a line's dashboard slides in from the right edge
constexpr int kLineTop = 50;      // points: where the dashboards lie in the home's container

// A period text of the form, and a date of the calendar.
QDate dateOf(const QString& text, const QString& form) {
    return text.size() == form.size() ? QDate::fromString(text, form) : QDate();
}

QDate monthOf(const QString& text) {
    // A month is tested as its first day: 202402 becomes 20240201 and passes, 202413 becomes
    // 20241301 and fails, and a full day grows to ten characters and is refused by its length.
    return dateOf(text + QStringLiteral("01"), kDayForm);
}

} // namespace

// ---- the period

void DevelopingPeriod::setMonth(const QDate& date) {
    choiceTag = QStringLiteral("0");
    dateDay = date.toString(kMonthForm);
    title = date.toString(kMonthTitle);
}

void DevelopingPeriod::setDay(const QDate& date, bool remember) {
    choiceTag = QStringLiteral("1");
    dateDay = date.toString(kDayForm);
    title = date.toString(kDayTitle);
    // An unremembered day leaves dayDate empty, so the next return to day mode works out yesterday
    // afresh instead of sticking to an old date.
    if (remember) {
        dayDate = dateDay;
        dayDateString = title;
    }
}

bool DevelopingPeriod::takeHandOver(const QStringList& isChoice) {
    if (isChoice.size() < 3) {
        return false;
    }
    // Codes other than 0 count as a day, the same rule isDay() applies to the stored choiceTag.
    const bool day = isChoice.at(0) != QLatin1String("0");
    const QString& period = isChoice.at(1);
    // Checked in full before the first field is written, so a refused hand-over leaves no
    // half-changed period. With code 1, 20240230 is refused; with code 0, 20240215 is refused too.
    const bool valid = day ? dateOf(period, kDayForm).isValid() : monthOf(period).isValid();
    if (!valid) {
        return false;
    }
    choiceTag = isChoice.at(0);
    dateDay = period;
    title = isChoice.at(2).trimmed();
    if (day) {
        dayDate = dateDay;
        dayDateString = title;
    }
    return true;
}

void DevelopingPeriod::selectDay(const QDate& today) {
    if (dayDate.isEmpty()) {
        setDay(today.addDays(-1), false);
        return;
    }
    choiceTag = QStringLiteral("1");
    dateDay = dayDate;
    title = dayDateString;
}

void DevelopingPeriod::pick(const QDate& date) {
    // In month mode the day of the picked date is dropped: 15 March 2024 is stored as 202403, and
    // the remembered day stays.
    if (isDay()) {
        setDay(date, true);
    } else {
        setMonth(date);
    }
}

QDate DevelopingPeriod::pickerDate(const QDate& today) const {
    const QDate day = isDay() ? dateOf(dateDay, kDayForm) : QDate();
    return day.isValid() ? day : today;
}

PickerLimits DevelopingPeriod::pickerLimits(const QDate& today) const {
    if (isDay()) {
        return PickerLimits::daysBack(kDayReach, today);
    }
    // Counted in days, not months: on 10 March 2025 the range starts on 10 March 2024, so the
    // picks cover 13 months, 202403 to 202503.
    return {today.addDays(-kMonthReach), today};
}

QString DevelopingPeriod::month(const QDate& today) const {
    // The first six characters serve both forms: 20240315 and 202403 both give 202403. A shorter
    // or impossible text falls through to today's month.
    const QString head = dateDay.left(kMonthForm.size());
    return monthOf(head).isValid() ? head : today.toString(kMonthForm);
}

// ---- what the panels show

namespace Developing {

// The order must follow the Line values, since a row picked in this list is cast to Line, and
// traits.line and kLineTags use the same numbers.
QStringList lineNames() {
    return {QStringLiteral("Corvex"), QStringLiteral("智能机"), QStringLiteral("宽带"),
            QStringLiteral("Orvid ")};
}

ChartData growthChart(const QList<QJsonObject>& records, const QString& highlight) {
    return columnData(records, {QLatin1StringView("grownth")}, QLatin1StringView("itemName"), highlight);
}

ChartData rateChart(const QList<QJsonObject>& records) {
    ChartData data;
    data.groupData = ChartGroups(1);
    for (const QJsonObject& record : records) {
        // The keys run in the same order as the three fixed axis labels below, so one record fills
        // the branch, county and area columns in turn. Without records the labels remain, with an
        // empty group.
        for (const char* key : {"subStation", "county", "allarea"}) {
            data.groupData[0].append(chartValue(record, QLatin1StringView(key)));
        }
    }
    data.xAxisLabel = {QStringLiteral("支局"), QStringLiteral("县区局"), QStringLiteral("全区")};
    data.isNeedShowData = true;
    data.isNeedShowFloatData = true;
    return data;
}

ChartData ratingStacks(const QList<QJsonObject>& records) {
    ChartData data;
    for (const QJsonObject& record : records) {
        QList<QVariant> stack;
        for (const char* key : {"lowRating", "lowMiddleRating", "upMiddleRating", "upperRating"}) {
            stack.append(chartValue(record, QLatin1StringView(key)));
        }
        data.groupData.append(stack);
        data.xAxisLabel.append(label(record, QLatin1StringView("round")));
    }
    return data;
}

} // namespace Developing

// ---- the dashboard

DevelopingDashboard::DevelopingDashboard(const Traits& shape, QWidget* parent)
    : QWidget(parent), traits(shape) {
    // Built here rather than at first show, so that a subclass constructor can already place its
    // own controls in panel(n).
    buildLayout();
    // Loading waits for the first show: by then the opener has called setIsChoice and the subclass
    // is fully constructed, which the pure virtual build needs.
    ViewDidLoad::onFirstShow(this, [this] { viewDidLoad(); });
}

void DevelopingDashboard::buildLayout() {
    resize(kScreenWidth, kScreenHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(236, 240, 244));
    setPalette(background);
    // A panel's position in this loop is its index in traits.loads and the number given to build;
    // panel() counts the same widgets from 1.
    for (int i = 0; i < traits.panelFrames.size(); ++i) {
        auto* panel = new QWidget(this);
        panel->setGeometry(traits.panelFrames.at(i));
        panel->setAutoFillBackground(true);
        QPalette white = panel->palette();
        white.setColor(QPalette::Window, Qt::white);
        panel->setPalette(white);
        if (!traits.panelTitles.value(i).isEmpty()) { // a table at the panel's top has none
            auto* caption = new QLabel(traits.panelTitles.value(i), panel);
            caption->setGeometry(12, 10, 300, 24);
            caption->setStyleSheet(
                QStringLiteral("color: rgb(60,60,60); font-size: 15px; font-weight: bold;"));
        }
        panels.append(panel);
    }
    periodControl = new DashboardSegment({QStringLiteral("月"), QStringLiteral("日")},
                                         scaledAboutCentre(kSegmentFrame, kSegmentScale), this);
    periodControl->setSelectedSegmentIndex(0);
    // Connected after the first index is set, so that setting cannot reach Selectbutton while the
    // screen is still being built.
    connect(periodControl, &DashboardSegment::valueChanged, this, &DevelopingDashboard::Selectbutton);
    dateButton = new QPushButton(this);
    dateButton->setGeometry(kDateButtonFrame);
    dateButton->setStyleSheet(QStringLiteral("text-align: left; color: rgb(0,90,160);"));
    connect(dateButton, &QPushButton::clicked, this, [this] { datepickershow(); });
    lineButton = new QPushButton(this);
    lineButton->setGeometry(kLineButtonFrame);
    lineButton->setStyleSheet(QStringLiteral("text-align: left; color: rgb(0,90,160);"));
    connect(lineButton, &QPushButton::clicked, this, [this] { showPop(); });
}

// Also the own line's fresh start: the period it was opened with, the remembered day kept.
void DevelopingDashboard::viewDidLoad() {
    user.userInfo(User::storedReply());
    // A copy of current carries the remembered day through a restart; a handed-over day replaces
    // it, a month leaves it.
    DevelopingPeriod opened = current;
    if (!opened.takeHandOver(handOver)) {
        opened.setMonth(QDate::currentDate()); // opened by the home page, or handed nothing usable
    }
    setPeriod(opened, QString::fromLatin1(traits.dateBlanks));
    periodControl->setSelectedSegmentIndex(current.isDay() ? 1 : 0);
    lineButton->setText(kBlanks + Developing::lineNames().at(traits.line).trimmed());
    loadPanels();
}

void DevelopingDashboard::setPeriod(const DevelopingPeriod& period, const QString& blanks) {
    // This is the one place current is assigned, which keeps the date button in step with it. The
    // blanks go on the button only, so handOver() passes the bare title.
    current = period;
    dateButton->setText(blanks + period.title);
}

void DevelopingDashboard::loadPanels() {
    for (int i = 0; i < panels.size() && i < traits.loads.size(); ++i) {
        const PanelLoad& load = traits.loads.at(i);
        Request request = operatorRequest(QString::fromLatin1(load.type), user, current.dateDay);
        // An empty monthPeriod adds no parameter, but the pointer itself must not be null because
        // it is dereferenced. For orvidGrowth this adds period=mouth for a month and nothing for a
        // day.
        if (!current.isDay() && *load.monthPeriod) {
            request.arg(QLatin1StringView("period"), QString::fromLatin1(load.monthPeriod));
        }
        loadPanel(panels.at(i), request, [this, i](const QList<QJsonObject>& records) { build(i, records); });
    }
}

void DevelopingDashboard::Selectbutton(int index) {
    const QDate today = QDate::currentDate();
    DevelopingPeriod next = current;
    if (index == 0) {
        next.selectMonth(today);
    } else if (index == 1) {
        next.selectDay(today);
    } else {
        return;
    }
    setPeriod(next, kBlanks);
    // The old figures go before the new requests start, so they do not stand under the new
    // period's title while replies are awaited.
    clearPanels();
    loadPanels();
}

CalendarPopup* DevelopingDashboard::datepickershow() {
    const QDate today = QDate::currentDate();
    return openDatePicker(dateButton, current.pickerDate(today), current.pickerLimits(today),
                          [this](const QDate& picked) { btnToOk(picked); });
}

void DevelopingDashboard::btnToOk(const QDate& picked) {
    // The mode is the one in force when the date is confirmed, read from current now and not from
    // when the picker was opened.
    DevelopingPeriod next = current;
    next.pick(picked);
    setPeriod(next, kBlanks);
    clearPanels();
    loadPanels();
}

void DevelopingDashboard::slideOver(QWidget* screen) {
    screen->setGeometry(kSlideStart, 0, screen->width(), screen->height());
    screen->show();
    screen->raise();
    showDialogView(screen, QRect(0, 0, screen->width(), screen->height()), 0, 0);
}

Popover* DevelopingDashboard::chooseChannelType(QWidget* anchor, const QList<QJsonObject>& records,
                                                QLatin1StringView nameKey, QLatin1StringView idKey,
                                                std::function<DevelopingChannelScreen*()> make,
                                                QPointer<DevelopingChannelScreen>& opened) {
    QStringList names;
    QStringList ids;
    for (const QJsonObject& record : records) {
        names.append(label(record, nameKey));
        ids.append(label(record, idKey));
    }
    // names and ids are copied into the callback, so a row still matches the list on show if the
    // records are loaded again meanwhile. opened is held by reference and must outlive this call,
    // so pass a member, not a local.
    return openListPopover(anchor, names, [this, names, ids, make, &opened](int row) {
        if (row < 0 || row >= names.size()) {
            return;
        }
        DevelopingChannelScreen* screen = make();
        screen->setIsChoice(current.handOver());
        screen->setChannelTypeId(ids.at(row));
        screen->setChannelTypeIdArray(ids);
        screen->setChannelTypeArray(names);
        screen->setChannelTypeTitle(names.at(row));
        delete opened.data(); // the screen opened before goes
        opened = screen;
        slideOver(screen);
    });
}

// ---- the product lines

Popover* DevelopingDashboard::showPop() {
    return openListPopover(lineButton, Developing::lineNames(), [this](int row) { pickLine(row); });
}

void DevelopingDashboard::pickLine(int row) {
    if (row < Developing::Corvex || row > Developing::Orvid) {
        return;
    }
    if (row == traits.line) {
        clearPanels();
        viewDidLoad();
        return;
    }
    switchTo(Developing::Line(row));
}

void DevelopingDashboard::switchTo(Developing::Line row) {
    QWidget* container = parentWidget();
    DevelopingDashboard* target = nullptr;
    switch (row) {
    case Developing::Corvex:
        target = new SecretaryDevelopingViewController(container);
        break;
    case Developing::Smartphone:
        target = new DevelopingSmartPhoneViewController(container);
        break;
    case Developing::Broadband:
        target = new DevelopingBroadbandViewController(container);
        break;
    case Developing::Orvid:
        target = new DevelopingOrvidViewController(container);
        break;
    }
    // Handed over before show(), because the target reads its hand-over at its first show and
    // would otherwise open on the current month.
    target->setIsChoice(current.handOver());
    target->setGeometry(kSlideStart, traits.switchTopY.at(row), target->width(), target->height());
    setViewTag(target, Developing::kLineTags[row]);
    target->show();
    target->raise();
    showDialogView(target, QRect(0, 0, target->width(), target->height()), 0, kLineTop);
    // This line's dashboard leaves the container at once; its loads go with it.
    setViewTag(this, 0);
    // Kept last, so that no member is used after the removal. The tag 0 set above is none of
    // kLineTags, so a search for a line's tag cannot match the dashboard that is leaving.
    removeView(this);
}
