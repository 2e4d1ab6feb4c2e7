/*
 * Sends HTTP requests to one running FakeServer and checks that the JSON it answers is consistent:
 * ids open matching details, counts equal list lengths, searches hold their term. The checks come
 * mostly in pairs, where a slot ending in _data fills a table of request templates and the slot of
 * the same name runs once per row, filling in page numbers, ids and areas. Requests pass through
 * get, or through getAll when many answers are wanted at once, and several checks also read the
 * fixture files straight from disk. The server is the shared state: it starts before the first
 * check, its request log is cleared before each row and examined after it, and it stops once the
 * client's idle connections are closed.
 */
#include "FakeServer.h"

#include "core/StringUtil.h"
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

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

// GET of a path such as "/app/JSONData?QType=qPage&pageNum=2".
HttpResponse get(const FakeServer& server, const QString& path) {
    // Both values go in through one arg call, which fills the two markers in a single pass. A path
    // full of percent-encoded text such as "%97" is therefore copied as it stands and not searched
    // for further markers. The path has to begin with its own slash, since none is added between
    // port and path.
    return HttpClient::get(QStringLiteral("http://%1%2").arg(server.hostAndPort(), path).toUtf8());
}

// GETs of many paths, answered in the order given. A few go at once: on a busy machine a walk's time is
// mostly the wait for its turn at each answer, which they share.
std::vector<HttpResponse> getAll(const FakeServer& server, const QStringList& paths) {
    // This many threads start even for a short list. With three paths, three of the indexes handed
    // out are used and the remaining workers find an index past the end and finish at once.
    constexpr int kAtOnce = 8;
    // The vector gets its full size before a thread starts and is not resized afterwards. Each
    // worker writes only to the slot of the index it drew, so the slots need no lock and the
    // answers keep the order of the paths.
    std::vector<HttpResponse> replies(static_cast<size_t>(paths.size()));
    // The post-increment hands each index to one worker only. A slow answer holds up a single
    // thread while the others go on drawing the next paths.
    std::atomic<qsizetype> next{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < kAtOnce; ++i) {
        // The lambda captures the paths, the counter and the answers by reference. That holds
        // because every worker is joined before the function returns.
        workers.emplace_back([&] {
            for (qsizetype at = next++; at < paths.size(); at = next++) {
                replies[static_cast<size_t>(at)] = get(server, paths.at(at));
            }
        });
    }
    // Joining comes before the return for two reasons: it makes sure that the slots are filled,
    // and destroying a std::thread that is still joinable ends the program.
    for (std::thread& worker : workers) {
        worker.join();
    }
    return replies;
}

} // namespace

