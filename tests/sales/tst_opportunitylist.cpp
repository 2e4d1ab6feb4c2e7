/*
 * Exercises the opportunity list and the screens reached from it against a fake server: searching
 * and paging, the state tree, deletion, the detail, the forms and the customer or grid picker.
 * Most list tests begin with searchFor(), which opens a list and waits for its first page, and
 * then drive rows, buttons and delegates directly. Requests are checked by their position in the
 * server's log, so an additional request anywhere shifts the numbers used later in the same test.
 * The state tree is also tested on its own, without a server or a widget.
 */
#include "OpportunityTestData.h"
#include "TestEnvironment.h"

#include "platform/DialogPresentation.h"
#include "platform/Popover.h"
#include "sales/AddBusinessViewController.h"
#include "sales/OpportunitiesDetailViewController.h"
#include "sales/OpportunitiesToFollowUpViewController.h"
#include "sales/SearchCustViewController.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/ThreeListCell.h"
#include "widgets/tables/TwoLabelsCell.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace OpportunityTestData;

namespace {

// Builds the query expected from a list search. The name must already be escaped by the caller,
// and states holds the chosen ids joined by commas, or nothing.
QByteArray pageQuery(const QByteArray& name, const QByteArray& states, int page) {
    return withLogSuffix("projName=" + name + "&projState=" + states +
                         "&gridId=&custId=&latnId=025&pageNum=" + QByteArray::number(page));
}

// Records what the picker hands back and whether the picker was still on screen then.
class PickRecorder : public QObject, public SearchCustViewControllerDelegate {
public:
    // A QPointer, so the recorder can still ask about the picker after it has been destroyed.
    QPointer<SearchCustViewController> picker;
    QStringList calls;
    bool pickerGoneFirst = false;
    // Each call-back reads the name field of its own record kind, so a record delivered through
    // the wrong one would be noted as an empty string.
    void backData(const QJsonObject& record) override { note("custName", record); }
    void backGridData(const QJsonObject& record) override { note("gridName", record); }

private:
    // The picker's state has to be read inside the call-back, since afterwards it would be gone in
    // either case. Destroyed, without a parent and hidden each count as gone.
    void note(const char* key, const QJsonObject& record) {
        calls.append(record.value(QLatin1String(key)).toString());
        pickerGoneFirst = !picker || !picker->parentWidget() || picker->isHidden();
    }
};

} // namespace

