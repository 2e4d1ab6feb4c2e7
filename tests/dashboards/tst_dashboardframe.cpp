/*
 * Checks the shared dashboard helpers on their own, with no server: period and date-picker
 * arithmetic, year progress, reading of replies, and the placing of tables, charts and segment
 * buttons. Dates are passed in as "today", so the results do not depend on the clock. Most tests
 * are tables of cases, where QTEST compares a result with the column of the given name. The
 * placing helpers work through a QPointer slot that holds the current widget, and calling one
 * twice on the same slot shows that the old widget is replaced.
 */
#include "dashboards/operator/DashboardSegment.h"
#include "dashboards/operator/StatisticsDashboard.h"
#include "widgets/charts/NTChartView.h"
#include "widgets/tables/CustomTableView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace StatisticsDashboard;

// Lets the enum travel through QVariant, which addColumn() and QFETCH use for their values. It has
// to stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(OperatorPeriod::Code)

namespace {

// Wraps either kind of document in a QJsonValue, since records() takes one. Text that does not
// parse gives an empty object, which then counts as no records, like any other reply that is not
// an array.
QList<QJsonObject> parse(const QByteArray& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return records(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
}

} // namespace

// The arithmetic and the builders every dashboard shares.
class DashboardFrameTest : public QObject {
    Q_OBJECT

private slots:
    // The step back to yesterday comes before the formatting, so the first of a period falls into
    // the one before: 2013-05-01 becomes 2013-04-30 and gives "201304", and 2014-01-01 becomes
    // 2013-12-31 and gives "2013". The titles begin with two spaces, which are part of the
    // expected text.
    void period_data() {
        QTest::addColumn<OperatorPeriod::Code>("code");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("choiceTag");
        QTest::addColumn<QString>("statCycle");
        QTest::addColumn<QString>("title");
        QTest::newRow("day") << OperatorPeriod::Day << QDate(2013, 5, 20) << "3"
                             << "20130519"
                             << "  2013年05月19日";
        QTest::newRow("month") << OperatorPeriod::Month << QDate(2013, 5, 20) << "2"
                               << "201305"
                               << "  2013年05月";
        QTest::newRow("month on the 1st") << OperatorPeriod::Month << QDate(2013, 5, 1) << "2"
                                          << "201304"
                                          << "  2013年04月";
        QTest::newRow("year") << OperatorPeriod::Year << QDate(2013, 5, 20) << "1"
                              << "2013"
                              << "  2013年";
        QTest::newRow("year on 1 January") << OperatorPeriod::Year << QDate(2014, 1, 1) << "1"
                                           << "2013"
                                           << "  2013年";
    }
    // A period change starts from yesterday in the mode's format.
    void period() {
        QFETCH(OperatorPeriod::Code, code);
        QFETCH(QDate, today);
        const OperatorPeriod period = OperatorPeriod::of(code, OperatorPeriod::yesterday(today));
        QTEST(period.choiceTag, "choiceTag");
        QTEST(period.dateDay, "statCycle");
        QTEST(period.title, "title");
    }

    void pickerLimits_data() {
        QTest::addColumn<OperatorPeriod::Code>("code");
        QTest::addColumn<QDate>("minimum");
        QTest::addColumn<QDate>("maximum");
        // From 2013-05-20: 360 days back for months, 30 for days; one day back at most.
        QTest::newRow("month") << OperatorPeriod::Month << QDate(2012, 5, 25) << QDate(2013, 5, 19);
        QTest::newRow("day") << OperatorPeriod::Day << QDate(2013, 4, 20) << QDate(2013, 5, 19);
    }
    // Both modes end at yesterday, 2013-05-19, so the current day can't be picked. Only the lower
    // limit depends on the mode.
    void pickerLimits() {
        QFETCH(OperatorPeriod::Code, code);
        const PickerLimits limits = PickerLimits::of(code, QDate(2013, 5, 20));
        QTEST(limits.minimum, "minimum");
        QTEST(limits.maximum, "maximum");
    }

