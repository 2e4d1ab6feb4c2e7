/*
 * Opens the knowledge detail on a stage widget against a sample server and checks what it asks for
 * and what it shows. open() stores the document in KnowledgeHandOver and then makes the
 * controller, which gets only its parent widget. request() compares the recorded JSONSearch query,
 * while rows() compares the table's captions, values and heights once the loading cover is gone.
 * The two text conversions are static functions, so renderer() and flattenHTML() need no widget.
 * Replies and faults must be set on the server before open(), since that starts the request.
 */
#include "KnowledgeTestData.h"
#include "TestEnvironment.h"

#include "knowledge/KnowledgeDetailViewController.h"
#include "knowledge/KnowledgeHandOver.h"
#include "platform/ViewTags.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/TwoLabelsCell.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

const QString kTerminalTitle = QStringLiteral("Corvex 5G畅享套餐129元资费说明");
// Long enough to wrap over several lines of the value column.
const QString kLongContent =
    QStringLiteral("Corvex 5G畅享套餐129元，含国内流量30GB、国内通话500分钟，").repeated(4);

const QStringList kTerminalCaptions = {"标题：",     "适用渠道：", "适用客户：",
                                       "知识来源：", "适用地域：", "信息："};
// Must stand before kProductCaptions, which is cut from it: constants like these are initialised
// in the order they have in the source file.
const QStringList kPackageCaptions = {"适应地域：", "知识库类型：", "规格参数：", "套餐说明："};
const QStringList kProductCaptions = kPackageCaptions.mid(0, 3);
const QStringList kSimpleCaptions = {"适应地域：", "知识库类型：", "详细内容："};

} // namespace

