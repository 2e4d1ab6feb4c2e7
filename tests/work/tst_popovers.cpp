#include "TestEnvironment.h"
#include "WorkTestData.h"

#include "platform/AlertPresenter.h"
#include "platform/BusyLayer.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/TableView.h"
#include "work/AddMyWorkController.h"
#include "work/MyWorkViewController.h"
#include "work/ReassignViewController.h"
#include "work/ReplyViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace WorkTestData;

namespace {
const QSize kWindow(1024, 748);

// A screen that fills the table of its popover, as the list screens do.
class ListScreen : public QWidget, public TableViewDataSource {
public:
    using QWidget::QWidget;
    int numberOfRows(TableView*, int) override { return rows.size(); }
    TableViewCell* cellForRow(TableView*, const IndexPath& index) override {
        auto* cell = new TableViewCell;
        new QLabel(rows.at(index.row), cell->contentView());
        return cell;
    }

private:
    QStringList rows{"有效", "到期", "终止"};
};
} // namespace

// Popovers: where they lie in the window, what they keep open, and the
// work-order forms and pick lists they hold, driven by mouse and by touch.
class PopoversTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        env.reset();
        signIn();
        AlertPresenter::clearHistory();
        window = std::make_unique<QWidget>();
        window->resize(kWindow);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        window.reset();
        env.checkIgnoredParameters();
    }

    // Anchors at each edge of the window, with the arrow asked for on either
    // side of either axis: the popover lies wholly inside the window, and where
    // it fits beside the anchor its arrow touches the anchor at its middle, also
    // where the panel is slid along the edge to stay inside; where it fits
    // nowhere the arrow points as near the anchor's middle as the panel's
    // rounded corner lets it. The popover as shown lies there with its arrow
    // drawn at that point. `tip` is the window point just beyond the arrow's tip.
    void placement_staysInsideTheWindow_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("given");
        QTest::addColumn<bool>("pointsAtAnchor");
        QTest::addColumn<QPoint>("tip");
        const QSize list(300, 200);
        const QRect left(0, 300, 40, 40), right(984, 300, 40, 40), top(500, 0, 40, 40),
            bottom(500, 708, 40, 40);
        QTest::newRow("left edge, arrow left") << left << list << int(Popover::ArrowOnLeft)
                                               << int(Popover::ArrowOnLeft) << true << QPoint(39, 319);
        QTest::newRow("left edge, arrow right") << left << list << int(Popover::ArrowOnRight)
                                                << int(Popover::ArrowOnLeft) << true << QPoint(39, 319);
        QTest::newRow("right edge, arrow left") << right << list << int(Popover::ArrowOnLeft)
                                                << int(Popover::ArrowOnRight) << true << QPoint(984, 319);
        QTest::newRow("right edge, arrow right") << right << list << int(Popover::ArrowOnRight)
                                                 << int(Popover::ArrowOnRight) << true << QPoint(984, 319);
        QTest::newRow("top edge, arrow up")
            << top << list << int(Popover::ArrowOnTop) << int(Popover::ArrowOnTop) << true << QPoint(519, 39);
        QTest::newRow("top edge, arrow down") << top << list << int(Popover::ArrowOnBottom)
                                              << int(Popover::ArrowOnTop) << true << QPoint(519, 39);
        QTest::newRow("bottom edge, arrow down") << bottom << list << int(Popover::ArrowOnBottom)
                                                 << int(Popover::ArrowOnBottom) << true << QPoint(519, 708);
        QTest::newRow("bottom edge, arrow up") << bottom << list << int(Popover::ArrowOnTop)
                                               << int(Popover::ArrowOnBottom) << true << QPoint(519, 708);
        // Near a corner the panel slides along its edge; the arrow stays on the anchor.
        QTest::newRow("bottom-left corner, slid up")
            << QRect(0, 700, 40, 40) << list << int(Popover::ArrowOnLeft) << int(Popover::ArrowOnLeft) << true
            << QPoint(39, 719);
        QTest::newRow("top-right corner, slid left")
            << QRect(960, 0, 40, 40) << list << int(Popover::ArrowOnTop) << int(Popover::ArrowOnTop) << true
            << QPoint(979, 39);
        // The reply button of a work order: no room on either side, room above.
        QTest::newRow("no room beside, room above")
            << QRect(510, 675, 180, 44) << QSize(500, 320) << int(Popover::ArrowOnLeft)
            << int(Popover::ArrowOnBottom) << true << QPoint(599, 675);
        QTest::newRow("corner, no side fits") << QRect(0, 0, 40, 40) << list << int(Popover::ArrowOnLeft)
                                              << int(Popover::ArrowOnLeft) << false << QPoint(39, 22);
        QTest::newRow("larger than the window")
            << QRect(500, 300, 40, 40) << QSize(1100, 900) << int(Popover::ArrowOnTop)
            << int(Popover::ArrowOnTop) << false << QPoint(519, -1);
    }

    void placement_staysInsideTheWindow() {
        QFETCH(QRect, anchor);
        QFETCH(QSize, content);
        QFETCH(int, asked);
        QFETCH(bool, pointsAtAnchor);
        const Popover::Placement placed =
            Popover::place(kWindow, anchor, content, static_cast<Popover::ArrowEdge>(asked));
        QTEST(int(placed.edge), "given");
        const QRect frame = placed.frame;
        if (content.width() < kWindow.width()) {
            QVERIFY(QRect(QPoint(0, 0), kWindow).contains(frame));
        } else {
            QCOMPARE(frame.topLeft(), QPoint(0, 0));
        }
        const bool horizontal = placed.edge == Popover::ArrowOnLeft || placed.edge == Popover::ArrowOnRight;
        QCOMPARE(frame.size(),
                 content + QSize(2 * Popover::kBorder, 2 * Popover::kBorder) +
                     (horizontal ? QSize(Popover::kArrowSize, 0) : QSize(0, Popover::kArrowSize)));
        // The arrow's tip, and a step from it into the arrow (where it is drawn).
        QPoint tip;
        QPoint inward;
        switch (placed.edge) {
        case Popover::ArrowOnLeft:
            tip = QPoint(frame.left() - 1, frame.top() + placed.arrowOffset);
            inward = QPoint(1, 0);
            break;
        case Popover::ArrowOnRight:
            tip = QPoint(frame.right() + 1, frame.top() + placed.arrowOffset);
            inward = QPoint(-1, 0);
            break;
        case Popover::ArrowOnTop:
            tip = QPoint(frame.left() + placed.arrowOffset, frame.top() - 1);
            inward = QPoint(0, 1);
            break;
        case Popover::ArrowOnBottom:
            tip = QPoint(frame.left() + placed.arrowOffset, frame.bottom() + 1);
            inward = QPoint(0, -1);
            break;
        }
        QTEST(tip, "tip");
        const bool touches = anchor.contains(tip) &&
                             (horizontal ? tip.y() == anchor.center().y() : tip.x() == anchor.center().x());
        QCOMPARE(touches, pointsAtAnchor);
        QVERIFY(!frame.intersects(anchor) || !pointsAtAnchor);

        // Shown from a widget at the anchor's place: the arrow is drawn at the
        // tip, and not a little beside it.
        auto* button = new QWidget(window.get());
        button->setGeometry(anchor);
        button->show();
        QPointer<Popover> popover = new Popover(new QWidget);
        popover->setContentSize(content);
        popover->setTintColor(Qt::red);
        popover->presentFromWidget(button, static_cast<Popover::ArrowEdge>(asked));
        QCOMPARE(popover->geometry(), frame);
        const QImage shown = window->grab().toImage();
        const QPoint inArrow = tip + 5 * inward;
        const QPoint across(inward.y(), inward.x());
        QCOMPARE(shown.pixelColor(inArrow), QColor(Qt::red));
        QVERIFY(shown.pixelColor(inArrow + 10 * across) != QColor(Qt::red));
        QVERIFY(shown.pixelColor(inArrow - 10 * across) != QColor(Qt::red));
    }

    // A popover goes with the screen that fills it: a screen deleted while its
    // list is open leaves no popover whose table still reads from it, and the
    // window paints on without it.
    void screenGone_takesItsPopover() {
        auto* screen = new ListScreen(window.get());
        screen->setGeometry(100, 100, 600, 500);
        screen->show();
        auto* anchor = new QPushButton("状态", screen);
        anchor->setGeometry(20, 20, 120, 40);
        auto* table = new TableView;
        table->resize(200, 300);
        table->setDataSource(screen);
        QPointer<Popover> popover = new Popover(table);
        popover->setContentSize(QSize(200, 300));
        popover->presentFromWidget(anchor, Popover::ArrowOnTop);
        table->reloadData();
        QCOMPARE(table->numberOfRows(0), 3);
        QVERIFY(popover->isVisible());

        delete screen;
        QVERIFY(!popover || !popover->isVisible());
        QTRY_VERIFY(!popover);
        QVERIFY(Popover::presentedIn(window.get()) == nullptr);
        window->grab(); // a paint of the whole window reads nothing of the screen
    }

    // A sheet the popover's form opens is part of it: answering it, by mouse
    // or by touch, sets the choice and keeps the popover with what was typed.
    // A tap outside still closes the popover, and a sheet left open goes with it.
    void sheetInsidePopover_keepsItOpenWithItsText_data() {
        QTest::addColumn<bool>("touch");
        QTest::newRow("mouse") << false;
        QTest::newRow("touch") << true;
    }

    void sheetInsidePopover_keepsItOpenWithItsText() {
        QFETCH(bool, touch);
        auto* anchor = new QPushButton("回复工单", window.get());
        anchor->setGeometry(440, 675, 180, 44);
        anchor->show();
        auto* form = new ReplyViewController;
        QPointer<Popover> popover = new Popover(form);
        popover->setContentSize(QSize(500, 320));
        popover->presentFromWidget(anchor, Popover::ArrowOnLeft);
        QVERIFY(QRect(QPoint(0, 0), kWindow).contains(popover->geometry()));

        tap(form->detail(), QPoint(20, 20), touch);
        QTest::keyClicks(form->detail(), "linefixed");
        tap(form->choiceButton(), QPoint(10, 10), touch);
        AlertView* sheet = AlertPresenter::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QString("请选择状态"));
        auto* done = sheet->findChild<QPushButton*>("alertButton1");
        QCOMPARE(done->text(), QString("完成"));
        tap(done, QPoint(10, 10), touch);
        QTRY_VERIFY(!AlertPresenter::current());
        QVERIFY(popover && popover->isPresented());
        QCOMPARE(form->string(), QString("1"));
        QCOMPARE(form->choiceButton()->text(), QString("完成"));
        QCOMPARE(form->detail()->toPlainText(), QString("linefixed"));

        // A sheet still open when the popover closes goes with it.
        tap(form->choiceButton(), QPoint(10, 10), touch);
        QPointer<AlertView> open = AlertPresenter::current();
        QVERIFY(open);
        popover->dismiss();
        QTRY_VERIFY(!open || open->isHidden());
        QTRY_VERIFY(!popover);
    }

    void outsideTap_closesThePopover() {
        auto* anchor = new QPushButton("选择", window.get());
        anchor->setGeometry(100, 100, 80, 40);
        QPointer<Popover> popover = new Popover(new QWidget);
        popover->setContentSize(QSize(200, 200));
        popover->presentFromWidget(anchor, Popover::ArrowOnTop);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(900, 600));
        QTRY_VERIFY(!popover);
    }

    // A picker presented from a popover's content belongs to it: a tap in the
    // picker keeps the popover; the popover takes the picker with it.
    void pickerFromPopover_keepsItOpen() {
        auto* anchor = new QPushButton("日期", window.get());
        anchor->setGeometry(100, 100, 80, 40);
        auto* content = new QWidget;
        auto* inner = new QPushButton("日历", content);
        inner->setGeometry(10, 10, 80, 40);
        QPointer<Popover> outer = new Popover(content);
        outer->setContentSize(QSize(200, 200));
        outer->presentFromWidget(anchor, Popover::ArrowOnTop);
        auto* pickerContent = new QWidget;
        QPointer<Popover> picker = new Popover(pickerContent);
        picker->setContentSize(QSize(200, 150));
        picker->presentFromWidget(inner, Popover::ArrowOnLeft);
        QTest::mouseClick(pickerContent, Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(outer && outer->isPresented());
        QVERIFY(picker && picker->isPresented());
        outer->dismiss();
        QTRY_VERIFY(!picker);
        QTRY_VERIFY(!outer);
    }

    // The detail's two forms lie wholly in the window beside their buttons and
    // can be filled and sent by mouse: the exact request, then the server's answer.
    void detailForms_fitTheWindowAndSend_data() {
        QTest::addColumn<bool>("reply");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("answer");
        QTest::newRow("reply") << true
                               << QByteArray("sType=ios&QType=ReplyMyWork&auditFlag=1&dealDetail=" +
                                             escaped("linefixed") +
                                             "&workFlowId=WF9020001&managerId=M2501&dealState=5")
                               << "工单回复成功";
        QTest::newRow("reassignment")
            << false
            << QByteArray("sType=ios&QType=ReassignMyWork&auditFlag=1&detail=" + escaped("linefixed") +
                          "&dealManagerId=M3001&workId=W70020001&managerId=M2501&areaId=320102&"
                          "workFlowId=WF9020001&r_auditFlag=1")
            << "工单转派成功";
    }

    void detailForms_fitTheWindowAndSend() {
        QFETCH(bool, reply);
        QFETCH(QByteArray, request);
        QFETCH(QString, answer);
        SettingsStore::setString("workIdKey", "W70020001");
        auto* stage = new QWidget(window.get());
        stage->setGeometry(56, 50, 968, 698);
        stage->show();
        auto* detail = new MyWorkViewController(stage);
        detail->move(290 - 56, 0);
        detail->show();
        QTRY_VERIFY(detail->actionsShown());
        QTRY_VERIFY(!BusyLayer::over(detail));
        QPushButton* action = reply ? detail->replyButton() : detail->turnsendButton();
        QTest::mouseClick(action, Qt::LeftButton);
        QTRY_VERIFY(detail->popover());
        Popover* popover = detail->popover();
        QVERIFY(QRect(QPoint(0, 0), kWindow).contains(popover->geometry()));
        auto* form = static_cast<WorkActionForm*>(popover->contentWidget());
        const QRect submitInWindow(form->submitButton()->mapTo(window.get(), QPoint(0, 0)),
                                   form->submitButton()->size());
        QVERIFY(QRect(QPoint(0, 0), kWindow).contains(submitInWindow));

        if (!reply) {
            QTest::mouseClick(form->textField(), Qt::LeftButton);
            QTest::keyClicks(form->textField(), "M3001");
        }
        QTest::mouseClick(form->detail(), Qt::LeftButton);
        QTest::keyClicks(form->detail(), "linefixed");
        QTest::mouseClick(form->choiceButton(), Qt::LeftButton);
        QVERIFY(AlertPresenter::current());
        QTest::mouseClick(
            AlertPresenter::current()->findChild<QPushButton*>(reply ? "alertButton2" : "alertButton1"),
            Qt::LeftButton);
        QVERIFY(detail->popover());
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(lastAlertMessage(), answer);
        const QString type = reply ? "ReplyMyWork" : "ReassignMyWork";
        QCOMPARE(env.queryStartingWith("JSONArchive", "sType=ios&QType=" + type.toUtf8()),
                 withLogSuffix(request));
        QVERIFY(detail->popover() && detail->popover()->isPresented());
    }

    // The new order's type lists: rows readable on the dark tint, opened and
    // picked by mouse or by touch.
    void typeList_rowsAreReadableAndPicked_data() {
        QTest::addColumn<bool>("touch");
        QTest::newRow("mouse") << false;
        QTest::newRow("touch") << true;
    }

    void typeList_rowsAreReadableAndPicked() {
        QFETCH(bool, touch);
        auto* form = new AddMyWorkController(window.get());
        form->move(234, 0);
        form->show();
        QPushButton* choose = nullptr;
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            if (button->text() == "选择" && button->y() == 120) {
                choose = button;
            }
        }
        QVERIFY(choose);
        tap(choose, QPoint(10, 10), touch);
        QTRY_VERIFY(form->popover());
        auto* table = form->popover()->findChild<TableView*>();
        QVERIFY(table);
        QTRY_VERIFY(table->numberOfRows(0) > 0);
        const QImage picture = form->popover()->grab().toImage();
        TableViewCell* cell = table->cellForRow({0, 0});
        QVERIFY(cell);
        const QRect row(cell->mapTo(form->popover(), QPoint(0, 0)), cell->size());
        int dark = 0, light = 0;
        for (int x = row.left(); x < row.right(); ++x) {
            const int lightness = picture.pixelColor(x, row.center().y()).lightness();
            dark += lightness < 100;
            light += lightness > 200;
        }
        QVERIFY2(light > row.width() / 2, "the row lies on a light ground");
        QVERIFY2(dark > 0, "the row's text is drawn dark on it");
        tap(cell, cell->rect().center(), touch);
        QTRY_VERIFY(form->findChild<QLabel*>("workTypeLabel")->text() != "请选择");
    }

private:
    void tap(QWidget* target, const QPoint& at, bool touch) {
        if (!touch) {
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
            return;
        }
        static QPointingDevice* device = QTest::createTouchDevice();
        QTest::touchEvent(target->window(), device)
            .press(0, target->mapTo(target->window(), at), target->window());
        QTest::touchEvent(target->window(), device)
            .release(0, target->mapTo(target->window(), at), target->window());
        QCoreApplication::processEvents();
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> window;
};

QTEST_MAIN(PopoversTest)
#include "tst_popovers.moc"
