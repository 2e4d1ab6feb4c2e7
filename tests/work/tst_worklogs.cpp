#include "TestEnvironment.h"
#include "WorkTestData.h"

#include "platform/LoadRoad.h"
#include "work/MyWorkLogCell.h"
#include "work/MyWorkLogViewController.h"

#include <QPushButton>
#include <QTest>

using namespace WorkTestData;

// The work-log list against the sample server: pages, thumbnails and the full photo
// (its forms: tst_logforms).
class WorkLogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        env.server().clearRequests();
        signIn();
        stage = std::make_unique<QWidget>();
        stage->resize(968, 698);
        stage->show();
    }
    void cleanup() { stage.reset(); }

    // Page 1 replaces, page 2 appends (a null contact reads as empty), an empty page ends the list.
    void list_pagesAppendUntilEmpty() {
        MyWorkLogViewController* screen = open();
        QTRY_COMPARE(screen->names().size(), 5);
        QCOMPARE(env.query(QStringLiteral("JSONArchive")),
                 withLogSuffix("sType=ios&QType=QWorkLogL&latnId=025&pageNum=1&managerId=M2501"));
        screen->tableView()->pullingDelegate()->pullingTableViewDidStartLoading(screen->tableView());
        QTRY_COMPARE(screen->names().size(), 6);
        QCOMPARE(screen->contacts().last(), QString());
        screen->tableView()->pullingDelegate()->pullingTableViewDidStartLoading(screen->tableView());
        QTRY_VERIFY(screen->tableView()->reachedTheEnd());
        QCOMPARE(screen->names().size(), 6);
        QCOMPARE(screen->pageNumber(), 3);
    }

    void list_failedPageKeepsRows() {
        env.server().setFault(QStringLiteral("JSONArchive"), QStringLiteral("QWorkLogL"),
                              FakeServer::Fault::Http500, {{QStringLiteral("pageNum"), QStringLiteral("2")}});
        MyWorkLogViewController* screen = open();
        QTRY_COMPARE(screen->names().size(), 5);
        screen->tableView()->pullingDelegate()->pullingTableViewDidStartLoading(screen->tableView());
        QTRY_VERIFY(!LoadRoad::isLoading(screen, PagingState::kind()));
        QCOMPARE(screen->names().size(), 5);
        QVERIFY(!screen->tableView()->reachedTheEnd());
    }

    // Thumbnail, else the full picture, else the inert placeholder.
    void thumbnails_fallBack_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("opens");
        QTest::newRow("thumbnail") << 0 << QSize(200, 245) << true;
        QTest::newRow("full picture only") << 2 << QSize(300, 400) << true;
        QTest::newRow("log without photo") << 3 << QSize() << false;
    }
    void thumbnails_fallBack() {
        QFETCH(int, row);
        QFETCH(QSize, size);
        QFETCH(bool, opens);
        MyWorkLogViewController* screen = open();
        QTRY_COMPARE(screen->names().size(), 5);
        screen->tableView()->setContentOffset(QPointF(0, row * MyWorkLogViewController::kRowHeight));
        QTRY_VERIFY(screen->thumbnailReady(row));
        QCOMPARE(screen->thumbnailOpens(row), opens);
        if (size.isValid()) {
            QCOMPARE(screen->thumbnail(row).size(), size);
        }
        QVERIFY(!screen->thumbnail(row).isNull());
        screen->singTap(row);
        QTRY_VERIFY(!LoadRoad::isLoading(screen, QStringLiteral("photo")));
        QCOMPARE(screen->photoView() != nullptr, opens);
    }

    // A failed lookup leaves the placeholder; a row is looked up once however often its cell is asked for.
    void thumbnails_fetchedOnceAndFailureIsPlaceholder() {
        env.server().setDelay(QStringLiteral("JSONArchive"), QStringLiteral("QGeneralWLog"), 300);
        env.server().setFault(QStringLiteral("JSONArchive"), QStringLiteral("QGeneralWLog"),
                              FakeServer::Fault::Http500,
                              {{QStringLiteral("serialId"), QStringLiteral("WL20261201001")}});
        MyWorkLogViewController* screen = open();
        QTRY_COMPARE(screen->names().size(), 5);
        screen->tableView()->reloadData();
        screen->tableView()->reloadData();
        QTRY_VERIFY(screen->thumbnailReady(0) && screen->thumbnailReady(1));
        QVERIFY(!screen->thumbnailOpens(0));
        QVERIFY(screen->thumbnailOpens(1));
        int lookups = 0;
        for (const FakeServer::Request& request : env.server().requests(QStringLiteral("JSONArchive"))) {
            lookups += request.param(QStringLiteral("serialId")) == QLatin1String("WL20261202002") ? 1 : 0;
        }
        QCOMPARE(lookups, 1);
    }

    void photoLayout_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<QPoint>("close");
        QTest::newRow("taller than the screen")
            << QSize(560, 768) << QSize(560, 788) << QPoint(477, 419) << QPoint(757, 35);
        QTest::newRow("fits") << QSize(300, 400) << QSize(300, 420) << QPoint(477, 349) << QPoint(627, 149);
    }
    void photoLayout() {
        QFETCH(QSize, picture);
        QFETCH(QSize, content);
        QFETCH(QPoint, centre);
        QFETCH(QPoint, close);
        const auto layout = MyWorkLogViewController::photoLayout(picture, QSize(954, 698));
        QCOMPARE(layout.contentSize, content);
        QCOMPARE(layout.pictureCentre, centre);
        QCOMPARE(layout.closeCentre, close);
    }

    void photo_opensAndCloses() {
        MyWorkLogViewController* screen = open();
        QTRY_VERIFY(screen->thumbnailOpens(0));
        screen->singTap(0);
        QTRY_VERIFY(screen->photoView());
        QCOMPARE(screen->photoView()->parentWidget(), stage.get());
        QCOMPARE(screen->photoView()->picture->size(), QSize(560, 768));
        screen->photoView()->button->click();
        QTRY_VERIFY(!screen->photoView());
    }

private:
    MyWorkLogViewController* open() {
        auto* screen = new MyWorkLogViewController(stage.get());
        screen->show();
        return screen;
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

QTEST_MAIN(WorkLogsTest)
#include "tst_worklogs.moc"