// The knowledge document detail: the request of each library, the rendering of
// the reply's JSON values, the rows with their heights, and the close.
class KnowledgeDetailTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        KnowledgeTestData::startSession();
        stage = std::make_unique<QWidget>();
        stage->resize(1024, 698);
        stage->show();
    }

    // Runs after each data row, also after a failed check. The stage goes first and takes the
    // detail on it along, so the parameters are checked with no widget left.
    void cleanup() {
        stage.reset();
        env.checkIgnoredParameters();
    }

    void request_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("query"); // empty: nothing is sent
        QTest::newRow("terminal: the whole id") << "0"
                                                << "a:b:c" << QByteArray("sType=ios&QType=QKnowTD&Id=a:b:c");
        QTest::newRow("package: the middle part") << "1"
                                                  << "a:b:c" << QByteArray("sType=ios&QType=QKnowCPD&Id=b");
        QTest::newRow("product: the middle part") << "2"
                                                  << "a:b:c" << QByteArray("sType=ios&QType=QKnowPD&Id=b");
        // Needs four parts: in an id of three the second-to-last is also the middle one, and the
        // row could not tell the two rules apart. In w:x:y:z the second is x, the second-to-last
        // y.
        QTest::newRow("service: the second-to-last of four")
            << "3"
            << "w:x:y:z" << QByteArray("sType=ios&QType=QKnowSD&Id=y");
        QTest::newRow("a one-part id goes whole")
            << "2"
            << "P-001" << QByteArray("sType=ios&QType=QKnowPD&Id=P-001");
        QTest::newRow("simple search: nothing") << "4"
                                                << "SL-001" << QByteArray();
        QTest::newRow("unknown library: nothing") << "7"
                                                  << "a:b:c" << QByteArray();
    }

    void request() {
        QFETCH(QString, library);
        QFETCH(QString, id);
        QFETCH(QByteArray, query);
        // The ids are made up to show which part of them is sent; the sample answers them with the
        // library's stand-in document.
        env.expectIgnored("JSONSearch", "Id");
        KnowledgeDetailViewController* detail =
            open({id, kTerminalTitle, library, "终端知识", "南京", "正文"});
        if (query.isEmpty()) {
            QVERIFY(!detail->loadingCover()->isVisible()); // at once, with nothing to wait for
            // Gives a request that was sent after all the time to reach the server; without the
            // wait an empty record could just mean that it had not arrived yet.
            QTest::qWait(50);
            QVERIFY(env.server().requests("JSONSearch").isEmpty());
            return;
        }
        QTRY_VERIFY(!detail->loadingCover()->isVisible());
        QCOMPARE(env.server().requests("JSONSearch").size(), 1);
        QCOMPARE(env.query("JSONSearch"), query + KnowledgeTestData::longLogSuffix());
    }

    void renderer_data() {
        QTest::addColumn<QByteArray>("json"); // one JSON value
        QTest::addColumn<QString>("text");
        // Each key gives a line of the form key:value, and an array stands in brackets with
        // commas. The number takes its whole line with it, so 尺寸 does not appear at all.
        QTest::newRow("texts and arrays; a number is skipped")
            << QByteArray("{\"容量\":\"16G\",\"颜色\":[\"黑\",\"白\"],\"尺寸\":1}")
            << QString("容量:16G\n颜色:[黑,白]");
        // The JSON holds the escape \n, which the JSON reader turns into a real line break. The
        // renderer has to turn it back, so the expected text has a backslash and an n in that
        // place.
        QTest::newRow("a line break and quotes are written out")
            << QByteArray("{\"说明\":\"第一行\\n第二\\\"行\\\"\"}")
            << QString("说明:第一行\\n第二\\\"行\\\"");
        // The inner object is rendered by the same rule and put behind its key, so only its first
        // line carries 参数 and 存储:256G stands alone on the second.
        QTest::newRow("an inner object's lines follow its key")
            << QByteArray("{\"参数\":{\"内存\":\"8G\",\"存储\":\"256G\"}}")
            << QString("参数:内存:8G\n存储:256G");
        // Three of the six items are left: x, the inner array as [y] and the object as k:v. The
        // true is dropped like the null and the 1, and no comma stays behind for them.
        QTest::newRow("inside an array: null and numbers skipped, arrays and objects rendered")
            << QByteArray("{\"a\":[null,1,\"x\",[\"y\"],{\"k\":\"v\"},true]}") << QString("a:[x,[y],k:v]");
        QTest::newRow("an empty object") << QByteArray("{}") << QString();
        QTest::newRow("a text instead of an object") << QByteArray("\"套餐说明\"") << QString("套餐说明");
        QTest::newRow("a number instead of an object") << QByteArray("12") << QString();
    }

    void renderer() {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        // A JSON document has an array or an object at its top, so the value is wrapped in an
        // array and taken out again: 12 is parsed as [12], and item 0 is the bare number.
        const QJsonValue value = QJsonDocument::fromJson("[" + json + "]").array().at(0);
        QCOMPARE(KnowledgeDetailViewController::jsonStringWithDictionary(value), text);
    }

    void flattenHTML_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QString>("text");
        // Only the five characters &nbsp are taken out, so &nbsp;39元 leaves ;39元. A tag goes as a
        // whole, with its attributes.
        QTest::newRow("tags and the no-break space go, its semicolon stays")
            << "<p class=\"price\" style=\"color:red\">价格</p>&nbsp;39元" << true << "价格;39元";
        QTest::newRow("no tag: only the no-break spaces and the outer blanks") << " \n首月&nbsp;免费&nbsp \n"
                                                                               << true << "首月;免费";
        QTest::newRow("untrimmed keeps the outer blanks") << " <b>x</b> " << false << " x ";
        QTest::newRow("a repeated tag goes everywhere") << "<br>甲<br>乙<br>" << true << "甲乙";
        QTest::newRow("an unclosed < is text") << "a<b" << true << "a<b";
    }

    void flattenHTML() {
        QFETCH(QString, html);
        QFETCH(bool, trim);
        QFETCH(QString, text);
        QCOMPARE(KnowledgeDetailViewController::flattenHTMLTrimWhiteSpace(html, trim), text);
    }

    void rows_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("reply"); // empty: the fixture
        QTest::addColumn<bool>("fails");       // with no reply of its own: the server answers HTTP 500
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("values");
        // One letter for each caption, in row order: with nnyy, rows 0 and 1 must be 44 high and
        // rows 2 and 3 must fit their values.
        QTest::addColumn<QString>("sized"); // per row: y sized to its value, n the cell's own height

        QTest::newRow("terminal") << "0" << QByteArray() << false << kTerminalCaptions
                                  << QStringList{kTerminalTitle,
                                                 "营业厅、社区渠道、客户经理",
                                                 "个人客户及家庭客户",
                                                 "省公司终端运营中心",
                                                 "南京",
                                                 kLongContent}
                                  << "yyyyyy";
        // Even the title, region and text that were handed over stay out of the rows here, unlike
        // in the package library, which still shows its region and kind after a failure.
        QTest::newRow("terminal, no reply: nothing filled")
            << "0" << QByteArray() << true << kTerminalCaptions << QStringList{"", "", "", "", "", ""}
            << "yyyyyy";
        QTest::newRow("package: objects rendered, markup gone")
            << "1" << QByteArray() << false << kPackageCaptions
            << QStringList{"南京", "套餐知识",
                           "包含流量:60GB\n套餐月费:199元\n通话时长:[国内1000分钟,亲情号互打免费]",
                           "构成:手机+宽带+高清电视;融合办理\n资费:月费199元，含300M宽带"}
            << "nnyy";
        // The description comes from 业务资费 because 套餐基本构成及资费说明 is empty. The empty 知识属性 leaves the
        // third value empty, and its row, sized to nothing, is 26 high.
        QTest::newRow("package without a description: the business fees")
            << "1"
            << QByteArray("[{\"知识属性\":{},\"套餐基本构成及资费说明\":{},\"业务资费\":{\"超出资费\":\"<p>"
                          "国内流量5元/GB</p>\"}}]")
            << false << kPackageCaptions << QStringList{"南京", "套餐知识", "", "超出资费:国内流量5元/GB"}
            << "nnyy";
        QTest::newRow("package, no reply: what was handed over")
            << "1" << QByteArray() << true << kPackageCaptions << QStringList{"南京", "套餐知识", "", ""}
            << "nnyy";
        // No HTTP fault is set for this row, as its reply is not empty: the detail itself has to
        // reject an object that came in place of an array, and none of its texts may reach the
        // rows.
        QTest::newRow("package, an object where the records belong: a failure")
            << "1" << QByteArray("{\"知识属性\":{\"包含流量\":\"60GB\"},\"业务资费\":\"5元\"}") << true
            << kPackageCaptions << QStringList{"南京", "套餐知识", "", ""} << "nnyy";
        QTest::newRow("product") << "2" << QByteArray() << false << kProductCaptions
                                 << QStringList{"南京", "套餐知识", "容量:16G\n颜色:[黑,白]"} << "nny";
        QTest::newRow("simple search, without a request")
            << "4" << QByteArray() << false << kSimpleCaptions
            << QStringList{"南京", "套餐知识", kLongContent} << "nny";
    }

    void rows() {
        QFETCH(QString, library);
        QFETCH(QByteArray, reply);
        QFETCH(bool, fails);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, values);
        QFETCH(QString, sized);
        if (!reply.isEmpty()) {
            env.server().setReply("JSONSearch", "*", reply);
        }
        if (fails && reply.isEmpty()) {
            env.server().setFault("JSONSearch", "*", FakeServer::Fault::Http500);
        }
        // The document is this test's own, which the sample does not hold: a row without a reply of its
        // own is answered with the library's stand-in document, whatever the id.
        env.expectIgnored("JSONSearch", "Id");
        // For library 1 the id is K:1-1:1, three parts like the ids in request_data().
        KnowledgeDetailViewController* detail =
            open({"K:" + library + "-1:1", kTerminalTitle, library, "套餐知识", "南京", kLongContent});
        QTRY_VERIFY(!detail->loadingCover()->isVisible());
        // The strip must be there exactly when the row fails, so a success row also proves that no
        // failure was reported.
        QCOMPARE(MessageStrip::current(detail) != nullptr, fails);
        if (fails) {
            QCOMPARE(MessageStrip::current(detail)->text(), QString("获取数据失败！"));
        }

        TableView* table = detail->table();
        QCOMPARE(table->numberOfRows(0), captions.size());
        const int valueWidth = table->width() - 50;
        for (int row = 0; row < captions.size(); ++row) {
            auto* cell = static_cast<TwoLabelsCell*>(table->cellForRow({0, row}));
            // Ends the test with the row's number when there is no cell, before its labels are
            // used.
            QVERIFY2(cell, qPrintable(QString("row %1").arg(row)));
            QCOMPARE(cell->titleLabel->text(), captions.at(row));
            QCOMPARE(cell->nameLabel->text(), values.at(row));
            const int height = int(table->rectForRow({0, row}).height());
            QCOMPARE(cell->height(), height);
            if (sized.at(row) == QLatin1Char('n')) {
                QCOMPARE(height, 44);
                continue;
            }
            // The value starts 20 below the row's top and has 6 under it, hence the 26: a value 60
            // high makes a row of 86. An empty value counts as 0 and is not measured.
            const int valueHeight =
                values.at(row).isEmpty() ? 0 : cell->nameLabel->heightForWidth(valueWidth);
            QCOMPARE(cell->nameLabel->geometry(), QRect(10, 20, valueWidth, valueHeight));
            QCOMPARE(height, valueHeight + 26);
            if (values.at(row) == kLongContent) { // the long text wraps, and its row grows with it
                QVERIFY(valueHeight >= 3 * cell->nameLabel->fontMetrics().lineSpacing());
            }
        }
    }

    // Closing slides the list beside the detail back and takes the detail away.
    void close_slidesTheListBack() {
        auto* list = new QWidget(stage.get());
        setViewTag(list, 90008);
        list->setGeometry(0, 0, 654, 698);
        // Library 4 sends no request, so no reply can come in during the close. The QPointer turns
        // null when the detail is deleted, which a plain pointer would not show.
        QPointer<KnowledgeDetailViewController> detail =
            open({"T1", kTerminalTitle, "4", "终端知识", "南京", "正文"});
        detail->findChild<QPushButton*>("canel")->click();
        QTRY_VERIFY(!detail);
        // Compared repeatedly, as the list may still be on its way when the detail is gone.
        QTRY_COMPARE(list->geometry(), QRect(285, -1, 300, 698));
    }

private:
    // The constructor takes only the parent, so the document has to be in KnowledgeHandOver before
    // the detail is made. The stage owns the detail: the returned pointer is good until cleanup()
    // or until the detail is closed.
    KnowledgeDetailViewController* open(const KnowledgeHandOver::Document& document) {
        KnowledgeHandOver::store(document);
        auto* detail = new KnowledgeDetailViewController(stage.get());
        detail->move(290, 0);
        detail->show();
        return detail;
    }

    // Declared before the stage and so destroyed after it.
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(KnowledgeDetailTest)
#include "tst_knowledgedetail.moc"
