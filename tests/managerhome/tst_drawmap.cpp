/*
 * Checks the manager's map from its raw tables up to the whole controller. The outline tables and
 * the DrawMapGeometry functions are tested as plain data and arithmetic, the province, county and
 * sub-area views by giving them rows and reading back pixels or delegate calls, and the controller
 * against the test environment's server. Recorder plays every delegate role and writes each call
 * as a line of text, so that a test can compare what was reported and in which order. Each test
 * starts from a fresh environment and session made in init(), and the controller tests go through
 * open(), which sets the controller up before showing it.
 */
#include "TestEnvironment.h"

#include "dashboards/operator/DashboardSegment.h"
#include "managerhome/DrawMapControllerDelegate.h"
#include "managerhome/drawmap/DrawCity.h"
#include "managerhome/drawmap/DrawMapController.h"
#include "managerhome/drawmap/DrawMapGeometry.h"
#include "managerhome/drawmap/DrawProvince.h"
#include "managerhome/drawmap/DrawSubstation.h"
#include "managerhome/drawmap/MapIndicators.h"
#include "managerhome/drawmap/OutlineTables.h"
#include "platform/AlertPresenter.h"
#include "platform/AppInfo.h"
#include "platform/BusyLayer.h"
#include "platform/CalendarPopup.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/ScrollView.h"
#include "widgets/tables/MessageStrip.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <memory>

using namespace DrawMapGeometry;

namespace {

// The area of the signed-in session. The controller tests use it as the starting area too, so it
// returns in the reports as the first and third field of the type array.
const QString kAreaId = QStringLiteral("320102");
const QString kLatnId = QStringLiteral("025");
// The tail that the compared JSONData queries end with. Its values are written out here but come
// from init(): the area, staff, manager and latn ids of the session record, and the bundle version
// 1.0. Changing one side means changing the other.
const QByteArray kLogSuffix =
    "&queryAreaId=320102&logStaffId=S20001&logManagerId=M5001&logLatnId=025&sysVersion=1.0&terminalType=ipad";

// One row as the map replies carry it: the region's outline identifier, the permission, the area
// id and the growth figure. The figure is passed as text here; the numeric form is covered by
// band_data().
QJsonObject row(const QString& mapArrayName, const QString& isC, const QString& areaId,
                const QString& color) {
    return {{QStringLiteral("mapArrayName"), mapArrayName},
            {QStringLiteral("isC"), isC},
            {QStringLiteral("areaId"), areaId},
            {QStringLiteral("color"), color}};
}

QString id(const OutlineTables::Region& region) {
    return QLatin1String(region.identifier);
}

// What the map reports to its host and to itself, one line per call, in order.
class Recorder : public QObject,
                 public DrawMapControllerDelegate,
                 public DrawCityDelegate,
                 public DrawSubstationDelegate {
public:
    // Public so that a test can clear it between two steps and then compare just what the next
    // step reported.
    QStringList calls;
    // The flag becomes the last letter, M for month and D for day: the list 320102, 宽带 with true
    // is kept as "instrument 320102|宽带 M".
    void reloadInstrumnet(const QStringList& t, bool m) override { add("instrument", t, m); }
    void reloadBarGraph(const QStringList& t, bool m) override { add("bargraph", t, m); }
    void reloadMap(const QStringList& a, bool m) override { add("map", a, m); }
    void reloadIsFirst(const QString& f) override { calls.append("isFirst " + f); }
    void reloadDate(const QString& d) override { calls.append("date " + d); }
    void backMap(const QStringList& a) override { calls.append("backMap " + a.join('|')); }
    void backB(const QString& a) override { calls.append("backB " + a); }
    // The list has to hold four numbers, in the order of Bounds: xmin, xmax, ymin, ymax.
    void setscroller(const QList<int>& b) override {
        calls.append(QStringLiteral("scroller %1 %2 %3 %4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]));
    }

private:
    // All three values go in with one arg() call, which replaces the placeholders in a single
    // pass, so a percent sign with a digit inside a reported text is left as it is.
    void add(const char* what, const QStringList& list, bool month) {
        calls.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(what), list.join('|'), month ? "M" : "D"));
    }
};

// Each alert becomes title/message/buttons, for example "提示/无权限查看相关数据！/确定". The tests compare the
// whole history, so they rely on no alert of an earlier test being left in it.
QStringList alertMessages() {
    QStringList messages;
    for (const AlertPresenter::Record& record : AlertPresenter::history()) {
        messages.append(record.title + "/" + record.message + "/" + record.buttons.join(','));
    }
    return messages;
}

// The label fonts of the two levels, in outline units.
constexpr int kCityFont = 60;
constexpr int kCountyFont = 20;

// Where a region's name stands: the views write it left-aligned in the label box and centred
// vertically in its 100 units; a Chinese character is about one font size wide.
QPointF nameCentre(const OutlineTables::Region& region, int fontUnits) {
    // For a city name of two characters the centre is 2 * 60 / 2 = 60 units right of labelX and 50
    // below labelY. Dividing by 2.0 keeps the half unit where the product is odd.
    return {region.labelX + OutlineTables::name(region).size() * fontUnits / 2.0, region.labelY + 50.0};
}

// A paint of the view as the screen would show it, over black.
QImage painted(OutlineMapView& view) {
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // The call names QWidget because the view has a render() of its own that hides this one.
    // Without the window background flag, the black filled in above stays wherever the view paints
    // nothing.
    view.QWidget::render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The view's rows drawn afresh onto a clear picture of `pixels`, as the view draws the picture it keeps.
QImage drawnRows(const OutlineMapView& view, const QSize& pixels) {
    // view_shownPaintsItsDrawingOnceDone() compares this picture with the view's own for equality,
    // so the format, the clear start and the text hint here have to stay the same as those the
    // view draws with.
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter drawing(&picture);
    drawing.setRenderHint(QPainter::TextAntialiasing);
    view.render(drawing);
    // The painter lets go of the picture before it is handed to the caller.
    drawing.end();
    return picture;
}

// Calls the view's own drawing directly, with no widget paint and no kept picture in between, so
// the view need not be shown. A point in outline units is found on the result by multiplying it
// with style().scale.
QImage rendered(const OutlineMapView& view) {
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    view.render(painter);
    return image;
}

// The colour each drawn region shows on a rendering of the view (the one most of its inside shows, so
// that its name and border do not count), after checking that it is the band of the region's own row.
QList<QColor> districtFills(const OutlineMapView& view) {
    const QImage image = rendered(view);
    const double scale = view.style().scale;
    QList<QColor> fills;
    for (int i = 0; i < view.drawnRows().size(); ++i) {
        // The drawn rows and areaIdArray run in parallel: index i means the same region in both.
        const QPolygon& outline = view.drawnRows().at(i).outline;
        QHash<QRgb, int> seen;
        // Every second pixel in both directions is enough to find the commonest colour, and costs
        // a quarter of the look-ups.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                // The outline is in outline units and the image in pixels, so the pixel is divided
                // by the scale first: at a scale of 0.5, pixel 100 stands for unit 200.
                if (outline.containsPoint(QPoint(qRound(x / scale), qRound(y / scale)), Qt::OddEvenFill)) {
                    ++seen[image.pixel(x, y)];
                }
            }
        }
        // Zero is not a sampled value, since the image is opaque, so its count reads as 0 and the
        // first colour seen replaces it. If no pixel fell inside the outline it stays 0, which as
        // a colour is black and matches no band.
        QRgb most = 0;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            if (it.value() > seen.value(most)) {
                most = it.key();
            }
        }
        QJsonObject own;
        for (const QJsonValue& row : view.path()) {
            if (row.toObject().value("areaId").toString() == view.areaIdArray.value(i)) {
                own = row.toObject();
            }
        }
        // A mismatch empties the whole result, so that the caller's comparison of sizes fails; the
        // warning names the region and its row.
        if (QColor(most) != fillColour(bandOf(own.value("color")))) {
            qWarning() << view.areaIdArray.value(i) << "shows" << QColor(most) << "for" << own;
            return {};
        }
        fills.append(QColor(most));
    }
    return fills;
}

} // namespace

