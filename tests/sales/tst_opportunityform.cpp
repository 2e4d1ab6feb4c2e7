/*
 * Drives the opportunity form through its own widgets against a fake server, and compares the
 * alerts, message strips and exact query strings that come out. Each test starts from the fresh
 * parent widget made in init(), opens a form on it with open(), and brings the form into the
 * wanted state either by writing texts directly or by going through the pickers. The table of
 * required fields feeds the filling, the expected refusals and the check that typed text survives.
 * Server faults, variants and delays have to be set before the action that sends the request they
 * are meant for.
 */
#include "OpportunityTestData.h"
#include "TestEnvironment.h"

#include "platform/CalendarPopup.h"
#include "platform/LoadRoad.h"
#include "platform/Popover.h"
#include "sales/AddBusinessViewController.h"
#include "sales/SearchCustViewController.h"
#include "widgets/forms/FormSlide.h"
#include "widgets/tables/MessageStrip.h"

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace OpportunityTestData;

namespace {

// The form's fields in the order of its checks: the text and the message when it is missing.
struct Field {
    // A pointer to member lets one static table serve whichever form instance a test has just
    // opened, for writing as well as for reading back.
    QLineEdit* AddBusinessViewController::*edit;
    const char* text;
    const char* refusal;
};
// The position in this table carries meaning: submit_checksRunInOrder fills the rows before an
// index and expects the refusal at that index. Its two loops use the literal 8, so a row added
// here needs both bounds changed, and a row moved here needs the form's checks to run in the same
// new order.
const Field kRequired[] = {
    {&AddBusinessViewController::custnametext, "南京紫金山通信设备有限公司", "填写客户不能为空！"},
    {&AddBusinessViewController::findtext, "李红", "发现人不能为空！"},
    {&AddBusinessViewController::tradetext, "综合医院", "行业不能为空！"},
    {&AddBusinessViewController::rangetext, "本地网", "地域不能为空！"},
    {&AddBusinessViewController::starttext, "2026-12-01", "启动时间不能为空！"},
    {&AddBusinessViewController::endtimetext, "2027-03-01", "结束不能为空！"},
    {&AddBusinessViewController::gridtext, "鼓楼花园", "网格不能为空！"},
    {&AddBusinessViewController::teamtext, "政企三部", "团队不能为空！"},
};

} // namespace

// The opportunity form: its checks, its pickers and pick lists, its two requests and their outcomes.
class OpportunityFormTest : public QObject {
    Q_OBJECT

private slots:
    // The height of 698 matters to the keyboard test, whose rectangle starts at y 400 and is 298
    // high, so it ends exactly at the bottom edge of this widget.
    void init() {
        env.reset();
        signIn();
        stage = std::make_unique<QWidget>();
        stage->resize(654, 698);
        stage->show();
    }
    // Destroying the stage takes the forms that open() parented to it along, so no form is left
    // when the keyboard rectangle is cleared and the ignored parameters are checked.
    void cleanup() {
        stage.reset();
        KeyboardLift::setKeyboardForTests(QRectF());
        env.checkIgnoredParameters();
    }

    // Each row fills the fields before the one it leaves empty (or blank).
    void submit_checksRunInOrder_data() {
        // The number serves twice: as the count of fields filled from the top and as the index of
        // the refusal expected. With 3, customer, finder and industry are filled and the range
        // message must come.
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("gap");
        for (int i = 0; i < 8; ++i) {
            QTest::addRow("%s empty", kRequired[i].refusal) << i << QString();
        }
        // Text made of blanks counts as missing. One row near the start (index 1) and one at the
        // end (index 7) check this for two different fields.
        QTest::newRow("blank finder") << 1 << "   ";
        QTest::newRow("blank team") << 7 << " ";
    }

