/*
 * Opens the promotion page through the function menu's sixth head view and follows it until it has
 * loaded or failed. QUENDRA_PROMOTION_URL is set before the menu is built, so the address is in
 * place whenever it is read.
 */
#include "TestEnvironment.h"

#include "platform/AlertPresenter.h"
#include "platform/BusyLayer.h"
#include "platform/WebView.h"
#include "shell/FunctionViewController.h"

#include <QPushButton>
#include <QTest>

// The business-acceptance section shows the operator's promotion page, covered
// only during its first load; a page that cannot load leaves nothing blocking.
class PromotionPageTest : public QObject {
    Q_OBJECT

private slots:
    void init() { env.reset(); }
    void cleanup() { env.checkIgnoredParameters(); }

    void page_loadsUnderItsCoverOnce() {
        qputenv("QUENDRA_PROMOTION_URL",
                (env.server().hostAndPort().prepend("http://") + "/promotion/index.html").toUtf8());
        FunctionViewController menu;
        menu.show();
        menu.headViewArray().at(5)->backBtn()->click();
        WebView* page = menu.web();
        QVERIFY(page);
        QVERIFY(page->hasEngine());
        QCOMPARE(page->geometry(), QRect(0, 0, 954, 698));
        QVERIFY(menu.viewBack());
        // The cover must be seen first; without this wait the next check could pass before the
        // load has begun.
        QTRY_VERIFY(menu.webCover());
        QTRY_VERIFY_WITH_TIMEOUT(!menu.webCover(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QString("业务受理"), 20000);
        QVERIFY(AlertPresenter::history().isEmpty());
        // A page may fetch more than itself, so the count is a minimum and only the first path is
        // compared.
        QVERIFY(env.server().requests().size() >= 1);
        QCOMPARE(env.server().requests().first().path, QString("/promotion/index.html"));

        // A later load inside the page shows no cover.
        menu.webViewDidStartLoad();
        QVERIFY(!menu.webCover());
    }

    void failedPage_alertsAndClearsEverythingOverTheMenu() {
        qputenv("QUENDRA_PROMOTION_URL", "http://127.0.0.1:1/promotion/index.html");
        FunctionViewController menu;
        menu.show();
        menu.headViewArray().at(5)->backBtn()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!AlertPresenter::history().isEmpty(), 20000);
        QCOMPARE(AlertPresenter::history().first().message, QString("页面加载失败！"));
        QCOMPARE(AlertPresenter::history().first().title, QString("提示"));
        // Checked without a retry: cover and overlay must already be gone when the alert is there.
        QVERIFY(!menu.webCover());
        QVERIFY(!menu.viewBack());
    }

private:
    TestEnvironment env;
};

QTEST_MAIN(PromotionPageTest)
#include "tst_promotionpage.moc"
