#include "TestEnvironment.h"
#include "WorkTestData.h"

#include "core/PhotoUpload.h"
#include "platform/ImageResource.h"
#include "platform/LoadRoad.h"
#include "platform/WorkerPool.h"
#include "work/MyWorkLogCell.h"
#include "work/MyWorkLogViewController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace WorkTestData;

namespace {

// A stored picture of the sample server as a row's cell shows it.
QImage shownPicture(const QString& fileName) {
    const QString path = QDir(QStringLiteral(QUENDRA_FIXTURES_DIR))
                             .filePath(QStringLiteral("static/appup/upload/nj/dWorkDiary/") + fileName);
    return PhotoUpload::scaled(QImage(path), MyWorkLogCell::thumbnailFrame().size())
        .convertToFormat(QImage::Format_RGB32);
}

QImage pictureOf(const MyWorkLogCell* cell) {
    return cell->imageView->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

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
    void cleanup() {
        stage.reset();
        env.checkIgnoredParameters();
    }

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

    // What a row's cell shows: the log's texts and its thumbnail at the size the
    // cell draws it (the thumbnail, else the full picture, else the inert
    // placeholder); a tap opens the full photo only where there is one.
    void cells_showTheRows_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("stored"); // the photo the third log names instead of its own
        QTest::newRow("thumbnail") << 0
                                   << QStringList{"2026-12-01", "13951700001", "南京云栖数据有限公司",
                                                  "王建国  13905150001",
                                                  "走访客户，了解宽带提速需求，约定下周上门测速。"}
                                   << "sqorl20261201093012.jpg"
                                   << "";
        const QStringList third{"2026-12-03", "13951700003", "江宁开发区物流园", "赵明  13905150003",
                                "洽谈园区监控套餐，客户倾向三年合约。"};
        QTest::newRow("thumbnail of the third") << 2 << third << "sqorl20261203102245.jpg"
                                                << "";
        QTest::newRow("full picture only") << 2 << third << "qorl20261120093000.jpg"
                                           << "/nj/dWorkDiary/qorl20261120093000.jpg";
        QTest::newRow("a stored path without its picture") << 2 << third << ""
                                                           << "/nj/dWorkDiary/qorl";
        QTest::newRow("log without photo")
            << 3
            << QStringList{"2026-12-04", "13951700004", "秦淮区社区服务中心", "孙丽  13905150004",
                           "电话回访，客户对故障处理满意。"}
            << ""
            << "";
        QTest::newRow("last row, scrolled into view")
            << 4
            << QStringList{"2026-12-05", "13951700005", "浦口高新技术企业", "周强  13905150005",
                           "上门签订融合套餐协议。"}
            << "sqorl20261205160010.jpg"
            << "";
    }
    void cells_showTheRows() {
        QFETCH(int, row);
        QFETCH(QStringList, texts);
        QFETCH(QString, picture);
        QFETCH(QString, stored);
        if (!stored.isEmpty()) {
            env.server().setReply(
                QStringLiteral("JSONArchive"), QStringLiteral("QGeneralWLog"),
                QStringLiteral(R"([{"serialId":"WL20261203003","filePath":"%1"}])").arg(stored).toUtf8(),
                {{QStringLiteral("serialId"), QStringLiteral("WL20261203003")}});
        }
        MyWorkLogViewController* screen = open();
        QTRY_COMPARE(screen->names().size(), 5);
        screen->tableView()->setContentOffset(QPointF(0, row * MyWorkLogViewController::kRowHeight));
        MyWorkLogCell* cell = nullptr;
        QTRY_VERIFY(
            (cell = static_cast<MyWorkLogCell*>(screen->tableView()->cellForRow(IndexPath{0, row}))) &&
            cell->has);
        QCOMPARE(cell->row, row);
        const QStringList shown{cell->fristLabel->text(), cell->twiceLabel->text(), cell->thridLabel->text(),
                                cell->forthLabel->text(), cell->detailText->toPlainText()};
        QCOMPARE(shown, texts);
        QCOMPARE(cell->button->isEnabled(), !picture.isEmpty());
        if (!picture.isEmpty()) {
            QCOMPARE(pictureOf(cell), shownPicture(picture));
        } else {
            const QImage placeholder =
                ImageResource::pixmap(MyWorkLogViewController::placeholderName()).toImage();
            QVERIFY(!pictureOf(cell).isNull());
            QVERIFY(placeholder.isNull() ||
                    pictureOf(cell) == placeholder.convertToFormat(QImage::Format_RGB32));
        }
        // Kept at the size the cell shows, whatever size the server stored.
        if (!picture.isEmpty()) {
            QCOMPARE(screen->thumbnail(row).size(), MyWorkLogCell::thumbnailFrame().size());
        }
        screen->singTap(row);
        QTRY_VERIFY(!LoadRoad::isLoading(screen, QStringLiteral("photo")));
        QCOMPARE(screen->photoView() != nullptr, !picture.isEmpty());
    }

