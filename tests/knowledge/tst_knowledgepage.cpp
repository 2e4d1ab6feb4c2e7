/*
 * Opens the knowledge web page on a stage widget and follows it from the request for its address
 * to the page shown. The screen asks the sample server through JSONSearch and makes its web view
 * only once it has an address. page() takes the good path up to the viewport inside the loaded
 * page, and failures() lets either the address or the load fail and checks the alert. The server
 * must be prepared before open(), and the waits run the event loop in which replies and pages
 * arrive.
 */
#include "KnowledgeTestData.h"
#include "TestEnvironment.h"

#include "knowledge/KnowledgeClassificationViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/BusyLayer.h"
#include "platform/WebView.h"

#include <QTest>

#include <memory>

// The knowledge web page: the address asked for by kind, the page shown under
// its cover with its viewport set, and the two failure alerts.
class KnowledgePageTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        KnowledgeTestData::startSession();
        stage = std::make_unique<QWidget>();
        stage->resize(1024, 748);
        stage->show();
    }

    void cleanup() {
        stage.reset();
        env.checkIgnoredParameters();
    }

    void page_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("address"); // on the sample server
        QTest::addColumn<QString>("title");
        QTest::newRow("search") << "SEARCH"
                                << "/knowledge/search.html"
                                << "知识库查询";
        QTest::newRow("classification") << "CLASSIFY"
                                        << "/knowledge/index.html"
                                        << "知识库";
    }

    void page() {
        QFETCH(QString, kind);
        QFETCH(QString, address);
        KnowledgeClassificationViewController* screen = open(kind);
        QVERIFY(BusyLayer::over(screen));
        QTRY_VERIFY(screen->webView());
        // The view exists only after the reply, so the request is already recorded and needs no
        // wait. The order of the parameters counts, as the whole query is compared as one text.
        QCOMPARE(env.query("JSONSearch"), "QType=QKnowledgeUrl&type=" + kind.toUtf8() +
                                              "&staffId=S10086&latnId=025" +
                                              KnowledgeTestData::longLogSuffix());
        WebView* page = screen->webView();
        QVERIFY(page->hasEngine());
        QCOMPARE(page->geometry(), QRect(0, 0, 654, 698));
        QTRY_COMPARE_WITH_TIMEOUT(page->url(), QUrl("http://" + env.server().hostAndPort() + address), 20000);

        QTRY_VERIFY_WITH_TIMEOUT(!BusyLayer::over(screen), 20000);
        QTEST(page->title(), "title");
        QVERIFY(AlertPresenter::history().isEmpty());
        // The page is laid out at the web view's width, unzoomable.
        QString viewport;
        // The result comes later, through the callback, so the wait below has to run the event
        // loop until it is in. The expected width is the view's 654, written with six decimals.
        page->runJavaScript("document.getElementsByName(\"viewport\")[0].content",
                            [&viewport](const QVariant& result) { viewport = result.toString(); });
        QTRY_COMPARE_WITH_TIMEOUT(viewport,
                                  QString("width=654.000000, initial-scale=1.0, minimum-scale=1.0, "
                                          "maximum-scale=1.0, user-scalable=no"),
                                  10000);
    }

    void failures_data() {
        QTest::addColumn<QByteArray>("reply"); // empty: the server fails
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("pageMade");
        QTest::newRow("another message than success") << QByteArray() << "failed"
                                                      << "获取数据失败！" << false;
        QTest::newRow("no reply") << QByteArray() << QString() << "获取数据失败！" << false;
        QTest::newRow("success without an address")
            << QByteArray("[{\"Message\":\"success\",\"Url\":\"知识库首页\"}]") << QString()
            << "获取数据失败！" << false;
        // The address is well formed, so the view is made and stays; only the load fails, at a
        // loopback port where no server is expected.
        QTest::newRow("the page does not load")
            << QByteArray("[{\"Message\":\"success\",\"Url\":\"http://127.0.0.1:1/knowledge/index.html\"}]")
            << QString() << "页面加载失败！" << true;
    }

    void failures() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, variant);
        QFETCH(QString, message);
        QFETCH(bool, pageMade);
        // The variant is looked at first because its row has an empty reply too, and would
        // otherwise be answered with the HTTP fault.
        if (!variant.isEmpty()) {
            env.server().setVariant("QKnowledgeUrl", variant);
        } else if (reply.isEmpty()) {
            env.server().setFault("JSONSearch", "QKnowledgeUrl", FakeServer::Fault::Http500);
        } else {
            env.server().setReply("JSONSearch", "QKnowledgeUrl", reply);
        }
        KnowledgeClassificationViewController* screen = open("CLASSIFY");
        QTRY_VERIFY_WITH_TIMEOUT(!AlertPresenter::history().isEmpty(), 20000);
        const AlertPresenter::Record alert = AlertPresenter::history().first();
        QCOMPARE(alert.title, QString("提示"));
        QCOMPARE(alert.message, message);
        QCOMPARE(alert.buttons, QStringList{"知道了"});
        // Not waited for: the cover must already be gone when the alert is up.
        QVERIFY(!BusyLayer::over(screen));
        QCOMPARE(screen->webView() != nullptr, pageMade);
    }

private:
    KnowledgeClassificationViewController* open(const QString& kind) {
        auto* screen = new KnowledgeClassificationViewController(stage.get());
        // The kind goes into the request, so it is set before the screen is shown.
        screen->setType(kind);
        screen->move(285, -1);
        screen->show();
        return screen;
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(KnowledgePageTest)
#include "tst_knowledgepage.moc"