// The opportunity list, its state tree, deletion, detail and the customer and grid picker.
class OpportunityListTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        signIn();
        stage = std::make_unique<QWidget>();
        stage->resize(954, 698);
        stage->show();
    }
    // The screens are children of the stage and go with it before the environment checks for
    // parameters that were ignored.
    void cleanup() {
        stage.reset();
        env.checkIgnoredParameters();
    }

    // The table does not exist until a search has been sent, so a null pulltable() here means that
    // nothing was searched, not that nothing was found.
    void opening_sendsNothingUntilASearch() {
        auto* list = open();
        QVERIFY(!list->pulltable());
        list->searchText->setText("   ");
        list->search->click();
        QCOMPARE(lastAlertMessage(), QString("查询条件不能为空！"));
        QCOMPARE(AlertPresenter::history().last().buttons, QStringList{"知道"});
        QVERIFY(!list->pulltable());
        QVERIFY(env.server().requests("IProjectMsg").isEmpty());
    }

    // Each typed value is escaped on its own and arrives whole (the one project of that name is
    // found); the helper drops the blanks.
    void search_sendsTheNameAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("found");
        QTest::newRow("blanks around and inside") << " 澜湾 医院 " << escaped("澜湾医院") << "7001";
        // The characters that would end a value or a query are escaped: & becomes %26, = becomes
        // %3D and # becomes %23. Unescaped, the server would see a project name of just R.
        QTest::newRow("query characters stay in the value")
            << "R&D=C#1" << QByteArray("R%26D%3DC%231") << "7021";
    }

    void search_sendsTheNameAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        QFETCH(QString, found);
        auto* list = searchFor(typed);
        QCOMPARE(env.query("IProjectMsg"), pageQuery(sent, "", 1));
        // Finding exactly the one expected project shows that the server decoded the same name
        // that was typed, beyond the query merely looking right.
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->record(0).value("projId").toString(), found);
    }

    // Every pull asks for the next page and appends it; an empty page ends the
    // list and keeps the rows; a new search starts again with a new table.
    void paging_appendsAndRestarts() {
        auto* list = searchFor("医院");
        PullingRefreshTableView* first = list->pulltable();
        // The first page has 8 rows and the second adds 1, which gives the 9 expected after the
        // pull.
        QCOMPARE(first->numberOfRows(0), 8);
        auto* cell = static_cast<OpportunitiesToFollowUpCell*>(first->cellForRow({0, 1}));
        QVERIFY(cell);
        QCOMPARE(cell->labelID->text(), QString("SJ20260113"));
        QCOMPARE(cell->label1->text(), QString("棠溪医院远程会诊专线"));
        QCOMPARE(cell->label8->text(), QString("2026-11-14"));
        // The test calls the table's delegate directly in place of a pull gesture. Both pull
        // directions ask for the next page: this one for page 2, the loading one further down for
        // page 3.
        first->pullingDelegate()->pullingTableViewDidStartRefreshing(first);
        QTRY_COMPARE(list->rowCount(), 9);
        QCOMPARE(env.query("IProjectMsg", 1), pageQuery(escaped("医院"), "", 2));
        first->pullingDelegate()->pullingTableViewDidStartLoading(first);
        QTRY_COMPARE(list->lastMessage(), QString("没有数据加载.."));
        QCOMPARE(env.query("IProjectMsg", 2), pageQuery(escaped("医院"), "", 3));
        QCOMPARE(list->rowCount(), 9);

        // The same text searched again starts over: page 1 is asked for in the fourth request and
        // the count falls from 9 back to 8.
        list->search->click();
        QTRY_COMPARE(env.server().requests("IProjectMsg").size(), 4);
        QCOMPARE(env.query("IProjectMsg", 3), pageQuery(escaped("医院"), "", 1));
        QTRY_COMPARE(list->rowCount(), 8);
        // Just the address is compared; the old table is not used any more after the new search.
        QVERIFY(list->pulltable() != first);
    }

    // Taps on the state tree, by row as shown after the taps before them.
    void stateTree_expandsChoosesAndSendsInChoiceOrder_data() {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("chosen"); // rows with a check mark, by title
        QTest::addColumn<QByteArray>("projState");
        QTest::addColumn<QString>("title");

        // Without a choice projState is sent empty and the button shows its prompt. The two
        // leading blanks are part of the expected title.
        QTest::newRow("roots only") << QList<int>{} << QStringList{"跟进中", "已结束"} << "" << QByteArray()
                                    << "  请选择";
        // Opening the first root puts two rows beneath it, which moves the second root from row 1
        // to row 3, where the second tap hits it.
        QTest::newRow("both open, no third level")
            << QList<int>{0, 3} << QStringList{"跟进中", "方案制作", "商务谈判", "已结束", "已签约"} << ""
            << QByteArray() << "  请选择";
        // Row 4 (已签约, id 21) is tapped before row 2 (商务谈判, id 12), so both the query and the title
        // list 21 first although it stands lower in the tree.
        QTest::newRow("chosen in tap order")
            << QList<int>{0, 3, 4, 2} << QStringList{"跟进中", "方案制作", "商务谈判", "已结束", "已签约"}
            << "已签约,商务谈判" << QByteArray("21,12") << "  已签约,商务谈判";
        // Tapping row 1 chooses 11, row 2 adds 12, row 1 again removes 11, and the last tap puts
        // 11 back at the end. That leaves 12,11 and not the original order.
        QTest::newRow("a second tap unchooses, a third chooses again")
            << QList<int>{0, 1, 2, 1, 1} << QStringList{"跟进中", "方案制作", "商务谈判", "已结束"}
            << "商务谈判,方案制作" << QByteArray("12,11") << "  商务谈判,方案制作";
        // The last two taps close and reopen the root. The choice belongs to the state and not to
        // the visible row, so its mark returns with it.
        QTest::newRow("closed and opened again, the choice stays")
            << QList<int>{0, 2, 0, 0} << QStringList{"跟进中", "方案制作", "商务谈判", "已结束"} << "商务谈判"
            << QByteArray("12") << "  商务谈判";
        QTest::newRow("a closed root hides only its own rows")
            << QList<int>{0, 3, 0} << QStringList{"跟进中", "已结束", "已签约"} << "" << QByteArray()
            << "  请选择";
    }

    void stateTree_expandsChoosesAndSendsInChoiceOrder() {
        QFETCH(QList<int>, taps);
        QFETCH(QStringList, rows);
        QFETCH(QString, chosen);
        QFETCH(QByteArray, projState);
        QFETCH(QString, title);
        auto* list = open();
        openStates(list);
        // The states go to the server bare: no log parameters.
        QCOMPARE(env.query("IProjectMsg"), QByteArray("queryType=queryProjState"));
        // The tree has to be open before the taps, and each row number applies to the rows left by
        // the tap before.
        for (int row : taps) {
            list->stateRowTapped(row);
        }
        QStringList shown;
        QStringList marked;
        const OpportunityStateTree& tree = list->stateTree();
        for (int row = 0; row < tree.rowCount(); ++row) {
            shown.append(tree.rowTitle(row));
            if (tree.isChosen(row)) {
                marked.append(tree.rowTitle(row));
            }
        }
        QCOMPARE(shown, rows);
        // The table on screen must agree with the tree behind it, or taps would land on other rows
        // than those shown.
        QCOMPARE(list->stateTable()->numberOfRows(0), rows.size());
        // Splitting an empty string yields a list with one empty entry, which would not equal an
        // empty list of marks, so that case is handled apart.
        QStringList chosenNames = chosen.isEmpty() ? QStringList() : chosen.split(',');
        // Marks are collected in row order and the expected names stand in tap order, so both are
        // sorted here. The order of choice itself is checked through the title and the query.
        std::sort(chosenNames.begin(), chosenNames.end());
        std::sort(marked.begin(), marked.end());
        QCOMPARE(marked, chosenNames);
        list->statePopover()->dismiss();
        QCOMPARE(list->choiceStatus->text(), title);
        list->searchText->setText("医院");
        list->search->click();
        // The state query was the first request, so the search is the second and is read at index
        // 1.
        QTRY_COMPARE(env.server().requests("IProjectMsg").size(), 2);
        QCOMPARE(env.query("IProjectMsg", 1), pageQuery(escaped("医院"), projState, 1));
    }

    // Trees of other shapes: each root is tapped once, in order from the last.
    void stateTree_shapes_data() {
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<QStringList>("rows"); // "level:position" of every row after the taps
        // Tapping the last root opens nothing, as no record follows it. Tapping the first opens
        // record 1 and stops before the root at position 2.
        QTest::newRow("the last record is a root")
            << QStringList{"1", "2", "1"} << QStringList{"1:0", "2:1", "1:2"};
        // The first root is directly followed by another root and has nothing to open, while the
        // second one opens record 2.
        QTest::newRow("a root followed by a root")
            << QStringList{"1", "1", "2"} << QStringList{"1:0", "1:1", "2:2"};
        // Opening the root shows the two records of level 3 and leaves out the level 2 record
        // standing between them.
        QTest::newRow("children start a level deeper")
            << QStringList{"1", "3", "2", "3"} << QStringList{"1:0", "3:1", "3:3"};
    }

    void stateTree_shapes() {
        QFETCH(QStringList, levels);
        QFETCH(QStringList, rows);
        QJsonArray records;
        for (int i = 0; i < levels.size(); ++i) {
            // The name combines level and position, as in "2:1", so the titles compared at the end
            // identify both the record and its depth.
            records.append(QJsonObject{{"stateId", QString::number(i)},
                                       {"stateName", levels.at(i) + ":" + QString::number(i)},
                                       {"stateLevel", levels.at(i)}});
        }
        OpportunityStateTree tree;
        tree.setRecords(records);
        // Going from the last row upwards keeps the remaining row numbers valid, because rows that
        // open appear below the one tapped.
        for (int row = tree.rowCount() - 1; row >= 0; --row) {
            tree.tap(row);
        }
        QStringList shown;
        for (int row = 0; row < tree.rowCount(); ++row) {
            shown.append(tree.rowTitle(row));
        }
        QCOMPARE(shown, rows);
    }

    // An opening drops the earlier choices; one without states also shows no tree.
    void stateTree_reopening_dropsTheEarlierChoice_data() {
        QTest::addColumn<bool>("emptyReply");
        QTest::newRow("states again") << false;
        QTest::newRow("no states") << true;
    }

    void stateTree_reopening_dropsTheEarlierChoice() {
        QFETCH(bool, emptyReply);
        auto* list = open();
        openStates(list);
        list->stateRowTapped(0);
        list->stateRowTapped(1);
        list->statePopover()->dismiss();
        QCOMPARE(list->choiceStatus->text(), QString("  方案制作"));
        if (emptyReply) {
            // Set after the first opening, so the states load once normally and the second opening
            // gets the empty list.
            env.server().setFault("IProjectMsg", "queryProjState", FakeServer::Fault::EmptyArray);
            list->choiceStatus->click();
            QTRY_COMPARE(env.server().requests("IProjectMsg").size(), 2);
            QTRY_COMPARE(shownMessage(list), QString("没有相关信息！"));
            QVERIFY(!list->statePopover());
            // The button falls back to its prompt even though no new tree appeared, so an old
            // title cannot stand beside a choice that is gone.
            QCOMPARE(list->choiceStatus->text(), QString("  请选择"));
        } else {
            openStates(list);
            list->statePopover()->dismiss();
            QCOMPARE(list->choiceStatus->text(), QString("  请选择"));
        }
        // Checked for both rows: what a search would send as states must be empty as well, not
        // just the title on the button.
        QCOMPARE(list->stateTree().projState(), QString());
    }

    // The picker lies on the window: it goes with the screen that fills it.
    void closing_takesTheStatePickerAway() {
        auto* list = open();
        openStates(list);
        QPointer<Popover> picker = list->statePopover();
        // Right after the deletion the picker may still exist, waiting for a deferred delete, but
        // it must no longer be presented.
        delete list;
        QVERIFY(!picker || !picker->isPresented());
        // Forces the window to paint while the picker may still be waiting for its deletion, so
        // drawing must not depend on the deleted list.
        stage->repaint();
        QTRY_VERIFY(!picker);
    }

    // A deletion that the server refuses or that gets no answer is told as a
    // failure and keeps the row.
    void delete_removesExactlyThatRow_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<FakeServer::Fault>("fault");
        QTest::addColumn<QString>("strip"); // empty: nothing sent
        QTest::addColumn<int>("rows");
        QTest::newRow("deleted") << "是"
                                 << "" << FakeServer::Fault::None << "删除成功！" << 7;
        QTest::newRow("refused by the server") << "是"
                                               << "failed" << FakeServer::Fault::None << "删除失败！" << 8;
        // This row, the dropped connection and the empty reply fail in different ways, but the
        // user gets the same message and keeps the 8 rows.
        QTest::newRow("no answer, HTTP 500") << "是"
                                             << "" << FakeServer::Fault::Http500 << "删除失败！" << 8;
        QTest::newRow("connection dropped") << "是"
                                            << "" << FakeServer::Fault::Drop << "删除失败！" << 8;
        QTest::newRow("no records") << "是"
                                    << "" << FakeServer::Fault::EmptyArray << "删除失败！" << 8;
        // Answering no leaves the list's own search as the single request and shows no message.
        QTest::newRow("no") << "否"
                            << "" << FakeServer::Fault::None << "" << 8;
    }

    void delete_removesExactlyThatRow() {
        QFETCH(QString, answer);
        QFETCH(QString, variant);
        QFETCH(FakeServer::Fault, fault);
        QFETCH(QString, strip);
        QFETCH(int, rows);
        if (!variant.isEmpty()) {
            env.server().setVariant("deleteProject", variant);
        }
        if (fault != FakeServer::Fault::None) {
            env.server().setFault("IProjectMsg", "deleteProject", fault);
        }
        auto* list = searchFor("医院");
        // Row 2 holds project 7014, the id the deletion must carry.
        auto* cell = static_cast<OpportunitiesToFollowUpCell*>(list->pulltable()->cellForRow({0, 2}));
        cell->dele->click();
        AlertView* confirm = AlertPresenter::current();
        QVERIFY(confirm);
        QCOMPARE(confirm->message(), QString("确认删除？"));
        QCOMPARE(confirm->buttons(), (QStringList{"否", "是"}));
        QCOMPARE(confirm->tag(), 30001);
        QVERIFY(confirm->pressButton(answer));
        if (strip.isEmpty()) {
            // Allows time for a request that should not be sent, so that the count of 1 means
            // something.
            QTest::qWait(50);
            QCOMPARE(env.server().requests("IProjectMsg").size(), 1);
        } else {
            QTRY_COMPARE(shownMessage(list), strip);
            QVERIFY(MessageStrip::currentBanner(list)); // the banner, not the top strip
            QCOMPARE(env.query("IProjectMsg", 1), withLogSuffix("queryType=deleteProject&projId=7014"));
        }
        QCOMPARE(list->rowCount(), rows);
        QCOMPARE(list->pulltable()->numberOfRows(0), rows);
        // Row 2 tells whether the right record went. After a deletion the next project moves up
        // into its place; otherwise the project that was asked about is still there.
        const QString third = list->record(2).value("projName").toString();
        QCOMPARE(third, rows == 7 ? QString("芷溪医院智慧病房") : QString("禾澜妇幼医院WiFi覆盖"));
        // Removing a row must not disturb the page number, from which the next pull works out the
        // page to ask for.
        QCOMPARE(list->pageNumber(), 1);
    }

    // The answer to a deletion takes out the record that was asked for, wherever
    // it stands once the list has changed meanwhile, and nothing when it is gone.
    void delete_removesTheAskedRecordAfterTheListChanged_data() {
        QTest::addColumn<bool>("stillListed");
        QTest::newRow("record moved") << true;
        QTest::newRow("record no longer listed") << false;
    }

    void delete_removesTheAskedRecordAfterTheListChanged() {
        QFETCH(bool, stillListed);
        auto* list = searchFor("医院");
        // Copied before the list changes, because the row will later hold another record or none.
        const QJsonObject asked = list->record(2);
        QCOMPARE(asked.value("projId").toString(), QString("7014"));
        // The new page holds records 5 and 0 of the old one, in that order. With 7014 inserted
        // between them it stands at row 1 instead of row 2, so removing by the old row number
        // would take out the wrong record.
        QJsonArray newPage{list->record(5), list->record(0)};
        if (stillListed) {
            newPage.insert(1, asked); // the next search lists it second
        }
        env.server().setReply("IProjectMsg", "_", QJsonDocument(newPage).toJson(QJsonDocument::Compact),
                              {{"projName", "学校"}});
        // The deletion's answer waits at the server until the new search's page shows.
        env.hold("IProjectMsg", "deleteProject");
        // Looks for the deletion by its queryType and not by position, since other requests share
        // the same service in the log.
        const auto deletionArrived = [this] {
            const auto sent = env.server().requests("IProjectMsg");
            return std::any_of(sent.begin(), sent.end(), [](const FakeServer::Request& request) {
                return request.param("queryType") == "deleteProject";
            });
        };

        auto* cell = static_cast<OpportunitiesToFollowUpCell*>(list->pulltable()->cellForRow({0, 2}));
        cell->dele->click();
        QVERIFY(AlertPresenter::current()->pressButton("是"));
        // The new search starts once the deletion has reached the server and is held there, which
        // fixes the order of the two requests.
        QTRY_VERIFY(deletionArrived());
        list->searchText->setText("学校");
        list->search->click(); // a new search while the deletion is on its way
        // Waits for the new page to show, and the check of its first record confirms that these
        // are not old rows. The held answer is released after that.
        QTRY_COMPARE(list->rowCount(), int(newPage.size()));
        QCOMPARE(list->record(0), newPage.at(0).toObject());
        env.release();
        QTRY_COMPARE(shownMessage(list), QString("删除成功！"));

        QStringList ids;
        for (int i = 0; i < list->rowCount(); ++i) {
            ids.append(list->record(i).value("projId").toString());
        }
        // Both cases end with the same two ids, the first and the last of the new page: either
        // 7014 was taken out from between them or there was nothing to remove.
        QCOMPARE(ids, (QStringList{newPage.at(0).toObject().value("projId").toString(),
                                   newPage.last().toObject().value("projId").toString()}));
        QVERIFY(!ids.contains("7014"));
        QCOMPARE(list->pulltable()->numberOfRows(0), 2);
    }

    void rows_openTheDetailAndTheForms() {
        auto* list = searchFor("医院");
        list->didSelectRow(1);
        QVERIFY(list->detail());
        QCOMPARE(list->detail()->parentWidget(), list);
        // The detail slides into place, so the test waits for it to reach the list's top left
        // corner.
        QTRY_COMPARE(list->detail()->pos(), QPoint(0, 0));
        TableView* rows = list->detail()->table();
        QCOMPARE(rows->numberOfRows(0), 16);
        auto* name = static_cast<TwoLabelsCell*>(rows->cellForRow({0, 1}));
        QCOMPARE(name->titleLabel->text(), QString("商机名称"));
        QCOMPARE(name->nameLabel->text(), QString("棠溪医院远程会诊专线"));
        // Closing also clears detail(), which the list would otherwise still report as an open
        // screen.
        list->detail()->canel();
        QTRY_VERIFY(!list->detail());

        auto* cell = static_cast<OpportunitiesToFollowUpCell*>(list->pulltable()->cellForRow({0, 0}));
        cell->modify->click();
        QVERIFY(list->AddBusiness());
        QTRY_VERIFY(list->AddBusiness()->isModify());
        // The form reads the row's id and its range name from the record it was given.
        QTRY_COMPARE(list->AddBusiness()->rangetext->text(), QString("本地网"));
        // This is the second request after the search, so opening the detail sent none; the detail
        // shows the record the list already has.
        QCOMPARE(env.query("IProjectMsg", 1), withLogSuffix("queryType=queryProjectMsgInfo&projId=7001"));
        list->AddBusiness()->canel();
        QTRY_VERIFY(!list->AddBusiness());
        // The same accessor now returns a form in add mode, so nothing of the modify form closed
        // just before may carry over.
        list->add->click();
        QVERIFY(list->AddBusiness());
        QVERIFY(!list->AddBusiness()->isModify());
        QCOMPARE(list->AddBusiness()->titleLabel->text(), QString("新增商机"));
    }

    // The overview row grows with its text, measured in the label it is shown in,
    // so every line of it shows.
    void detail_overviewRowHeight_data() {
        QTest::addColumn<QJsonValue>("overview");
        QTest::addColumn<int>("height"); // -1: its text's
        // A missing overview gives a lower row (29) than one present but empty (46), so the two
        // cases must be told apart in the record.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 29;
        QTest::newRow("empty text") << QJsonValue("") << 46;
        QTest::newRow("long text") << QJsonValue(QString("客户计划分两期建设，").repeated(12)) << -1;
    }

    void detail_overviewRowHeight() {
        QFETCH(QJsonValue, overview);
        QFETCH(int, height);
        QJsonObject record{{"projCode", "SJ1"}};
        // The key is left out altogether in the missing case, so the record really lacks the
        // field.
        if (!overview.isUndefined()) {
            record.insert("projInfo", overview);
        }
        auto* detail = new OpportunitiesDetailViewController(stage.get());
        detail->setData(record);
        detail->show();
        TableView* rows = detail->table();
        // Another field missing from the record shows as empty text at the usual height of 46; the
        // lower height belongs to the overview row.
        auto* missing = static_cast<TwoLabelsCell*>(rows->cellForRow({0, 3}));
        QCOMPARE(missing->nameLabel->text(), QString());
        QCOMPARE(detail->heightForRow(rows, {0, 3}), 46.0);
        // Brings row 15 into view before its cell is asked for.
        rows->setContentOffset(QPointF(0, rows->rectForRow({0, 15}).top()));
        auto* cell = static_cast<TwoLabelsCell*>(rows->cellForRow({0, 15}));
        QVERIFY(cell);
        if (height < 0) {
            QLabel* text = cell->nameLabel;
            QCOMPARE(text->text(), overview.toString());
            // The label must be at least as high as its text needs when wrapped at the label's
            // real width, or the last lines would be cut off.
            QVERIFY(text->height() >= text->heightForWidth(text->width()));
            // Makes sure that the text really wraps over more than two lines; a single line would
            // pass the check above without proving growth.
            QVERIFY(text->height() > 2 * text->fontMetrics().lineSpacing());
            // The expected height follows from the label: a label 100 high asks for a row of 129.
            height = text->height() + 29;
        }
        QCOMPARE(detail->heightForRow(rows, {0, 15}), double(height));
    }

    // An empty type gives the customer picker and "grid" the grid picker. The two queries differ
    // in QType and in the name of the last parameter, custName or QGridName.
    void picker_kinds_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<QString>("nameCaption");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("customers")
            << ""
            << "搜索客户"
            << QByteArray("sType=ios&QType=QCustMsg&latnId=025&pageNum=1&managerId=M2501&custName=")
            << "南京紫金山通信设备有限公司"
            << "客户名称"
            << "请输入客户名称";
        QTest::newRow("grids")
            << "grid"
            << "搜索网格"
            << QByteArray("sType=ios&QType=QGridMsg&latnId=025&pageNum=1&managerId=M2501&QGridName=")
            << "新街口商圈东片区网格"
            << "网格名称"
            << "请输入网格名称";
    }

    // Captions by kind, paging and restart, and the picker going before the call-back.
    void picker_kinds() {
        QFETCH(QString, type);
        QFETCH(QString, caption);
        QFETCH(QByteArray, query);
        QFETCH(QString, firstRow);
        QFETCH(QString, nameCaption);
        QFETCH(QString, placeholder);
        // The sample pages of a search whatever its term: two pages to pull.
        env.server().setVariant("QCustMsg", "search");
        // Each variant has to be in place before the search. Both are set, though a row uses just
        // the one of its own kind.
        env.server().setVariant("QGridMsg", "search");
        auto* picker = new SearchCustViewController;
        picker->setType(type);
        // Registered before the picker is shown, and given the picker so that it can check whether
        // it has left the screen by the time a record comes back.
        PickRecorder recorder;
        recorder.picker = picker;
        picker->setSearchDelegate(&recorder);
        picker->setParent(stage.get());
        picker->show();
        QCOMPARE(picker->label1->text(), caption);
        QCOMPARE(picker->label2->text(), nameCaption);
        QCOMPARE(picker->searchtext->placeholderText(), placeholder);
        // The title reads dark on its light band: some of its pixels are far darker than the band.
        const QImage title = picker->label1->grab().toImage();
        // A pixel near the corner, away from the text, stands for the colour of the band.
        const QColor band = title.pixelColor(2, 2);
        int dark = 0;
        for (int y = 0; y < title.height(); ++y) {
            for (int x = 0; x < title.width(); ++x) {
                // A pixel counts as dark when its grey value is more than 100 below the band's: on
                // a band of 230, anything under 130.
                dark += qGray(title.pixel(x, y)) + 100 < qGray(band.rgb()) ? 1 : 0;
            }
        }
        // More than 30 dark pixels are needed, so a few stray ones do not pass for a title. The
        // count is printed when the check fails.
        QVERIFY2(dark > 30, qPrintable(QString::number(dark)));
        picker->searchtext->setText(" ");
        picker->searchButton->click();
        QCOMPARE(lastAlertMessage(), QString("查询条件不能为空！"));
        picker->searchtext->setText("南京 鼓楼");
        picker->searchButton->click();
        QTRY_VERIFY(picker->rowCount() > 0);
        // The blank typed between the two words is dropped before escaping, as in the list's own
        // search.
        QCOMPARE(env.query("JSONSearch"), withLogSuffix(query + escaped("南京鼓楼")));
        // Kept so that the new search can be recognised: the count has to return to exactly this
        // number instead of growing further.
        const int firstPage = picker->rowCount();
        PullingRefreshTableView* table = picker->pulltable();
        table->pullingDelegate()->pullingTableViewDidStartRefreshing(table);
        QTRY_VERIFY(picker->rowCount() > firstPage);
        QVERIFY(env.query("JSONSearch", 1).contains("&pageNum=2&"));
        picker->searchButton->click();
        QTRY_COMPARE(picker->rowCount(), firstPage);
        QVERIFY(env.query("JSONSearch", 2).contains("&pageNum=1&"));
        QVERIFY(picker->pulltable() != table);
        auto* cell = static_cast<ThreeListCell*>(picker->pulltable()->cellForRow({0, 0}));
        QCOMPARE(cell->firstValue->text(), firstRow);
        // The record is checked straight after this call without waiting, so the call-back has to
        // run within it.
        picker->didSelectRow(0);
        QCOMPARE(recorder.calls, QStringList{firstRow});
        QVERIFY(recorder.pickerGoneFirst);
    }

private:
    // The stage owns the list, so cleanup() removes it unless the test deletes it first.
    OpportunitiesToFollowUpViewController* open() {
        auto* list = new OpportunitiesToFollowUpViewController(stage.get());
        list->show();
        return list;
    }

    OpportunitiesToFollowUpViewController* searchFor(const QString& name) {
        auto* list = open();
        list->searchText->setText(name);
        list->search->click();
        // QTRY_VERIFY contains a bare return, which does not compile in a function that returns a
        // value. The lambda called on the spot gives it a void function to return from.
        [&] { QTRY_VERIFY(list->rowCount() > 0); }();
        return list;
    }

    // Opening sends the state query, so the wait ends when the popover is presented and its rows
    // can be tapped. Each call adds one request to the log.
    void openStates(OpportunitiesToFollowUpViewController* list) {
        list->choiceStatus->click();
        QTRY_VERIFY(list->statePopover() && list->statePopover()->isPresented());
    }

    // Declared first and so destroyed last, after any screens the stage still holds.
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

// Gives this test its own program and application object, apart from the form's test. The moc
// output follows because the test class is declared in this source file.
QTEST_MAIN(OpportunityListTest)
#include "tst_opportunitylist.moc"