    // A pull-down after the first page asks for the next page and appends it,
    // also once the list has reached its end.
    void pullDown_appendsTheNextPage() {
        MyWorkLogViewController* screen = open();
        PullingRefreshTableView* table = screen->tableView();
        QTRY_COMPARE(screen->names().size(), 5);
        QTRY_VERIFY(!LoadRoad::isLoading(screen, PagingState::kind()));
        const auto pullDown = [table] {
            // As a user's next pull: the list has first settled back from the last one. A pull set
            // while the last one's offset is still there moves nothing and pulls nothing.
            QTRY_COMPARE(table->contentOffset(), QPointF(0, 0));
            table->setContentOffset(QPointF(0, -70));
            table->tableViewDidEndDragging();
        };
        pullDown();
        QTRY_COMPARE(screen->names().size(), 6);
        QTRY_VERIFY(!LoadRoad::isLoading(screen, PagingState::kind()));
        QCOMPARE(pageQuery(1),
                 withLogSuffix("sType=ios&QType=QWorkLogL&latnId=025&pageNum=2&managerId=M2501"));
        table->setContentOffset(QPointF(0, 0));
        auto* first = static_cast<MyWorkLogCell*>(table->cellForRow(IndexPath{0, 0}));
        QVERIFY(first);
        QCOMPARE(first->thridLabel->text(), QStringLiteral("南京云栖数据有限公司"));
        table->setContentOffset(QPointF(0, 5 * MyWorkLogViewController::kRowHeight));
        auto* appended = static_cast<MyWorkLogCell*>(table->cellForRow(IndexPath{0, 5}));
        QVERIFY(appended);
        QCOMPARE(appended->thridLabel->text(), QStringLiteral("栖霞区物业公司"));
        QCOMPARE(appended->forthLabel->text(), QStringLiteral("  13905150006")); // no contact name
        table->setContentOffset(QPointF(0, 0));
        pullDown();
        QTRY_VERIFY(table->reachedTheEnd());
        QTRY_VERIFY(!LoadRoad::isLoading(screen, PagingState::kind()));
        pullDown();
        QTRY_VERIFY(requestsFor("QWorkLogL") == 4);
        QTRY_VERIFY(!LoadRoad::isLoading(screen, PagingState::kind()));
        QCOMPARE(pageQuery(3),
                 withLogSuffix("sType=ios&QType=QWorkLogL&latnId=025&pageNum=4&managerId=M2501"));
        QCOMPARE(screen->names().size(), 6);
    }