    // Everything from the chosen index on receives the gap text, so several fields are missing at
    // once and the alert shows which check came first.
    void submit_checksRunInOrder() {
        QFETCH(int, filled);
        QFETCH(QString, gap);
        auto* form = open();
        for (int i = 0; i < 8; ++i) {
            (form->*kRequired[i].edit)->setText(i < filled ? QString::fromUtf8(kRequired[i].text) : gap);
        }
        form->moneytext1->setText("-5"); // an amount fault comes after every missing field
        form->submitButton->click();
        QCOMPARE(lastAlertMessage(), QString::fromUtf8(kRequired[filled].refusal));
        QCOMPARE(AlertPresenter::history().last().buttons, QStringList{"知道了"});
        // A refused form must not reach the server at all, so the request log stays empty.
        QVERIFY(env.server().requests("IProjectMsg").isEmpty());
        // The refusal leaves the texts alone. The first field still holds its own text, or the gap
        // when it was itself the missing one.
        QCOMPARE((form->*kRequired[0].edit)->text(), filled > 0 ? QString::fromUtf8(kRequired[0].text) : gap);
    }

    void amounts_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("accepted");
        // Amounts are optional, so empty text passes. What is typed must be digits with at most
        // one point and a digit after it: "12.50" passes, "12." and "1.2.3" do not.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("decimal") << "12.50" << true;
        QTest::newRow("sign") << "-5" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("a point alone") << "." << false;
        QTest::newRow("nothing after the point") << "12." << false;
        QTest::newRow("whole number") << "12" << true;
        QTest::newRow("trailing blank") << "1 " << false;
        // Full-width digits are refused even though Unicode classes them as digits, so a check
        // built on QChar::isDigit would let this row through.
        QTest::newRow("full-width digits") << "１２" << false;
    }

    // The rule is tested twice, once on the static check itself and once through firstRefusal(),
    // which returns an empty string when the form has nothing to object to.
    void amounts() {
        QFETCH(QString, amount);
        QFETCH(bool, accepted);
        QCOMPARE(AddBusinessViewController::isAllNumber(amount), accepted);
        auto* form = open();
        // Missing fields are reported ahead of amount faults, so without this the amount's own
        // message would not be reached.
        fillRequired(form);
        form->moneytext4->setText(amount);
        QCOMPARE(form->firstRefusal(), accepted ? QString() : QString("输入金额有误，请检查输入！"));
    }

    // The whole add road through the pickers: customer searched or typed,
    // industry from the tree, range and team from their lists, dates from the
    // calendar, grid searched; every value escaped on its own.
    void add_sendsEveryValueInOrder_data() {
        // The two rows differ in the id that is sent: a customer picked from the search brings its
        // own custId, while a typed name goes out with custId=0.
        QTest::addColumn<bool>("typedCustomer");
        QTest::addColumn<QByteArray>("customer");
        QTest::newRow("customer searched")
            << false << "custId=2500300000&custName=" + escaped("南京紫金山通信设备有限公司");
        QTest::newRow("customer typed") << true << "custId=0&custName=" + escaped("A&B 公司#1");
    }

    void add_sendsEveryValueInOrder() {
        QFETCH(bool, typedCustomer);
        QFETCH(QByteArray, customer);
        auto* form = open();
        if (typedCustomer) {
            // Switching to the typed customer opens the text field for editing and hides the
            // search button, so the two ways of naming a customer exclude each other.
            form->choice2->click();
            QVERIFY(form->custnametext->isEnabled());
            QVERIFY(form->custnamebutton->isHidden());
            form->custnametext->setText("A&B 公司#1");
        } else {
            pickFirst(form, form->custnamebutton, "紫金");
            QCOMPARE(form->custnametext->text(), QString("南京紫金山通信设备有限公司"));
        }
        form->findtext->setText("李 红");
        chooseLeaf(form);
        pickFromList(form, form->rangebutton, 0);
        // Row 1 of the team list shows up twice later: as the name in the field here and as
        // askTermId=7 in the query.
        pickFromList(form, form->teambutton, 1);
        QCOMPARE(form->teamtext->text(), QString("政企三部"));
        // Opening the calendar already writes today's date into the field, before a day is picked.
        // The pick that follows then replaces it.
        form->starttimebutton->click();
        QCOMPARE(form->starttext->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        form->pmCC()->pick(QDate(2026, 12, 1));
        form->pmCC()->dismiss();
        form->endtimebutton->click();
        // The second day tapped lies before the first, so the field must keep 2027-03-20. Taking
        // the day tapped last would give 2027-03-01 instead.
        form->pmCC()->pick(QDate(2027, 3, 20));
        form->pmCC()->pick(QDate(2027, 3, 1)); // a range gives its last day
        QCOMPARE(form->endtimetext->text(), QString("2027-03-20"));
        form->pmCC()->dismiss();
        pickFirst(form, form->gridbutton, "鼓楼");
        QCOMPARE(form->gridtext->text(), QString("鼓楼花园"));
        form->moneytext1->setText("120.5");
        form->moneytext4->setText("5");
        form->infotext->setPlainText("首期 覆盖 & 二期=待定");
        // The industry tree has already sent IProjectMsg requests. Clearing the log makes the save
        // the one that env.query() reads below.
        env.server().clearRequests();
        form->submitButton->click();
        QTRY_COMPARE(lastAlertMessage(), QString("提交成功！"));
        // The comparison covers order and escaping together. Amounts left empty still appear with
        // an empty value, as in projBudget=, and the & and = inside the overview text are escaped
        // so that they cannot split the query.
        QCOMPARE(
            env.query("IProjectMsg"),
            withLogSuffix("queryType=saveProject&" + customer + "&finderId=0&finderName=" + escaped("李 红") +
                          "&tradeTypeId=1101&projTypeId=1&beginDate=2026-12-01&endDate=2027-03-20"
                          "&projCharge=120.5&projBudget=&oneCharge=&monthCharge=5&gridId=G880100&askTermId=7"
                          "&projInfo=" +
                          escaped("首期 覆盖 & 二期=待定") + "&managerId=M2501&areaId=320102&latnId=025"));
    }

    // Modify fills the form from the info reply (the range name from the list's
    // record, team "007" found as team 7) and sends the update without the user's ids.
    void modify_fillsAndSendsTheUpdate() {
        auto* form = open(QJsonObject{{"projId", "7001"}, {"projTypeName", "本地网"}});
        // The fields are filled when the info reply arrives, so the test waits on one of them
        // before it looks at the others.
        QTRY_COMPARE(form->findtext->text(), QString("李红"));
        QCOMPARE(env.query("IProjectMsg"), withLogSuffix("queryType=queryProjectMsgInfo&projId=7001"));
        QCOMPARE(env.query("JSONGrid"), withLogSuffix("QType=QState&tableName=PROJECT_MSG.ASK_TERM_ID"));
        QCOMPARE(form->titleLabel->text(), QString("修改商机"));
        QCOMPARE(form->rangetext->text(), QString("本地网"));
        QCOMPARE(form->rangeId(), QString("1"));
        QCOMPARE(form->teamtext->text(), QString("政企三部"));
        QCOMPARE(form->tradetext->text(), QString("综合医院"));
        QVERIFY(!form->custnametext->isEnabled()); // still the customer-by-search mode
        // Drops the info request, so the next IProjectMsg query read is the update.
        env.server().clearRequests();
        form->submitButton->click();
        QTRY_COMPARE(lastAlertMessage(), QString("提交成功！"));
        // The team goes back as 007, unlike the plain 7 that a pick from the list sends in the add
        // test. An untouched field keeps the id it was filled with.
        QCOMPARE(env.query("IProjectMsg"),
                 withLogSuffix("queryType=updateProject&projId=7001&custId=2500300000&custName=" +
                               escaped("南京紫金山通信设备有限公司") +
                               "&finderId=F301&finderName=" + escaped("李红") +
                               "&tradeTypeId=1101&projTypeId=1&beginDate=2026-12-01&endDate=2027-03-01"
                               "&projCharge=120&projBudget=12&oneCharge=30&monthCharge=5&gridId=G880100"
                               "&askTermId=007&projInfo=" +
                               escaped("客户计划分两期建设，首期覆盖鼓楼区主要楼宇。")));
        // The guard turns null once the form is destroyed, which shows that confirming the success
        // alert closes the form for good.
        QPointer<AddBusinessViewController> guard(form);
        QVERIFY(AlertPresenter::current()->pressButton("知道了"));
        QTRY_VERIFY(!guard);
    }

    // No record is the no-data banner, no answer the failure strip; either way the
    // form has nothing to modify and closes once the message has run its course.
    void modify_withoutARecord_closesTheForm_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::newRow("no record") << false << "没有相关信息！";
        QTest::newRow("no answer") << true << "获取数据失败！";
    }
    void modify_withoutARecord_closesTheForm() {
        QFETCH(bool, fails);
        QFETCH(QString, message);
        // The fault has to be in place before open(), because the form asks for its record without
        // further action from the test. The failing row uses 7001, an id that does have a record,
        // so the missing answer is the sole cause.
        if (fails) {
            env.server().setFault("IProjectMsg", "queryProjectMsgInfo", FakeServer::Fault::Http500);
        }
        QPointer<AddBusinessViewController> form = open(QJsonObject{{"projId", fails ? "7001" : "9999"}});
        QTRY_COMPARE(shownMessage(form), message);
        // Both cases show a message, but in different widgets. The banner stands for an answer
        // without a record and is absent when the request failed.
        QCOMPARE(MessageStrip::currentBanner(form) != nullptr, !fails);
        QVERIFY(form->isVisible()); // the strip runs its course first
        QVERIFY(form->findtext->text().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!form, 5000);
    }

    // One press sends once; a refusal keeps the form and what was typed.
    void submit_outcomes_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("closes");
        // An empty variant leaves the server's usual reply in place. The refused and unanswered
        // rows share one text and both keep the form open.
        QTest::newRow("saved") << "" << false << "提交成功！" << true;
        QTest::newRow("refused") << "failed" << false << "提交失败，请联系管理员！" << false;
        QTest::newRow("no answer") << "" << true << "提交失败，请联系管理员！" << false;
    }

    void submit_outcomes() {
        QFETCH(QString, variant);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        if (!variant.isEmpty()) {
            env.server().setVariant("saveProject", variant);
        }
        if (fails) {
            env.server().setFault("IProjectMsg", "saveProject", FakeServer::Fault::Http500);
        }
        // The delay of 200 ms keeps the first request pending, so the disabled button can be seen
        // and the second click falls into that time.
        env.server().setDelay("IProjectMsg", "saveProject", 200);
        QPointer<AddBusinessViewController> form = open();
        fillRequired(form);
        form->moneytext2->setText("12.5");
        form->infotext->setPlainText("首期 覆盖");
        form->submitButton->click();
        QVERIFY(!form->submitButton->isEnabled());
        // QAbstractButton::click() does nothing on a disabled button, so this press must not add a
        // request. The count of 1 below proves it.
        form->submitButton->click();
        QTRY_COMPARE(lastAlertMessage(), message);
        QCOMPARE(env.server().requests("IProjectMsg").size(), 1);
        QVERIFY(form->submitButton->isEnabled());
        AlertView* alert = AlertPresenter::current();
        // The tag separates the success alert, whose button closes the form, from the failure
        // alert, which has tag 0 and leaves the form open.
        QCOMPARE(alert->tag(), closes ? 300001 : 0);
        alert->pressButton("知道了");
        if (closes) {
            QTRY_VERIFY(!form);
        } else {
            // Gives a closing that was merely queued the time to happen, so the form's survival is
            // not checked too early.
            QTest::qWait(20);
            QVERIFY(form);
            QVERIFY(form->isVisible());
            for (const Field& field : kRequired) {
                // QPointer has no operator->*, so the raw pointer is needed to apply the member
                // pointer.
                QCOMPARE((form.data()->*field.edit)->text(), QString::fromUtf8(field.text));
            }
            QCOMPARE(form->moneytext2->text(), QString("12.5"));
            QCOMPARE(form->infotext->toPlainText(), QString("首期 覆盖"));
        }
    }

    // Expanding, collapsing, a leaf as the choice, the refusal of "选择" and a
    // reopening that keeps the chosen id.
    void industryTree() {
        auto* form = open();
        form->tradebutton->click();
        QTRY_VERIFY(form->popover() && form->popover()->isPresented());
        QCOMPARE(env.query("IProjectMsg"), withLogSuffix("queryType=queryTradeType&tradeTypeId=0"));
        QCOMPARE(names(form), (QStringList{"医疗卫生", "教育", "政府机关"}));
        auto* select = form->popover()->findChild<QPushButton*>("selectRight");
        // Confirming without a choice is refused with an alert, and the tree stays open so that a
        // choice can still be made.
        select->click();
        QCOMPARE(lastAlertMessage(), QString("没有选择行业，请选择行业！"));
        QVERIFY(form->popover()->isPresented());

        tapIndustry(form, 0);
        QCOMPARE(names(form), (QStringList{"医疗卫生", "综合医院", "社区卫生", "教育", "政府机关"}));
        QCOMPARE(form->industryRows().at(1).value("level").toInt(), 1);
        // Row numbers count the rows as shown now. After the first tap, row 2 is 社区卫生, and its
        // child appears one level deeper at row 3.
        tapIndustry(form, 2);
        QCOMPARE(names(form),
                 (QStringList{"医疗卫生", "综合医院", "社区卫生", "社区卫生服务中心", "教育", "政府机关"}));
        QCOMPARE(form->industryRows().at(3).value("level").toInt(), 2);
        tapIndustry(form, 0); // closes over every shown descendant
        QCOMPARE(names(form), (QStringList{"医疗卫生", "教育", "政府机关"}));
        tapIndustry(form, 1); // no children: the choice
        QCOMPARE(form->tradeTypeId(), QString("12"));
        QCOMPARE(form->tradetext->text(), QString("教育"));
        // Choosing a leaf fills the field but leaves the tree open; the select button is what
        // closes it.
        QVERIFY(form->popover()->isPresented());
        select->click();
        QTRY_VERIFY(!form->popover());

        form->tradebutton->click();
        QTRY_VERIFY(form->popover() && form->popover()->isPresented());
        form->popover()->dismiss();
        QCOMPARE(form->tradeTypeId(), QString("12"));
        QCOMPARE(form->tradetext->text(), QString("教育"));
    }

    // A child level that did not come is told on the tree, opens nothing and
    // chooses nothing; the same row asks again at the next tap.
    void industryTree_failedChildLevel() {
        auto* form = open();
        form->tradebutton->click();
        QTRY_VERIFY(form->popover() && form->popover()->isPresented());
        // The strip is looked up on the tree's content widget, because a failed level is reported
        // there and not on the form.
        QWidget* tree = form->popover()->contentWidget();
        // Set after the tree has opened, so the root level loads normally and the fault hits the
        // child level.
        env.server().setFault("IProjectMsg", "queryTradeType", FakeServer::Fault::Http500);
        tapIndustry(form, 0);
        QTRY_VERIFY(MessageStrip::current(tree));
        QCOMPARE(MessageStrip::current(tree)->text(), QString("获取数据失败！"));
        QCOMPARE(names(form), (QStringList{"医疗卫生", "教育", "政府机关"}));
        QVERIFY(form->tradeTypeId().isEmpty());
        QVERIFY(form->tradetext->text().isEmpty());
        QVERIFY(form->popover() && form->popover()->isPresented());

        // Lifts the fault. tapIndustry() counts requests from its own start, so the failed attempt
        // before it does not disturb the second tap.
        env.server().reset();
        tapIndustry(form, 0);
        QCOMPARE(names(form), (QStringList{"医疗卫生", "综合医院", "社区卫生", "教育", "政府机关"}));
    }

    // The form rises while a field the keyboard would cover is edited, and comes back after.
    void keyboard_liftsTheEditedField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("lifts");
        QTest::newRow("finder, above the keyboard") << "findtext" << false;
        QTest::newRow("monthly income") << "moneytext4" << true;
        QTest::newRow("overview") << "infotext" << true;
    }

    void keyboard_liftsTheEditedField() {
        QFETCH(QString, field);
        QFETCH(bool, lifts);
        // The rectangle covers the stage from y 400 down. It is set before the form opens, so the
        // keyboard is already up when a field gains focus.
        KeyboardLift::setKeyboardForTests(QRectF(0, 400, 654, 298));
        auto* form = open();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        auto* edited = form->findChild<QWidget*>(field);
        edited->setFocus();
        QTRY_VERIFY(edited->hasFocus());
        if (lifts) {
            QTRY_VERIFY(form->y() < 0);
        } else {
            QTest::qWait(20);
            QCOMPARE(form->y(), 0);
        }
        // The bottom edge of the field, in stage coordinates, must lie at or above the keyboard's
        // top in both cases, whether the form moved or not.
        QVERIFY(edited->mapTo(stage.get(), QPoint(0, edited->height())).y() <= 400);
        form->findtext->setFocus(); // the next field: the form settles for it
        form->findtext->clearFocus();
        QTRY_COMPARE(form->pos(), QPoint(0, 0));
    }

    void pickLists_emptyOrFailed_openNothing_data() {
        QTest::addColumn<FakeServer::Fault>("fault");
        QTest::addColumn<QString>("strip");
        QTest::newRow("empty") << FakeServer::Fault::EmptyArray << "没有相关信息！";
        QTest::newRow("failed") << FakeServer::Fault::Http500 << "获取数据失败！";
    }

    void pickLists_emptyOrFailed_openNothing() {
        QFETCH(FakeServer::Fault, fault);
        QFETCH(QString, strip);
        env.server().setFault("JSONGrid", "QState", fault);
        auto* form = open();
        // A text is put in first to show that a list which cannot open leaves the earlier value
        // standing.
        form->rangetext->setText("本地网");
        form->rangebutton->click();
        QTRY_COMPARE(shownMessage(form), strip);
        QVERIFY(!form->popover());
        QCOMPARE(form->rangetext->text(), QString("本地网"));
    }