    // Month texts need six characters and day texts eight. Anything else falls back to a date
    // taken from today, 2013-05-20: the first of the previous month, 2013-04-01, or yesterday,
    // 2013-05-19. A leading blank makes " 201305" seven long, and it is refused rather than
    // trimmed. "201313" has the right length but names no month.
    void pickerDate_data() {
        QTest::addColumn<QString>("choiceTag");
        QTest::addColumn<QString>("dateDay");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("month") << "2"
                               << "201303" << QDate(2013, 3, 1);
        QTest::newRow("month too short") << "2"
                                         << "2013" << QDate(2013, 4, 1);
        QTest::newRow("month with a blank") << "2"
                                            << " 201305" << QDate(2013, 4, 1);
        QTest::newRow("month not a date") << "2"
                                          << "201313" << QDate(2013, 4, 1);
        QTest::newRow("day") << "3"
                             << "20130511" << QDate(2013, 5, 11);
        QTest::newRow("day too short") << "3"
                                       << "201305" << QDate(2013, 5, 19);
        QTest::newRow("day empty") << "3"
                                   << "" << QDate(2013, 5, 19);
    }
    // A period text is read only when it has the mode's length and is a date.
    void pickerDate() {
        QFETCH(QString, choiceTag);
        QFETCH(QString, dateDay);
        const OperatorPeriod period{choiceTag, dateDay, QString()};
        QTEST(period.pickerDate(QDate(2013, 5, 20)), "shown");
    }

    void yearProgress_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("yearDays");
        QTest::addColumn<QString>("line");
        QTest::newRow("1 January") << QDate(2013, 1, 1) << 1 << 365 << "0.273973";
        QTest::newRow("1 January, leap year") << QDate(2012, 1, 1) << 1 << 366 << "0.273224";
        // 10 April is day 31 + 28 + 31 + 10 = 100. Exactly, 100 / 365 * 100 is 27.39726027 and
        // would print as 27.397260; the final 1 is what the nearest single-precision value prints.
        // Moving the calculation to double would change this text.
        QTest::newRow("100th day") << QDate(2013, 4, 10) << 100 << 365 << "27.397261";
        QTest::newRow("31 December, leap year") << QDate(2012, 12, 31) << 366 << 366 << "100.000000";
    }
    void yearProgress() {
        QFETCH(QDate, today);
        QTEST(getdays(today), "days");
        QTEST(getYearDays(today), "yearDays");
        QTEST(yearProgressLine(today), "line");
    }