// Holds the environment, the host and the controller that the tests share. Tests of a single view
// build it on the stack and leave host and map empty; tests of the controller fill both through
// open().
class DrawMapTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and before each of its data rows. The reset comes first, so
    // that the version and the session stored after it are what the test finds.
    void init() {
        env.reset();
        AppInfo::setBundleVersion("1.0");
        TestEnvironment::storeSession(TestEnvironment::sessionRecord(kAreaId, QStringLiteral("S20001"),
                                                                     QStringLiteral("M5001"), kLatnId));
    }

    // The controller goes before the host because it was given a plain pointer to it as its
    // delegate. The request parameters are checked last, when no controller is left to send more.
    void cleanup() {
        map.reset();
        host.reset();
        env.checkIgnoredParameters();
    }

    // ---- the outline tables

    void outlineTables_keepTheirInvariants() {
        const auto cities = OutlineTables::cities();
        const auto counties = OutlineTables::counties();
        const auto counts = OutlineTables::countiesPerCity();
        QCOMPARE(cities.size(), size_t(13));
        QCOMPARE(counts.size(), cities.size());
        static const QRegularExpression cityId(QStringLiteral("^arFP_Path_ZR_[A-Z]{2,3}$"));
        static const QRegularExpression countyCode(QStringLiteral("^_[A-Z]{2,4}$"));
        QSet<QString> identifiers;
        QSet<int> cityNumbers;
        QSet<int> countyNumbers;
        // Runs through the county table across all cities. Counties are stored in one list,
        // grouped in city order, so with counts of 3 and 4 the first city would own entries 0 to 2
        // and the second 3 to 6.
        size_t k = 0;
        // The rules shared by both levels, with the point range and the closing distance passed
        // in. A failed check returns from this lambda, and the loops below go on to the next
        // region. The set of identifiers is common to cities and counties, so a name may occur
        // once in the two tables together.
        const auto check = [&identifiers](const OutlineTables::Region& r, int minPoints, int maxPoints,
                                          int closure) {
            const QString where = id(r);
            QVERIFY2(!identifiers.contains(where), qPrintable(where));
            identifiers.insert(where);
            QVERIFY2(r.codeNumber >= 0 && r.codeNumber <= 99, qPrintable(where));
            const int nameLength = int(OutlineTables::name(r).size());
            QVERIFY2(nameLength >= 2 && nameLength <= 5, qPrintable(where));
            QVERIFY2(r.pointCount >= minPoints && r.pointCount <= maxPoints, qPrintable(where));
            const QPolygon outline = OutlineTables::outline(r);
            for (const QPoint& p : outline) {
                // Both levels use one coordinate space of 2300 by 2200 units, which is why a
                // county can be drawn from its own outline without knowing its city's.
                QVERIFY2(p.x() >= 0 && p.x() < 2300 && p.y() >= 0 && p.y() < 2200, qPrintable(where));
            }
            // An outline need not repeat its first point at the end, but must come back close to
            // it. Squares are compared to avoid a root: with a closure of 5, a gap of (3, 4) gives
            // 25 and passes, while (4, 4) gives 32 and fails.
            const QPoint gap = outline.last() - outline.first();
            QVERIFY2(gap.x() * gap.x() + gap.y() * gap.y() <= closure * closure, qPrintable(where));
        };
        int total = 0;
        for (size_t i = 0; i < cities.size(); ++i) {
            const OutlineTables::Region& city = cities[i];
            QVERIFY2(cityId.match(id(city)).hasMatch(), city.identifier);
            check(city, 107, 210, 5);
            // Code numbers are unique within a level. Cities and counties have separate sets, so a
            // city and a county may carry the same number.
            QVERIFY(!cityNumbers.contains(city.codeNumber));
            cityNumbers.insert(city.codeNumber);
            QVERIFY2(counts[i] >= 3 && counts[i] <= 8, city.identifier);
            total += counts[i];
            for (int n = 0; n < counts[i]; ++n, ++k) {
                // Stops the test before the index runs past the table, should the counts add up to
                // more than there are counties.
                QVERIFY(k < counties.size());
                const OutlineTables::Region& county = counties[k];
                // A county's identifier is its city's identifier with a code of its own added,
                // such as arFP_Path_ZR_NJ followed by an underscore and two to four capitals. This
                // also proves that the grouping by counts puts each county under the right city.
                QVERIFY2(id(county).startsWith(id(city)), county.identifier);
                QVERIFY2(countyCode.match(id(county).mid(id(city).size())).hasMatch(), county.identifier);
                check(county, 28, 113, 50);
                QVERIFY(!countyNumbers.contains(county.codeNumber));
                countyNumbers.insert(county.codeNumber);
            }
        }
        // Together with the guard in the loop, these two show that the counts use up the table
        // exactly, with no county left over.
        QCOMPARE(size_t(total), counties.size());
        QCOMPARE(k, counties.size());
        // Look-ups are exact: case and the city part of a county count.
        QCOMPARE(OutlineTables::findCity(id(cities[0])), &cities[0]);
        // Addresses are compared: a look-up returns the entry in the table itself, not a copy.
        QCOMPARE(OutlineTables::findCounty(id(counties[1])), &counties[1]);
        QVERIFY(!OutlineTables::findCity(id(cities[0]).toLower()));
        QVERIFY(!OutlineTables::findCounty(id(cities[0])));
        // The code, with its underscore, of the second city's first county, which stands right
        // after the first city's counties. Put behind the first city's identifier it makes a name
        // that looks valid and should be unknown.
        const QString otherCityCode = id(counties[counts[0]]).mid(id(cities[1]).size());
        bool sharedByFirst = false;
        for (int n = 0; n < counts[0]; ++n) {
            sharedByFirst |= id(counties[n]).endsWith(otherCityCode);
        }
        // If the first city happens to have a county with the same code, the made-up name is a
        // real one, and there is nothing to test.
        if (!sharedByFirst) {
            QVERIFY(!OutlineTables::findCounty(id(cities[0]) + otherCityCode));
        }
    }

    // Every name stands on its own region: its centre lies inside the region's outline, clear of the
    // border, and inside no other region of the same level (small central districts among larger
    // neighbours are where a label once fell onto the neighbour).
    void outlineTables_everyNameStandsOnItsOwnRegion_data() {
        QTest::addColumn<bool>("cityLevel");
        QTest::newRow("cities") << true;
        QTest::newRow("counties") << false;
    }
    void outlineTables_everyNameStandsOnItsOwnRegion() {
        QFETCH(bool, cityLevel);
        const auto table = cityLevel ? OutlineTables::cities() : OutlineTables::counties();
        const int font = cityLevel ? kCityFont : kCountyFont;
        for (const OutlineTables::Region& r : table) {
            const QPointF centre = nameCentre(r, font);
            const QPolygonF own(OutlineTables::outline(r));
            // Qt closes the polygon by itself for this test, so the small gap that an outline may
            // have between its last and first point does not matter.
            QVERIFY2(own.containsPoint(centre, Qt::WindingFill), r.identifier);
            // Clear of the border by a few units, so the name's middle is over the region's fill.
            for (const QPointF& step : {QPointF(4, 0), QPointF(-4, 0), QPointF(0, 4), QPointF(0, -4)}) {
                QVERIFY2(own.containsPoint(centre + step, Qt::WindingFill), r.identifier);
            }
            for (const OutlineTables::Region& other : table) {
                // Told apart by address, so a region is compared with every other entry of its
                // table and not with itself.
                if (&other != &r) {
                    QVERIFY2(!QPolygonF(OutlineTables::outline(other)).containsPoint(centre, Qt::WindingFill),
                             qPrintable(id(r) + " on " + id(other)));
                }
            }
        }
    }

    // The sample server's copy is the same table, so regenerating one without the other shows.
    void outlineTables_sampleServerCopyMatches() {
        QFile file(
            QStringLiteral(QUENDRA_SOURCE_DIR "/tests/fakeserver/fixtures/static/drawmap/outlines.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        // The records lie flat, five entries to a region: code number, name, points, label x,
        // label y. Region 2 therefore starts at entry 10 and has its points at entry 12. The
        // numbers are stored as text and are converted before comparing.
        const auto compare = [](const QJsonArray& ids, const QJsonArray& records,
                                std::span<const OutlineTables::Region> table) {
            QCOMPARE(size_t(ids.size()), table.size());
            for (size_t i = 0; i < table.size(); ++i) {
                const OutlineTables::Region& r = table[i];
                QCOMPARE(ids.at(i).toString(), id(r));
                QCOMPARE(records.at(5 * i).toString().toInt(), r.codeNumber);
                QCOMPARE(records.at(5 * i + 1).toString(), OutlineTables::name(r));
                const QJsonArray points = records.at(5 * i + 2).toArray();
                QCOMPARE(points.size(), 2 * r.pointCount);
                // Points are a flat run of x and y, so a region of 107 points has 214 numbers.
                for (int p = 0; p < 2 * r.pointCount; ++p) {
                    QCOMPARE(points.at(p).toString().toInt(), int(r.points[p]));
                }
                QCOMPARE(records.at(5 * i + 3).toString().toInt(), r.labelX);
                QCOMPARE(records.at(5 * i + 4).toString().toInt(), r.labelY);
            }
        };
        compare(json.value("cityIdentifiers").toArray(), json.value("arFP_City").toArray(),
                OutlineTables::cities());
        compare(json.value("countyIdentifiers").toArray(), json.value("arFP_County").toArray(),
                OutlineTables::counties());
        const QJsonArray counts = json.value("arFP_City_County_Number").toArray();
        for (size_t i = 0; i < OutlineTables::countiesPerCity().size(); ++i) {
            QCOMPARE(counts.at(i).toString().toInt(), OutlineTables::countiesPerCity()[i]);
        }
    }

    // ---- the pure arithmetic

    void band_data() {
        QTest::addColumn<QJsonValue>("color");
        QTest::addColumn<int>("band");
        QTest::addColumn<QString>("image");
        // The band is stored as an int, which is the type of the column and of the comparison in
        // band().
        const auto add = [](const char* name, const QJsonValue& v, Band b, const QString& image) {
            QTest::newRow(name) << v << int(b) << image;
        };
        // On the map the figure is cut to a whole number first: 5 and above is green, -5 and below
        // red, anything else but 0 yellow, and 0 grey. So 4.9 becomes 4 and stays yellow.
        add("5", "5", Band::Green, "1-1.png");
        add("-5", "-5", Band::Red, "2-1.png");
        add("4", "4", Band::Yellow, "3-1.png");
        add("-4", "-4", Band::Yellow, "3-1.png");
        add("6", "6", Band::Green, "1-1.png");
        add("-6", "-6", Band::Red, "2-1.png");
        add("0", "0", Band::Grey, "4-1.png");
        add("empty", "", Band::Grey, "4-1.png");
        add("3.7", "3.7", Band::Yellow, "3-1.png");
        add("-4.9 is -4 on the map", "-4.9", Band::Yellow, "3-1.png");
        add("4.9 number", 4.9, Band::Yellow, "3-1.png");
        add("5 number", 5, Band::Green, "1-1.png");
        // Cut to a whole number this is 0, hence grey on the map. The list picks its picture by a
        // rule of its own, in which 0.5 is not zero and gets the picture of the yellow band.
        add("0.5: grey on the map, a band in the list", "0.5", Band::Grey, "3-1.png");
        add("no digits", "abc", Band::Grey, "4-1.png");
        add("missing", QJsonValue(), Band::Grey, "4-1.png");
        // Text without digits counts as zero and gets the grey picture, but a figure spelled as
        // not-a-number gets no picture name at all, whatever its case, sign or leading blank.
        add("not a number", "nan", Band::Grey, "");
        add("not a number, signed and spaced", " -NaN", Band::Grey, "");
        // The blank in front and the unit behind are ignored; 6.5 is cut to 6 and is green.
        add("leading number with a unit", " 6.5%", Band::Green, "1-1.png");
    }
    void band() {
        QFETCH(QJsonValue, color);
        QFETCH(int, band);
        QFETCH(QString, image);
        QCOMPARE(int(bandOf(color)), band);
        QCOMPARE(subAreaImage(color), image);
    }

    // The colours are pinned to literal values here because the drawing tests compare pixels with
    // fillColour() itself and would follow any change made to it.
    void bandColours() {
        QCOMPARE(fillColour(Band::Grey), QColor(75, 75, 75));
        QCOMPARE(fillColour(Band::Green), QColor(0, 198, 0));
        QCOMPARE(fillColour(Band::Yellow), QColor(254, 215, 87));
        QCOMPARE(fillColour(Band::Red), QColor(255, 100, 88));
    }

    // The first row alone decides the level. A county in front makes it the county level even when
    // cities follow, and an identifier found in neither table gives the sub-area list even when a
    // known city comes second.
    void level_data() {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<int>("level");
        const QString city = id(OutlineTables::cities()[2]);
        const QString county = id(OutlineTables::counties()[3]);
        QTest::newRow("county row first, then cities")
            << QJsonArray{row(county, "1", "a", "0"), row(city, "1", "b", "0")} << int(Level::County);
        QTest::newRow("city") << QJsonArray{row(city, "1", "a", "0"), row(county, "1", "b", "0")}
                              << int(Level::Province);
        QTest::newRow("unknown") << QJsonArray{row("arFP_Path_ZR_QQ", "1", "a", "0"),
                                               row(city, "1", "b", "0")}
                                 << int(Level::SubAreas);
        QTest::newRow("other case") << QJsonArray{row(city.toLower(), "1", "a", "0")} << int(Level::SubAreas);
        QTest::newRow("no name") << QJsonArray{QJsonObject{{"areaName", "x"}}} << int(Level::SubAreas);
    }
    void level() {
        QFETCH(QJsonArray, rows);
        QFETCH(int, level);
        QCOMPARE(int(levelOf(rows)), level);
    }

    void countyContent() {
        QCOMPARE(boundsOf({}), Bounds{});
        // The points are spread over two outlines so that each limit has to be gathered across
        // both: x runs from 20 to 90 and y from 30 to 70, in the order xmin, xmax, ymin, ymax.
        const QList<QPolygon> outlines{QPolygon({QPoint(40, 50), QPoint(90, 30)}),
                                       QPolygon({QPoint(20, 70)})};
        QCOMPARE(boundsOf(outlines), (Bounds{20, 90, 30, 70}));
        // Width and height are scaled by 0.6 and given 100 more: here 500 and 800 units become 400
        // by 580. Bounds without any extent still leave 100 by 100.
        QCOMPARE(countyContentSize({100, 600, 200, 1000}), QSizeF(500 * 0.6 + 100, 800 * 0.6 + 100));
        QCOMPARE(countyContentSize({}), QSizeF(100, 100));
    }

    // Rows are 32 high and 50 apart, starting at 10, so row 2 begins at 10 + 2 * 50 = 110. Three
    // rows need 3 * 50 + 10 = 160 of height.
    void subAreaGeometry() {
        QCOMPARE(subAreaRowFrame(0), QRect(65, 10, 250, 32));
        QCOMPARE(subAreaRowFrame(2), QRect(65, 110, 250, 32));
        QCOMPARE(subAreaListSize(3), QSize(380, 160));
    }

    void indicatorTable() {
        // The trailing blank of "Orvid " belongs to the name and comes back in the reports and
        // button texts. The day list has three of the five month names, so a position in one list
        // does not name the same indicator in the other.
        QCOMPARE(MapIndicators::names(true), QStringList({"收入", "Orvid ", "宽带", "Corvex", "智能机"}));
        QCOMPARE(MapIndicators::names(false), QStringList({"Orvid ", "宽带", "智能机"}));
        for (const auto& [month, day] : {std::pair{"244", "743"}, {"234", "733"}, {"227", "723"}}) {
            QCOMPARE(MapIndicators::monthToDay(month), QString(day));
            QCOMPARE(MapIndicators::dayToMonth(day), QString(month));
        }
        // A code without a partner is returned unchanged, in both directions. 115, the month flag
        // of income, is such a code.
        QCOMPARE(MapIndicators::monthToDay("115"), QString("115"));
        QCOMPARE(MapIndicators::dayToMonth("999"), QString("999"));
    }

    // ---- the province view

    void province_drawsBandsBordersAndLabels() {
        const auto cities = OutlineTables::cities();
        DrawProvince view;
        QJsonArray rows;
        // One colour per band plus a second red one, so that each fill colour is seen at least
        // once: green, red, yellow, grey, red.
        const QStringList colours{"5", "-5", "4", "0", "-6"};
        for (int i = 0; i < 5; ++i) {
            rows.append(row(id(cities[i]), "1", QString::number(i), colours[i]));
        }
        view.setPath(rows);
        QCOMPARE(view.nameArray.size(), 5);
        const QImage image = rendered(view);
        const double scale = view.style().scale;
        for (int i = 0; i < 5; ++i) {
            // Below the name, clear of its letters, the city's own fill.
            const QPointF below = nameCentre(cities[i], kCityFont) + QPointF(0, 60);
            const QPoint at(qRound(below.x() * scale), qRound(below.y() * scale));
            QCOMPARE(image.pixelColor(at), fillColour(bandOf(colours[i])));
        }
        // A point on the border that the first city shares with its neighbour in the table is white.
        const QPolygon first = OutlineTables::outline(cities[0]);
        const QPolygonF second = OutlineTables::outline(cities[4]);
        QPoint shared;
        // Looks for the first point of the one outline that lies within 2 units of a point of the
        // other, as the two tables' points along a common border need not be identical.
        for (const QPoint& p : first) {
            bool nearSecond = false;
            for (const QPointF& q : second) {
                nearSecond |= (QPointF(p) - q).manhattanLength() <= 2;
            }
            if (nearSecond) {
                shared = p;
                break;
            }
        }
        // A null point is (0, 0), the value kept when no common point was found; without this the
        // check below would read a corner of the picture.
        QVERIFY(!shared.isNull());
        // Near white is enough, because rounding the point to a whole pixel can land beside the
        // middle of the border line.
        const QColor border = image.pixelColor(qRound(shared.x() * scale), qRound(shared.y() * scale));
        QVERIFY2(border.red() > 200 && border.green() > 200 && border.blue() > 200,
                 qPrintable(border.name()));
        // Outside every outline nothing is drawn.
        QCOMPARE(image.pixelColor(0, image.height() - 1), QColor(Qt::black));
        // Labels are painted, never child widgets.
        QVERIFY(view.findChildren<QWidget*>().isEmpty());
    }

    // A name is plain white letters, readable on the lightest bands: nearly every white letter pixel
    // has a dark edge within 3 pixels (4.5:1 or more against white; the middle of a dense bold
    // character may lie further in), where a bare white name on yellow or green stands at under 2.5:1.
    void province_namesReadableOnEveryBand_data() {
        QTest::addColumn<QString>("colour");
        QTest::newRow("yellow") << "4";
        QTest::newRow("green") << "5";
        QTest::newRow("red") << "-5";
        QTest::newRow("grey") << "0";
    }
    void province_namesReadableOnEveryBand() {
        QFETCH(QString, colour);
        const auto cities = OutlineTables::cities();
        DrawProvince view;
        QJsonArray rows;
        // Every city gets the same figure, so every name is judged on the band under test.
        for (const OutlineTables::Region& city : cities) {
            rows.append(row(id(city), "1", "a", colour));
        }
        view.setPath(rows);
        const QImage image = rendered(view);
        const double scale = view.style().scale;
        // The relative luminance of a colour as the WCAG contrast formula defines it, from 0 for
        // black to 1 for white. White against it has the ratio 1.05 / (luminance + 0.05), so 4.5
        // needs a luminance of about 0.183 or less. Black gives 21, and the grey fill of 75 gives
        // about 8.7.
        const auto luminance = [](QRgb p) {
            const auto linear = [](int c) {
                const double v = c / 255.0;
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * linear(qRed(p)) + 0.7152 * linear(qGreen(p)) + 0.0722 * linear(qBlue(p));
        };
        // All cities must have been drawn before names are judged; the shapes are then matched to
        // the rows by index.
        QCOMPARE(view.drawnRows().size(), qsizetype(cities.size()));
        const QList<OutlineMapView::RowShapes> shapes =
            OutlineMapView::shapesOf(view.drawnRows(), view.style());
        for (qsizetype i = 0; i < shapes.size(); ++i) {
            const OutlineMapView::DrawnRow& city = view.drawnRows().at(i);
            const OutlineMapView::RowShapes& drawn = shapes.at(i);
            // Where the letters are, and that is over the region's middle, round its name's centre.
            const QRectF units = drawn.text.boundingRect();
            // Guards against an empty or collapsed text shape. Two characters of 60 units come to
            // about 120 by 60, well above these limits.
            QVERIFY2(units.width() > 80 && units.height() > 40, qPrintable(city.name));
            // From outline units to pixels, rounded outwards so that no letter pixel at the rim is
            // left out.
            const QRect box = QRectF(units.topLeft() * scale, units.bottomRight() * scale).toAlignedRect();
            int letters = 0;
            int edged = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    // Pixels of the letters only (a neighbour's white border may pass the box).
                    const QRgb p = image.pixel(x, y);
                    // The middle of the pixel, hence the added half, is taken back to outline
                    // units and has to lie in the letter shape as well as be nearly white.
                    if (qRed(p) < 240 || qGreen(p) < 240 || qBlue(p) < 240 ||
                        !drawn.text.contains(QPointF(x + 0.5, y + 0.5) / scale)) {
                        continue;
                    }
                    ++letters;
                    bool dark = false;
                    for (int dy = -3; dy <= 3 && !dark; ++dy) {
                        for (int dx = -3; dx <= 3 && !dark; ++dx) {
                            // Looks over the 7 by 7 pixels around the letter pixel; both loops end
                            // at the first one that is dark enough.
                            dark = 1.05 / (luminance(image.pixel(x + dx, y + dy)) + 0.05) >= 4.5;
                        }
                    }
                    edged += dark ? 1 : 0;
                }
            }
            // Without a minimum, a name that left no white pixels would pass the next check as 0
            // of 0.
            QVERIFY2(letters >= 15, qPrintable(city.name + " " + QString::number(letters)));
            // In whole numbers: of 15 letter pixels, 15 * 9 / 10 = 13 must have a dark pixel near
            // them.
            QVERIFY2(edged >= letters * 9 / 10, qPrintable(QStringLiteral("%1: %2 of %3 letter pixels edged")
                                                               .arg(city.name)
                                                               .arg(edged)
                                                               .arg(letters)));
        }
    }

    void province_tapsEveryContainingOutlineInRowOrder_data() {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<int>("tapCount");
        QTest::addColumn<QStringList>("reports");
        QTest::addColumn<QStringList>("alerts");
        // A single tap asks for figures and a double tap for the map below, and each has its own
        // refusal text.
        const QString noFigures = "提示/无权限查看相关数据！/确定";
        const QString noLowerMap = "提示/无权限查看下级地图！/确定";
        QTest::newRow("two permitted, tap")
            << QStringList{"1", "1"} << 1 << QStringList{"backMap a|南京|M1|0", "backMap b|南京|M1|0"}
            << QStringList{};
        // A refused row raises its alert without holding back the other row's report.
        QTest::newRow("permitted then forbidden, tap")
            << QStringList{"1", "0"} << 1 << QStringList{"backMap a|南京|M1|0"} << QStringList{noFigures};
        QTest::newRow("double tap") << QStringList{"1", "1"} << 2 << QStringList{"backB a", "backB b"}
                                    << QStringList{};
        // Both "0" and an empty permission refuse.
        QTest::newRow("forbidden, double tap")
            << QStringList{"0", ""} << 2 << QStringList{} << QStringList{noLowerMap, noLowerMap};
        // A tap count other than one or two does nothing, neither a report nor an alert.
        QTest::newRow("third tap") << QStringList{"1", "1"} << 3 << QStringList{} << QStringList{};
    }
    // Two rows naming one city: a tap on it is handled for each, in row order.
    void province_tapsEveryContainingOutlineInRowOrder() {
        QFETCH(QStringList, permissions);
        QFETCH(int, tapCount);
        QFETCH(QStringList, reports);
        QFETCH(QStringList, alerts);
        const OutlineTables::Region& city = OutlineTables::cities()[0];
        Recorder recorder;
        DrawProvince view;
        view.setDelegate(&recorder);
        // These two values end up as the last two fields of a report, in the other order:
        // "a|南京|M1|0". The city name comes from the outline table, since the rows carry none.
        view.setIsFirst("0");
        view.setMapAreaId("M1");
        view.setPath({row(id(city), permissions[0], "a", "5"), row(id(city), permissions[1], "b", "5")});
        // tap() takes outline units, so the name's centre goes in without scaling; the mouse test
        // has to multiply by the scale.
        view.tap(nameCentre(city, kCityFont), tapCount);
        QCOMPARE(recorder.calls, reports);
        QCOMPARE(alertMessages(), alerts);
        recorder.calls.clear();
        view.tap(QPointF(1, 2190), 1); // outside every outline
        QVERIFY(recorder.calls.isEmpty());
    }

    // A double tap through the mouse: the tap first, then the drill-down.
    void province_doubleTapWithTheMouse() {
        const OutlineTables::Region& city = OutlineTables::cities()[4];
        Recorder recorder;
        DrawProvince view;
        view.setDelegate(&recorder);
        view.setIsFirst("0");
        view.setMapAreaId("M1");
        view.setPath({row(id(city), "1", "a", "5"), row("arFP_Path_ZR_QQ", "1", "unknown", "5")});
        QCOMPARE(view.areaIdArray, QStringList{"a"}); // a row naming no city is left out
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const double scale = view.style().scale;
        // Through the window, as input arrives: press, release, double click, release.
        const QPointF name = nameCentre(city, kCityFont) * scale;
        QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, {}, name.toPoint());
        // Two calls and no more: the second press of a double click drills down and does not count
        // as another single tap.
        QCOMPARE(recorder.calls.size(), 2);
        QCOMPARE(recorder.calls.first(), QString("backMap a|%1|M1|0").arg(OutlineTables::name(city)));
        QCOMPARE(recorder.calls.last(), QString("backB a"));
    }

    // ---- the county view

    void county_shiftsToTheCornerAndReportsOnce() {
        const auto counties = OutlineTables::counties();
        const QPolygon lone = OutlineTables::outline(counties[5]);
        const Bounds box = boundsOf({lone});
        Recorder recorder;
        DrawCity view;
        view.setDelegate(&recorder);
        // The three rows are a county, a city and an unknown name. Just the county is drawn and
        // counted in the bounds, and the bounds are reported as soon as the rows are set, before
        // any paint.
        view.setPath({row(id(counties[5]), "1", "a", "-5"), row("arFP_Path_ZR_NJ", "1", "city", "5"),
                      row("nothing", "1", "b", "0")});
        QCOMPARE(recorder.calls, QStringList{QStringLiteral("scroller %1 %2 %3 %4")
                                                 .arg(box.xmin)
                                                 .arg(box.xmax)
                                                 .arg(box.ymin)
                                                 .arg(box.ymax)});
        QCOMPARE(view.areaIdArray, QStringList{"a"});
        QCOMPARE(view.pathArray.size(), 1);
        // The outlines are moved so that their common box starts at the corner: bounds of 100 to
        // 600 would become 0 to 500. The label moves by the same amount, or the name would leave
        // its region.
        QCOMPARE(boundsOf(view.pathArray), (Bounds{0, box.xmax - box.xmin, 0, box.ymax - box.ymin}));
        QCOMPARE(view.drawnRows().first().label,
                 QPoint(counties[5].labelX - box.xmin, counties[5].labelY - box.ymin));
        rendered(view); // painting reports nothing
        QCOMPARE(recorder.calls.size(), 1);
        // Rows without any county keep the last bounds and draw nothing.
        view.setPath({row("nothing", "1", "b", "0")});
        QVERIFY(view.pathArray.isEmpty());
        // The report and bounds() keep the unshifted values.
        QCOMPARE(view.bounds(), box);
    }

    // A paint of the view copies the picture its rows drew; new rows are drawn anew, with nothing
    // of the old ones left.
    void view_paintFollowsTheRows() {
        const auto cities = OutlineTables::cities();
        const QJsonArray first{row(id(cities[0]), "1", "a", "5"), row(id(cities[1]), "1", "b", "5")};
        const QJsonArray second{row(id(cities[1]), "1", "b", "-5")};
        DrawProvince reused;
        reused.setPath(first);
        const QImage before = painted(reused);
        // A second paint with the same rows must give the same pixels, whether or not the picture
        // was kept.
        QCOMPARE(painted(reused), before);
        reused.setPath(second);
        DrawProvince fresh;
        fresh.setPath(second);
        const QImage after = painted(reused);
        // Shows that the comparison with the fresh view is worth something: the new rows really
        // look different.
        QVERIFY(after != before);
        QCOMPARE(after, painted(fresh));
    }

    // A new view given rows that an earlier view drew paints that view's picture; rows that draw
    // otherwise (another band, another city) are drawn anew, as their own drawing shows them.
    void view_newViewOfRowsDrawnBefore_data() {
        const auto cities = OutlineTables::cities();
        QTest::addColumn<QJsonArray>("later");
        QTest::addColumn<bool>("shared");
        QTest::newRow("the same rows")
            << QJsonArray{row(id(cities[0]), "1", "a", "5"), row(id(cities[1]), "1", "b", "-5")} << true;
        // Area ids and permissions leave no mark on the drawing, so rows that differ just in them
        // may share a picture. Region, band and row order do count, as the cases below show.
        QTest::newRow("other ids and permissions, the same drawing")
            << QJsonArray{row(id(cities[0]), "0", "x", "5"), row(id(cities[1]), "", "y", "-5")} << true;
        QTest::newRow("another band")
            << QJsonArray{row(id(cities[0]), "1", "a", "5"), row(id(cities[1]), "1", "b", "4")} << false;
        QTest::newRow("another city")
            << QJsonArray{row(id(cities[0]), "1", "a", "5"), row(id(cities[2]), "1", "b", "-5")} << false;
        QTest::newRow("the rows in another order")
            << QJsonArray{row(id(cities[1]), "1", "b", "-5"), row(id(cities[0]), "1", "a", "5")} << false;
    }
    void view_newViewOfRowsDrawnBefore() {
        QFETCH(QJsonArray, later);
        QFETCH(bool, shared);
        const auto cities = OutlineTables::cities();
        // The rows' own drawing, as a paint of a view that kept nothing would show it.
        const auto drawnAnew = [](const OutlineMapView& view) {
            // Draws onto a clear picture and lays that over black, the same two steps as a paint
            // from a kept picture. Drawing straight onto black could round the half-transparent
            // edge pixels differently and fail the exact comparison.
            QImage image(view.size(), QImage::Format_ARGB32);
            image.fill(Qt::black);
            QPainter(&image).drawImage(0, 0, drawnRows(view, view.size()));
            return image;
        };
        DrawProvince earlier;
        earlier.setPath({row(id(cities[0]), "1", "a", "5"), row(id(cities[1]), "1", "b", "-5")});
        // The earlier view has to be painted first, or there may be no picture yet for the later
        // one to take over.
        painted(earlier);
        DrawProvince view;
        view.setPath(later);
        const QImage shown = painted(view);
        // Equal cache keys mean that both views hold the very same image data, not just equal
        // pixels.
        QCOMPARE(view.picture().cacheKey() == earlier.picture().cacheKey(), shared);
        QCOMPARE(shown, drawnAnew(view));
        // Another level at its own size never takes the province's picture.
        DrawCity county;
        county.setPath({row(id(OutlineTables::counties()[0]), "1", "c", "5")});
        QCOMPARE(painted(county), drawnAnew(county));
    }

    // A view on the screen is not held up by the drawing of its rows, made off the GUI thread: it
    // paints that drawing once it is done, the picture the rows draw.
    void view_shownPaintsItsDrawingOnceDone() {
        const auto cities = OutlineTables::cities();
        DrawProvince view;
        // No other test here sets just these two rows, so the picture has to come from this view's
        // own drawing and not from one kept for an earlier view.
        view.setPath({row(id(cities[5]), "1", "e", "3"), row(id(cities[6]), "1", "f", "-3")});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Being exposed does not mean that the drawing is ready, so the test waits until a picture
        // is there.
        QTRY_VERIFY(!view.picture().isNull());
        QCOMPARE(view.picture(), drawnRows(view, view.picture().size()));
    }

    void county_twoCountiesKeepTheirPlaces() {
        const auto counties = OutlineTables::counties();
        DrawCity view;
        view.setPath({row(id(counties[1]), "1", "a", "5"), row(id(counties[0]), "1", "b", "0")});
        const Bounds box =
            boundsOf({OutlineTables::outline(counties[0]), OutlineTables::outline(counties[1])});
        QCOMPARE(view.bounds(), box);
        // Entry 1 is the second row given, so the row order is kept. It is shifted by the corner
        // of both counties together and not by its own, which is what keeps the two in place
        // relative to each other.
        QCOMPARE(view.pathArray.at(1).first(),
                 OutlineTables::outline(counties[0]).first() - QPoint(box.xmin, box.ymin));
    }

    // ---- the sub-area list

    void substation_rowsAndPresses() {
        Recorder recorder;
        DrawSubstation list;
        list.setDelegate(&recorder);
        list.setIsFirst("1");
        // Permission comes as the text "1", as the number 0 and not at all, and the last row is
        // quite empty: it still gets a button, with the grey picture.
        list.setPath({QJsonObject{{"areaId", "s1"}, {"areaName", " 新街口 "}, {"isC", "1"}, {"color", "5"}},
                      QJsonObject{{"areaId", "s2"}, {"areaName", "鼓楼"}, {"isC", 0}, {"color", "-4.9"}},
                      QJsonObject{}});
        // Set after the rows, yet the reports below contain it, so it is read when a button is
        // pressed and not when the list is built.
        list.setMapAreaId("M2");
        QCOMPARE(list.size(), QSize(380, 160));
        const QList<QPushButton*> buttons = list.buttons();
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[1]->geometry(), QRect(65, 60, 250, 32));
        QCOMPARE(ImageResource::backgroundImageName(buttons[0]), QString("1-1.png"));
        QCOMPARE(ImageResource::backgroundImageName(buttons[1]), QString("3-1.png"));
        QCOMPARE(ImageResource::backgroundImageName(buttons[2]), QString("4-1.png"));
        // The button shows the name with its blanks, while the report below has them trimmed.
        QCOMPARE(buttons[0]->text(), QString(" 新街口 "));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Through the window, with the button's place in the list as the point. Unlike on the map,
        // a double click is no drill-down here: it gives the same report twice.
        QTest::mouseDClick(list.windowHandle(), Qt::LeftButton, {}, buttons[0]->geometry().center());
        QCOMPARE(recorder.calls, QStringList({"backMap s1|新街口|M2|1", "backMap s1|新街口|M2|1"}));
        // Pressed and not released: the buttons act on the press. The permission 0 and the absent
        // one are both refused.
        QTest::mousePress(buttons[2], Qt::LeftButton);
        QTest::mousePress(buttons[1], Qt::LeftButton);
        QCOMPARE(alertMessages(), QStringList(2, "提示/无权限查看相关数据！/确定"));
    }

    // ---- the controller

    void firstLoad_sendsTheExactRequestsAndDrawsTheProvince() {
        // Does not wait for the map, so that the busy layer can be seen before the replies come
        // in.
        open(false);
        QVERIFY(BusyLayer::over(map.get()));
        QCOMPARE(BusyLayer::over(map.get())->text(), QString("加载中..."));
        QTRY_VERIFY(map->provinceView());
        QVERIFY(!BusyLayer::over(map.get()));
        // The order matters: the first request asks for the statistics cycle, and its answer,
        // 202611, goes into the map request as statCycle.
        QCOMPARE(env.query("JSONData", 0), QByteArray("sType=ios&queryType=QStatCycleId") + kLogSuffix);
        QCOMPARE(env.query("JSONData", 1),
                 "queryType=QFMapByAreaId&areaId=320102&latnId=025&flag=115&statCycle=202611" + kLogSuffix);
        QCOMPARE(map->provinceView()->nameArray.size(), 13);
        QCOMPARE(map->scroller()->contentSize(), QSizeF(414, 396));
        QCOMPARE(map->ownAreaButton()->text(), QString("玄武区分局"));
        QCOMPARE(map->dateButton()->text(),
                 "    " + QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy年MM月dd日")));
        QCOMPARE(map->getType(), QString("0"));
        // The three buttons show their texts from the left in 12 px on the style's own face, as a
        // button with that style sheet looks.
        for (QPushButton* button : {map->ownAreaButton(), map->indicatorButton(), map->dateButton()}) {
            // A reference button with the same text and size. Both grabs are converted to a format
            // without alpha, so just the visible colours are compared.
            QPushButton styled(button->text());
            styled.setStyleSheet("text-align: left; font-size: 12px;");
            styled.resize(button->size());
            QCOMPARE(button->grab().toImage().convertToFormat(QImage::Format_RGB32),
                     styled.grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }

    void noStatisticsCycle_sendsNoMapRequest() {
        // Set before open(), which starts the requests. With an empty answer there is no cycle to
        // put into a map request, so the load ends after one request and a message is shown.
        env.server().setFault("JSONData", "QStatCycleId", FakeServer::Fault::EmptyArray);
        open(false);
        QTRY_VERIFY(!LoadRoad::isLoading(map.get(), "map"));
        QCOMPARE(env.server().requests("JSONData").size(), 1);
        QVERIFY(!map->provinceView() && !map->cityView() && !map->substationView());
        QVERIFY(MessageStrip::current(map.get()));
    }

    void replyLevels_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("shown");
        QTest::newRow("county row first") << "countyfirst"
                                          << "county";
        QTest::newRow("sub-areas") << ""
                                   << "list";
    }
    void replyLevels() {
        QFETCH(QString, variant);
        QFETCH(QString, shown);
        // An empty variant leaves the server's usual reply, which for this area holds sub-areas
        // and no known region.
        if (!variant.isEmpty()) {
            env.server().setVariant("QMapByAreaId", variant);
        }
        open();
        // Called directly, as the province view does on a double tap.
        map->backB("320101"); // 南京市区: the city districts, listed
        QTRY_VERIFY(map->cityView() || map->substationView());
        QCOMPARE(map->cityView() != nullptr, shown == "county");
        // The type is "1" with the county map shown and "0" with the list, the same value that the
        // province has.
        QCOMPARE(map->getType(), shown == "county" ? QString("1") : QString("0"));
        if (shown == "county") {
            QCOMPARE(map->cityView()->pathArray.size(), 1); // the city rows after it are not counties
            QCOMPARE(map->scroller()->contentSize(), countyContentSize(map->cityView()->bounds()));
        } else {
            QCOMPARE(map->scroller()->contentSize(), QSizeF(map->substationView()->size()));
        }
    }

    void tapAndDrill_reportInOrder() {
        open();
        const OutlineTables::Region& city = OutlineTables::cities()[0];
        host->calls.clear();
        DrawProvince* province = map->provinceView();
        // The single tap is passed on to the host as a map report for the city, and the map itself
        // stays. The double tap drills down and tells the host that it is no longer on the first
        // level.
        province->tap(nameCentre(city, kCityFont), 1);
        province->tap(nameCentre(city, kCityFont), 2);
        QCOMPARE(host->calls, QStringList({"map 320100|南京|320102|0 M", "isFirst 1"}));
        QTRY_VERIFY(map->cityView());
        // Queries count from 0 and the first load took 0 and 1, so this is the second one sent
        // since. A drill-down asks with QMapByAreaId, the own area with QFMapByAreaId.
        QCOMPARE(env.query("JSONData", 3),
                 "queryType=QMapByAreaId&areaId=320100&latnId=025&flag=115&statCycle=202611" + kLogSuffix);
        QCOMPARE(map->cityView()->pathArray.size(), OutlineTables::countiesPerCity()[0]);
        // The next indicator pick reports the area now shown.
        host->calls.clear();
        map->didSelectIndicator(2);
        // After the drill-down the city's id stands in both area fields and the level is 1; 3 is
        // the code of 宽带.
        QCOMPARE(host->calls.at(1), QString("bargraph 320100|宽带|320100|1|3 M"));
        QTRY_VERIFY(map->cityView());
        // The own area: the province again, in month mode with income.
        host->calls.clear();
        // Returns to the own area and undoes the drill-down and the indicator together: area
        // 320102, level 0, income with code 1.
        map->onCLoad();
        QCOMPARE(host->calls,
                 QStringList({"bargraph 320102|收入|320102|0|1 M", "instrument 320102|收入|320102|0|1 M"}));
        QTRY_VERIFY(map->provinceView());
        QCOMPARE(env.server().requests("JSONData").last().param("queryType"), QString("QFMapByAreaId"));
        QCOMPARE(env.server().requests("JSONData").last().param("flag"), QString("115"));
    }

    // A city drilled to is coloured by the indicator shown: each district in the band of its own row
    // of that indicator, so that broadband paints Nanjing otherwise than income does.
    void drilledCity_coloursFollowTheIndicator() {
        open();
        map->backB("320100");
        QTRY_VERIFY(map->cityView());
        const QList<QColor> income = districtFills(*map->cityView());
        // districtFills() returns an empty list when a district shows the wrong colour, so the
        // size check is also the check of the colours.
        QCOMPARE(income.size(), OutlineTables::countiesPerCity()[0]);
        map->didSelectIndicator(2); // 宽带
        QTRY_VERIFY(map->cityView());
        QCOMPARE(env.server().requests("JSONData").last().param("flag"), QString("234"));
        const QList<QColor> broadband = districtFills(*map->cityView());
        QCOMPARE(broadband.size(), income.size());
        QVERIFY(broadband != income);
    }

    void indicatorThroughDayMode_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("dayName");
        QTest::addColumn<QString>("dayCode");
        QTest::addColumn<QString>("dayFlag");
        QTest::addColumn<QString>("monthFlag");
        // Day mode has neither 收入 nor Corvex, so both turn into 智能机 with flag 723. Back in month
        // mode the flag is 227, that of 智能机: the first choice is not restored.
        QTest::newRow("收入") << 0 << "智能机"
                              << "5"
                              << "723"
                              << "227";
        QTest::newRow("Orvid") << 1 << "Orvid "
                               << "2"
                               << "743"
                               << "244";
        QTest::newRow("宽带") << 2 << "宽带"
                              << "3"
                              << "733"
                              << "234";
        QTest::newRow("Corvex") << 3 << "智能机"
                                << "5"
                                << "723"
                                << "227";
        QTest::newRow("智能机") << 4 << "智能机"
                                << "5"
                                << "723"
                                << "227";
    }
    void indicatorThroughDayMode() {
        QFETCH(int, row);
        QFETCH(QString, dayName);
        QFETCH(QString, dayCode);
        QFETCH(QString, dayFlag);
        QFETCH(QString, monthFlag);
        open();
        map->btnToPop();
        QVERIFY(map->indicatorPopover());
        map->didSelectIndicator(row);
        QTRY_VERIFY(map->provinceView());
        host->calls.clear();
        // Segment 1 is day mode and segment 0 month mode. Nothing was picked in the calendar, so
        // yesterday is the day used.
        map->periodSegment()->select(1);
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyyMMdd");
        // The type array holds the area, the indicator's name, the area again, the level and the
        // indicator's code.
        const QString typeArray = QStringList{"320102", dayName, "320102", "0", dayCode}.join('|');
        // The date is reported before the two charts, so the host knows the day by the time it is
        // told to reload them.
        QCOMPARE(host->calls, QStringList({"date " + yesterday, "bargraph " + typeArray + " D",
                                           "instrument " + typeArray + " D"}));
        QCOMPARE(map->getCTypeArray().size(), 3);
        QCOMPARE(map->indicatorButton()->text(), "      " + dayName);
        QTRY_VERIFY(map->provinceView());
        QCOMPARE(env.server().requests("JSONData").last().param("flag"), dayFlag);
        QCOMPARE(env.server().requests("JSONData").last().param("statCycle"), yesterday);
        map->periodSegment()->select(0);
        QTRY_VERIFY(map->provinceView());
        QCOMPARE(env.server().requests("JSONData").last().param("flag"), monthFlag);
        // Month mode goes back to the server's cycle; the day does not stick.
        QCOMPARE(env.server().requests("JSONData").last().param("statCycle"), QString("202611"));
    }

    void datePicked_sendsThatDay() {
        open();
        map->datepickershow();
        QVERIFY(map->datePicker());
        // Days from 30 days ago up to yesterday can be picked; the day used below, a week ago,
        // lies inside that range.
        QCOMPARE(map->datePicker()->minimumDate(), QDate::currentDate().addDays(-30));
        QCOMPARE(map->datePicker()->maximumDate(), QDate::currentDate().addDays(-1));
        const QDate day = QDate::currentDate().addDays(-7);
        host->calls.clear();
        map->btnToOk(day);
        // The controller was in month mode, and picking a day switches it to day mode by itself.
        // That also moves income to 智能机, hence the flag 723 at the end.
        QCOMPARE(map->periodSegment()->selectedSegmentIndex(), 1);
        QCOMPARE(host->calls.first(), "date " + day.toString("yyyyMMdd"));
        QCOMPARE(map->dateButton()->text(), "  " + day.toString("yyyy年MM月dd日"));
        QTRY_VERIFY(map->provinceView());
        QCOMPARE(env.server().requests("JSONData").last().param("statCycle"), day.toString("yyyyMMdd"));
        QCOMPARE(env.server().requests("JSONData").last().param("flag"), QString("723"));
    }

    void failedMapRequest_showsAFailure() {
        // Just the map request fails; the cycle request before it is answered as usual.
        env.server().setFault("JSONData", "QFMapByAreaId", FakeServer::Fault::Http500);
        open(false);
        QTRY_VERIFY(!LoadRoad::isLoading(map.get(), "map"));
        QVERIFY(!map->provinceView());
        QVERIFY(MessageStrip::current(map.get()));
        QCOMPARE(MessageStrip::current(map.get())->text(), QString("获取数据失败！"));
    }

private:
    // Everything is set before show(), so that the first load already has its flag, its type array
    // and a host to report to. The type array follows the order given in
    // indicatorThroughDayMode(). With waitForMap false the caller gets control back while the load
    // is still running.
    void open(bool waitForMap = true) {
        host = std::make_unique<Recorder>();
        map = std::make_unique<DrawMapController>();
        map->setDelegate(host.get());
        map->setIsFirst("0");
        map->setFlag("115");
        map->setTypeArray({kAreaId, "收入", kAreaId, "0", "1"});
        map->show();
        if (waitForMap) {
            QTRY_VERIFY(map->provinceView());
        }
    }

    TestEnvironment env;
    // Declared before the map, so that it is also destroyed after it, in keeping with the order in
    // cleanup().
    std::unique_ptr<Recorder> host;
    std::unique_ptr<DrawMapController> map;
};

QTEST_MAIN(DrawMapTest)
#include "tst_drawmap.moc"