// The bundled sample data, walked with the screens' own requests: the lists, the cards they open, the
// searches and the counts agree with one another. One sample server answers every walk; after each,
// every request it answered must have been answered by its parameters: a parameter its fixture neither
// selects by nor names as never selecting (FakeServer.h) fails the walk, with the servlet, the query
// type and the parameter.
class TestSampleData : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the checks. If the server does not start, the failure here
    // keeps the test functions from running, so they do not each report a refused connection.
    void initTestCase() {
        // The walks wait for each answer in turn, with no screen to keep responsive.
        sample.setGivesWayToTheClient(false);
        QVERIFY2(sample.start(), qPrintable(sample.startError()));
    }

    // Qt Test calls this before each data row, not just before each function. Clearing the log
    // here lets cleanup speak about the requests of one row alone.
    void init() {
        sample.reset();
        sample.clearRequests();
    }

    // Runs after each data row, a failed one included, and can itself fail the row. It turns the
    // server's log into a short report with one entry for each combination of servlet, query type
    // and parameter, however many requests had it.
    void cleanup() {
        QStringList ignored;
        for (const FakeServer::Request& request : sample.requests()) {
            for (const QString& name : request.ignored) {
                const QString route = QStringLiteral("%1 %2: %3")
                                          .arg(request.servlet, FakeServer::queryType(request.params), name);
                // The blank after the route makes this a comparison of whole names. An entry reads
                // "route (target)", so a route ending in "page" is not taken as already seen
                // because of an entry whose route ends in "pageNum".
                if (!std::any_of(ignored.cbegin(), ignored.cend(), [&route](const QString& seen) {
                        return seen.startsWith(route + QLatin1Char(' '));
                    })) {
                    // The target of the first request with this route is kept as the example to
                    // reproduce it with. Later requests of the same route add nothing.
                    ignored.append(route + QStringLiteral(" (") + QString::fromUtf8(request.target) +
                                   QLatin1Char(')'));
                }
            }
        }
        QVERIFY2(ignored.isEmpty(), qPrintable(QStringLiteral("the sample data answers whatever the value of "
                                                              "these parameters:\n  ") +
                                               ignored.join(QStringLiteral("\n  "))));
        QVERIFY2(sample.missingFixtures().isEmpty(),
                 qPrintable(sample.missingFixtures().join(QLatin1Char(' '))));
    }

    // The bundled sample data: every customer and subscriber a list shows opens a card of its own,
    // with the name (and number) the list shows.
    void sampleData_everyListedIdHasItsOwnCard() {
        using Rows =
            QMap<QString, QList<QPair<QString, QJsonObject>>>; // id -> list files and rows showing it
        // An id may stand in several lists, so each one keeps every place it was found together
        // with the row there. QMap orders its keys, and the check below depends on that stable
        // order to match answers to ids.
        Rows customers;
        Rows subscribers;
        const QDir root(QStringLiteral(QUENDRA_FIXTURES_DIR));
        // The walk goes down into the servlet folders, so a new list fixture takes part without
        // being registered here.
        QDirIterator it(root.path(), {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The name relative to the root begins with the servlet's folder, so the slash in the
            // tests below ties the match to the beginning of a file name. A name that merely holds
            // QCustI further on is still read as a list.
            const QString name = root.relativeFilePath(path);
            if (name.contains(QLatin1String("/QCustI")) || name.contains(QLatin1String("/QServMsgById"))) {
                continue; // the cards themselves
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // A file whose top level is not an array yields an empty array here and adds no rows.
            // The object-shaped ".select.json" rules lying beside the fixtures therefore need no
            // exception.
            for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
                const QJsonObject record = value.toObject();
                // The lists spell the id both ways and JSON keys are case-sensitive, so both
                // spellings are tried and collected under the same map.
                for (const char* key : {"custId", "custID"}) {
                    // A record without the key, or with a null or a number there, is passed over.
                    // The check compares ids as strings.
                    if (record.value(QLatin1String(key)).isString()) {
                        customers[record.value(QLatin1String(key)).toString()].append({name, record});
                    }
                }
                for (const char* key : {"servId", "servID"}) {
                    if (record.value(QLatin1String(key)).isString()) {
                        subscribers[record.value(QLatin1String(key)).toString()].append({name, record});
                    }
                }
            }
        }
        // These floors guard against a hollow pass. With a wrong folder or renamed id keys the
        // maps would be nearly empty, and the loops below would find nothing to disagree with.
        QVERIFY(customers.size() > 50);
        QVERIFY(subscribers.size() > 30);
        // Opens the card of every id in the map, then compares it with each row that showed the
        // id. The macros inside return from this lambda only, so the caller has to ask whether it
        // failed.
        const auto check = [this](const Rows& rows, const QString& card, const char* idKey,
                                  const QStringList& texts) {
            QStringList cards;
            for (auto id = rows.cbegin(); id != rows.cend(); ++id) {
                // The id is encoded before it enters the template. The template has one marker and
                // is filled once, so percent signs in the encoded id are not read as markers.
                cards.append(card.arg(QString::fromLatin1(QUrl::toPercentEncoding(id.key()))));
            }
            const std::vector<HttpResponse> replies = getAll(sample, cards);
            size_t at = 0;
            // This second pass over the unchanged map meets the ids in the same order as the pass
            // that built the requests. Advancing the index once per id is enough to pair each
            // answer with its id.
            for (auto id = rows.cbegin(); id != rows.cend(); ++id) {
                const HttpResponse& reply = replies.at(at++);
                // Reading index 0 of an empty array gives an undefined value, and that becomes an
                // empty object. A card that was not found therefore fails the id comparison below
                // with a readable message.
                const QJsonObject opened = QJsonDocument::fromJson(reply.body).array().at(0).toObject();
                QVERIFY2(opened.value(QLatin1String(idKey)).toString() == id.key(),
                         qPrintable(id.key() + " of " + id->first().first));
                // The comparison is between JSON values, so type counts as well as text: a number
                // in the list does not equal the same digits as a string on the card. A row that
                // lacks the key is not compared under it.
                for (const auto& [file, row] : id.value()) {
                    for (const QString& key : texts) {
                        QVERIFY2(!row.contains(key) || row.value(key) == opened.value(key),
                                 qPrintable(QStringLiteral("%1 of %2 in %3: \"%4\", the card \"%5\"")
                                                .arg(key, id.key(), file, row.value(key).toString(),
                                                     opened.value(key).toString())));
                    }
                }
            }
        };
        check(customers, QStringLiteral("/app/JSONArchive?sType=ios&QType=QCustI&latnId=025&custId=%1"),
              "custId", {"custName"});
        // A failed QVERIFY2 in the lambda has left only the lambda. Without this question the walk
        // would go on to the subscribers after the customers had already failed.
        if (QTest::currentTestFailed()) {
            return;
        }
        check(subscribers,
              QStringLiteral("/app/JSONServ?sType=ios&latnId=025&servId=%1&pageNum=1&QType=QServMsgById"),
              "servId", {"servName", "accNbr"});
    }

    // The bundled sample data: every row of every list the screens ask for, on every page, opens a detail
    // with the row's own id that shows what the row shows. The requests are those the screens send (the
    // log suffix, which plays no part in choosing a fixture, left out); a list ends with its first empty
    // page, and a list without "%1" has one page. Each key names a text the row shows and where the detail
    // shows it, both read as the screens read them (blank and "null" show nothing):
    //     "key"               the same key on both sides
    //     "rowKey=detailKey"  under another key in the detail
    //     "rowKey~detailKey"  inside the detail's text (a contact person beside the number)
    //     "rowKey#n=..."      the n-th blank-separated word of the row's text ("张建国 光宽带100M包年")
    //     "rowKey="           an id that opens a detail which does not show it
    // The first key is the id. A row that shows nothing under a key is not compared there, but every key
    // is compared on some row of its list.
    void sampleData_everyRowOpensItsOwnDetail_data() {
        QTest::addColumn<QString>("list");    // a page of the list, "%1" the page number
        QTest::addColumn<QString>("variant"); // "type=name" for the sample pages of one screen
        QTest::addColumn<QString>("records"); // where the rows are: "" the reply itself, "a/b" reply.a[].b
        QTest::addColumn<QString>("detail");  // the detail a row opens, "%1" the row's id
        QTest::addColumn<QStringList>("keys");
        // The values are streamed in the order of the addColumn calls, which differs from the
        // order of the parameters. Four of the columns are strings, so two of them swapped would
        // pass the type check and show up only as odd requests.
        const auto add = [](const char* name, const QString& list, const QString& detail,
                            const QStringList& keys, const QString& variant = QString(),
                            const QString& records = QString()) {
            QTest::newRow(name) << list << variant << records << detail << keys;
        };
        // Encoded text is joined to templates that still hold "%1" for the page. That works
        // because arg fills the lowest marker: 南 becomes "%E5%8D%97", in which arg sees markers 8
        // and 97, while the page is marker 1. A term whose encoding yields "%1" followed by
        // another character would upset this.
        const auto encoded = [](const char* text) {
            return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(text)));
        };
        const QString searched = encoded("宽带");

        // The cards, as the screens ask for them.
        const QString subscriber =
            QStringLiteral("/app/JSONServ?sType=ios&latnId=025&servId=%1&pageNum=1&QType=QServMsgById");
        const QString customer =
            QStringLiteral("/app/JSONArchive?sType=ios&QType=QCustI&latnId=025&@&custId=%1");
        const QString grid =
            QStringLiteral("/app/JSONGrid?sType=ios&QType=QGridMsgById&latnId=025&gridId=%1");
        const QString workOrder = QStringLiteral("/app/JSONArchive?sType=ios&QType=QMyWorkI&workId=%1");
        // The first entry is the id that goes into the detail's address. The last one uses "~"
        // because the card's linkMan may hold more than the row's text, so containing it is
        // enough.
        const QStringList customerRow{"custId", "custName", "custAddr", "custType", "linkMan~linkMan"};
        const QStringList subscriberRow{"servId", "servName", "accNbr", "servAddr"};
        // The id is spelled servID in these rows and servId on the card, hence the pair for the
        // first key. The remaining names are the same on both sides.
        const QStringList productRow{"servID=servId", "servName", "accNbr", "servAddr"}; // a subscription
        const QStringList gridKeys{"gridId", "gridName", "gridTypeName", "gridAddr"};
        const QStringList workKeys{"workId", "workTitle", "createManager", "createDate"};

        // The home's drill-downs (and the warnings' lists, which are the same lists).
        const auto home = [](const char* type) {
            // The page marker is appended after arg has filled in the type. Inside the same
            // literal both would be "%1" and the type would land in the page number too.
            // home("QServ4S") gives "QType=QServ4S" near the start and still ends in "pageNum=%1".
            return QStringLiteral("/app/JSONHomePage?sType=ios&QType=%1&latnId=025&managerId=M2501&pageNum=")
                       .arg(QLatin1String(type)) +
                   "%1";
        };
        // The id is under "value" in these rows. "firstKey#0" compares just the first word with
        // the card's servName, so "张建国 光宽带100M包年" is held against 张建国.
        const QStringList monthly{"value=servId", "keyId=accNbr", "firstKey#0=servName"};
        add("home: broadband this month", home("QTMBroadband"), subscriber, monthly);
        add("home: Corvex this month", home("QTMCorVex"), subscriber, monthly);
        // One text is split between two fields of the card here: word 0 of secondKey has to be the
        // number and word 1 the name.
        add("home: smartphones this month", home("QServ4S"), subscriber,
            {"value=servId", "secondKey#0=accNbr", "secondKey#1=servName"});
        add("home: Orvid this month", home("QTMOrvid"), subscriber, monthly);
        add("home: warned subscribers", home("QWarnCust"), subscriber,
            {"value=servId", "keyId=accNbr", "firstKey=servName", "secondKey=servAddr"});
        add("home: torn-down subscribers", home("QDisassembleServ"), subscriber,
            {"value=servId", "keyId=accNbr", "firstKey=servName"});
        add("home: potential subscribers", home("QPotentialServ"), subscriber,
            {"value=servId", "firstKey=accNbr", "secondKey=servName", "threeKey=servAddr"});
        // The address is written out because it carries two coordinates that the home template has
        // no place for.
        add("home: nearby customers",
            "/app/JSONHomePage?sType=ios&QType=QNearbyCust&latnId=025&managerId=M2501&X_Coordinate=0&"
            "Y_Coordinate=0&pageNum=%1",
            customer, {"value=custId", "keyId=custName", "firstKey=custAddr"});
        // Although the list is about products, the id in "value" is a customer's, so these rows
        // open the customer card and their second text is sought within its linkMan.
        add("home: expiring products", home("QMaturityServ"), customer,
            {"value=custId", "firstKey=custName", "secondKey~linkMan"});
        add("home: customers in arrears", home("QMCustOwe"), customer,
            {"custId", "custName", "linkNbr~linkMan"});
        add("home: nearby grids",
            "/app/JSONHomePage?sType=ios&QType=QNearbyGrid&latnId=025&managerId=M2501&X_Coordinate=0&"
            "Y_Coordinate=0&pageNum=%1",
            grid, gridKeys);
        add("home: work orders to read", home("QNReadWork"), workOrder, workKeys);
        add("home: work orders to do", home("QNDoWork"), workOrder, workKeys);

        // The second customer manager's own lists.
        add("customers: all, the second manager",
            "/app/JSONHomePage?sType=ios&QType=QCustMsg&latnId=025&pageNum=%1&managerId=M2602&custName=&"
            "X_Coordinate=0&Y_Coordinate=0",
            customer, customerRow);
        add("subscribers: the second manager's",
            "/app/JSONHomePage?sType=ios&QType=QServMsg&latnId=025&pageNum=%1&managerId=M2602&QAccNbr=",
            subscriber, subscriberRow);
        add("market information, the second manager's",
            "/app/JSONArchive?sType=ios&QType=QInfoL&latnId=025&pageNum=%1&managerId=M2602&areaId=320104",
            "/app/JSONArchive?sType=ios&QType=QInfoV&latnId=025&managerId=M2602&areaId=320104&infoId=%1",
            {"infoId", "infoName"});

        // My customers: the list, its search and its day lists.
        add("customers: all",
            "/app/JSONHomePage?sType=ios&QType=QCustMsg&latnId=025&pageNum=%1&managerId=M2501&custName=&"
            "X_Coordinate=0&Y_Coordinate=0",
            customer, customerRow);
        // The search of the customer list and of the shell (the sample's own pages for "南京").
        for (const char* name : {"南京", "华"}) {
            // Each term gets a row name of its own so that a failure says which search it was. The
            // encoded term comes at the end of the list address, after the page marker that is
            // still to be filled.
            QTest::newRow(qPrintable(QStringLiteral("customers: search for %1").arg(QString::fromUtf8(name))))
                << "/app/"
                   "JSONSearch?sType=ios&QType=QCustMsg&latnId=025&pageNum=%1&managerId=M2501&custName=" +
                       encoded(name)
                << QString() << QString() << customer << customerRow;
        }
        // As with the home lists, the page marker is joined on after arg has placed the object
        // type, so that one value does not fill both places.
        const auto customerDay = [](const char* objType) {
            return QStringLiteral(
                       "/app/JSONHomePage?sType=ios&QType=QServMsgIndexZJ&latnId=025&managerId=M2501&"
                       "objType=%1&dateTime=20260228&pageNum=")
                       .arg(QLatin1String(objType)) +
                   "%1";
        };
        const QStringList customerDayRow{"custID=custId", "userName=custName", "userAddr=custAddr",
                                         "userNum~linkMan"};
        add("customers: added", customerDay("53"), customer, customerDayRow);
        add("customers: removed", customerDay("4"), customer, customerDayRow);
        add("customers: with complaints", customerDay("5"), customer, customerDayRow);

        // My subscribers: the day lists, the whole list and the number search, by manager and by area.
        const QString subscriberDay = QStringLiteral(
            "/app/JSONHomePage?sType=ios&QType=%1&latnId=025&managerId=M2501&%2&dateTime=20260228&"
            "pageNum=%3&areaId=320102");
        // In these day lists the field named custID carries the subscriber's id, as the pair with
        // servId says. The added and reduced lists use this shape.
        const QStringList subscriberDayRow{"custID=servId", "userName=servName", "userNum=accNbr",
                                           "userAddr=servAddr"};
        // The suspended and torn-down lists keep the id under servID instead and name the grid.
        // They therefore need a key list of their own, although the text columns largely agree.
        const QStringList subscriberChangeRow{"servID=servId", "userName=servName", "gridName",
                                              "userNum=accNbr"};
        // The third argument is itself "%1". All three markers are filled in one pass, so "%3"
        // turns into a "%1" that stays in the address for the page number. Three chained arg calls
        // would end up putting later values into that fresh marker.
        add("subscribers: added", subscriberDay.arg("QServMsgIndexZJ", "objType=1", "%1"), subscriber,
            subscriberDayRow);
        add("subscribers: reduced", subscriberDay.arg("QServMsgIndexZJ", "objType=2", "%1"), subscriber,
            subscriberDayRow);
        add("subscribers: suspended", subscriberDay.arg("QServMsgIndexCT", "fTag=F0J", "%1"), subscriber,
            subscriberChangeRow);
        add("subscribers: torn down", subscriberDay.arg("QServMsgIndexCT", "fTag=F1X", "%1"), subscriber,
            subscriberChangeRow);
        // Both page sets of the subscriber lists are walked with the same requests: the empty
        // variant takes the sample's ordinary pages, "search" the other set. Three numbers by
        // manager and two by area make ten rows in all.
        for (const char* variant : {"", "search"}) {
            for (const char* number : {"", "13300003371", "133"}) {
                // The variant is written into the row's name because the requests of the two
                // variants are identical. Without it the names would repeat and a failure could
                // not be told apart.
                const QString name = QStringLiteral("subscribers: by manager, \"%1\"%2")
                                         .arg(QLatin1String(number),
                                              QLatin1String(*variant ? ", the shell search's pages" : ""));
                QTest::newRow(qPrintable(name)) << "/app/"
                                                   "JSONHomePage?sType=ios&QType=QServMsg&latnId=025&pageNum="
                                                   "%1&managerId=M2501&QAccNbr=" +
                                                       QLatin1String(number)
                                                << (*variant ? QStringLiteral("QServMsg=search") : QString())
                                                << QString() << subscriber << subscriberRow;
            }
            for (const char* number : {"", "133"}) {
                const QString name = QStringLiteral("subscribers: by area, \"%1\"%2")
                                         .arg(QLatin1String(number),
                                              QLatin1String(*variant ? ", the shell search's pages" : ""));
                QTest::newRow(qPrintable(name))
                    << "/app/"
                       "JSONHomePage?sType=ios&QType=queryServMsgByArea&latnId=025&pageNum=%1&areaId=320104&"
                       "QAccNbr=" +
                           QLatin1String(number)
                    << (*variant ? QStringLiteral("queryServMsgByArea=search") : QString()) << QString()
                    << subscriber << subscriberRow;
            }
        }
        // A customer card's products of one kind: one page, the screen asks for no other.
        add("customers: a customer's products",
            "/app/JSONArchive?sType=ios&QType=QCustSM&latnId=025&custId=KH-NJ-0031&"
            "prodSpecId=PS-25001054910000000000000000000031&pageNum=1",
            subscriber, productRow);

        // Work orders.
        add("work orders: pending", "/app/JSONArchive?sType=ios&QType=QMyWork&managerId=M2501&pageNum=%1",
            workOrder, workKeys);
        add("work orders: dispatched",
            "/app/JSONArchive?sType=ios&QType=QMyWorkNo&managerId=M2501&pageNum=%1", workOrder, workKeys);
        // The address is used for two rows that differ in the variant alone, so the same search is
        // checked against both sets of pages.
        const QString workSearch =
            "/app/JSONSearch?sType=ios&QType=QWorkMsg&latnId=025&pageNum=%1&managerId=M2501&QWorkTitle=" +
            searched;
        add("work orders: search", workSearch, workOrder, workKeys);
        add("work orders: search, the shell search's pages", workSearch, workOrder, workKeys,
            "QWorkMsg=search");

        // Grids: the list, its search, a grid's sections, a room's subscribers and the grid map.
        const QString gridSearch =
            "/app/JSONSearch?sType=ios&QType=QGridMsg&latnId=025&pageNum=%1&managerId=M2501&QGridName=";
        // With nothing after "QGridName=" the search address serves as the plain list. The next
        // row adds a term to the same address and switches to the search variant.
        add("grids: list", gridSearch, grid, gridKeys);
        add("grids: search", gridSearch + encoded("鼓楼"), grid, gridKeys, "QGridMsg=search");
        add("grids: a grid's products",
            "/app/JSONGrid?sType=ios&QType=QGridP&latnId=025&gridId=G880100&pageNum=%1", subscriber,
            productRow);
        add("grids: a grid's customers",
            "/app/JSONGrid?sType=ios&QType=QGridC&latnId=025&gridId=G880100&pageNum=%1", customer,
            customerRow);
        // A room's subscribers: one page, as for a customer's products.
        add("grids: a room's subscribers",
            "/app/JSONGrid?sType=ios&QType=QServListByT&gridId=G880100&latnId=025&cellNo=1&buildingId=B001&"
            "tenementId=102&pageNum=1",
            subscriber, productRow);
        // Every grid the map draws ("网格" is in every name), and the user's own, whose figures open the
        // card.
        const QString find =
            QStringLiteral("/gismap/services/grids/find?text=%1&contains=%2&fields=%3&layers=3&"
                           "geometry=false&wkid=2437");
        // The find address has no "%1" left once its three markers are filled, since the encoded
        // 网格 is "%E7%BD%91%E6%A0%BC". The check therefore takes it as a list of one page. Its rows
        // lie one level down, which the last argument says.
        add("grid map: every grid", find.arg(encoded("网格"), "true", "GRID_NAME"), grid,
            {"GRID_ID=gridId", "GRID_NAME=gridName"}, QString(), "results/attributes");
        // The id is only used to open the figures, which do not repeat it, hence "GRID_ID=" with
        // nothing after it. That the right figures opened is shown by the grid's name and the
        // manager's code.
        add("grid map: the user's grids", find.arg("M2501", "false", "MANAGER_ID"),
            "/app/JSONGrid?sType=ios&QType=QGridS&latnId=025&gridId=%1",
            {"GRID_ID=", "GRID_NAME=gridName", "MANAGER_ID=managerId"}, QString(), "results/attributes");

        // Opportunities and market information.
        add("opportunities: the change form",
            "/app/IProjectMsg?projName=&projState=&gridId=&custId=&latnId=025&pageNum=%1",
            "/app/IProjectMsg?queryType=queryProjectMsgInfo&projId=%1",
            {"projId", "custName", "finderName", "beginDate", "endDate", "projCharge", "projBudget",
             "oneCharge", "monthCharge"});
        add("market information",
            "/app/JSONArchive?sType=ios&QType=QInfoL&latnId=025&pageNum=%1&managerId=M2501&areaId=320102",
            "/app/JSONArchive?sType=ios&QType=QInfoV&latnId=025&managerId=M2501&areaId=320102&infoId=%1",
            {"infoId", "infoName"});
    }

    // A list by manager code is that manager's: the second customer manager of the sample (M2602) has
    // rows of its own, none of them the first one's, and a manager with none (an area manager) gets [].
    void sampleData_aListByManagerIsThatManagers_data() {
        // The manager code is the sole marker in these addresses. The page is fixed at 1, since
        // the first page is enough to tell one manager's rows from another's.
        QTest::addColumn<QString>("list"); // "%1" the manager code
        QTest::addColumn<QString>("idKey");
        QTest::newRow("my customers") << "/app/JSONHomePage?sType=ios&QType=QCustMsg&latnId=025&pageNum=1&"
                                         "managerId=%1&custName=&X_Coordinate=0&Y_Coordinate=0"
                                      << "custId";
        QTest::newRow("my customers, searched")
            << "/app/JSONSearch?sType=ios&QType=QCustMsg&latnId=025&pageNum=1&managerId=%1&custName="
            << "custId";
        QTest::newRow("my subscribers")
            << "/app/JSONHomePage?sType=ios&QType=QServMsg&latnId=025&pageNum=1&managerId=%1&QAccNbr="
            << "servId";
        QTest::newRow("my information")
            << "/app/JSONArchive?sType=ios&QType=QInfoL&latnId=025&pageNum=1&managerId=%1&areaId=320104"
            << "infoId";
        QTest::newRow("my information, searched")
            << "/app/JSONSearch?sType=ios&QType=QInfoMsg&latnId=025&pageNum=1&managerId=%1&QInfoName="
            << "infoId";
        // The home counters, the home chart and the work order counts are summaries and not lists.
        // Their keys name figures, which the check treats differently from ids.
        QTest::newRow("home counters") << "/app/JSONData?sType=ios&queryType=qHomeNum&managerId=%1&latnId=025"
                                       << "qCustNum_int";
        QTest::newRow("home chart") << "/app/JSONData?queryType=QManagerServAddChart&managerId=%1&latnId=025"
                                    << "earlyWarning";
        QTest::newRow("work order counts") << "/app/JSONArchive?sType=ios&QType=QWorkM&managerId=%1"
                                           << "myWorkNum";
    }

    // Asks one address for three manager codes and compares the values found under idKey. The
    // first two must have rows that differ; the third must have none.
    void sampleData_aListByManagerIsThatManagers() {
        QFETCH(QString, list);
        QFETCH(QString, idKey);
        // Each row adds an entry, even if the key is missing from it. An empty result therefore
        // means that the reply had no rows at all, not that its rows lacked an id.
        const auto values = [&](const char* manager) {
            const HttpResponse reply = get(sample, list.arg(QLatin1String(manager)));
            QStringList found;
            for (const QJsonValue& row : QJsonDocument::fromJson(reply.body).array()) {
                found.append(StringUtil::toNotNilString(row.toObject().value(idKey)));
            }
            return std::make_pair(reply.status, found);
        };
        const auto [firstStatus, first] = values("M2501");
        const auto [secondStatus, second] = values("M2602");
        const auto [areaStatus, area] = values("M2701");
        QCOMPARE(firstStatus, 200L);
        QCOMPARE(secondStatus, 200L);
        QCOMPARE(areaStatus, 200L);
        // Both lists are required to have rows before they are compared. An empty second list
        // would differ from the first and share no id with it, and so would pass the two checks
        // that follow.
        QVERIFY(!first.isEmpty());
        QVERIFY(!second.isEmpty());
        QVERIFY2(first != second, qPrintable(second.join(QLatin1Char(' '))));
        // Ids of two managers must not overlap at all, which applies to custId, servId and infoId.
        // Figures such as qCustNum_int may coincide by chance, so for them it is enough that the
        // whole lists differ.
        if (idKey.endsWith(QLatin1String("Id"))) {
            for (const QString& id : second) {
                QVERIFY2(!first.contains(id), qPrintable(id));
            }
        }
        QVERIFY2(area.isEmpty(), qPrintable(area.join(QLatin1Char(' '))));
    }

    // Turns the key notation into Key records once, then goes through the list page by page. For
    // each page it opens the details of all rows together and compares them row by row, counting
    // how often each key was really compared.
    void sampleData_everyRowOpensItsOwnDetail() {
        QFETCH(QString, list);
        QFETCH(QString, variant);
        QFETCH(QString, records);
        QFETCH(QString, detail);
        QFETCH(QStringList, keys);
        // "QServMsg=search" is split into the query type QServMsg and the variant name search. It
        // has to be set before the first page is asked for, so that the whole walk reads one set
        // of pages.
        if (!variant.isEmpty()) {
            sample.setVariant(variant.section(QLatin1Char('='), 0, 0), variant.section(QLatin1Char('='), 1));
        }
        // A reply other than 200 becomes an empty document and so looks like an empty page. If
        // that happens on the first page, the demand for at least one row at the end fails the
        // walk.
        const auto answer = [this](const QString& path) {
            const HttpResponse reply = get(sample, path);
            return reply.status == 200 ? QJsonDocument::fromJson(reply.body) : QJsonDocument();
        };
        // The rows of a page: the reply itself, or reply.a[].b.
        const auto rowsOf = [&records](const QJsonDocument& page) {
            if (records.isEmpty()) {
                return page.array();
            }
            QJsonArray rows;
            const QJsonArray found = page.object().value(records.section(QLatin1Char('/'), 0, 0)).toArray();
            for (const QJsonValue& value : found) {
                rows.append(value.toObject().value(records.section(QLatin1Char('/'), 1)));
            }
            return rows;
        };
        // What a row shows of a key, and where its detail shows it.
        struct Key {
            QString rowKey;
            // The value -1 stands for the whole text, because 0 is already a valid word number.
            int word = -1;
            bool inside = false;
            // Left empty by a key that ends in "=". The row's text is then used and counted, but
            // not looked for in the detail.
            QString detailKey;
        };
        QList<Key> parsed;
        for (const QString& key : keys) {
            Key one;
            // The first "=" or "~" separates the sides. "firstKey#0=servName" has its mark at 10,
            // giving "firstKey#0" and "servName", and the word number is then split off the left
            // side. "linkMan~linkMan" has it at 7 and sets inside. Without a mark both sides get
            // the whole key.
            const qsizetype mark = key.indexOf(QRegularExpression(QStringLiteral("[=~]")));
            one.rowKey = mark < 0 ? key : key.left(mark);
            one.inside = mark >= 0 && key.at(mark) == QLatin1Char('~');
            one.detailKey = mark < 0 ? key : key.mid(mark + 1);
            if (one.rowKey.contains(QLatin1Char('#'))) {
                one.word = one.rowKey.section(QLatin1Char('#'), 1).toInt();
                one.rowKey = one.rowKey.section(QLatin1Char('#'), 0, 0);
                // A key with a word number but no mark was copied whole to the detail side, "#0"
                // included. It takes the stripped name here, since the detail has no field called
                // that way.
                one.detailKey = mark < 0 ? one.rowKey : one.detailKey;
            }
            parsed.append(one);
        }
        // An address without the marker is asked as it stands. Calling arg on it would change
        // nothing and log a warning about the missing marker.
        const bool paged = list.contains(QLatin1String("%1"));
        // One counter per key, at the same index as in parsed and in keys, so that the last loop
        // can name an unused key in its original notation.
        QList<int> compared(parsed.size(), 0);
        int rows = 0;
        // The loop has no condition of its own: it ends at an empty page, or after the first round
        // for a list of one page. Were the page number ignored by the server, the same rows would
        // come back for ever, and the limit of 20 turns that into a failure.
        for (int page = 1;; ++page) {
            const QJsonArray found = rowsOf(answer(paged ? list.arg(page) : list));
            if (found.isEmpty()) {
                break;
            }
            QVERIFY2(page < 20, "the list never ends");
            QStringList details;
            // A request is added for every row, one with an empty id too. That keeps the answers
            // in step with the rows, and the loop below then reports the row that has no id.
            for (const QJsonValue& value : found) {
                const QString id = StringUtil::toNotNilString(value.toObject().value(parsed.first().rowKey));
                details.append(detail.arg(QString::fromLatin1(QUrl::toPercentEncoding(id))));
            }
            const std::vector<HttpResponse> replies = getAll(sample, details);
            size_t at = 0;
            for (const QJsonValue& value : found) {
                const QJsonObject row = value.toObject();
                const QString id = StringUtil::toNotNilString(row.value(parsed.first().rowKey));
                QVERIFY2(!id.isEmpty(),
                         qPrintable(
                             QStringLiteral("a row of page %1 without an id: %2")
                                 .arg(page)
                                 .arg(QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)))));
                // The index moves on once per row, in the order in which the requests were built
                // from the same array. An answer other than 200 leaves an empty object, so the
                // first text compared fails and shows the detail as blank.
                const HttpResponse& reply = replies.at(at++);
                const QJsonObject opened =
                    (reply.status == 200 ? QJsonDocument::fromJson(reply.body) : QJsonDocument())
                        .array()
                        .at(0)
                        .toObject();
                for (qsizetype i = 0; i < parsed.size(); ++i) {
                    const Key& key = parsed.at(i);
                    // The row's text is read through the same helper as the detail's, so both
                    // sides treat null and missing values alike before they are compared.
                    QString listed = StringUtil::toNotNilString(row.value(key.rowKey));
                    if (key.word >= 0) {
                        // A word number past the end of the text gives an empty string. The row
                        // then counts as showing nothing under this key and is not compared.
                        listed = listed.section(QLatin1Char(' '), key.word, key.word);
                    }
                    if (listed.isEmpty()) {
                        continue; // the row shows nothing here
                    }
                    if (key.detailKey.isEmpty()) {
                        ++compared[i]; // an id the detail does not show
                        continue;
                    }
                    // Outside the "~" form the texts must be equal, or the detail must go on with
                    // a blank after the row's text. "2026-11-03" thus accepts "2026-11-03 09:15",
                    // while the blank keeps "13" from matching "130".
                    const QString shown = StringUtil::toNotNilString(opened.value(key.detailKey));
                    // A date in the list may carry its time in the detail.
                    const bool same = key.inside
                                          ? shown.contains(listed)
                                          : shown == listed || shown.startsWith(listed + QLatin1Char(' '));
                    QVERIFY2(same,
                             qPrintable(QStringLiteral("%1 of %2 (page %3): the row shows \"%4\", the detail "
                                                       "\"%5\" under %6")
                                            .arg(key.rowKey, id)
                                            .arg(page)
                                            .arg(listed, shown, key.detailKey)));
                    ++compared[i];
                }
                ++rows;
            }
            // A list without a page marker would give the same reply again in the next round, so
            // it ends after its first one.
            if (!paged) {
                break;
            }
        }
        // The counters are what make the skipped comparisons acceptable. A key misspelled in the
        // table would be missing from every row, would be skipped each time and would leave its
        // count at zero, which fails here.
        QVERIFY(rows > 0);
        for (qsizetype i = 0; i < parsed.size(); ++i) {
            QVERIFY2(compared.at(i) > 0, qPrintable(keys.at(i) + " is shown by no row"));
        }
        QVERIFY2(sample.missingFixtures().isEmpty(),
                 qPrintable(sample.missingFixtures().join(QLatin1Char(' '))));
    }

    // The bundled sample data: a card agrees with the place it was opened from. The walk goes down the
    // levels as the screens do (a grid, its products; a customer, its kinds of product, the products of
    // one kind), every page of every level, and opens the last level's rows. A level's address takes
    // "{page}" and "{name}" for a field of the row it was opened from (or of the rows above it), sent
    // encoded. Each shared key "cardKey=fieldKey" names what the card shows and the field of a row on the
    // way that it must equal; "cardKey~fieldKey" must hold the field's text. "count" names a field of the
    // level above the last that must equal the number of rows it opens.
    void sampleData_cardsAgreeWithWhereTheyAreOpened_data() {
        QTest::addColumn<QStringList>("levels"); // the addresses, from the first list to the last
        QTest::addColumn<QString>("records");    // where the first level's rows are: "" or "a/b"
        QTest::addColumn<QString>("card");       // "{name}": a field of the last row or above
        QTest::addColumn<QStringList>("shared");
        QTest::addColumn<QString>("count");
        // Most cards are opened from a plain array and carry no count, so those two parameters
        // come last and may be omitted. The stream below puts them back into the order of the
        // columns.
        const auto add = [](const char* name, const QStringList& levels, const QString& card,
                            const QStringList& shared, const QString& count = QString(),
                            const QString& records = QString()) {
            QTest::newRow(name) << levels << records << card << shared << count;
        };
        // The names in braces are matched by letter case. The product rows carry servID, so that
        // is the spelling here, although the parameter in front of it is servId.
        const QString subscriber =
            QStringLiteral("/app/JSONServ?sType=ios&latnId=025&servId={servID}&pageNum=1&QType=QServMsgById");
        const QString gridCard =
            QStringLiteral("/app/JSONGrid?sType=ios&QType=QGridMsgById&latnId=025&gridId={gridId}");
        const QString gridProducts =
            QStringLiteral("/app/JSONGrid?sType=ios&QType=QGridP&latnId=025&gridId={gridId}&pageNum={page}");
        // The list's gridId fills the second address, and the product's servID fills the card's.
        // The card's gridName is then held against the merged row, where a gridName of the product
        // row replaces that of the grid row.
        add("a grid of the list: its products",
            {"/app/JSONSearch?sType=ios&QType=QGridMsg&latnId=025&pageNum={page}&managerId=M2501&QGridName=",
             gridProducts},
            subscriber, {"gridName=gridName"});
        add("a nearby grid: its products",
            {"/app/JSONHomePage?sType=ios&QType=QNearbyGrid&latnId=025&managerId=M2501&X_Coordinate=0&"
             "Y_Coordinate=0&pageNum={page}",
             gridProducts},
            subscriber, {"gridName=gridName"});
        // The map's rows use GRID_ID and GRID_NAME, so the address of the products is written out
        // with those names. The grid's name on the card is compared with the one the map gave.
        add("a grid of the map: its products",
            {"/gismap/services/grids/find?text=%E7%BD%91%E6%A0%BC&contains=true&fields=GRID_NAME&layers=3&"
             "geometry=false&wkid=2437",
             "/app/JSONGrid?sType=ios&QType=QGridP&latnId=025&gridId={GRID_ID}&pageNum={page}"},
            subscriber, {"gridName=GRID_NAME"}, QString(), "results/attributes");
        // The card the grid map opens names the manager the map's figures name.
        add("the grid map: the figures and the card",
            {"/gismap/services/grids/find?text=M2501&contains=false&fields=MANAGER_ID&layers=3&"
             "geometry=false&wkid=2437",
             "/app/JSONGrid?sType=ios&QType=QGridS&latnId=025&gridId={GRID_ID}"},
            "/app/JSONGrid?sType=ios&QType=QGridMsgById&latnId=025&gridId={GRID_ID}",
            {"gridManager=managerName", "gridName=gridName", "gridId=GRID_ID"}, QString(),
            "results/attributes");
        // Three levels deep: a customer gives custId, a kind of product gives threeKey as the
        // product specification, and the rows of that kind open the cards. The kind's servNum must
        // equal the number of its rows over all pages, and its name must be the card's servType.
        add("a customer: its products of each kind",
            {"/app/JSONHomePage?sType=ios&QType=QCustMsg&latnId=025&pageNum={page}&managerId=M2501&custName=&"
             "X_Coordinate=0&Y_Coordinate=0",
             "/app/JSONArchive?sType=ios&QType=QCustS&latnId=025&custId={custId}",
             "/app/JSONArchive?sType=ios&QType=QCustSM&latnId=025&custId={custId}&prodSpecId={threeKey}&"
             "pageNum={page}"},
            subscriber, {"custId=custId", "custName=custName", "servType=name"}, "servNum");
        // The building's id comes from the first level, the cell and the room from the second. The
        // address on the resident's card has to contain both the building's name and the room's
        // number.
        add("a room of a building: its residents",
            {"/app/JSONGrid?sType=ios&QType=QGridH&latnId=025&gridId=G880100",
             "/app/JSONGrid?sType=ios&QType=QGridR&gridId=G880100&buildingId={buildingId}&cellNo=1",
             "/app/JSONGrid?sType=ios&QType=QServListByT&gridId=G880100&latnId=025&cellNo={cellNo}&"
             "buildingId={buildingId}&tenementId={tenementId}&pageNum=1"},
            subscriber, {"servAddr~buildingName", "servAddr~tenementId"});
        // A customer's contacts name the customer whose card they are in.
        add("a customer: its contacts",
            {"/app/JSONHomePage?sType=ios&QType=QCustMsg&latnId=025&pageNum={page}&managerId=M2501&custName=&"
             "X_Coordinate=0&Y_Coordinate=0",
             "/app/JSONArchive?sType=ios&QType=QCustB&latnId=025&custId={custId}&pageNum=1"},
            "/app/JSONArchive?sType=ios&QType=QCustI&latnId=025&custId={custId}",
            {"custName=custName", "custAddr=standardAddress"});
        // The last entry compares with a fixed text, because the rows have no field called 拆机. The
        // second entry takes the date from a field that holds more than a date.
        add("torn down this month",
            {"/app/JSONHomePage?sType=ios&QType=QDisassembleServ&latnId=025&managerId=M2501&pageNum={page}"},
            "/app/JSONServ?sType=ios&latnId=025&servId={value}&pageNum=1&QType=QServMsgById",
            {"servType=secondKey", "stateDate~threeKey", "state=拆机"});
        add("torn down yesterday",
            {"/app/JSONHomePage?sType=ios&QType=QServMsgIndexCT&latnId=025&managerId=M2501&fTag=F1X&"
             "dateTime=20260228&pageNum={page}&areaId=320102"},
            subscriber, {"stateDate=userDateTime", "state=拆机", "gridName=gridName"});
    }

    // Descends one level at a time while carrying along every field met on the way. It then opens
    // one card for each row of the last level and compares it with those collected fields.
    void sampleData_cardsAgreeWithWhereTheyAreOpened() {
        QFETCH(QStringList, levels);
        QFETCH(QString, records);
        QFETCH(QString, card);
        QFETCH(QStringList, shared);
        QFETCH(QString, count);
        // An address with the fields of `from` and the page put in.
        const auto address = [](QString text, const QJsonObject& from, int page) {
            // The text was taken by value, so replacing in it leaves the template untouched for
            // the next row.
            text.replace(QLatin1String("{page}"), QString::number(page));
            // Every field of the row is tried as a name in braces, and names that the address
            // lacks change nothing. Encoding turns a brace within a value into a percent sequence,
            // so an inserted value cannot be mistaken for another place to fill.
            for (auto it = from.begin(); it != from.end(); ++it) {
                text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'),
                             QString::fromLatin1(QUrl::toPercentEncoding(StringUtil::toNotNilString(*it))));
            }
            return text;
        };
        // Every row of a level, all its pages (an address without "{page}" has one).
        const auto rowsOf = [&](const QString& level, const QJsonObject& from, bool first) {
            QJsonArray all;
            // The bound ends the walk after 29 pages at the latest. Normally the empty page or the
            // lack of "{page}" ends it earlier.
            for (int page = 1; page < 30; ++page) {
                const HttpResponse reply = get(sample, address(level, from, page));
                const QJsonDocument document = QJsonDocument::fromJson(reply.body);
                QJsonArray rows = document.array();
                // Only the first level can have its rows inside another object. The lower levels
                // answer plain arrays, which is why the path is not applied to them.
                if (first && !records.isEmpty()) {
                    rows = {};
                    const QJsonArray found =
                        document.object().value(records.section(QLatin1Char('/'), 0, 0)).toArray();
                    for (const QJsonValue& value : found) {
                        rows.append(value.toObject().value(records.section(QLatin1Char('/'), 1)));
                    }
                }
                for (const QJsonValue& row : std::as_const(rows)) {
                    all.append(row);
                }
                if (rows.isEmpty() || !level.contains(QLatin1String("{page}"))) {
                    break;
                }
            }
            return all;
        };
        // The rows above merged: a field of a lower level stands for the same field above.
        QList<QJsonObject> places{QJsonObject()};
        // The places begin as a single empty object, so the first level is asked once with nothing
        // to fill in. After each level there is one merged object per row found: two customers
        // with three kinds each leave six places for the next level.
        for (qsizetype depth = 0; depth < levels.size(); ++depth) {
            QList<QJsonObject> next;
            for (const QJsonObject& place : std::as_const(places)) {
                const QJsonArray rows = rowsOf(levels.at(depth), place, depth == 0);
                // At the last level a place still stands for the row above, so its count can be
                // held against the rows it opens. The comparison comes before the rows are merged
                // because a place with no rows leaves nothing behind in the next list, and a
                // figure claiming otherwise would go unnoticed.
                if (depth == levels.size() - 1 && !count.isEmpty()) {
                    QVERIFY2(StringUtil::toNotNilString(place.value(count)) == QString::number(rows.size()),
                             qPrintable(QStringLiteral("%1 says %2, its list has %3 rows (%4)")
                                            .arg(count, StringUtil::toNotNilString(place.value(count)))
                                            .arg(rows.size())
                                            .arg(address(levels.at(depth), place, 1))));
                }
                for (const QJsonValue& value : rows) {
                    // Each row starts from a copy of its place, so sibling rows do not see one
                    // another's fields.
                    QJsonObject merged = place;
                    const QJsonObject row = value.toObject();
                    for (auto it = row.begin(); it != row.end(); ++it) {
                        merged.insert(it.key(), *it);
                    }
                    next.append(merged);
                }
            }
            places = next;
        }
        // Without rows the comparison loop would not run even once and the walk would pass having
        // checked nothing.
        QVERIFY2(!places.isEmpty(), "the walk found no rows");
        QStringList cards;
        for (const QJsonObject& row : std::as_const(places)) {
            cards.append(address(card, row, 1));
        }
        const std::vector<HttpResponse> replies = getAll(sample, cards);
        for (qsizetype at = 0; at < places.size(); ++at) {
            const QJsonObject& row = places.at(at);
            const QString& opened = cards.at(at);
            const QJsonObject shown =
                QJsonDocument::fromJson(replies.at(size_t(at)).body).array().at(0).toObject();
            // An empty reply is reported by the address that opened it. Otherwise the first shared
            // key would fail with a blank text, which says less about the cause.
            QVERIFY2(!shown.isEmpty(), qPrintable(opened + " opens no card"));
            for (const QString& key : shared) {
                // The card's key is on the left here and the row's on the right, the reverse of
                // the notation in the row-and-detail check. Each entry has one of the two marks,
                // which the splitting relies on.
                const qsizetype mark = key.indexOf(QRegularExpression(QStringLiteral("[=~]")));
                const QString cardKey = key.left(mark);
                const QString fieldKey = key.mid(mark + 1);
                // A field the rows do not have is a text of its own ("state=拆机").
                QString field =
                    row.contains(fieldKey) ? StringUtil::toNotNilString(row.value(fieldKey)) : fieldKey;
                // Only the first word is kept for this form, and that applies to any field used
                // with "~", a building's name as much as a date.
                if (key.at(mark) == QLatin1Char('~')) {
                    field = field.section(QLatin1Char(' '), 0, 0); // "2026-11-03 拆机": the date
                }
                const QString onCard = StringUtil::toNotNilString(shown.value(cardKey));
                const bool same = key.at(mark) == QLatin1Char('~') ? onCard.contains(field) : onCard == field;
                QVERIFY2(same,
                         qPrintable(QStringLiteral("%1: the card's %2 is \"%3\", where it was opened from "
                                                   "\"%4\" (%5)")
                                        .arg(opened, cardKey, onCard, field, fieldKey)));
            }
        }
        QVERIFY2(sample.missingFixtures().isEmpty(),
                 qPrintable(sample.missingFixtures().join(QLatin1Char(' '))));
    }

    // A subscriber's grid lies in the district of its address: the district the grid's name names or, for
    // a grid with a card of its own, the district of the grid's address.
    void sampleData_subscribersGridLiesInTheirDistrict() {
        // The match needs 区 after the name but captures the name alone: 鼓楼区 in an address gives
        // 鼓楼. Being static, the expression can be used inside the lambda below without a capture,
        // and it is built once.
        static const QRegularExpression district(
            QStringLiteral("(玄武|秦淮|建邺|鼓楼|浦口|栖霞|雨花台|江宁|六合|溧水|高淳)区"));
        // A text that names none of the districts gives an empty string, which the comparisons
        // below treat as nothing to compare.
        const auto districtOf = [](const QString& text) { return district.match(text).captured(1); };
        // A file that cannot be opened reads as an empty table. The minimum sizes demanded further
        // down turn that into a failure.
        const auto table = [](const QString& name) {
            QFile file(QStringLiteral(QUENDRA_FIXTURES_DIR "/") + name);
            return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array()
                                                  : QJsonArray();
        };
        // A grid whose name names a district ("鼓楼湖南路商圈") lies in that district.
        static const QRegularExpression named(
            QStringLiteral("^(玄武|秦淮|建邺|鼓楼|浦口|栖霞|雨花台|江宁|六合|溧水|高淳)"));
        // The mismatches are collected so that a single run reports them together, in place of
        // stopping at the first grid.
        QStringList misnamed;
        QMap<QString, QString> gridDistricts; // a grid's name -> the district of its address
        for (const QJsonValue& value : table(QStringLiteral("JSONGrid/QGridMsgById.json"))) {
            const QJsonObject grid = value.toObject();
            const QString name = grid.value(QLatin1String("gridName")).toString();
            const QString lies = districtOf(grid.value(QLatin1String("gridAddr")).toString());
            // The subscriber cards refer to a grid by its name and not its id, so the name is the
            // key. If two grids shared a name, the later one's district would remain.
            gridDistricts.insert(name, lies);
            // This expression is anchored at the start and needs no 区. For 鼓楼湖南路商圈 it captures 鼓楼,
            // which must then be the district found in the grid's address. A name that begins with
            // no district is not judged.
            const QString namedDistrict = named.match(name).captured(1);
            if (!namedDistrict.isEmpty() && namedDistrict != lies) {
                misnamed.append(grid.value(QLatin1String("gridId")).toString() + QLatin1Char(' ') + name +
                                QStringLiteral(" lies in ") + lies + QStringLiteral("区"));
            }
        }
        QVERIFY2(misnamed.isEmpty(), qPrintable(misnamed.join(QStringLiteral("; "))));
        QVERIFY(gridDistricts.size() > 20);
        QStringList elsewhere;
        int compared = 0;
        const QJsonArray cards = table(QStringLiteral("JSONServ/QServMsgById.json"));
        for (const QJsonValue& value : cards) {
            const QJsonObject card = value.toObject();
            const QString address = card.value(QLatin1String("servAddr")).toString();
            const QString grid = card.value(QLatin1String("gridName")).toString();
            const QString lives = districtOf(address);
            // A card can be compared twice, once with the district written in the grid's name and
            // once with that of the grid's own address. A grid missing from the map gives an empty
            // string and drops out, as does an address without a district.
            for (const QString& gridLies : {districtOf(grid), gridDistricts.value(grid)}) {
                if (lives.isEmpty() || gridLies.isEmpty()) {
                    continue;
                }
                ++compared;
                if (gridLies != lives) {
                    elsewhere.append(QStringLiteral("%1 %2: %3, grid %4 (%5区)")
                                         .arg(card.value(QLatin1String("servId")).toString(),
                                              card.value(QLatin1String("accNbr")).toString(), address, grid,
                                              gridLies));
                }
            }
        }
        // The number of cards and the number of comparisons are checked separately. Many cards
        // with addresses or grids that name no district would otherwise pass without a comparison
        // having been made.
        QVERIFY(cards.size() > 1000);
        QVERIFY2(compared > 400, qPrintable(QString::number(compared)));
        QVERIFY2(elsewhere.isEmpty(),
                 qPrintable(
                     QStringLiteral("%1 cards put the grid in another district:\n  ").arg(elsewhere.size()) +
                     elsewhere.mid(0, 20).join(QStringLiteral("\n  "))));
    }

    // A search answers the rows that hold its term, on every page, or none; a summary's count equals the
    // rows of its list.
    void sampleData_searchesHoldTheirTerm_data() {
        QTest::addColumn<QString>("list"); // "{page}", left out for a list of one page
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("fields"); // a row holds the term in one of them; "key=text" a value
        const auto add = [](const char* name, const QString& list, const QString& term,
                            const QStringList& fields) { QTest::newRow(name) << list << term << fields; };
        const QString customers =
            "/app/"
            "JSONSearch?sType=ios&QType=QCustMsg&latnId=025&pageNum={page}&managerId=M2501&custName={term}";
        add("customers: 南京", customers, "南京", {"custName"});
        // A term beginning with 不存在 is one that must find nothing. The check recognises it by that
        // prefix, so a new term of this kind has to begin the same way.
        add("customers: 不存在的公司", customers, "不存在的公司", {"custName"});
        const QString work =
            "/app/"
            "JSONSearch?sType=ios&QType=QWorkMsg&latnId=025&pageNum={page}&managerId=M2501&QWorkTitle={term}";
        add("work orders: 宽带", work, "宽带", {"workTitle"});
        add("work orders: 不存在", work, "不存在", {"workTitle"});
        const QString grids =
            "/app/"
            "JSONSearch?sType=ios&QType=QGridMsg&latnId=025&pageNum={page}&managerId=M2501&QGridName={term}";
        add("grids: 鼓楼", grids, "鼓楼", {"gridName"});
        const QString numbers =
            "/app/"
            "JSONHomePage?sType=ios&QType=QServMsg&latnId=025&pageNum={page}&managerId=M2501&"
            "QAccNbr={term}";
        add("subscribers: a whole number", numbers, "13300003371", {"accNbr"});
        add("subscribers: 133", numbers, "133", {"accNbr"});
        add("subscribers by area: 133",
            "/app/JSONHomePage?sType=ios&QType=queryServMsgByArea&latnId=025&pageNum={page}&areaId=320104&"
            "QAccNbr={term}",
            "133", {"accNbr"});
        const QString contracts =
            "/app/IContractMsg?managerId=M2501&contractName={term}&custId=&contractState=1&pageNum={page}";
        // The second entry is not a place to search: every row found must show exactly 即将到期 as its
        // contractState, besides having the term in contractName.
        add("contract warnings: 合同, about to end", contracts, "合同",
            {"contractName", "contractState=即将到期"});
        add("contract warnings: 云栖", contracts, "云栖", {"contractName"});
        add("contract warnings: 不存在", contracts, "不存在", {"contractName"});
        const QString opportunities =
            "/app/IProjectMsg?projName={term}&projState=&gridId=&custId=&latnId=025&pageNum={page}";
        add("opportunities: 医院", opportunities, "医院", {"projName"});
        add("opportunities: 不存在", opportunities, "不存在", {"projName"});
        add("opportunities: 医院, signed or negotiating",
            "/app/IProjectMsg?projName={term}&projState=21,12&gridId=&custId=&latnId=025&pageNum={page}",
            "医院", {"projName"});
        const QString information = "/app/JSONSearch?sType=ios&QType=QInfoMsg&latnId=025&pageNum={page}&"
                                    "managerId=M2501&QInfoName={term}";
        add("market information: 宽带", information, "宽带", {"infoName"});
        add("market information: 不存在", information, "不存在", {"infoName"});
        // This address has no "{page}", so the check asks for it once and does not wait for an
        // empty page.
        const QString cityCustomers =
            "/app/JSONSearch?sType=ios&QType=QAllCustMsg&latnId=025&managerId=M2501&accNbr={term}";
        add("city customers: 0258441", cityCustomers, "0258441", {"accNbr"});
        add("city customers: a whole number", cityCustomers, "02584410002", {"accNbr"});
        add("city customers: 不存在", cityCustomers, "不存在", {"accNbr"});
        const QString logs = "/app/JSONSearch?sType=ios&QType=QLogMsg&latnId=025&pageNum={page}&"
                             "managerId=M2501&QAccNbr={term}";
        // The same parameter takes a number or a customer's name, and the term turns up in a
        // different field for each. That is why the rows for this search differ in the field they
        // name.
        add("work logs: a number", logs, "1890251030", {"relaAccNbr"});
        add("work logs: a customer", logs, "新街口", {"custName"});
        add("work logs: 不存在", logs, "不存在", {"custName"});
        const QString posts = "/app/JSONData?queryType=QueryStationFromName&sType=ios&staffName={term}&"
                              "latnID=025&pageNum={page}&areaID=801";
        // Either field may hold the term. A post found through its manager's name is as good a hit
        // as one found through the staff member's own.
        add("posts: 李秀英", posts, "李秀英", {"staffName", "managerName"});
        add("posts: 王", posts, "王", {"staffName"});
        add("posts: 不存在", posts, "不存在", {"staffName"});
    }

    // Splits the field list into fields to search and values to demand, then walks the pages until
    // an empty one. Each row has to contain the term in at least one searched field.
    void sampleData_searchesHoldTheirTerm() {
        QFETCH(QString, list);
        QFETCH(QString, term);
        QFETCH(QStringList, fields);
        QStringList searched; // the fields that must hold the term, and those that must show a value
        QMap<QString, QString> required;
        for (const QString& field : fields) {
            if (field.contains(QLatin1Char('='))) {
                required.insert(field.section(QLatin1Char('='), 0, 0), field.section(QLatin1Char('='), 1));
            } else {
                searched.append(field);
            }
        }
        // Holds the compact JSON text of the rows met so far. It serves to find repeated rows and,
        // at the end, to tell whether the search found something.
        QSet<QString> seen;
        for (int page = 1;; ++page) {
            QString path = list;
            // The page is filled in first and the encoded term second, so that nothing within a
            // term is read as a place for the page.
            path.replace(QLatin1String("{page}"), QString::number(page))
                .replace(QLatin1String("{term}"), QString::fromLatin1(QUrl::toPercentEncoding(term)));
            const HttpResponse reply = get(sample, path);
            QCOMPARE(reply.status, 200L);
            const QJsonArray rows = QJsonDocument::fromJson(reply.body).array();
            if (rows.isEmpty()) {
                break;
            }
            // This comes after the test for an empty page, so a list may have 19 full pages and an
            // empty twentieth one.
            QVERIFY2(page < 20, "the list never ends");
            for (const QJsonValue& value : rows) {
                const QJsonObject row = value.toObject();
                // QJsonObject keeps its keys sorted, so two rows with the same fields and values
                // give the same text whatever their order in the reply. This makes the text usable
                // as the row's identity.
                const QString shown = QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
                QVERIFY2(std::any_of(searched.cbegin(), searched.cend(),
                                     [&](const QString& field) {
                                         return StringUtil::toNotNilString(row.value(field)).contains(term);
                                     }),
                         qPrintable(QStringLiteral("page %1 answers a row without \"%2\": %3")
                                        .arg(page)
                                        .arg(term, shown)));
                for (auto it = required.cbegin(); it != required.cend(); ++it) {
                    QVERIFY2(StringUtil::toNotNilString(row.value(it.key())) == it.value(),
                             qPrintable(shown));
                }
                // Were the page number ignored, the second page would repeat the first and fail
                // right here, well before the page limit is reached.
                QVERIFY2(!seen.contains(shown), qPrintable("a row on two pages: " + shown));
                seen.insert(shown);
            }
            if (!list.contains(QLatin1String("{page}"))) {
                break; // a list of one page
            }
        }
        // A term of the sample data finds something; a term of none finds nothing.
        QCOMPARE(seen.isEmpty(), term.startsWith(QStringLiteral("不存在")));
    }

    void sampleData_countsAgreeWithTheirLists_data() {
        QTest::addColumn<QString>("field"); // of the summary
        QTest::addColumn<QString>("list");  // "{page}"
        // The type and the parameter that selects the kind of change go in together. The page uses
        // braces, not a percent marker, and is replaced by plain text later.
        const QString changes = QStringLiteral(
            "/app/JSONHomePage?sType=ios&QType=%1&latnId=025&managerId=M2501&%2&dateTime=20260228&"
            "pageNum={page}&areaId=320102");
        QTest::newRow("用户增加") << "userAdd" << changes.arg("QServMsgIndexZJ", "objType=1");
        QTest::newRow("用户减少") << "userReduce" << changes.arg("QServMsgIndexZJ", "objType=2");
        QTest::newRow("用户拆机") << "disassemble" << changes.arg("QServMsgIndexCT", "fTag=F1X");
        QTest::newRow("保号停机") << "downtime" << changes.arg("QServMsgIndexCT", "fTag=F0J");
    }

    // Reads one field of the day's summary, then counts the rows of the matching list until an
    // empty page. The summary and the list are asked for the same manager and the same day,
    // without which the two numbers would not be comparable.
    void sampleData_countsAgreeWithTheirLists() {
        QFETCH(QString, field);
        QFETCH(QString, list);
        const QJsonObject summary =
            QJsonDocument::fromJson(
                get(sample, "/app/JSONHomePage?sType=ios&QType=QServMsgIndex&latnId=025&managerId=M2501&"
                            "dateTime=20260228")
                    .body)
                .array()
                .at(0)
                .toObject();
        int rows = 0;
        for (int page = 1; page < 20; ++page) {
            const qsizetype found =
                QJsonDocument::fromJson(
                    get(sample, QString(list).replace("{page}", QString::number(page))).body)
                    .array()
                    .size();
            if (found == 0) {
                break;
            }
            rows += static_cast<int>(found);
        }
        // A summary of zero beside an empty list would agree and prove nothing, so the sample must
        // have rows for each kind of change.
        QVERIFY(rows > 0);
        QCOMPARE(StringUtil::toNotNilString(summary.value(field)), QString::number(rows));
    }

    // A figure a screen shows as the way into a list is the number of rows that list answers, all pages
    // together, asked as the screen asks for it: the sales assistant's user changes, the manager home's
    // assisted sales and landings, the sales plans' items.
    void sampleData_figuresEqualTheRowsTheyOpen_data() {
        QTest::addColumn<QString>("summary");
        // "1/0/corVex" means the second element of the reply, the first element of that, and its
        // field corVex.
        QTest::addColumn<QString>("field"); // a path into the summary's reply: array indices and keys
        QTest::addColumn<QString>("list");  // "{page}"
        const QString userChanges =
            "/app/JSONOperHomePage?sType=ios&QType=queryOperHomePage&latnId=025&areaId=%1&statCycle=20261201&"
            "ePageNum=20&bPageNum=0";
        const QString userList =
            "/app/JSONServ?QType=QServListByArea&latnId=025&flag=%1&statCycleId=20261201&areaId=%2&"
            "pageNum={page}";
        // Three areas with three kinds of change give nine rows. The flag runs from 1 to 3 and the
        // field names are indexed from 0, hence flag - 1: flag 1 belongs to SERV_ADD_CNT and flag
        // 3 to SERVICE_CNT.
        for (const char* area : {"320102", "320105", "32010203"}) {
            const char* fields[] = {"SERV_ADD_CNT", "SERV_DEL_CNT", "SERVICE_CNT"};
            for (int flag = 1; flag <= 3; ++flag) {
                QTest::addRow("user changes %s %d", area, flag)
                    << userChanges.arg(QLatin1String(area)) << QStringLiteral("0/%1").arg(fields[flag - 1])
                    << userList.arg(flag).arg(QLatin1String(area));
            }
        }
        const QString assisted =
            "/app/JSONData?queryType=QManagerAssistSalesServAdd&managerId=M2501&latnId=025&"
            "dayStatCycleId=20261201";
        const QString assistedList = "/app/JSONData?queryType=QManagerAssistSalesServList&managerId=M2501&"
                                     "latnId=025&dayStatCycleId=20261201&bigProdSpec=%1%2&pageNum={page}";
        // Pairs the key under which a figure stands in the summary with the code that the list
        // takes for it. A wrong pairing would compare one product's figure with another product's
        // rows.
        const std::pair<const char*, const char*> lines[] = {
            {"corVex", "3"}, {"kuandai", "2"}, {"guhua", "1"}, {"orvid", "4"}};
        for (const auto& [key, code] : lines) {
            // The day's and the month's figures are neighbours in the same reply, at 1/0 and 1/1.
            // The lists differ in "&isDay=1", which fills the second marker for the day and is
            // left blank for the month.
            QTest::addRow("assisted sales, day, %s", key)
                << assisted << QStringLiteral("1/0/%1").arg(QLatin1String(key))
                << assistedList.arg(QLatin1String(code), QStringLiteral("&isDay=1"));
            QTest::addRow("assisted sales, month, %s", key)
                << assisted << QStringLiteral("1/1/%1").arg(QLatin1String(key))
                << assistedList.arg(QLatin1String(code), QString());
        }
        const QString landings =
            "/app/JSONData?queryType=QManagerFallGroundServAdd&managerId=M2501&latnId=025&"
            "dayStatCycleId=20261201";
        const QString landingList = "/app/JSONData?queryType=QManagerFallGroundServList&managerId=M2501&"
                                    "latnId=025&dayStatCycleId=20261201&targetType=%1&pageNum={page}";
        // Two of the kinds are sums: xinZeng asks for the codes 1 and 2 that xinZhuang and qianRu
        // ask for singly, and jianShao for 3 and 4 together.
        const std::pair<const char*, const char*> kinds[] = {{"xinZeng", "1,2"}, {"xinZhuang", "1"},
                                                             {"qianRu", "2"},    {"jianShao", "3,4"},
                                                             {"chaiJi", "4"},    {"yiChu", "3"}};
        for (const auto& [key, code] : kinds) {
            QTest::addRow("landings, %s", key) << landings << QStringLiteral("1/0/%1").arg(QLatin1String(key))
                                               << landingList.arg(QLatin1String(code));
        }
        const QString plans = "/app/JSONOperHomePage?sType=ios&QType=querySalesPlanByManager&latnId=025&"
                              "managerId=M2501";
        // Plan 1 is at index 0 of the summary. In the list address "%1" occurs twice, and one arg
        // call fills both, giving planId P001 and planInstId PI20260001.
        for (int plan = 1; plan <= 3; ++plan) {
            QTest::addRow("sales plan %d", plan)
                << plans << QStringLiteral("%1/plan_num").arg(plan - 1)
                << QStringLiteral("/app/JSONOperHomePage?sType=ios&QType=querySalasPlanTypeList&latnId=025&"
                                  "managerId=M2501&planId=P00%1&planInstId=PI2026000%1&pageNum={page}")
                       .arg(plan);
        }
    }

    // Follows the path to one figure in the summary's reply, counts the rows of the list over its
    // pages and compares the two as text.
    void sampleData_figuresEqualTheRowsTheyOpen() {
        QFETCH(QString, summary);
        QFETCH(QString, field);
        QFETCH(QString, list);
        QJsonValue figure = QJsonDocument::fromJson(get(sample, summary).body).array();
        // A step that parses as a whole number is taken as an array index, anything else as a key.
        // A step that leads nowhere gives an undefined value, and each further step keeps it
        // undefined, so one test after the loop is enough.
        for (const QString& step : field.split(QLatin1Char('/'))) {
            bool index = false;
            const int at = step.toInt(&index);
            figure = index ? figure.toArray().at(at) : figure.toObject().value(step);
        }
        QVERIFY2(!figure.isUndefined(), qPrintable(summary));
        int rows = 0;
        for (int page = 1;; ++page) {
            // The limit is tested before the request, so page 50 is not asked for. A list has to
            // come to its empty page by page 49.
            QVERIFY2(page < 50, "the list never ends");
            const HttpResponse reply = get(sample, QString(list).replace("{page}", QString::number(page)));
            QCOMPARE(reply.status, 200L);
            const qsizetype found = QJsonDocument::fromJson(reply.body).array().size();
            if (found == 0) {
                break;
            }
            rows += static_cast<int>(found);
        }
        // Zero on both sides would agree without showing that the figure leads to its list.
        QVERIFY(rows > 0);
        QCOMPARE(StringUtil::toZeroString(figure), QString::number(rows));
    }

    // Every area the maps open (the province's cities, a city's districts, the user's own) has a name in
    // the area chooser and a row of income figures, as the income screen asks for them.
    void sampleData_everyAreaHasItsNameAndFigures() {
        const auto rows = [this](const QString& path) {
            return QJsonDocument::fromJson(get(sample, path).body).array();
        };
        // The user's own area is put in by hand; the loop adds the cities and whatever districts
        // the server names for each.
        QStringList areas{"320106"};
        for (int city = 1; city <= 13; ++city) {
            // The city number times 100 is padded to four digits: 1 gives 0100 and so 320100, 13
            // gives 1300 and so 321300.
            const QString id = QStringLiteral("32%1").arg(city * 100, 4, 10, QLatin1Char('0'));
            areas.append(id);
            for (const QJsonValue& district : rows("/app/JSONData?queryType=QMapByAreaId&areaId=" + id +
                                                   "&latnId=025&flag=115&statCycle=202611")) {
                areas.append(district.toObject().value("areaId").toString());
            }
        }
        // The districts come from the server itself. If it answered none, 14 areas would remain
        // and the loop below would check far less than intended.
        QVERIFY(areas.size() > 60);
        // The reply may hold rows of other areas too, so the right one is searched for. If it is
        // missing, an empty object is returned and the next check finds no name or no figures.
        const auto rowOf = [](const QJsonArray& found, const QString& area) {
            for (const QJsonValue& row : found) {
                if (StringUtil::toNotNilString(row.toObject().value("areaId")) == area) {
                    return row.toObject();
                }
            }
            return QJsonObject();
        };
        for (const QString& area : std::as_const(areas)) {
            const QJsonObject named = rowOf(
                rows("/app/JSONData?sType=ios&queryType=QAreaBPad&userAreaId=320106&latnId=025&areaId=" +
                     area),
                area);
            // Being listed is not enough: the name must have text, because a blank one would leave
            // the chooser with an empty entry.
            QVERIFY2(!named.value("areaName").toString().isEmpty(), qPrintable(area + " has no name"));
            const QJsonObject figures =
                rowOf(rows("/app/FourLevelsService?sType=ios&QType=QIncomesDetail&sumAreaId=" + area +
                           "&latnId=025&top=&back=&drill=1&source=1"),
                      area);
            QVERIFY2(!figures.value("yearTarget").toString().isEmpty(), qPrintable(area + " has no figures"));
        }
    }

    // The area manager's statistics, asked as the manager home and its drill-downs ask for them, for
    // the area of every post the sample managers sign in to: each has figures of its own. "{area}" is
    // the post's area, "{manager}" its manager code; the day and the year are those the screens send.
    void sampleData_managersStatisticsAnswerTheirArea_data() {
        QTest::addColumn<QStringList>("requests");
        const QString day = QStringLiteral("20261201");
        // The placeholders in braces stay in the requests here, since the posts are not known
        // until the sample managers sign in.
        const auto add = [](const char* name, const QStringList& requests) {
            QTest::newRow(name) << requests;
        };
        add("gauges", {"/app/FourLevelsService?sType=ios&QType=CompletionRate&ManagerId={manager}&latnId=025&"
                       "areaId={area}&period=month",
                       "/app/FourLevelsService?sType=ios&QType=CompletionRate&ManagerId={manager}&latnId=025&"
                       "areaId={area}&statCycle=" +
                           day + "&period=date"});
        // The bars of every indicator the map offers: all five by month, those with day figures by day.
        QStringList bars;
        // Two values of iType with five bars by month and three by day make sixteen requests, all
        // of which are asked for each post.
        for (const char* iType : {"1", "2"}) {
            for (const char* cType : {"1", "2", "3", "4", "5"}) {
                bars.append(QStringLiteral("/app/FourLevelsService?sType=ios&QType=QDetail&areaId={area}&"
                                           "cType=%1&iType=%2&latnId=025&period=month")
                                .arg(QLatin1String(cType), QLatin1String(iType)));
            }
            for (const char* cType : {"2", "3", "5"}) {
                bars.append(QStringLiteral("/app/FourLevelsService?sType=ios&QType=QDetail&areaId={area}&"
                                           "latnId=025&cType=%1&iType=%2&statCycle=%3&period=date")
                                .arg(QLatin1String(cType), QLatin1String(iType), day));
            }
        }
        add("bars", bars);
        add("income page",
            {"/app/FourLevelsService?sType=ios&QType=QIncomesDetail&sumAreaId={area}&latnId=025&top=&back=&"
             "drill=1&source=1",
             "/app/FourLevelsService?sType=ios&QType=QIncomesChartsDetail&&latnId=025&areaId={area}",
             "/app/FourLevelsService?sType=ios&QType=QIncomesInfoDetail&sumAreaId=801&latnId=025&"
             "areaId={area}&year=2026"});
        QStringList development;
        for (const char* period : {"Month", "Day"}) {
            // The day's requests carry a date and the month's do not, so the date is an empty
            // string for the month and vanishes when joined in.
            const QString date = QLatin1String(period) == QLatin1String("Day") ? "&date=" + day : QString();
            // Filling the first marker with the period leaves "%2" as the lowest one, so the next
            // arg call completes the type: Month and then ChartsDetail give QBusMonthChartsDetail.
            const QString type = QStringLiteral("/app/FourLevelsService?sType=ios&QType=QBus%1%2&sumAreaId=")
                                     .arg(QLatin1String(period));
            development << type.arg("ChartsDetail") + "&latnId=025" + date + "&areaId={area}"
                        << type.arg("Detail") + "&latnId=025&top=1&back=1&drill=&source=1" + date +
                               "&areaId={area}";
        }
        development << "/app/FourLevelsService?sType=ios&QType=QBusMonthInfoDetail&sumAreaId=&latnId=025&"
                       "areaId={area}&year=2026"
                    << "/app/FourLevelsService?sType=ios&QType=QBusDayInfoDetail&sumAreaId=&latnId=025&"
                       "areaId={area}&date=" +
                           day;
        add("development page", development);
        // The own-area map in every indicator's colours: by month, and by day where there are day figures.
        QStringList map;
        for (const char* flag : {"115", "244", "234", "214", "227", "743", "733", "723"}) {
            // The flags that begin with 7 are asked with a full date, the rest with a month. A
            // flag added to this list is sorted by that first digit.
            const bool byDay = flag[0] == '7';
            map.append(
                QStringLiteral("/app/JSONData?queryType=QFMapByAreaId&areaId={area}&latnId=025&flag=%1&"
                               "statCycle=%2")
                    .arg(QLatin1String(flag), byDay ? day : QStringLiteral("202611")));
        }
        add("own-area map", map);
        QStringList summaries;
        for (const char* type : {"IncomesCollect", "DevelopCollect", "FluxCollect", "OffWebCollect"}) {
            summaries.append(
                QStringLiteral("/app/ZqviewServlet?sType=ios&QType=%1&latnId=025&areaId={area}").arg(type));
        }
        add("government and enterprise summaries", summaries);
    }

    // Signs in with both sample accounts, fills every request with the area and manager code of
    // each post returned, and asks for them together. The reply must be a non-empty array each
    // time.
    void sampleData_managersStatisticsAnswerTheirArea() {
        QFETCH(QStringList, requests);
        QStringList asked;
        for (const char* signIn : {"staffCode=7007&pwd=123456", "staffCode=2002&pwd=123456"}) {
            const QJsonArray posts =
                QJsonDocument::fromJson(get(sample, "/app/JSONLogin?" + QLatin1String(signIn)).body).array();
            // An account without posts would contribute no requests, and the loop over the answers
            // would then pass without having looked at it.
            QVERIFY(!posts.isEmpty());
            for (const QJsonValue& post : posts) {
                const QString area = post.toObject().value("areaID").toString();
                const QString manager = post.toObject().value("managerID").toString();
                // The request is copied on purpose: the replacement changes it, and the template
                // is needed again for the next post.
                for (QString request : requests) {
                    request.replace(QLatin1String("{area}"), area)
                        .replace(QLatin1String("{manager}"), manager);
                    asked.append(request);
                }
            }
        }
        const std::vector<HttpResponse> replies = getAll(sample, asked);
        for (qsizetype at = 0; at < asked.size(); ++at) {
            const HttpResponse& reply = replies.at(static_cast<size_t>(at));
            QVERIFY2(reply.status == 200, qPrintable(asked.at(at)));
            QVERIFY2(!QJsonDocument::fromJson(reply.body).array().isEmpty(), qPrintable(asked.at(at)));
        }
    }

    // A city drilled to on the map shows the same districts whatever the indicator, each coloured by
    // that indicator's own figures: no other indicator paints the city as income does.
    void sampleData_drilledMapColoursFollowTheIndicator() {
        // Reduces the reply to a map from area to colour. Two indicators can then be compared as a
        // whole, independent of the order in which the districts arrive.
        const auto districts = [this](const QString& city, const char* flag) {
            QMap<QString, QString> colours; // area id -> colour
            const QString path = QStringLiteral("/app/JSONData?queryType=QMapByAreaId&areaId=%1&latnId=025&"
                                                "flag=%2&statCycle=202611")
                                     .arg(city, QLatin1String(flag));
            for (const QJsonValue& row : QJsonDocument::fromJson(get(sample, path).body).array()) {
                colours.insert(row.toObject().value("areaId").toString(),
                               row.toObject().value("color").toString());
            }
            return colours;
        };
        for (int city = 1; city <= 13; ++city) {
            const QString id = QStringLiteral("32%1").arg(city * 100, 4, 10, QLatin1Char('0'));
            const QMap<QString, QString> income = districts(id, "115");
            QVERIFY2(!income.isEmpty(), qPrintable(id));
            for (const char* flag : {"244", "234", "214", "227", "743", "733", "723"}) {
                const QMap<QString, QString> other = districts(id, flag);
                // QMap returns its keys in sorted order, so equal lists mean the same set of
                // districts. The next line then needs one differing colour to tell the indicators
                // apart.
                QVERIFY2(other.keys() == income.keys(), qPrintable(id + " " + flag));
                QVERIFY2(other != income, qPrintable(id + " " + flag + " is coloured as income"));
            }
        }
        // An indicator the sample does not know must get no districts. Colours borrowed from
        // another indicator would make it look as if it had figures.
        QVERIFY(districts(QStringLiteral("320100"), "999").isEmpty());
    }

    // The sales assistant's dashboards, asked as its screens ask (the dashboard's type and its own
    // choices, the caller's area and the statistics cycle): the sample's assistant post has figures of
    // its own, another area's are not these, and an area with no figures gets none.
    void sampleData_salesAssistantDashboardsAnswerTheArea_data() {
        QTest::addColumn<QString>("area");
        // Every sales assistant's post of the sample: a staff code's role or a post 切换岗位 offers.
        const QDir logins(QStringLiteral(QUENDRA_FIXTURES_DIR "/JSONLogin"));
        // The same area can appear in several sign-in files. The set keeps it to a single row and
        // so keeps the row names unique.
        QSet<QString> areas;
        for (const QString& name : logins.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile file(logins.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const QJsonValue& post : QJsonDocument::fromJson(file.readAll()).array()) {
                const QString area = post.toObject().value("areaID").toString();
                if (post.toObject().value("managerTypeName").toString() == QStringLiteral("营业厅销售助理") &&
                    !areas.contains(area)) {
                    areas.insert(area);
                    QTest::newRow(qPrintable(area)) << area;
                }
            }
        }
        // The rows are gathered from files, so a changed folder or job title would silently leave
        // none to run. This demands that at least two areas were found.
        QVERIFY(areas.size() >= 2);
    }

    // Builds one query per dashboard from the names of the fixture files, then sends each for
    // three areas: the one under test, another with figures, and one without. Comparing the three
    // answers shows whether a dashboard depends on the area.
    void sampleData_salesAssistantDashboardsAnswerTheArea() {
        QFETCH(QString, area);
        // Each dashboard with the choices its screen offers, as the fixture folder holds them.
        const QDir folder(QStringLiteral(QUENDRA_FIXTURES_DIR "/JSONOperatorRresponsibilityServlet"));
        // Files that differ in their area lead to the same query once the area is dropped, and the
        // set asks such a query once.
        QSet<QString> asked;
        for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            // These files hold selection rules and no rows. They are read further down, beside the
            // fixture they belong to.
            if (name.endsWith(QLatin1String(".select.json"))) {
                continue;
            }
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonDocument rows = QJsonDocument::fromJson(file.readAll());
            if (rows == QJsonDocument(QJsonArray())) {
                continue; // what an area without figures gets
            }
            // Removing the five characters of ".json" and splitting at "@" gives the type followed
            // by its choices. A name of the form T@areaId=A@k=v becomes "QType=T&k=v"; the area is
            // left out here because it is filled in for three areas below.
            QStringList parts = name.chopped(5).split(QLatin1Char('@'));
            QString query = QStringLiteral("QType=") + parts.takeFirst();
            bool period = false; // a file of one period's form: asked for a period of that form
            for (QString part : std::as_const(parts)) {
                if (part.startsWith(QLatin1String("statCycle="))) {
                    // The prefix has ten characters, so the rest of the part gives the length of
                    // the period. The sample date is cut to that length: four characters ask for
                    // 2026, six for 202612 and eight for 20261201.
                    part = QStringLiteral("statCycle=") + QStringLiteral("20261201").left(part.size() - 10);
                    period = true;
                }
                if (!part.startsWith(QLatin1String("areaId="))) {
                    query += QLatin1Char('&') + part;
                }
            }
            // A file whose name says nothing about a period still needs one in its request, and
            // gets the full date.
            if (!period) {
                query += QStringLiteral("&statCycle=20261201");
            }
            // A table's own choices (a channel picked), as its first row holds them.
            QFile rule(folder.filePath(name.chopped(5) + QStringLiteral(".select.json")));
            // Most of this is optional: without a rule file the open fails and the query stays as
            // it is.
            if (rule.open(QIODevice::ReadOnly)) {
                const QJsonObject equal =
                    QJsonDocument::fromJson(rule.readAll()).object().value(QLatin1String("equal")).toObject();
                const QJsonObject first = rows.array().first().toObject();
                // Each entry maps a request parameter to the field of a row it must equal. Taking
                // the value from the first row makes sure that at least that row is selected. The
                // bare empty array was passed over earlier, so there is a first row to read.
                for (auto it = equal.constBegin(); it != equal.constEnd(); ++it) {
                    query += QLatin1Char('&') + it.key() + QLatin1Char('=') +
                             StringUtil::toNotNilString(first.value(it.value().toString()));
                }
            }
            asked.insert(query);
        }
        QVERIFY(asked.size() > 50);
        QStringList paths;
        for (const QString& query : std::as_const(asked)) {
            // The order of own, other and none is what the loop below counts on when it moves in
            // steps of three. The area under test has to differ from the two fixed ones, or two of
            // the three requests would be the same.
            for (const QString& where : {area, QStringLiteral("320102"), QStringLiteral("320199")}) {
                paths.append(QStringLiteral("/app/JSONOperatorRresponsibilityServlet?sType=ios&%1&latnId=025&"
                                            "areaId=%2")
                                 .arg(query, where));
            }
        }
        const std::vector<HttpResponse> replies = getAll(sample, paths);
        int ownFigures = 0;
        for (qsizetype at = 0; at < paths.size(); at += 3) {
            const HttpResponse& own = replies.at(size_t(at));
            const HttpResponse& other = replies.at(size_t(at + 1));
            const HttpResponse& none = replies.at(size_t(at + 2));
            QVERIFY2(own.status == 200 && other.status == 200 && none.status == 200,
                     qPrintable(paths.at(at)));
            const QJsonDocument ownRows = QJsonDocument::fromJson(own.body);
            QVERIFY2(!ownRows.array().isEmpty(), qPrintable(paths.at(at)));
            // An answer that is the same for the area without figures does not depend on the area,
            // and is left out of the count. Where they differ, the other area's answer must differ
            // as well.
            if (QJsonDocument::fromJson(none.body) != ownRows) {
                // An area's own figures: the other area's differ and an area without figures has none.
                ++ownFigures;
                QVERIFY2(QJsonDocument::fromJson(other.body) != ownRows, qPrintable(paths.at(at + 1)));
            }
        }
        // Were all dashboards to answer alike for the three areas, the comparison above would be
        // skipped each time. The minimum makes that a failure.
        QVERIFY(ownFigures > 40);
    }

    // The sales assistant's home, 年 / 月 / 日: a year, a month and a day each answer figures of their own,
    // whichever year, month or day is asked; a period of no such form answers none.
    void sampleData_operatorHomeAnswersEachPeriod_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("area");
        for (const char* type : {"landingAdd", "landingTearDown"}) {
            for (const char* area : {"320102", "320105", "32010203"}) {
                QTest::addRow("%s %s", type, area) << type << area;
            }
        }
    }

    // Compares the answers to periods of four, six and eight digits with one another, then with
    // further periods of the same length, and finally with two that are not periods at all.
    void sampleData_operatorHomeAnswersEachPeriod() {
        QFETCH(QString, type);
        QFETCH(QString, area);
        // A failed request gives an array holding one null. It is neither empty nor equal to real
        // figures, so an error cannot pass for the empty answer expected of a wrong period.
        const auto answer = [&](const QString& period) {
            const HttpResponse reply =
                get(sample,
                    QStringLiteral("/app/JSONOperatorRresponsibilityServlet?sType=ios&QType=%1&latnId=025&"
                                   "areaId=%2&statCycle=%3")
                        .arg(type, area, period));
            return reply.status == 200 ? QJsonDocument::fromJson(reply.body).array()
                                       : QJsonArray{QJsonValue()};
        };
        const QJsonArray year = answer(QStringLiteral("2026"));
        const QJsonArray month = answer(QStringLiteral("202612"));
        const QJsonArray day = answer(QStringLiteral("20261215"));
        QVERIFY(!year.isEmpty() && !month.isEmpty() && !day.isEmpty());
        // All three pairs are compared, since two forms sharing one fixture would otherwise go
        // unseen behind the third.
        QVERIFY2(year != month && month != day && year != day, "a period answers another's figures");
        // November must give what December gave, and the next line expects the same of two
        // different days: the sample chooses by the form of the period.
        QCOMPARE(answer(QStringLiteral("202611")), month);
        QCOMPARE(answer(QStringLiteral("20261130")), day);
        // Seven digits fit none of the three forms. The line after it has eight digits but a
        // thirteenth month, so length alone must not be enough to get the day's figures.
        QCOMPARE(answer(QStringLiteral("2026123")), QJsonArray());
        QCOMPARE(answer(QStringLiteral("20261341")), QJsonArray());
    }

    // The home's day figures are the rows the information page lists for that day: 当日新增 the new
    // users, 当日拆机 the teardowns, product by product.
    void sampleData_homeDayFiguresAreTheInformationLists_data() {
        QTest::addColumn<QString>("area");
        for (const char* area : {"320102", "320105", "32010203"}) {
            QTest::newRow(area) << area;
        }
    }

    // Adds up the home's figures by product, counts the rows of the lists by product, and compares
    // them twice: product by product and in total.
    void sampleData_homeDayFiguresAreTheInformationLists() {
        QFETCH(QString, area);
        const QString panel =
            QStringLiteral("/app/JSONOperatorRresponsibilityServlet?sType=ios&QType=%1&latnId=025&"
                           "areaId=%2&statCycle=20261201");
        const QString list = QStringLiteral("/app/JSONServ?QType=QServListByArea&latnId=025&flag=%1&"
                                            "statCycleId=20261201&areaId=%2&pageNum=%3");
        // Counts the rows of one flag under their typeNm over all pages. Reading a new key through
        // the brackets starts it at zero.
        const auto listed = [&](int flag) {
            QMap<QString, int> byProduct;
            for (int page = 1; page < 50; ++page) {
                const QJsonArray rows =
                    QJsonDocument::fromJson(get(sample, list.arg(flag).arg(area).arg(page)).body).array();
                if (rows.isEmpty()) {
                    break;
                }
                for (const QJsonValue& row : rows) {
                    ++byProduct[row.toObject().value("typeNm").toString()];
                }
            }
            return byProduct;
        };
        // Several rows of the panel may name the same product, so their figures are added up and
        // the last one does not replace the others.
        const auto shown = [&](const char* type, const char* key) {
            QMap<QString, int> byProduct;
            for (const QJsonValue& row :
                 QJsonDocument::fromJson(get(sample, panel.arg(QLatin1String(type), area)).body).array()) {
                byProduct[row.toObject().value("productType").toString()] +=
                    StringUtil::toNotNilString(row.toObject().value(QLatin1String(key))).toInt();
            }
            return byProduct;
        };
        const QMap<QString, int> added = shown("landingAdd", "newUser");
        const QMap<QString, int> tornDown = shown("landingTearDown", "activeTearDown");
        QVERIFY(!added.isEmpty());
        const QMap<QString, int> addedRows = listed(1);
        const QMap<QString, int> tornDownRows = listed(2);
        int sumAdded = 0;
        int sumTornDown = 0;
        for (auto it = added.cbegin(); it != added.cend(); ++it) {
            // A product that the list lacks gives zero here, so a figure above zero without any
            // rows fails.
            QCOMPARE(addedRows.value(it.key()), it.value());
            sumAdded += it.value();
        }
        for (auto it = tornDown.cbegin(); it != tornDown.cend(); ++it) {
            // Matching by the beginning collects both endings: for a product 宽带 the rows of 宽带拆机
            // and 宽带销户 are added together and compared with its one figure.
            int rows = 0; // a teardown lists as "<product>拆机" or "<product>销户"
            for (auto row = tornDownRows.cbegin(); row != tornDownRows.cend(); ++row) {
                rows += row.key().startsWith(it.key()) ? row.value() : 0;
            }
            QCOMPARE(rows, it.value());
            sumTornDown += it.value();
        }
        // The loops above visit only the products that the home shows. A row of some other product
        // would escape them and comes to light in these totals, which take in everything listed.
        int allAdded = 0;
        for (const int rows : addedRows) {
            allAdded += rows;
        }
        int allTornDown = 0;
        for (const int rows : tornDownRows) {
            allTornDown += rows;
        }
        QCOMPARE(allAdded, sumAdded);
        QCOMPARE(allTornDown, sumTornDown);
    }

    // An id that no list shows opens no detail: the card says there is none, never another's.
    void sampleData_unlistedIdOpensNothing_data() {
        QTest::addColumn<QString>("detail");
        QTest::newRow("subscriber")
            << "/app/JSONServ?sType=ios&latnId=025&servId=S99999999&pageNum=1&QType=QServMsgById";
        QTest::newRow("customer") << "/app/JSONArchive?sType=ios&QType=QCustI&latnId=025&@&custId=C99999999";
        QTest::newRow("grid") << "/app/JSONGrid?sType=ios&QType=QGridMsgById&latnId=025&gridId=G99999999";
        QTest::newRow("work order") << "/app/JSONArchive?sType=ios&QType=QMyWorkI&workId=W99999999";
        const QString information =
            "/app/JSONArchive?sType=ios&QType=QInfoV&latnId=025&managerId=M2501&areaId=320102&infoId=";
        QTest::newRow("market information") << information + "INF99999999";
        QTest::newRow("market information, no id") << information;
        // The same letters in another case are another id, and must not open a document.
        QTest::newRow("market information, lowercase") << information + "inf20261122003";
        QTest::newRow("subscriber, no id")
            << "/app/JSONServ?sType=ios&latnId=025&servId=&pageNum=1&QType=QServMsgById";
        const QString arrears =
            "/app/JSONOperHomePage?sType=ios&QType=queryUserDeptDetail&latnId=025&accNbr=";
        QTest::newRow("arrears of an unknown number") << arrears + "99999999999";
        QTest::newRow("arrears of an information id") << arrears + "INF99999999";
        QTest::newRow("arrears, no number") << arrears;
        QTest::newRow("contacts of an unknown customer")
            << "/app/JSONArchive?sType=ios&QType=QCustB&latnId=025&custId=C99999999&pageNum=1";
    }

    // Demands status 200 together with an empty array. A body that is not JSON parses to a null
    // document, which does not equal the document of an empty array, so an error text cannot pass
    // for "none".
    void sampleData_unlistedIdOpensNothing() {
        QFETCH(QString, detail);
        const HttpResponse reply = get(sample, detail);
        QCOMPARE(reply.status, 200L);
        QCOMPARE(QJsonDocument::fromJson(reply.body), QJsonDocument(QJsonArray()));
    }

    // The bundled knowledge documents, page by page as the search asks for them (from 0, then 14, 29,
    // ...): no two documents of a library open the same detail, and a terminal's names the region its
    // row shows.
    void sampleData_knowledgeDocumentsOpenTheirOwnDetails_data() {
        QTest::addColumn<QString>("list"); // "%1" the start of a page
        QTest::addColumn<QString>("idKey");
        QTest::addColumn<QString>("detail"); // "%1" the document's id
        QTest::newRow("terminals")
            << "/app/JSONSearch?sType=ios&QType=QKnowT&start=%1&limit=15&key=5G&area=025"
            << "DOCID"
            << "/app/JSONSearch?sType=ios&QType=QKnowTD&Id=%1";
        // The region is sent encoded in every page request. Its sequences such as "%8D" and "%97"
        // are higher markers than the "%1" of the page start, so arg leaves them alone.
        const QString region = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("南京")));
        const std::pair<const char*, const char*> libraries[] = {
            {"packages", "QKnowCP"}, {"products", "QKnowP"}, {"services", "QKnowS"}};
        // The detail type is the list type with a D added, so QKnowCP opens its documents through
        // QKnowCPD. In both addresses the marker that remains is joined on after arg has placed
        // the type.
        for (const auto& [name, type] : libraries) {
            QTest::newRow(name)
                << QStringLiteral("/app/JSONSearch?sType=ios&QType=%1&start=").arg(QLatin1String(type)) +
                       "%1&limit=15&key=" +
                       QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("营业厅"))) +
                       "&latnId=025&area=" + region
                << "Id"
                << QStringLiteral("/app/JSONSearch?sType=ios&QType=%1D&Id=").arg(QLatin1String(type)) + "%1";
        }
    }

    void sampleData_knowledgeDocumentsOpenTheirOwnDetails() {
        QFETCH(QString, list);
        QFETCH(QString, idKey);
        QFETCH(QString, detail);
        QMap<QByteArray, QString> opened; // a detail's body -> the document that opened it
        for (int page = 0;; ++page) {
            // The first page is a case of its own because the formula would give -1 for it. Page 1
            // then starts at 14 and page 2 at 29.
            const HttpResponse reply = get(sample, list.arg(page == 0 ? 0 : page * 15 - 1));
            QCOMPARE(reply.status, 200L);
            const QJsonArray rows = QJsonDocument::fromJson(reply.body).array();
            if (rows.isEmpty()) {
                break;
            }
            QVERIFY2(page < 20, "the list never ends");
            for (const QJsonValue& value : rows) {
                const QJsonObject row = value.toObject();
                const QString id = row.value(idKey).toString();
                if (id.isEmpty()) {
                    continue; // a page's summary
                }
                const HttpResponse answer =
                    get(sample, detail.arg(QString::fromLatin1(QUrl::toPercentEncoding(id))));
                QCOMPARE(answer.status, 200L);
                const QJsonObject record = QJsonDocument::fromJson(answer.body).array().at(0).toObject();
                QVERIFY2(!record.isEmpty(), qPrintable(id));
                // The whole body is compared byte for byte, so two ids answered from one record
                // are caught even if every request succeeded. A document listed on two pages fails
                // here as well.
                QVERIFY2(!opened.contains(answer.body),
                         qPrintable(id + " opens the detail of " + opened.value(answer.body)));
                opened.insert(answer.body, id);
                // The region is compared where the detail has such a field and skipped elsewhere,
                // which lets the libraries share this check with the terminals.
                if (record.contains(QStringLiteral("适用地域"))) {
                    QCOMPARE(record.value(QStringLiteral("适用地域")).toString(),
                             row.value(QStringLiteral("Property:适用地域维度")).toString());
                }
            }
        }
        // A single document could not show that details differ, so at least two must have been
        // opened.
        QVERIFY(opened.size() > 1);
    }

    // The knowledge pages the server gives the address of lead to documents it serves, each a page of
    // its own.
    void sampleData_knowledgePagesLeadToDocuments_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("search") << "SEARCH";
        QTest::newRow("classification") << "CLASSIFY";
    }

    // Takes the address from the server's reply, loads that page and follows each link in it.
    // Every target must open and have a heading, and those under /docs/ are also counted by
    // content.
    void sampleData_knowledgePagesLeadToDocuments() {
        QFETCH(QString, kind);
        const QJsonObject record =
            QJsonDocument::fromJson(
                get(sample, "/app/JSONSearch?QType=QKnowledgeUrl&type=" + kind + "&staffId=S10086&latnId=025")
                    .body)
                .array()
                .at(0)
                .toObject();
        // The server gives a complete address, host included. It is therefore requested through
        // HttpClient directly and not through get, which would put the host in front a second
        // time.
        const QUrl page(record.value(QStringLiteral("Url")).toString());
        const HttpResponse reply = HttpClient::get(page.toEncoded());
        QCOMPARE(reply.status, 200L);
        QSet<QByteArray> documents;
        const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
        for (const QRegularExpressionMatch& found : link.globalMatch(QString::fromUtf8(reply.body))) {
            // A link may be relative to the page that holds it. Resolving it against the page's
            // address makes it complete, and leaves a link that is already complete as it is.
            const QUrl target = page.resolved(QUrl(found.captured(1)));
            const HttpResponse document = HttpClient::get(target.toEncoded());
            QVERIFY2(document.status == 200, qPrintable(target.toString()));
            QVERIFY2(document.body.contains("<h1"), qPrintable(target.toString()));
            if (target.path().contains(QLatin1String("/docs/"))) {
                // The set holds bodies and not addresses, so two links that lead to the same
                // content count once. Four different links to one page would therefore not meet
                // the minimum below.
                documents.insert(document.body);
            }
        }
        QVERIFY2(documents.size() >= 4, qPrintable(QString::number(documents.size())));
    }

    void cleanupTestCase() {
        // The client keeps its connections for the next request; closed first, the server stops at once.
        HttpClient::closeIdleConnections();
        sample.stop();
    }

private:
    // Shared by all the checks and not restarted between them. What one check sets on it or has it
    // log is dealt with in init before the next one begins.
    FakeServer sample;
};

// Provides a main with an event loop but no GUI application, so the checks run without a display.
// The moc file included after it is needed because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestSampleData)
#include "tst_sampledata.moc"