    // A fast scroll over 100 rows against a slow server: never more fetches at
    // once than the pool has threads, the rows that left the screen give up
    // their fetch (waiting ones never reach the server) and show nothing late.
    void fastScroll_staysUnderTheCapAndDropsRowsThatLeft() {
        const QStringList serials{"WL20261201001", "WL20261202002", "WL20261203003", "WL20261204004",
                                  "WL20261205005"};
        QJsonArray records;
        for (int i = 0; i < kManyRows; ++i) {
            records.append(QJsonObject{{"serialId", serials.at(i % serials.size())},
                                       {"createdDate", "2026-12-01"},
                                       {"accNbr", QString::number(13951700000LL + i)},
                                       {"custName", QStringLiteral("客户%1").arg(i)},
                                       {"relaServName", "王建国"},
                                       {"relaAccNbr", "13905150001"},
                                       {"workDetail", "走访"}});
        }
        env.server().setReply(QStringLiteral("JSONArchive"), QStringLiteral("QWorkLogL"),
                              QJsonDocument(records).toJson(QJsonDocument::Compact),
                              {{QStringLiteral("pageNum"), QStringLiteral("1")}});
        env.server().setDelay(QStringLiteral("JSONArchive"), QStringLiteral("QGeneralWLog"), kSlowServerMs);
        const int startedBefore = WorkerPool::startedCount();
        MyWorkLogViewController* screen = open();
        PullingRefreshTableView* table = screen->tableView();
        QTRY_COMPARE(screen->names().size(), kManyRows);
        WorkerPool::resetFigures();
        const auto rowsInView = [table] {
            QSet<int> rows;
            for (const IndexPath& index : table->indexPathsForVisibleRows()) {
                rows.insert(index.row);
            }
            return rows;
        };
        // A thumbnail may land while its row is in view (a slow machine scrolls
        // slowly), never after the row left.
        QSet<int> landed;
        QSet<int> before = rowsInView();
        const auto checkLanded = [&](const QSet<int>& now) {
            for (int row = 0; row < kManyRows; ++row) {
                if (screen->thumbnailReady(row) && !landed.contains(row)) {
                    QVERIFY2(now.contains(row) || before.contains(row), QByteArray::number(row));
                    landed.insert(row);
                }
            }
        };
        const double end = kManyRows * MyWorkLogViewController::kRowHeight - table->height();
        for (double y = 0; y <= end; y += MyWorkLogViewController::kRowHeight / 2) {
            table->setContentOffset(QPointF(0, y));
            const QSet<int> now = rowsInView();
            QTest::qWait(10);
            checkLanded(now);
            before = now;
        }
        table->setContentOffset(QPointF(0, end));
        const QSet<int> shown = rowsInView();
        // The last screen's thumbnails come one slow answer later, not behind the
        // fetches of the rows that went by (kManyRows / kThreads slow answers).
        QElapsedTimer wait;
        wait.start();
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(shown.begin(), shown.end(),
                                             [screen](int row) { return screen->thumbnailReady(row); }),
                                 20000);
        QVERIFY2(wait.elapsed() < 8 * kSlowServerMs, QByteArray::number(wait.elapsed()));
        before = shown;
        checkLanded(shown);
        QVERIFY(WorkerPool::peakBusyCount() <= WorkerPool::kThreads);
        QVERIFY(WorkerPool::threadCount() <= WorkerPool::kThreads);
        // Nothing of the rows that went by still holds a thread or a connection.
        QTRY_COMPARE(WorkerPool::busyCount(), 0);
        QCOMPARE(WorkerPool::queuedCount(), 0);
        // Every row that went by asked for its thumbnail: the lookup was dropped before it started, or
        // it started (and reached the server, unless its row left while it was under way). Nothing
        // scrolled before the figures were reset, so no lookup was dropped before then.
        const int started = WorkerPool::startedCount() - startedBefore;
        QVERIFY2(WorkerPool::droppedCount() + started >= kManyRows,
                 QByteArray::number(WorkerPool::droppedCount()) + " dropped, " + QByteArray::number(started) +
                     " started");
        for (const int row : std::as_const(shown)) {
            auto* cell = static_cast<MyWorkLogCell*>(table->cellForRow(IndexPath{0, row}));
            QCOMPARE(cell->thridLabel->text(), QStringLiteral("客户%1").arg(row));
            QVERIFY(!pictureOf(cell).isNull());
        }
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
    static constexpr int kManyRows = 100;
    static constexpr int kSlowServerMs = 500;

    int requestsFor(const char* type) {
        int count = 0;
        for (const FakeServer::Request& request : env.server().requests(QStringLiteral("JSONArchive"))) {
            count += request.param(QStringLiteral("QType")) == QLatin1String(type) ? 1 : 0;
        }
        return count;
    }
    // The query of the n-th page request (the thumbnail lookups go to the same servlet).
    QByteArray pageQuery(int n) {
        const QList<FakeServer::Request> requests = env.server().requests(QStringLiteral("JSONArchive"));
        for (int i = 0; i < requests.size(); ++i) {
            if (requests.at(i).param(QStringLiteral("QType")) == QLatin1String("QWorkLogL") && n-- == 0) {
                return env.query(QStringLiteral("JSONArchive"), i);
            }
        }
        return QByteArray();
    }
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
