// The sample data agrees with itself where the screens show one thing in two places: an area has one
// name everywhere, a gauge shows what the page it opens shows, a counter counts its list, a room's
// colour says what opening it shows, and a card's sections are its own.
#include "FakeServer.h"

#include "core/StringUtil.h"
#include "grids/GridGeometry.h"
#include "managerhome/drawmap/OutlineTables.h"
#include "platform/HttpClient.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <memory>

namespace {

// Everything read from the JSON goes through here before it is compared, so the tests look at
// values as text, however the fixture stores them.
QString text(const QJsonValue& value) {
    return StringUtil::toNotNilString(value);
}

// Percent signs are dropped first, so a gauge's "85.5" and a page's "85.5%" both give 85.5. Text
// that does not parse as a number gives 0, which is why several tests check that a row exists
// before they compare its figures.
double number(const QJsonValue& value) {
    return text(value).remove(QLatin1Char('%')).toDouble();
}

// Makes a value fit to stand in a query string. The percent-encoded form is plain ASCII, so the
// Latin-1 conversion loses nothing.
QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Every row of every fixture file, with the file it is in.
template <typename Visit> void everyFixtureRow(const Visit& visit) {
    // The folder comes from a macro set by the build. It has to be a string literal, because
    // QStringLiteral takes nothing else.
    const QDir root(QStringLiteral(QUENDRA_FIXTURES_DIR));
    QDirIterator it(root.path(), {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Visitors get the path relative to the fixtures folder, with forward slashes, such as
        // "JSONData/QAreaBPad.json". They pick their files by comparing this text.
        const QString name = root.relativeFilePath(path);
        if (name.startsWith(QLatin1String("static/"))) {
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        // A file that holds one object is visited as a list of one row. A file that does not parse
        // has neither an array nor an object, so it yields one visit with an empty row, and
        // visitors must cope with absent columns.
        const QJsonArray rows = document.isArray() ? document.array() : QJsonArray{document.object()};
        for (const QJsonValue& row : rows) {
            visit(name, row.toObject());
        }
    }
}

// The name the area map gives a region it draws; empty for a row the map lists by its own name.
QString outlineName(const QJsonObject& row) {
    // The identifier is looked up among the cities first and among the counties only when no city
    // has it. Callers take an empty result as the sign to use the row's own name column.
    const QString identifier = text(row.value(QLatin1String("mapArrayName")));
    if (const auto* city = OutlineTables::findCity(identifier)) {
        return OutlineTables::name(*city);
    }
    if (const auto* county = OutlineTables::findCounty(identifier)) {
        return OutlineTables::name(*county);
    }
    return QString();
}

} // namespace

// Each private slot below is a test that Qt Test runs by itself; a slot ending in _data fills the
// table of inputs for the test of the same name. The tests compare two sources: the fixture files,
// read straight from disk by everyFixtureRow, and the answers of one fake server shared by all of
// them, fetched by rows and allPages.
class TestSampleAgreement : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeServer> sample;

    // Fetches one answer from the fake server as an array. A status other than 200 gives a warning
    // and an empty array, and a body that is not a JSON array also gives an empty one, so a test
    // that would pass on an empty list has to check for that itself.
    QJsonArray rows(const QString& path) {
        // Both place markers are filled by a single arg call. Filling them one after the other
        // could take a percent escape inside the path, such as the %20 of an encoded value, for
        // another marker.
        const HttpResponse reply =
            HttpClient::get(QStringLiteral("http://%1/app/%2").arg(sample->hostAndPort(), path).toUtf8());
        if (reply.status != 200) {
            qWarning().noquote() << "no answer for" << path;
            return QJsonArray();
        }
        return QJsonDocument::fromJson(reply.body).array();
    }

    // Every row of a list, page after page until an empty one.
    QJsonArray allPages(const QString& path) {
        // The path must already carry a query, since the page number is added with "&". It must
        // not name a pageNum of its own.
        QJsonArray all;
        // Pages count from 1. The bound ends the loop after page 99 for a list that does not come
        // to an empty page.
        for (int page = 1; page < 100; ++page) {
            // The arg call applies to the short literal only, not to the joined text, so percent
            // escapes in the path stay as they are.
            const QJsonArray one = rows(path + QStringLiteral("&pageNum=%1").arg(page));
            if (one.isEmpty()) {
                break;
            }
            for (const QJsonValue& row : one) {
                all.append(row);
            }
        }
        return all;
    }

    // Every area of the income pages' area lists, each once.
    QStringList areas() {
        // Ids keep the order in which the file first names them; the contains check drops repeats,
        // as one area can stand in several rows.
        QStringList ids;
        everyFixtureRow([&ids](const QString& file, const QJsonObject& row) {
            const QString id = text(row.value(QLatin1String("areaId")));
            if (file == QLatin1String("JSONData/QAreaBPad.json") && !ids.contains(id)) {
                ids.append(id);
            }
        });
        return ids;
    }

    // Returns the first row whose column has the wanted text, or an empty object when there is
    // none. Callers use isEmpty to tell the two apart.
    QJsonObject rowOf(const QJsonArray& list, const QString& key, const QString& value) {
        for (const QJsonValue& row : list) {
            if (text(row.toObject().value(key)) == value) {
                return row.toObject();
            }
        }
        return QJsonObject();
    }

private slots:
    // Qt Test calls this once before the tests. If the server does not start, the failed check
    // here keeps the other tests from running.
    void initTestCase() {
        sample = std::make_unique<FakeServer>();
        QVERIFY(sample->start());
    }
    // The client's idle connections lead to the server, so they are closed before the server
    // itself is destroyed.
    void cleanupTestCase() {
        HttpClient::closeIdleConnections();
        sample.reset();
    }

    // The sign-in, the area lists, the area map (and the names its outlines carry), the bars, the
    // managers' lists and the rankings all call an area by one name.
    void anAreaHasOneName() {
        QMap<QString, QMap<QString, QStringList>> names; // id -> name -> files
        everyFixtureRow([&names](const QString& file, const QJsonObject& row) {
            QString id;
            // The id column is spelt in three ways across the files. The first spelling with a
            // value wins and the later ones leave it alone.
            for (const char* key : {"areaId", "AreaID", "areaID"}) {
                id = id.isEmpty() ? text(row.value(QLatin1String(key))) : id;
            }
            // The outline's name is taken before the row's own columns because it is the one the
            // map draws. A county whose outline and list row are named differently therefore shows
            // up here as two names.
            QString name = outlineName(row);
            for (const char* key : {"areaName", "AreaName", "subStation"}) {
                name = name.isEmpty() ? text(row.value(QLatin1String(key))) : name;
            }
            // The empty checks must come first: indexing the map creates an entry, and an empty
            // name entered that way would count as a second name for the area. The last check
            // lists a file once per name.
            if (!id.isEmpty() && !name.isEmpty() && !names[id][name].contains(file)) {
                names[id][name].append(file);
            }
        });
        // An empty map would pass the check below, so one known area proves that the fixtures were
        // read and their ids found.
        QVERIFY(names.contains(QStringLiteral("320106")));
        QStringList twice;
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            // More than one name under an id is a conflict. All conflicts are gathered with the
            // files that use each name, so one run reports the whole list and not just the first.
            if (it->size() > 1) {
                QStringList told;
                for (auto name = it->cbegin(); name != it->cend(); ++name) {
                    told.append(name.key() + QStringLiteral(" (") + name->join(QStringLiteral(", ")) + ')');
                }
                twice.append(it.key() + QStringLiteral(": ") + told.join(QStringLiteral("; ")));
            }
        }
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QLatin1Char('\n'))));
    }

    // A post is of one kind: the name of its role says what its types open (a customer manager's home,
    // the manager home, the sales assistant's dashboards), in the sign-in record and in the post lists.
    void aPostIsOfOneKind() {
        // Role name to type code. Three of the roles share code 1; a role missing from this table
        // fails the test, so a new role in the sign-in records has to be added here.
        const QMap<QString, QString> kinds{{QStringLiteral("客户经理"), QStringLiteral("1")},
                                           {QStringLiteral("网格经理"), QStringLiteral("1")},
                                           {QStringLiteral("政企客户经理"), QStringLiteral("1")},
                                           {QStringLiteral("片区经理"), QStringLiteral("2")},
                                           {QStringLiteral("营业厅销售助理"), QStringLiteral("3")}};
        // Filled from the search with an empty staff name, over all its pages. Should a code come
        // twice, the later row replaces the earlier one.
        QMap<QString, QString> listed; // manager code -> the name the post lists show
        for (const QJsonValue& post :
             allPages(QStringLiteral("JSONData?queryType=QueryStationFromName&"
                                     "sType=ios&staffName=&latnID=025&areaID=801"))) {
            listed.insert(text(post.toObject().value("managerID")),
                          text(post.toObject().value("managerName")));
        }
        QVERIFY(listed.size() > 10);
        int records = 0;
        // A failed check inside this lambda returns from the lambda only: the failure is recorded,
        // the row is not counted, and the walk goes on with the next row.
        everyFixtureRow([&](const QString& file, const QJsonObject& row) {
            if (!file.startsWith(QLatin1String("JSONLogin/"))) {
                return;
            }
            const QString role = text(row.value("managerTypeName"));
            const QString code = text(row.value("managerID"));
            QVERIFY2(kinds.contains(role), qPrintable(file + ": " + role));
            // The record carries the type in two columns, and both must equal the code of the
            // role's name.
            QVERIFY2(text(row.value("managerTypeID")) == kinds.value(role) &&
                         text(row.value("salesManagerType")) == kinds.value(role),
                     qPrintable(QStringLiteral("%1: %2 %3 is typed %4/%5")
                                    .arg(file, code, role, text(row.value("managerTypeID")),
                                         text(row.value("salesManagerType")))));
            // The post lists show the staff name followed by the role in full-width brackets, so
            // the expected text is built the same way. A code that the lists lack reads as an
            // empty string and fails too, because the expected text holds at least the brackets.
            QVERIFY2(
                listed.value(code) == text(row.value("staffName")) + QStringLiteral("（%1）").arg(role),
                qPrintable(QStringLiteral("%1: %2 is listed as %3").arg(file, code, listed.value(code))));
            ++records;
        });
        // Shows that sign-in records were found at all; without any, the checks in the lambda
        // would not have run.
        QVERIFY(records > 10);
    }

    // 切换岗位: every unit of the tree lists the posts that the name search finds in it, and only those.
    void aUnitListsThePostsFoundInIt() {
        // The list is also the work queue: the loop below appends the units under the current one,
        // which walks the tree level by level from 801. The walk relies on no unit being listed
        // below itself.
        QStringList units{QStringLiteral("801")};
        int posts = 0;
        // Counting by index is needed because the list grows inside the loop, which would
        // invalidate an iterator. The size is read anew on each turn.
        for (qsizetype at = 0; at < units.size(); ++at) {
            // The unit is copied, not referenced, since the appends that follow may move the
            // list's storage.
            const QString unit = units.at(at);
            for (const QJsonValue& lower : rows("JSONData?queryType=QueryOtherStation&areaId=" + unit)) {
                units.append(text(lower.toObject().value("AreaID")));
            }
            QStringList listed;
            for (const QJsonValue& post :
                 rows("JSONData?queryType=QueryStation&areaId=" + unit + "&latnID=025")) {
                listed.append(text(post.toObject().value("managerID")));
            }
            QStringList found;
            for (const QJsonValue& post :
                 allPages("JSONData?queryType=QueryStationFromName&sType=ios&staffName=&latnID=025&areaID=" +
                          unit)) {
                found.append(text(post.toObject().value("managerID")));
            }
            // The two answers may differ in order, so both are sorted first. They stay lists and
            // do not become sets, so a post that comes twice in only one of them is still a
            // difference.
            listed.sort();
            found.sort();
            QVERIFY2(listed == found, qPrintable(QStringLiteral("%1 lists %2, the search finds %3")
                                                     .arg(unit, listed.join(' '), found.join(' '))));
            posts += int(listed.size());
        }
        // One known unit from below the root proves that the walk went down the tree, and the
        // number of posts proves that it did not just compare empty lists.
        QVERIFY(units.contains(QStringLiteral("32010203")));
        QVERIFY(posts > 20);
    }

    // The sales assistant's rankings: a ranking names each branch once, and a branch ranked both among its
    // peers of the same tier (同档) and among its neighbours (同分局) shows the same figures in both.
    void aRankingListsEachBranchOnceWithItsOwnFigures_data() {
        // Each row runs the test below once, with its text as the QType of the request.
        QTest::addColumn<QString>("type");
        QTest::newRow("收入 完成率") << "incomeFinishRateRank";
        QTest::newRow("收入 同比增幅") << "incomeGrownRateRank";
        QTest::newRow("排名 总排名") << "totalRanking";
    }
    void aRankingListsEachBranchOnceWithItsOwnFigures() {
        QFETCH(QString, type);
        // Two markers are left open: the ranking, and the type that picks whom a branch is ranked
        // against. Type 1 fills city and type 2 fills tier; the rest of the request is the same,
        // so the two answers can be compared.
        const QString asked =
            QStringLiteral("JSONOperatorRresponsibilityServlet?sType=ios&QType=%1&latnId=025&"
                           "areaId=320105&statCycle=202611&type=%2");
        QMap<QString, QJsonObject> city;
        for (const QJsonValue& row : rows(asked.arg(type, "1"))) {
            const QString branch = text(row.toObject().value("areaId"));
            // Checked before the insert, which would silently replace the earlier row of the same
            // branch.
            QVERIFY2(!city.contains(branch), qPrintable(branch + " is ranked twice"));
            city.insert(branch, row.toObject());
        }
        // The comparison further down has something to work on only if this first ranking has
        // rows.
        QVERIFY(city.size() > 3);
        QSet<QString> tier;
        for (const QJsonValue& row : rows(asked.arg(type, "2"))) {
            const QString branch = text(row.toObject().value("areaId"));
            QVERIFY2(!tier.contains(branch), qPrintable(branch + " is ranked twice"));
            tier.insert(branch);
            // Whole rows are compared, so every column must be equal, not just the ranked figure.
            // A branch that stands in only one of the two rankings is accepted.
            QVERIFY2(!city.contains(branch) || city.value(branch) == row.toObject(),
                     qPrintable(branch + " shows other figures in its tier"));
        }
        QVERIFY(tier.size() > 2);
    }

    // The dashboards' tables number their items 1, 2, 3, ... and name real things: no placeholder such as
    // "网格3" or "合同0" stands for a grid or a contract.
    void aDashboardTableNumbersAndNamesItsRows() {
        QStringList faults;
        const QDir folder(QStringLiteral(QUENDRA_FIXTURES_DIR "/JSONOperatorRresponsibilityServlet"));
        int tables = 0;
        for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonArray table = QJsonDocument::fromJson(file.readAll()).array();
            // The item number stands under one of three column names, depending on the table, so
            // each is tried on every file.
            for (const char* key : {"deptItem", "incomeItem", "item"}) {
                QStringList numbers;
                QStringList expected;
                for (qsizetype at = 0; at < table.size(); ++at) {
                    numbers.append(text(table.at(at).toObject().value(QLatin1String(key))));
                    expected.append(QString::number(at + 1));
                }
                // A column is held to be a numbering only if the table has rows and every value
                // starts with a digit. One absent or worded value, such as a total's label, leaves
                // that column out of the check.
                bool numbered = !table.isEmpty();
                for (const QString& number : std::as_const(numbers)) {
                    numbered = numbered && !number.isEmpty() && number.front().isDigit();
                }
                if (numbered) {
                    ++tables;
                    // The expected numbers follow the row's position: three rows must read 1, 2,
                    // 3, so 1, 2, 4 is reported with the file's name and the column.
                    if (numbers != expected) {
                        faults.append(name + ": " + key + " " + numbers.join(','));
                    }
                }
            }
            // Anchored at both ends, so only a bare word with a number matches: "网格3" is a
            // placeholder, while a longer name that merely contains it is not. Being static, the
            // expression is compiled once for all the files.
            static const QRegularExpression placeholder(QStringLiteral("^(网格|合同)\\d+$"));
            for (const QJsonValue& row : table) {
                for (const char* key : {"gridName", "userName"}) {
                    if (placeholder.match(text(row.toObject().value(QLatin1String(key)))).hasMatch()) {
                        faults.append(name + ": " + text(row.toObject().value(QLatin1String(key))));
                    }
                }
            }
        }
        // Counts the columns recognised as numberings. Without it, a renamed item column would
        // turn the numbering check off unnoticed.
        QVERIFY(tables > 5);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // A manager finds the own area on the map, from the province down, and may open its figures.
    void aManagersOwnAreaOpensOnTheMap_data() {
        QTest::addColumn<QString>("signIn");
        QTest::newRow("7007") << "staffCode=7007&pwd=123456";
        QTest::newRow("2002") << "staffCode=2002&pwd=123456";
    }
    void aManagersOwnAreaOpensOnTheMap() {
        QFETCH(QString, signIn);
        const QJsonArray posts = rows(QStringLiteral("JSONLogin?") + signIn);
        QVERIFY(!posts.isEmpty());
        // One sign-in can answer with several posts, and the search on the map is done for each.
        for (const QJsonValue& value : posts) {
            const QJsonObject post = value.toObject();
            const QString own = text(post.value(QLatin1String("areaID")));
            // Shared by both map requests; it ends with the open areaId, so the id is appended
            // directly.
            const QString request = QStringLiteral("latnId=025&flag=115&statCycle=202611&areaId=");
            // The first request, made with the own area, gives the level the map starts from. The
            // loop then works down by asking for the areas below each row.
            QJsonArray shown = rows(QStringLiteral("JSONData?queryType=QFMapByAreaId&") + request + own);
            QSet<QString> asked;
            QJsonObject found;
            // The loop appends to the array it walks, so it goes by index and reads the size each
            // time. It ends when the own area turns up or when no rows are left.
            for (qsizetype i = 0; i < shown.size() && found.isEmpty(); ++i) {
                const QJsonObject row = shown.at(i).toObject();
                const QString id = text(row.value(QLatin1String("areaId")));
                if (id == own) {
                    // A row is opened only if its isC is 1, as on the map, so an area below a
                    // closed one is not found. The asked set keeps an area that is listed again,
                    // for instance among its own lower rows, from being requested twice, and that
                    // lets the loop end.
                    found = row;
                } else if (text(row.value(QLatin1String("isC"))) == QLatin1String("1") &&
                           !asked.contains(id)) {
                    asked.insert(id);
                    for (const QJsonValue& lower :
                         rows(QStringLiteral("JSONData?queryType=QMapByAreaId&") + request + id)) {
                        shown.append(lower);
                    }
                }
            }
            QVERIFY2(!found.isEmpty(), qPrintable(own));
            // Finding the area is not enough: its own row must be open as well.
            QCOMPARE(text(found.value(QLatin1String("isC"))), QString("1"));
            // The same order of preference as in anAreaHasOneName: the outline's name if there is
            // one, else the row's.
            const QString shownName = outlineName(found).isEmpty()
                                          ? text(found.value(QLatin1String("areaName")))
                                          : outlineName(found);
            QCOMPARE(shownName, text(post.value(QLatin1String("areaName"))));
        }
    }

    // Each area's gauges show what the pages they open show, its income bars add up to its year, and
    // each product's bars are the development page's months.
    void theGaugesAgreeWithTheirPages() {
        const QStringList all = areas();
        QVERIFY(all.size() > 100);
        // The development pages' products in the server's order, and their gauges.
        const QStringList monthGauges{"threeg", "smartphone", "wlan", "orvid"};
        // Eleven names, because the year's figures run to November. They are the ends of the
        // table's column names, such as "sumJanuary", and their position is also the position of a
        // month's bar.
        const QStringList months{"January", "February", "March",     "April",   "May",     "June",
                                 "July",    "August",   "September", "October", "November"};
        for (const QString& area : all) {
            const QJsonArray incomes = rows(
                QStringLiteral("FourLevelsService?sType=ios&QType=QIncomesDetail&sumAreaId=%1&latnId=025&"
                               "top=&back=&drill=1&source=1")
                    .arg(area));
            // The answer can hold rows of other areas, so the area's own row is picked by id and
            // must exist.
            const QJsonObject income = rowOf(incomes, QStringLiteral("areaId"), area);
            QVERIFY2(!income.isEmpty(), qPrintable(area));
            for (const QString& period : {QStringLiteral("month"), QStringLiteral("date")}) {
                const QJsonArray gauges =
                    rows(QStringLiteral("FourLevelsService?sType=ios&QType=CompletionRate&"
                                        "ManagerId=M2701&latnId=025&areaId=%1&period=%2")
                             .arg(area, period));
                QCOMPARE(gauges.size(), 1);
                const QJsonObject gauge = gauges.first().toObject();
                const bool month = period == QLatin1String("month");
                // Only the month gauges are compared with the income page, whose figures are for
                // the month; the day round goes straight on to the products.
                if (month) {
                    QCOMPARE(number(gauge.value("incomeRate")), number(income.value("completionRate")));
                    QCOMPARE(number(gauge.value("incomeDeviRate")),
                             number(income.value("expectedTargetDeviRate")));
                }
                const QJsonArray development = rows(
                    QStringLiteral("FourLevelsService?sType=ios&QType=%1&sumAreaId=&latnId=025&top=1&back=1&"
                                   "drill=&source=1&areaId=%2")
                        .arg(month ? "QBusMonthDetail" : "QBusDayDetail", area));
                // The products are matched by position, so the number of rows has to be right
                // before they are indexed.
                QCOMPARE(development.size(), 4);
                for (int product = 0; product < 4; ++product) {
                    const QString key = monthGauges.at(product);
                    if (!gauge.contains(key + "Rate")) {
                        continue; // the day gauges leave out the first product
                    }
                    const QJsonObject page = development.at(product).toObject();
                    // Column names are built from the product's key: for "wlan" they are wlanRate
                    // and wlanDeviRate.
                    QCOMPARE(number(gauge.value(key + "Rate")), number(page.value("completionRate")));
                    QCOMPARE(number(gauge.value(key + "DeviRate")),
                             number(page.value("expectedTargetDeviRate")));
                }
                if (!month) {
                    continue;
                }
                // The development page's table: a product's months add up to what it reached.
                const QJsonArray table =
                    rows(QStringLiteral("FourLevelsService?sType=ios&QType=QBusMonthInfoDetail&"
                                        "sumAreaId=&latnId=025&areaId=%1&year=2026")
                             .arg(area));
                QCOMPARE(table.size(), 4);
                for (int product = 0; product < 4; ++product) {
                    double sum = 0;
                    for (const QString& name : months) {
                        sum += number(table.at(product).toObject().value("sum" + name));
                    }
                    // QCOMPARE treats doubles as equal when they differ by a tiny relative amount,
                    // so the rounding left by adding eleven values does not matter.
                    QCOMPARE(sum, number(development.at(product).toObject().value("yearAccumulative")));
                }
                // A product's bars (the map's indicator code of each product in the table's order) are
                // its months in the table.
                const QStringList productBars{"4", "5", "3", "2"};
                for (int product = 0; product < 4; ++product) {
                    const QJsonArray productMonths =
                        rows(QStringLiteral("FourLevelsService?sType=ios&QType=QDetail&areaId=%1&cType=%2&"
                                            "iType=1&latnId=025&period=month")
                                 .arg(area, productBars.at(product)));
                    QVERIFY2(!productMonths.isEmpty(), qPrintable(area));
                    // Stops at the shorter of the two lists, so bars beyond November are not
                    // compared. Bar 0 is compared with sumJanuary, bar 1 with sumFebruary, and so
                    // on.
                    for (int at = 0; at < productMonths.size() && at < months.size(); ++at) {
                        QCOMPARE(number(productMonths.at(at).toObject().value("realIncomes")),
                                 number(table.at(product).toObject().value("sum" + months.at(at))));
                    }
                }
            }
            const QJsonArray bars =
                rows(QStringLiteral("FourLevelsService?sType=ios&QType=QDetail&areaId=%1&cType=1&"
                                    "iType=1&latnId=025&period=month")
                         .arg(area));
            // Both sums run over all the bars of the answer, unlike the month-by-month comparison
            // below, which stops at November.
            double budget = 0;
            double real = 0;
            for (const QJsonValue& bar : bars) {
                budget += number(bar.toObject().value("budgetRevenue"));
                real += number(bar.toObject().value("realIncomes"));
            }
            // The income page's table: its first class is the bars' income, month by month.
            const QJsonArray classes =
                rows(QStringLiteral("FourLevelsService?sType=ios&QType=QIncomesInfoDetail&"
                                    "sumAreaId=801&latnId=025&areaId=%1&year=2026")
                         .arg(area));
            // The row is found by its flag, not by its place in the table.
            const QJsonObject billed = rowOf(classes, QStringLiteral("sumFlagId"), QStringLiteral("11"));
            for (int month = 0; month < bars.size() && month < months.size(); ++month) {
                QCOMPARE(number(billed.value("sum" + months.at(month))),
                         number(bars.at(month).toObject().value("realIncomes")));
            }
            const double expected = number(income.value("expectedTarget"));
            const double reached = number(income.value("yearAccumulative"));
            // The monthly amounts need not add up exactly, so the sums have some room: 1 percent
            // for the target and 2 percent for the income. With a target of 1200 the bars' budgets
            // may add up to anything from 1188 to 1212; with a target of 0 they must add up to 0.
            QVERIFY2(std::abs(budget - expected) <= expected * 0.01, qPrintable(area));
            QVERIFY2(std::abs(real - reached) <= reached * 0.02, qPrintable(area));
        }
    }

    // Each counter of the home page is the number of rows of the list it opens.
    void theCountersCountTheirLists() {
        const QJsonArray counters =
            rows(QStringLiteral("JSONData?sType=ios&queryType=qHomeNum&managerId=M2501&"
                                "latnId=025&statCycleId=202611&dayStatCycleId=20261201"));
        QCOMPARE(counters.size(), 1);
        const QJsonObject counted = counters.first().toObject();
        // Only the list's QType is left open. The manager is the same as in the counters' request,
        // as the numbers are that manager's.
        const QString home = QStringLiteral("JSONHomePage?sType=ios&QType=%1&latnId=025&managerId=M2501");
        // Pairs a counter's column with the request for its list. An entry must end in a form that
        // still takes "&pageNum=", because allPages reads it. A new counter on the home page is
        // checked only once it is added here.
        const QList<QPair<const char*, QString>> lists{
            {"qMaturityCust_int", home.arg("QMaturityServ")},
            {"qOweCust_int", home.arg("QMCustOwe")},
            {"qWarnCust_int", home.arg("QWarnCust")},
            {"qDisassembleCust_int", home.arg("QDisassembleServ")},
            {"qPotentialCust_int", home.arg("QPotentialServ")},
            {"qTMonthBroadband_int", home.arg("QTMBroadband")},
            {"qTMonthCorvex_int", home.arg("QTMCorVex")},
            {"qServ4SNum_int", home.arg("QServ4S")},
            {"qTMonthOrvid_int", home.arg("QTMOrvid")},
            {"qNeadReadWork_int", home.arg("QNReadWork")},
            {"qNeadDoWork_int", home.arg("QNDoWork")},
            {"qCustNum_int", home.arg("QCustMsg") + "&custName=&X_Coordinate=0&Y_Coordinate=0"},
            {"qServNum_int",
             QStringLiteral("JSONHomePage?sType=ios&QType=QServMsg&latnId=025&managerId=M2501&"
                            "QAccNbr=")},
            {"qGridNum_int", QStringLiteral("JSONSearch?sType=ios&QType=QGridMsg&latnId=025&managerId=M2501&"
                                            "QGridName=")},
        };
        for (const auto& [key, list] : lists) {
            // Checked apart from the value, because an absent counter would read as 0 and so agree
            // with an empty list.
            QVERIFY2(counted.contains(QLatin1String(key)), key);
            QCOMPARE(text(counted.value(QLatin1String(key))).toInt(), int(allPages(list).size()));
        }
    }

    // Every room of every building of every grid: a room coloured as holding products lists its
    // residents, any other opens the claim form and lists nobody.
    void aRoomsColourSaysWhatItOpens() {
        QStringList grids;
        everyFixtureRow([&grids](const QString& file, const QJsonObject& row) {
            if (file == QLatin1String("JSONGrid/QGridMsgById.json")) {
                grids.append(text(row.value(QLatin1String("gridId"))));
            }
        });
        QVERIFY(grids.contains(QStringLiteral("G880100")));
        const QSet<QString> resident{"-5", "-7", "-8"}; // our products beside others', or moved in
        QMap<QString, QString> buildingGrid;
        int rooms = 0;
        for (const QString& grid : grids) {
            int gridRooms = 0;
            int served = 0;
            for (const QJsonValue& building :
                 rows(QStringLiteral("JSONGrid?sType=ios&QType=QGridH&gridId=") + grid)) {
                const QString id = text(building.toObject().value(QLatin1String("buildingId")));
                const QString name = text(building.toObject().value(QLatin1String("buildingName")));
                // The count is read from the start of the text, and it decides how the building is
                // asked for: unit by unit or as a whole.
                const int units =
                    GridGeometry::leadingInt(text(building.toObject().value(QLatin1String("cellCount"))));
                // A building with several units is asked for one unit at a time, from 1: a count
                // of 3 gives cellNo 1, 2 and 3. With a count of 1 or less the loop runs once, with
                // cellNo 0.
                for (int unit = units > 1 ? 1 : 0; unit <= (units > 1 ? units : 0); ++unit) {
                    const QString where =
                        QStringLiteral("gridId=%1&buildingId=%2&cellNo=%3").arg(grid, id).arg(unit);
                    for (const QJsonValue& value :
                         rows(QStringLiteral("JSONGrid?sType=ios&QType=QGridR&") + where)) {
                        const QJsonObject room = value.toObject();
                        const QString state = text(room.value(QLatin1String("state")));
                        // The cellNo sent here is the room's own, not the loop's unit, which is 0
                        // for a building without several units.
                        const QString asked =
                            QStringLiteral("gridId=%1&latnId=025&cellNo=%2&buildingId=%3&tenementId=%4")
                                .arg(grid, text(room.value(QLatin1String("cellNo"))), id,
                                     text(room.value(QLatin1String("tenementId"))));
                        // A room counts as holding products if it is drawn in the colour of state
                        // 1 or is in one of the resident states. Comparing colours keeps the test
                        // in step with GridGeometry: a state moved to that colour there is
                        // expected to have residents here.
                        const bool products =
                            GridGeometry::stateColour(state) == GridGeometry::stateColour("1") ||
                            resident.contains(state);
                        const QJsonArray answer =
                            rows(QStringLiteral("JSONGrid?sType=ios&QType=IHaveServByT&") + asked);
                        QCOMPARE(answer.size(), 1);
                        const QString isHave = text(answer.first().toObject().value(QLatin1String("isHave")));
                        QVERIFY2(isHave == (products ? "true" : "false"),
                                 qPrintable(asked + " state " + state));
                        const QJsonArray people =
                            rows(QStringLiteral("JSONGrid?sType=ios&QType=QServListByT&") + asked +
                                 QStringLiteral("&pageNum=1"));
                        // One check for both directions: with products the list must have people,
                        // without products it must be empty.
                        QVERIFY2(people.isEmpty() != products, qPrintable(asked));
                        for (const QJsonValue& person : people) {
                            // Each resident's address has to name the building, which shows that
                            // the list belongs to this room's building and is not one shared
                            // answer.
                            QVERIFY2(text(person.toObject().value(QLatin1String("servAddr"))).contains(name),
                                     qPrintable(asked));
                        }
                        ++gridRooms;
                        served += products ? 1 : 0;
                    }
                }
                // A building belongs to one grid. Meeting its id again in the same grid is
                // accepted, in another grid it fails.
                QVERIFY2(!buildingGrid.contains(id) || buildingGrid.value(id) == grid, qPrintable(id));
                buildingGrid.insert(id, grid);
            }
            // The grid's summary counts the rooms of its buildings and the share that hold products.
            if (gridRooms > 0) {
                const QJsonObject summary =
                    rows(QStringLiteral("JSONGrid?sType=ios&QType=QGridS&latnId=025&gridId=") + grid)
                        .first()
                        .toObject();
                QCOMPARE(number(summary.value("houseNum")), double(gridRooms));
                // The share is a percentage rounded to one decimal: 1 room of 3 gives 333.33,
                // rounded to 333, then 33.3. The factor is a floating-point number, so the
                // division keeps its fraction.
                QCOMPARE(number(summary.value("servInHNum")), std::round(served * 1000.0 / gridRooms) / 10);
            }
            rooms += gridRooms;
        }
        QVERIFY(rooms > 300);
    }

    // A card's sections are its own: the grid's summary counts its lists and adds up its arrears, a
    // customer in arrears owes on the card what the list says, a package lists as many products as it
    // counts, and a warned subscriber in arrears has arrears on the card.
    void aCardsSectionsAreItsOwn() {
        // Collects the text of each grid's summary; equal summaries fall together, so the size
        // tells how many different ones there are.
        QSet<QString> summaries;
        for (const QJsonValue& value : rows(QStringLiteral("JSONSearch?sType=ios&QType=QGridMsg&latnId=025&"
                                                           "managerId=M2501&QGridName="))) {
            const QString grid = text(value.toObject().value(QLatin1String("gridId")));
            // Starts with "&" because it is appended to requests that already name their QType.
            const QString asked = QStringLiteral("&latnId=025&gridId=") + grid;
            const QJsonArray summary = rows(QStringLiteral("JSONGrid?sType=ios&QType=QGridS") + asked);
            QCOMPARE(summary.size(), 1);
            const QJsonObject figures = summary.first().toObject();
            QCOMPARE(number(figures.value("custNum")),
                     double(allPages("JSONGrid?sType=ios&QType=QGridC" + asked).size()));
            QCOMPARE(number(figures.value("servNum")),
                     double(allPages("JSONGrid?sType=ios&QType=QGridP" + asked).size()));
            double owed = 0;
            for (const QJsonValue& month : allPages("JSONGrid?sType=ios&QType=QGridO" + asked)) {
                owed += number(month.toObject().value("charge"));
            }
            // Amounts are compared as whole hundredths, since sums of decimals are not exact: 0.1
            // + 0.2 is slightly more than 0.3, but both give 30 here.
            QCOMPARE(qRound(owed * 100), qRound(number(figures.value("gridOwe")) * 100));
            summaries.insert(QString::fromUtf8(QJsonDocument(figures).toJson()));
        }
        // More than ten different summaries are needed, so one set of figures repeated for all the
        // grids does not pass even when it agrees with its lists.
        QVERIFY(summaries.size() > 10);

        const QString home = QStringLiteral("JSONHomePage?sType=ios&QType=%1&latnId=025&managerId=M2501");
        for (const QJsonValue& value : allPages(home.arg("QMCustOwe"))) {
            const QString customer = text(value.toObject().value(QLatin1String("custId")));
            double owed = 0;
            // Only the first page is added up, so a customer's arrears have to fit on it for the
            // sum to match the list.
            for (const QJsonValue& month :
                 rows("JSONArchive?sType=ios&QType=QCustO&latnId=025&custId=" + customer + "&pageNum=1")) {
                owed += number(month.toObject().value("owe"));
            }
            QCOMPARE(qRound(owed * 100), qRound(number(value.toObject().value("owe")) * 100));
        }
        for (const QJsonValue& value : allPages(home.arg("QMaturityServ"))) {
            // In this list the customer's id stands in the column "value", not in custId. It is
            // encoded before it goes into a request.
            const QString customer = text(value.toObject().value(QLatin1String("value")));
            const QJsonArray packages = rows(
                "JSONArchive?sType=ios&QType=QCustW&latnId=025&custId=" + encoded(customer) + "&pageNum=1");
            for (const QJsonValue& package : packages) {
                const QString id = text(package.toObject().value(QLatin1String("dfltPoSpecCateId")));
                // The package's products are read over all pages, as its servNum counts them all.
                const QJsonArray products =
                    allPages("JSONArchive?sType=ios&QType=QCustWM&latnId=025&custId=" + encoded(customer) +
                             "&dfltPoSpecCateId=" + id);
                QCOMPARE(number(package.toObject().value("servNum")), double(products.size()));
            }
        }
        // Holds each different fee answer once, as text, for the comparison after the loop.
        QSet<QString> fees;
        for (const QJsonValue& value : allPages(home.arg("QWarnCust"))) {
            const QJsonObject warned = value.toObject();
            const QString subscriber = text(warned.value(QLatin1String("value")));
            const QString asked = "&latnId=025&servId=" + subscriber + "&pageNum=1";
            // Only a subscriber warned for arrears (欠费) must have some on the card; nothing is
            // asked of the others' arrears.
            if (text(warned.value(QLatin1String("threeKey"))) == QLatin1String("欠费")) {
                QVERIFY2(!rows("JSONServ?sType=ios&QType=QServOwe" + asked).isEmpty(),
                         qPrintable(subscriber));
            }
            // Required of every warned subscriber, whatever the reason for the warning.
            QVERIFY2(!rows("JSONServ?sType=ios&QType=QServWare" + asked).isEmpty(), qPrintable(subscriber));
            fees.insert(
                QString::fromUtf8(QJsonDocument(rows("JSONServ?sType=ios&QType=QServFee" + asked)).toJson()));
        }
        // The set is as large as the list only if no two warned subscribers share the same fees.
        // An empty answer counts as one value too, so two cards without fees would also fail.
        QCOMPARE(fees.size(), int(allPages(home.arg("QWarnCust")).size()));
    }
};

// Creates a main function with a QCoreApplication, so the tests have an event loop but need no
// display. The moc file is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestSampleAgreement)
#include "tst_sampleagreement.moc"