private:
    // The stage owns the form. The mode and the record are handed over before show(), and an empty
    // record leaves the form in its add mode.
    AddBusinessViewController* open(const QJsonObject& modify = {}) {
        auto* form = new AddBusinessViewController(stage.get());
        if (!modify.isEmpty()) {
            form->setOrigntype("modify");
            form->setDicData(modify);
        }
        form->show();
        return form;
    }

    // Writes the texts without going through a picker, which suits tests that look at the checks
    // or at the kept texts and not at the ids sent.
    static void fillRequired(AddBusinessViewController* form) {
        for (const Field& field : kRequired) {
            (form->*field.edit)->setText(QString::fromUtf8(field.text));
        }
    }

    // Opens the customer or grid picker from `button`, searches `term` and takes its first row.
    void pickFirst(AddBusinessViewController* form, QPushButton* button, const QString& term) {
        button->click();
        // The picker destroys itself after a choice, so it is held through a QPointer, and the
        // wait at the end relies on that pointer turning null.
        QPointer<SearchCustViewController> picker = form->searchCust();
        QVERIFY(picker);
        QCOMPARE(picker->parentWidget(), form);
        picker->searchtext->setText(term);
        picker->searchButton->click();
        QTRY_VERIFY(picker->rowCount() > 0);
        picker->didSelectRow(0);
        QTRY_VERIFY(!picker);
    }

    void pickFromList(AddBusinessViewController* form, QPushButton* button, int row) {
        button->click();
        QTRY_VERIFY(form->popover() && form->popover()->isPresented());
        // The tag tells pickRowTapped() which list the row belongs to: 50002 for ranges, 50003 for
        // teams. One tap both chooses and closes, unlike in the industry tree.
        const int tag = button == form->rangebutton ? 50002 : 50003;
        form->pickRowTapped(tag, row);
        QTRY_VERIFY(!form->popover());
    }

    // Opens the first root, takes its first child, now at row 1, and confirms. The resulting id
    // 1101 is the tradeTypeId expected in the save query.
    void chooseLeaf(AddBusinessViewController* form) {
        form->tradebutton->click();
        QTRY_VERIFY(form->popover() && form->popover()->isPresented());
        tapIndustry(form, 0);
        tapIndustry(form, 1);
        QCOMPARE(form->tradeTypeId(), QString("1101"));
        form->selectRightAction();
        QTRY_VERIFY(!form->popover());
    }

    void tapIndustry(AddBusinessViewController* form, int row) {
        const int before = int(env.server().requests("IProjectMsg").size());
        // Read before the tap, because the tap changes it. An expanded row just closes and sends
        // nothing; other rows ask the server, even those that turn out to have no children.
        const bool asks = form->industryRows().at(row).value("isExpansion").toInt() != 1;
        form->pickRowTapped(50001, row);
        if (asks) {
            QTRY_COMPARE(env.server().requests("IProjectMsg").size(), before + 1);
            // The request being logged does not mean its reply has been handled. The shield over
            // the tree is gone once it has, so the rows can be read after this.
            QTRY_VERIFY(!LoadRoad::isShielded(form->popover()->contentWidget()));
        }
    }

    static QStringList names(AddBusinessViewController* form) {
        QStringList shown;
        for (const QJsonObject& row : form->industryRows()) {
            shown.append(row.value("typeName").toString());
        }
        return shown;
    }

    // Declared before the stage, so it is destroyed after it, and widgets still alive at the end
    // do not outlast the environment they talk to.
    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
};

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(OpportunityFormTest)
#include "tst_opportunityform.moc"