    // A row and the header take 25 each, up to a limit of 220: no records give 25, seven give 8 *
    // 25 = 200, and eight would give 225 and are cut to 220.
    void tableHeight_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("height");
        QTest::newRow("none") << 0 << 25;
        QTest::newRow("seven") << 7 << 200;
        QTest::newRow("eight") << 8 << 220;
        QTest::newRow("twenty") << 20 << 220;
    }
    // The table is built at the height and replaces the one before (never two in a panel).
    void tableHeight() {
        QFETCH(int, records);
        QWidget panel;
        panel.resize(463, 303);
        QPointer<CustomTableView> slot;
        QList<QJsonObject> rows;
        for (int i = 0; i < records; ++i) {
            rows.append(QJsonObject{{"name", QString::number(i)}, {"value", i}});
        }
        const QList<TableColumn> columns{{QLatin1StringView("name"), "名称", 0},
                                         {QLatin1StringView("value"), "数值", 120}};
        // The second call runs without a return to the event loop, so the first table must have
        // left the panel before placeTable() returns, or two direct children would be found.
        placeTable(&panel, slot, columns, 1, rows);
        placeTable(&panel, slot, columns, 1, rows);
        QCOMPARE(panel.findChildren<CustomTableView*>(Qt::FindDirectChildrenOnly).size(), 1);
        QCOMPARE(slot->pos(), QPoint(10, 50));
        QCOMPARE(slot->width(), 400);
        QTEST(slot->height(), "height");
    }

    void replyValues_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("firstValue");
        QTest::addColumn<QString>("firstLabel");
        QTest::newRow("texts") << QByteArray(R"([{"v":"12.5","l":" 宽带 "}])") << 1 << 12.5 << "宽带";
        QTest::newRow("numbers") << QByteArray(R"([{"v":12,"l":3}])") << 1 << 12.0 << "3";
        // The text "null" and a text that is no number both read as 0, and a missing label as an
        // empty string, so such records still count and keep their place.
        QTest::newRow("null and missing") << QByteArray(R"([{"v":"null"},{"v":"x"}])") << 2 << 0.0 << "";
        QTest::newRow("an object") << QByteArray(R"({"v":"1"})") << 0 << 0.0 << "";
        // Entries that are not objects are dropped one by one: of three, only the last remains,
        // and it becomes the first record.
        QTest::newRow("not a record") << QByteArray(R"([1,"a",{"v":"2"}])") << 1 << 2.0 << "";
    }
    // A reply that is not an array counts as empty; numbers are read like texts.
    void replyValues() {
        QFETCH(QByteArray, reply);
        const QList<QJsonObject> rows = parse(reply);
        QTEST(int(rows.size()), "count");
        // A reply without records has no first value to compare, so the value columns of the "an
        // object" case are only fillers.
        if (!rows.isEmpty()) {
            QTEST(chartValue(rows.first(), QLatin1StringView("v")), "firstValue");
            QTEST(label(rows.first(), QLatin1StringView("l")), "firstLabel");
        }
    }

    // Two records carry the highlight text: the later one is drawn highlighted; none, nothing.
    void highlight_laterWins() {
        const QList<QJsonObject> rows =
            parse(R"([{"n":"1","a":"本区"},{"n":"2","a":"他区"},{"n":"3","a":"本区"}])");
        // The index counts from 0 and is held as text. Records 0 and 2 both carry the highlight
        // text, so the later one gives "2".
        QCOMPARE(
            columnData(rows, {QLatin1StringView("n")}, QLatin1StringView("a"), "本区").needChangeColorIndex,
            QString("2"));
        QCOMPARE(
            columnData(rows, {QLatin1StringView("n")}, QLatin1StringView("a"), "无").needChangeColorIndex,
            QString());
        const ChartData data = columnData(rows, {QLatin1StringView("n")}, QLatin1StringView("a"));
        // One value key gives one group with a number per record, in the order of the reply. The
        // label key supplies the axis texts.
        QCOMPARE(data.groupData, ChartGroups{QVariantList({1.0, 2.0, 3.0})});
        QCOMPARE(data.xAxisLabel, QStringList({"本区", "他区", "本区"}));
        QVERIFY(data.isNeedShowData);
    }

    // A new chart takes the place of the old one, at 0.9 of its frame about the centre.
    void chart_replacesTheOldOne() {
        QWidget panel;
        QPointer<NTChartView> slot;
        placeColumnChart(&panel, slot, QRect(0, 60, 430, 250), ChartData());
        QPointer<NTChartView> first = slot;
        placeColumnChart(&panel, slot, QRect(0, 60, 430, 250), ChartData());
        // No wait here either: the old chart must be deleted during the call, and deleteLater()
        // would leave the pointer set.
        QVERIFY(!first);
        QCOMPARE(panel.findChildren<NTChartView*>().size(), 1);
        // 0.9 of 430 by 250 is 387 by 225. Half of what is left over, 21.5 and 12.5, is cut to 21
        // and 12, which puts the corner at (0 + 21, 60 + 12) = (21, 72).
        QCOMPARE(slot->geometry(), QRect(21, 72, 387, 225));
    }

    // The selected item is blue with white text, the others white with blue text, all with a blue
    // border; a tap on another item selects it and reports it once, a tap on the selected one
    // reports nothing.
    void segment_showsAndReportsTheSelectedItem() {
        // Two items share 120 pixels, so each is 60 wide and the second begins at x 60. The first
        // selection is made before the spy exists and cannot be counted as a change.
        DashboardSegment segment({"月报", "日报"}, QRect(0, 0, 120, 30));
        segment.setSelectedSegmentIndex(0);
        QSignalSpy changes(&segment, &DashboardSegment::valueChanged);
        const QColor blue(0, 122, 255);
        const auto colours = [&segment] {
            const QImage image = segment.grab().toImage();
            // A corner inside each item, the left item's border, and the text's middle line.
            QStringList seen;
            for (const QPoint at : {QPoint(4, 4), QPoint(64, 4), QPoint(0, 15), QPoint(60, 15)}) {
                seen.append(image.pixelColor(at).name());
            }
            int textPixels = 0;
            // Text shows up as pixels that differ from the item's background at (4, 4). The scan
            // along y 15 stays between x 2 and 57 to keep off the borders, whose colour would
            // otherwise pass for text.
            for (int x = 2; x < 58; ++x) {
                textPixels += image.pixelColor(x, 15) != image.pixelColor(4, 4) ? 1 : 0;
            }
            seen.append(textPixels > 0 ? "text" : "no text");
            return seen;
        };
        QCOMPARE(colours(), QStringList({blue.name(), "#ffffff", blue.name(), blue.name(), "text"}));

        QTest::mouseClick(segment.item(1), Qt::LeftButton);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toInt(), 1);
        QCOMPARE(segment.selectedSegmentIndex(), 1);
        QCOMPARE(colours(), QStringList({"#ffffff", blue.name(), blue.name(), blue.name(), "text"}));

        // The item is already selected, so the count must stay at the 1 reached by the first
        // click.
        QTest::mouseClick(segment.item(1), Qt::LeftButton);
        QCOMPARE(changes.size(), 1);
    }
};

QTEST_MAIN(DashboardFrameTest)
#include "tst_dashboardframe.moc"
