#include "FakeCamera.h"
#include "MarketInfoTestData.h"

#include "core/ContainerTags.h"
#include "core/PhotoUpload.h"
#include "core/SettingsKeys.h"
#include "knowledge/AddInfoViewController.h"
#include "knowledge/InfoDetailViewController.h"
#include "knowledge/MyInfoViewController.h"
#include "platform/AlertPresenter.h"
#include "platform/DialogPresentation.h"
#include "platform/ImagePicker.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"
#include "shell/FunctionViewController.h"
#include "widgets/tables/MessageStrip.h"
#include "widgets/tables/PullingRefreshTableView.h"
#include "widgets/tables/ThreeListCell.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace MarketInfoTestData;

// How a form leaves the user's sight while its item is on the way.
enum class Leaving { Closed, AnotherForm, WindowHidden, LoggedOut };

// The market information list, its detail and the form of a new item against
// the sample server: paging and search, the picture's fit, the reload after an
// accepted item, the sheets, the auditors by type, and both send roads with the
// photo pair as the server received it.
class MarketInfoTest : public QObject {
    Q_OBJECT

private slots:
    // The picker loads the stand-in camera module in place of the real one.
    void initTestCase() {
        qputenv("QUENDRA_CAMERA_MODULE", QUENDRA_FAKE_CAMERA_MODULE);
        QLibrary module(QStringLiteral(QUENDRA_FAKE_CAMERA_MODULE));
        const auto entry = reinterpret_cast<FakeCameraControlEntry>(module.resolve(kFakeCameraControlSymbol));
        QVERIFY2(entry, qPrintable(module.errorString()));
        camera = entry();
    }

    void init() {
        env.reset();
        signIn();
        QDir(PhotoUpload::documentsFolder()).removeRecursively();
        PhotoUpload::setClock([] { return QDateTime(QDate(2026, 12, 12), QTime(10, 30, 0)); });
        stage = std::make_unique<QWidget>();
        stage->resize(968, 698);
        new DimView(stage.get(), QRect(0, 0, 968, 698), 0.2, ContainerTag::kMenuOverlay);
        stage->show();
    }
    void cleanup() {
        stage.reset();
        *camera = FakeCameraControl();
        ImagePicker::setChosenFileForTests(QString());
        PhotoUpload::setClock({});
        PhotoUpload::setTimeoutSeconds(0);
        env.checkIgnoredParameters();
    }

    // The n-th load after a start asks for page n; page 1 replaces, later pages
    // append, an empty page ends the list and keeps its rows. The menu's overlay
    // goes after the first page.
    void browse_pagesInOrder() {
        MyInfoViewController* list = openList();
        QCOMPARE(list->names().size(), 5);
        QVERIFY(!childWithTag(stage.get(), ContainerTag::kMenuOverlay));
        list->table()->pullingDelegate()->pullingTableViewDidStartRefreshing(list->table());
        QVERIFY(pageCame(list, 2));
        QCOMPARE(list->names().size(), 7);
        QCOMPARE(list->names().at(5), QStringLiteral("社区宽带入户推广"));
        list->table()->pullingDelegate()->pullingTableViewDidStartLoading(list->table());
        QVERIFY(pageCame(list, 3));
        QCOMPARE(list->names().size(), 7);
        QCOMPARE(list->lastMessage(), PagingState::endText());
        QVERIFY(list->table()->reachedTheEnd());
        const QList<QByteArray> pages =
            queriesOf(env, QStringLiteral("JSONArchive"), QStringLiteral("QInfoL"));
        QCOMPARE(pages.size(), 3);
        for (int n = 1; n <= 3; ++n) {
            QCOMPARE(pages.at(n - 1), "sType=ios&QType=QInfoL&latnId=025&pageNum=" + QByteArray::number(n) +
                                          "&managerId=M2501&areaId=320102" + kLongSuffix);
        }
    }

    // The list is the signed-in manager's own information, signed with that manager's name: the
    // second customer manager of the sample sees its two items, none of the first one's.
    void browse_isTheSignedInManagers() {
        QJsonArray session = TestEnvironment::sessionRecord("320104", "S20017", "M2602", "025");
        TestEnvironment::storeSession(session);
        MyInfoViewController* list = openList();
        QCOMPARE(list->names(), QStringList({"秦淮商圈宽带提速活动反馈", "瑞金路小区新楼盘入住"}));
        for (int row = 0; row < 2; ++row) {
            auto* cell = qobject_cast<ThreeListCell*>(list->table()->cellForRow({0, row}));
            QVERIFY(cell);
            QCOMPARE(cell->secondValue->text(), QStringLiteral("李秀英"));
        }
        QVERIFY(queriesOf(env, "JSONArchive", "QInfoL").value(0).contains("&managerId=M2602&"));
    }

    // A blank search is refused; a search with blanks is sent without them, and
    // later pages follow the field as it reads then.
    void search_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("blanks only") << "  " << QByteArray();
        QTest::newRow("blanks around") << " 秦淮 商圈 " << escaped(QStringLiteral("秦淮商圈"));
    }
    void search() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        MyInfoViewController* list = openList();
        env.server().clearRequests();
        AlertPresenter::clearHistory();
        list->searchInfo->setText(typed);
        list->searchButton->click();
        if (sent.isEmpty()) {
            QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("查询输入不能为空"));
            QCOMPARE(list->isLoad, QStringLiteral("yes"));
            QTest::qWait(20);
            QVERIFY(env.server().requests().isEmpty());
            QCOMPARE(list->names().size(), 5);
            return;
        }
        QVERIFY(pageCame(list, 1));
        QCOMPARE(list->isLoad, QStringLiteral("no"));
        QCOMPARE(list->names(), QStringList({QStringLiteral("秦淮商圈友商手机促销")}));
        list->searchInfo->setText(QStringLiteral("校园"));
        list->table()->pullingDelegate()->pullingTableViewDidStartLoading(list->table());
        QVERIFY(pageCame(list, 2));
        const QList<QByteArray> pages =
            queriesOf(env, QStringLiteral("JSONSearch"), QStringLiteral("QInfoMsg"));
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.at(0), "sType=ios&QType=QInfoMsg&latnId=025&pageNum=1&managerId=M2501&QInfoName=" +
                                  sent + kLongSuffix);
        QCOMPARE(pages.at(1), "sType=ios&QType=QInfoMsg&latnId=025&pageNum=2&managerId=M2501&QInfoName=" +
                                  escaped(QStringLiteral("校园")) + kLongSuffix);
    }

    // A search that finds nothing shows an empty list, not the rows of the browse.
    void search_nothingFound() {
        env.server().setFault(QStringLiteral("JSONSearch"), QStringLiteral("QInfoMsg"),
                              FakeServer::Fault::EmptyArray);
        MyInfoViewController* list = openList();
        list->searchInfo->setText(QStringLiteral("无此"));
        list->search();
        QVERIFY(pageCame(list, 1));
        QVERIFY(list->names().isEmpty());
        QCOMPARE(list->table()->numberOfRows(0), 0);
        QCOMPARE(list->lastMessage(), PagingState::endText());
    }

    // A picture wider than 270 points is scaled down to that width; its row
    // is the shown height plus 40, 46 without a picture.
    void pictureFit_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<int>("rowHeight");
        QTest::newRow("540 x 300") << QSize(540, 300) << QRect(50, 30, 270, 150) << 190;
        QTest::newRow("200 x 100") << QSize(200, 100) << QRect(50, 30, 200, 100) << 140;
        QTest::newRow("exactly 270") << QSize(270, 90) << QRect(50, 30, 270, 90) << 130;
        QTest::newRow("none") << QSize() << QRect(50, 30, -1, -1) << 46;
    }
    void pictureFit() {
        QFETCH(QSize, picture);
        QFETCH(QRect, frame);
        QFETCH(int, rowHeight);
        if (picture.isValid()) {
            QCOMPARE(InfoDetailViewController::pictureFrame(picture), frame);
        }
        QCOMPARE(InfoDetailViewController::pictureRowHeight(picture), rowHeight);
    }

    // A row opens its item beside the list with the fields and the fitted
    // picture; an item without a picture fetches none. A second row replaces the detail.
    void detail_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<int>("pictureRow");
        QTest::addColumn<bool>("detailRowIs46");
        QTest::newRow("wide picture") << 0 << "秦淮商圈友商手机促销" << QSize(270, 150) << 190 << false;
        QTest::newRow("small picture") << 1 << "新街口写字楼宽带竞争" << QSize(200, 100) << 140 << false;
        QTest::newRow("no picture, no text") << 2 << "他网集团客户续约动态" << QSize() << 46 << true;
    }
    void detail() {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QSize, shown);
        QFETCH(int, pictureRow);
        QFETCH(bool, detailRowIs46);
        MyInfoViewController* list = openList();
        list->openDetail(0 == row ? 2 : 0); // another detail first: the row's detail replaces it
        QVERIFY(settled(list->detailPanel(), QStringLiteral("detail")));
        env.server().clearRequests();
        list->openDetail(row);
        InfoDetailViewController* detail = list->detailPanel();
        QVERIFY(detail);
        QVERIFY(settled(detail, QStringLiteral("detail")));
        QCOMPARE(stage->findChildren<InfoDetailViewController*>(Qt::FindDirectChildrenOnly).size(), 1);
        QCOMPARE(detail->pos(), QPoint(290, 0));
        QCOMPARE(list->pos(), QPoint(0, 0));
        const QString id = list->ids().at(row);
        QCOMPARE(SettingsStore::string(SettingsKey::myInfoID), id);
        QCOMPARE(env.query(QStringLiteral("JSONArchive")),
                 "sType=ios&QType=QInfoV&latnId=025&managerId=M2501&areaId=320102&infoId=" + id.toUtf8() +
                     kLongSuffix);
        QCOMPARE(detail->values().first(), name);
        QCOMPARE(detail->picture().isNull(), !shown.isValid());
        int fetches = 0;
        for (const FakeServer::Request& request : env.server().requests()) {
            fetches += request.path.startsWith(QLatin1String("/appup/upload")) ? 1 : 0;
        }
        QCOMPARE(fetches, shown.isValid() ? 1 : 0);
        QCOMPARE(int(detail->heightForRow(detail->table, IndexPath{0, 8})), pictureRow);
        QCOMPARE(int(detail->heightForRow(detail->table, IndexPath{0, 7})) == 46, detailRowIs46);
        if (shown.isValid()) {
            detail->table->reloadData();
            auto* cell = static_cast<InfoDetailCell*>(detail->table->cellForRow(IndexPath{0, 8}));
            QVERIFY(cell);
            QCOMPARE(cell->pictureView->geometry(), QRect(QPoint(50, 30), shown));
        }
        detail->canel();
        QCOMPARE(list->pos(), QPoint(285, -1));
    }

    void detail_unknownItem_showsNoOtherItem_data() {
        QTest::addColumn<bool>("unknown"); // else a listed item whose own answer is []
        QTest::newRow("an id the server does not know") << true;
        QTest::newRow("a listed item answered []") << false;
    }
    // An item answered [] (one the list shows but the server does not know, or any item whose
    // answer is []) opens no other item's fields and is never a blank card: the detail says
    // 没有相关信息！ over its rows, and fetches no picture.
    void detail_unknownItem_showsNoOtherItem() {
        QFETCH(bool, unknown);
        if (unknown) {
            env.server().setReply(
                "JSONArchive", "QInfoL",
                R"([{"infoId":"INF99999999","infoName":"无此信息","typeName":"他网客户信息"}])");
        } else {
            env.server().setFault("JSONArchive", "QInfoV", FakeServer::Fault::EmptyArray);
        }
        MyInfoViewController* list = openList();
        const QString id = list->ids().value(0);
        list->openDetail(0);
        InfoDetailViewController* detail = list->detailPanel();
        QVERIFY(detail);
        QVERIFY(settled(detail, QStringLiteral("detail")));
        QCOMPARE(env.server().requests("JSONArchive").last().param("infoId"), id);
        if (unknown) {
            QCOMPARE(id, QString("INF99999999"));
        }
        QTRY_VERIFY(MessageStrip::currentBanner(detail));
        MessageStrip* banner = MessageStrip::currentBanner(detail);
        QCOMPARE(banner->text(), QString("没有相关信息！"));
        // What the user sees: the banner drawn over the detail's rows, not under them.
        QVERIFY(banner->isVisible());
        const QImage drawn = detail->grab().toImage();
        QCOMPARE(QColor(drawn.pixel(banner->geometry().topLeft() + QPoint(40, MessageStrip::kHeight / 2))),
                 banner->palette().color(QPalette::Window));
        QVERIFY(!MessageStrip::current(detail));
        QCOMPARE(detail->values().first(), QString());
        for (const FakeServer::Request& request : env.server().requests()) {
            QVERIFY(!request.path.startsWith(QLatin1String("/appup/upload")));
        }
    }

    // In the function menu the detail and the form lie beside the list, one at a
    // time, and go with the list when another entry replaces it.
    void inMenu_panelsGoWithTheList() {
        FunctionViewController menu;
        menu.show();
        openEntry(menu, QStringLiteral("myInfo"));
        auto* list = qobject_cast<MyInfoViewController*>(menu.openedScreen(QStringLiteral("myInfo")));
        QVERIFY(list);
        QVERIFY(pageCame(list, 1));
        list->openDetail(1);
        QPointer<InfoDetailViewController> detail = list->detailPanel();
        QCOMPARE(detail->parentWidget(), &menu);
        QTRY_COMPARE(detail->geometry(), QRect(290, 0, 678, 698));
        QCOMPARE(list->pos(), QPoint(0, 0));
        list->addInfo();
        QPointer<AddInfoViewController> form = list->formPanel();
        QTRY_VERIFY(!detail);
        QTRY_COMPARE(form->pos(), QPoint(290, 0));
        openEntry(menu, QStringLiteral("myShare"));
        QTRY_VERIFY(!form);
    }

    // An accepted item leaves its mark; the list's next appearance starts it
    // again at page 1 and takes the mark away. Without the mark nothing reloads.
    void myinfoMark_restartsOnAppearance_data() {
        QTest::addColumn<bool>("marked");
        QTest::newRow("marked") << true;
        QTest::newRow("not marked") << false;
    }
    void myinfoMark_restartsOnAppearance() {
        QFETCH(bool, marked);
        MyInfoViewController* list = openList();
        list->table()->pullingDelegate()->pullingTableViewDidStartLoading(list->table());
        QVERIFY(pageCame(list, 2));
        env.server().clearRequests();
        if (marked) {
            SettingsStore::setString(SettingsKey::myinfo, QStringLiteral("sumbit"));
        }
        list->hide();
        list->show();
        if (marked) {
            QVERIFY(pageCame(list, 1));
        } else {
            QTest::qWait(50);
        }
        QCOMPARE(list->pageNumber(), marked ? 1 : 2);
        const QList<QByteArray> pages =
            queriesOf(env, QStringLiteral("JSONArchive"), QStringLiteral("QInfoL"));
        QCOMPARE(pages.size(), marked ? 1 : 0);
        QVERIFY(SettingsStore::string(SettingsKey::myinfo).isEmpty());
    }

    // Each sheet stores its option's code and titles the button with it; its
    // cancel button changes nothing.
    void sheets_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("type: government") << 50001 << 2 << "10"
                                          << "  政企专用竞争信息";
        QTest::newRow("kind: resources") << 50002 << 1 << "43"
                                         << "          资源增补";
        QTest::newRow("level: urgent") << 50003 << 2 << "3"
                                       << "          紧急";
        QTest::newRow("operator: other") << 50004 << 5 << "9"
                                         << "          其他";
        QTest::newRow("business") << 50005 << 2 << "22"
                                  << "          Pellumi业务";
        QTest::newRow("product: Pellumiro") << 50006 << 4 << "14"
                                            << "          Pellumiro";
        QTest::newRow("product: five blanks") << 50006 << 6 << "16"
                                              << "     信息化标准应用";
        QTest::newRow("level: cancel") << 50003 << 3 << "1"
                                       << "          一般";
        QTest::newRow("product: cancel") << 50006 << 10 << "10"
                                         << "          电话业务";
    }
    void sheets() {
        QFETCH(int, tag);
        QFETCH(int, index);
        QFETCH(QString, code);
        QFETCH(QString, title);
        AddInfoViewController* form = openForm();
        QPushButton* buttons[] = {form->typeNameButton, form->cond56Button, form->levelNameButton,
                                  form->cond57Button,   form->cond58Button, form->cond59Button};
        const QString* codes[] = {&form->typeString,   &form->cond56String, &form->levelString,
                                  &form->cond57String, &form->cond58String, &form->cond59String};
        buttons[tag - 50001]->click();
        AlertView* sheet = AlertPresenter::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->tag(), tag);
        QCOMPARE(sheet->title(), QStringLiteral("请选择"));
        QCOMPARE(sheet->buttons().last(), QStringLiteral("取消"));
        sheet->press(index);
        QVERIFY(settled(form, QStringLiteral("auditors")));
        QCOMPARE(*codes[tag - 50001], code);
        QCOMPARE(buttons[tag - 50001]->text(), title);
    }

    // The auditors come for the chosen type: the industry managers for the
    // first two types, the network's auditors for the third; a choice of type
    // asks for the auditor again.
    void auditorsByType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("offered");
        const QByteArray managers =
            "QType=QChecker&isManager=industryManager&managerId=M2501&areaId=320102&sumAreaId=3201" +
            kLongSuffix;
        QTest::newRow("竞争动态") << 0 << managers << 3;
        QTest::newRow("他网客户信息") << 1 << managers << 3;
        QTest::newRow("政企专用竞争信息") << 2 << "QType=QChecker&latnId=025" + kLongSuffix << 2;
    }
    void auditorsByType() {
        QFETCH(int, type);
        QFETCH(QByteArray, query);
        QFETCH(int, offered);
        AddInfoViewController* form = openForm();
        chooseAuditor(form, 1);
        env.server().clearRequests();
        form->typeNameButton->click();
        AlertPresenter::current()->press(type);
        QCOMPARE(form->auditButton->text(), AddInfoViewController::auditPrompt());
        QVERIFY(settled(form, QStringLiteral("auditors")));
        QCOMPARE(env.query(QStringLiteral("JSONArchive")), query);
        form->auditButton->click();
        QCOMPARE(AlertPresenter::current()->buttons().size(), offered + 1);
        QCOMPARE(AlertPresenter::current()->buttons().last(), QStringLiteral("取消"));
        AlertPresenter::current()->press(offered); // 取消
        QCOMPARE(form->auditButton->text(), AddInfoViewController::auditPrompt());
    }

    // The checks in order: the name first, then the auditor, then the photo question.
    void submitChecks_data() {
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("audited");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << false << false << "信息名称不能为空！";
        QTest::newRow("no name") << false << true << "信息名称不能为空！";
        QTest::newRow("no auditor") << true << false << "请选择审核人！";
        QTest::newRow("no photo") << true << true << "没有上传图片，是否继续？";
    }
    void submitChecks() {
        QFETCH(bool, named);
        QFETCH(bool, audited);
        QFETCH(QString, message);
        AddInfoViewController* form = openForm();
        form->infoName->setText(named ? QStringLiteral("校园卡") : QString());
        if (audited) {
            chooseAuditor(form, 0);
        }
        form->submitButton->click();
        QCOMPARE(AlertPresenter::current()->message(), message);
        if (audited && named) {
            QCOMPARE(AlertPresenter::current()->tag(), 20001);
            AlertPresenter::current()->pressButton(QStringLiteral("否"));
        }
        QTest::qWait(20);
        QVERIFY(queriesOf(env, QStringLiteral("JSONArchive"), QStringLiteral("QInfoA")).isEmpty());
    }

    // Without a camera "本地拍照" says so and leaves the form without a photo, so
    // a submit asks the photo question; a captured picture is kept in the album
    // and becomes the form's photo pair.
    void noCamera() {
        AddInfoViewController* form = openForm();
        form->infoName->setText(QStringLiteral("校园卡"));
        chooseAuditor(form, 0);
        form->imagePickerDidFinishPicking(QImage(QSize(400, 300), QImage::Format_RGB32), false);
        QTRY_VERIFY(!form->image_name.isEmpty());
        QVERIFY(!ImagePicker::hasCamera());
        form->pictureButton->click();
        QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("本地拍照")));
        QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("该设备不支持拍照功能"));
        QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("好")));
        QVERIFY(form->image_name.isEmpty());
        QVERIFY(form->imageview->pixmap().isNull());
        form->submitButton->click();
        QCOMPARE(AlertPresenter::current()->tag(), 20001);
        AlertPresenter::current()->pressButton(QStringLiteral("否"));

        const QString album = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const qsizetype kept = QDir(album).entryList(QDir::Files).size();
        QImage taken(QSize(300, 400), QImage::Format_RGB32);
        taken.fill(Qt::darkGreen);
        form->imagePickerDidFinishPicking(taken, true);
        QTRY_COMPARE(form->image_name,
                     QStringLiteral("qorl20261212103001.jpg")); // the second pair of that second
        QCOMPARE(QDir(album).entryList(QDir::Files).size(), kept + 1);
        QVERIFY(QFile::exists(QDir(PhotoUpload::documentsFolder()).filePath(form->image_name)));
        QVERIFY(QFile::exists(QDir(PhotoUpload::documentsFolder()).filePath("s" + form->image_name)));
    }

    // The camera sheet over the window: the shutter's picture becomes the form's
    // photo pair (and goes to the album) and the sheet goes; "取消" closes it
    // without a photo; a failed capture is told on the sheet, which stays with
    // its shutter ready for another try.
    void cameraSheet_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("shutter") << "shutter";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("failed capture") << "failed";
    }
    void cameraSheet() {
        QFETCH(QString, road);
        camera->present = true;
        QImage taken(QSize(300, 400), QImage::Format_RGB32);
        taken.fill(Qt::darkGreen);
        camera->picture = road == QLatin1String("failed") ? QImage() : taken;
        AddInfoViewController* form = openForm();
        form->imagePickerDidFinishPicking(QImage(QSize(400, 300), QImage::Format_RGB32), false);
        QTRY_COMPARE(form->image_name, QStringLiteral("qorl20261212103000.jpg"));
        const QString album = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const qsizetype kept = QDir(album).entryList(QDir::Files).size();

        form->pictureButton->click();
        QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("本地拍照")));
        QPointer<QWidget> sheet = stage->findChild<QWidget*>(QStringLiteral("cameraSheet"));
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->geometry(), stage->rect());
        QCOMPARE(camera->opened, 1);
        QVERIFY(form->image_name.isEmpty()); // starting the camera drops the earlier photo
        QVERIFY(form->imageview->pixmap().isNull());
        QPushButton* shutter = button(sheet, QStringLiteral("拍照"));
        QPushButton* cancel = button(sheet, QStringLiteral("取消"));
        QVERIFY(shutter && cancel && shutter->isEnabled());

        if (road == QLatin1String("cancel")) {
            QTest::mouseClick(cancel, Qt::LeftButton);
            QTRY_VERIFY(!sheet);
            QCOMPARE(camera->captures, 0);
        } else {
            QTest::mouseClick(shutter, Qt::LeftButton);
            QCOMPARE(camera->captures, 1);
            if (road == QLatin1String("failed")) {
                QTRY_VERIFY(sheet->findChild<QLabel*>() && !sheet->findChild<QLabel*>()->text().isEmpty());
                QCOMPARE(sheet->findChild<QLabel*>()->text(), QStringLiteral("拍照失败：设备忙"));
                QVERIFY(sheet->isVisible());
                QVERIFY(shutter->isEnabled());
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
            QTRY_VERIFY(!sheet);
        }
        QCOMPARE(camera->closed, 1);
        if (road == QLatin1String("shutter")) {
            QTRY_COMPARE(form->image_name, QStringLiteral("qorl20261212103001.jpg"));
            QVERIFY(!form->imageview->pixmap().isNull());
            QCOMPARE(QDir(album).entryList(QDir::Files).size(), kept + 1);
            QVERIFY(QFile::exists(QDir(PhotoUpload::documentsFolder()).filePath(form->image_name)));
        } else {
            QVERIFY(form->image_name.isEmpty());
            QCOMPARE(QDir(album).entryList(QDir::Files).size(), kept);
            form->infoName->setText(QStringLiteral("校园卡"));
            chooseAuditor(form, 0);
            form->submitButton->click();
            QCOMPARE(AlertPresenter::current()->tag(), 20001); // no photo: the question
            AlertPresenter::current()->pressButton(QStringLiteral("否"));
        }
    }

    // With a photo the item goes on the road that drops blanks, with the pair's
    // stored path, and the pair reaches the upload service; without one it goes
    // with an empty path on the road that keeps the blanks of the titles, and
    // nothing is posted. An accepted item leaves the mark for the list.
    void send_data() {
        QTest::addColumn<bool>("photo");
        QTest::newRow("with photo") << true;
        QTest::newRow("without photo") << false;
    }
    void send() {
        QFETCH(bool, photo);
        AddInfoViewController* form = openForm();
        form->infoName->setText(QStringLiteral("校园 卡活动"));
        form->detail->setPlainText(QStringLiteral("东区 食堂门口"));
        chooseAuditor(form, 1);
        if (photo) {
            ImagePicker::setChosenFileForTests(
                QDir(QStringLiteral(QUENDRA_FIXTURES_DIR))
                    .filePath(QStringLiteral("static/appup/upload/nj/dWorkDiary/qorl20261121141500.jpg")));
            form->pictureButton->click();
            AlertPresenter::current()->pressButton(QStringLiteral("浏览照片"));
            QTRY_COMPARE(form->image_name, QStringLiteral("qorl20261212103000.jpg"));
        }
        form->submitButton->click();
        if (!photo) {
            QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("是")));
        }
        QTRY_VERIFY(AlertPresenter::current() && AlertPresenter::current()->tag() == (photo ? 20002 : 20003));
        QCOMPARE(AlertPresenter::current()->message(), QStringLiteral("信息提交成功！"));

        const QByteArray blanks = photo ? QByteArray() : QByteArray("%20").repeated(10);
        const QByteArray query =
            "sType=ios&QType=QInfoA&latnId=025&managerId=M2501&areaId=320102&infoName=" +
            escaped(QStringLiteral("校园")) + "%20" + escaped(QStringLiteral("卡活动")) +
            "&typeId=2&levelId=1&cond56=42&cond57=4&cond58=20&cond59=10&detail=" +
            escaped(QStringLiteral("东区")) + "%20" + escaped(QStringLiteral("食堂门口")) +
            "&cond56Name=" + blanks + escaped(QStringLiteral("营销政策")) + "&cond57Name=" + blanks +
            escaped(QStringLiteral("北辰通信")) + "&cond58Name=" + blanks +
            escaped(QStringLiteral("主营业务")) + "&cond59Name=" + blanks +
            escaped(QStringLiteral("电话业务")) +
            "&staffID=S10086&staffName=" + escaped(QStringLiteral("王晓明")) +
            "&filePath=" + (photo ? QByteArray("/nj/dWorkDiary/qorl20261212103000.jpg") : QByteArray()) +
            "&auditAreaId=320102&auditManagerId=M2602&auditStaffId=S20602" +
            (photo ? kLongSuffix : kShortSuffix);
        QCOMPARE(queriesOf(env, QStringLiteral("JSONArchive"), QStringLiteral("QInfoA")),
                 QList<QByteArray>{query});

        // The pair goes after the item; the answer came once it had arrived.
        QTRY_COMPARE(env.server().requests(QStringLiteral("uploadHttpServlet")).size(), photo ? 1 : 0);
        const QList<FakeServer::Request> uploads = env.server().requests(QStringLiteral("uploadHttpServlet"));
        if (photo) {
            const FakeServer::Request& upload = uploads.first();
            QCOMPARE(upload.param(QStringLiteral("newName")), QStringLiteral("qorl20261212103000.jpg"));
            QCOMPARE(upload.param(QStringLiteral("filePath")), QStringLiteral("upload/nj/dWorkDiary"));
            QStringList names;
            for (const FakeServer::FormPart& part : upload.parts) {
                names.append(part.name);
                if (part.name == QLatin1String("type")) {
                    QCOMPARE(part.content, QByteArray("photo"));
                } else {
                    const QSize expected = part.name.startsWith(QLatin1Char('s'))
                                               ? PhotoUpload::kThumbnailSize
                                               : PhotoUpload::kPictureSize;
                    QCOMPARE(QImage::fromData(part.content).size(), expected);
                }
            }
            names.sort();
            QCOMPARE(names, QStringList({QStringLiteral("qorl20261212103000.jpg"),
                                         QStringLiteral("sqorl20261212103000.jpg"), QStringLiteral("type")}));
        }
        QVERIFY(SettingsStore::string(SettingsKey::myinfo).isEmpty());
        AlertPresenter::current()->press(0);
        QCOMPARE(SettingsStore::string(SettingsKey::myinfo), QStringLiteral("sumbit"));
        QVERIFY(form->isVisible()); // the form stays open with what was typed
        QCOMPARE(form->infoName->text(), QStringLiteral("校园 卡活动"));
    }

    // Only an accepted item leaves the mark; no record or no answer shows "提交失败！".
    // An answer without a text never gives an empty alert.
    void sendOutcome_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("marked");
        QTest::newRow("refused") << "refused" << QByteArray() << false << "审核人不在本区域，信息未保存"
                                 << false;
        QTest::newRow("no record") << "norecord" << QByteArray() << false << "提交失败！" << false;
        QTest::newRow("no answer") << "" << QByteArray() << true << "提交失败！" << false;
        QTest::newRow("accepted without a text")
            << "" << QByteArray(R"([{"ResultNum":"1"}])") << false << "提交成功！" << true;
        QTest::newRow("refused without a text")
            << "" << QByteArray(R"([{"ResultNum":"0","ResultDesc":"  "}])") << false << "提交失败！" << false;
    }
    void sendOutcome() {
        QFETCH(QString, variant);
        QFETCH(QByteArray, reply);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        QFETCH(bool, marked);
        env.server().setVariant(QStringLiteral("QInfoA"), variant);
        if (fails) {
            env.server().setFault(QStringLiteral("JSONArchive"), QStringLiteral("QInfoA"),
                                  FakeServer::Fault::Http500);
        }
        if (!reply.isEmpty()) {
            env.server().setReply(QStringLiteral("JSONArchive"), QStringLiteral("QInfoA"), reply);
        }
        AddInfoViewController* form = openForm();
        form->infoName->setText(QStringLiteral("校园卡"));
        chooseAuditor(form, 0);
        form->submitButton->click();
        AlertPresenter::current()->pressButton(QStringLiteral("是"));
        QTRY_VERIFY(AlertPresenter::current() && AlertPresenter::current()->tag() == 20003);
        QCOMPARE(AlertPresenter::current()->message(), message);
        AlertPresenter::current()->press(0);
        QCOMPARE(SettingsStore::string(SettingsKey::myinfo), marked ? QStringLiteral("sumbit") : QString());
        QVERIFY(form->submitButton->isEnabled());
    }

    // The answer to an item with a photo comes once the pair's outcome is known
    // and is the only alert of that submission: an accepted item whose pair did
    // not reach the upload service (no answer within the time-out, an error page,
    // a broken connection) says that the item was sent and the photo was not,
    // never "success"; a refused item says so itself. The photo stays on the
    // form and in the documents folder either way.
    void send_photoOutcomeInTheOneAnswer_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("message");
        const QString notSent = QStringLiteral("信息已提交，但图片未能上传，照片已保留，可再次提交。");
        QTest::newRow("no answer") << int(FakeServer::Fault::Silent) << "" << notSent;
        QTest::newRow("HTTP 500") << int(FakeServer::Fault::Http500) << "" << notSent;
        QTest::newRow("connection broken") << int(FakeServer::Fault::Drop) << "" << notSent;
        QTest::newRow("item refused") << int(FakeServer::Fault::Http500) << "refused"
                                      << "审核人不在本区域，信息未保存";
        QTest::newRow("photo arrives") << int(FakeServer::Fault::None) << ""
                                       << "信息提交成功！";
    }
    void send_photoOutcomeInTheOneAnswer() {
        QFETCH(int, fault);
        QFETCH(QString, variant);
        QFETCH(QString, message);
        PhotoUpload::setTimeoutSeconds(2);
        env.server().setFault(QStringLiteral("uploadHttpServlet"), QStringLiteral("*"),
                              FakeServer::Fault(fault));
        env.server().setVariant(QStringLiteral("QInfoA"), variant);
        AddInfoViewController* form = formWithPhoto();
        form->submitButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(AlertPresenter::current(), 15000);
        QVERIFY(settled(form, QStringLiteral("submit")));
        QTest::qWait(200); // nothing follows
        const QList<AlertPresenter::Record> shown = AlertPresenter::history();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().tag, 20002);
        QCOMPARE(shown.first().title, QStringLiteral("提示"));
        QCOMPARE(shown.first().message, message);
        QCOMPARE(queriesOf(env, QStringLiteral("JSONArchive"), QStringLiteral("QInfoA")).size(), 1);
        QCOMPARE(env.server().requests(QStringLiteral("uploadHttpServlet")).size(), 1);

        QCOMPARE(form->image_name, QStringLiteral("qorl20261212103000.jpg"));
        QVERIFY(!form->imageview->pixmap().isNull());
        const QDir documents(PhotoUpload::documentsFolder());
        QVERIFY(documents.exists(form->image_name));
        QVERIFY(documents.exists(QLatin1Char('s') + form->image_name));
        QVERIFY(form->submitButton->isEnabled());
    }

    // After an accepted item whose photo did not arrive, a press sends only the
    // pair, to the name and folder that the item names, and says how it went;
    // it fails again, then arrives. The form never makes a second item: once
    // everything arrived, a press sends nothing and says so.
    void send_photoAgain_goesAloneToTheItemsPath() {
        const QString notSent = QStringLiteral("信息已提交，但图片未能上传，照片已保留，可再次提交。");
        env.server().setFault(QStringLiteral("uploadHttpServlet"), QStringLiteral("*"),
                              FakeServer::Fault::Http500);
        AddInfoViewController* form = formWithPhoto();
        const auto pressSubmit = [this, form] {
            const int before = int(AlertPresenter::history().size());
            form->submitButton->click();
            return QTest::qWaitFor([before] { return AlertPresenter::history().size() == before + 1; }) &&
                   settled(form, QStringLiteral("submit"));
        };
        QVERIFY(pressSubmit());
        QCOMPARE(AlertPresenter::current()->message(), notSent);
        AlertPresenter::current()->press(0);
        QCOMPARE(SettingsStore::string(SettingsKey::myinfo), QStringLiteral("sumbit"));

        QVERIFY(pressSubmit()); // still failing
        AlertPresenter::current()->press(0);
        env.server().reset();
        QVERIFY(pressSubmit());
        AlertPresenter::current()->press(0);
        QVERIFY(pressSubmit()); // all arrived: nothing more goes
        AlertPresenter::current()->press(0);

        QStringList messages;
        for (const AlertPresenter::Record& alert : AlertPresenter::history()) {
            messages.append(alert.message);
        }
        QCOMPARE(messages, QStringList({notSent, notSent, QStringLiteral("图片上传成功！"),
                                        QStringLiteral("信息已提交，请勿重复提交。")}));
        const QList<QByteArray> items =
            queriesOf(env, QStringLiteral("JSONArchive"), QStringLiteral("QInfoA"));
        QCOMPARE(items.size(), 1);
        QVERIFY(items.first().contains("&filePath=/nj/dWorkDiary/qorl20261212103000.jpg&"));
        const QList<FakeServer::Request> uploads = env.server().requests(QStringLiteral("uploadHttpServlet"));
        QCOMPARE(uploads.size(), 3);
        for (const FakeServer::Request& upload : uploads) {
            QCOMPARE(upload.param(QStringLiteral("newName")), QStringLiteral("qorl20261212103000.jpg"));
            QCOMPARE(upload.param(QStringLiteral("filePath")), QStringLiteral("upload/nj/dWorkDiary"));
            QStringList names;
            for (const FakeServer::FormPart& part : upload.parts) {
                names.append(part.name);
            }
            names.sort();
            QCOMPARE(names, QStringList({QStringLiteral("qorl20261212103000.jpg"),
                                         QStringLiteral("sqorl20261212103000.jpg"), QStringLiteral("type")}));
        }
    }

    // After an accepted item whose photo did not arrive, the user picks another
    // photo: the press sends the photo the form shows, byte for byte, under the
    // name and into the folder the item holds. A form that shows no photo (the
    // camera gave none) sends nothing and says so.
    void send_photoAgain_sendsThePhotoShown_data() {
        QTest::addColumn<bool>("another");
        QTest::addColumn<QString>("message");
        QTest::newRow("another photo") << true << "图片上传成功！";
        QTest::newRow("no photo shown") << false << "信息已提交，但图片未能上传，请添加照片后再次提交。";
    }
    void send_photoAgain_sendsThePhotoShown() {
        QFETCH(bool, another);
        QFETCH(QString, message);
        env.server().setFault(QStringLiteral("uploadHttpServlet"), QStringLiteral("*"),
                              FakeServer::Fault::Http500);
        AddInfoViewController* form = formWithPhoto();
        const QString first = form->image_name;
        form->submitButton->click();
        QTRY_VERIFY(AlertPresenter::current() && AlertPresenter::current()->tag() == 20002);
        QVERIFY(settled(form, QStringLiteral("submit")));
        AlertPresenter::current()->press(0);
        env.server().reset();
        env.server().clearRequests();

        form->pictureButton->click();
        if (another) {
            ImagePicker::setChosenFileForTests(
                QDir(QStringLiteral(QUENDRA_FIXTURES_DIR))
                    .filePath(QStringLiteral("static/appup/upload/nj/dWorkDiary/qorl20261203102245.jpg")));
            QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("浏览照片")));
            QTRY_COMPARE(form->image_name, QStringLiteral("qorl20261212103001.jpg"));
        } else {
            QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("本地拍照")));
            QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("好")));
            QVERIFY(form->image_name.isEmpty());
        }
        form->submitButton->click();
        QTRY_COMPARE(toldMessages().size(), 2);
        QVERIFY(settled(form, QStringLiteral("submit")));
        QCOMPARE(
            toldMessages(),
            QStringList({QStringLiteral("信息已提交，但图片未能上传，照片已保留，可再次提交。"), message}));

        QTest::qWait(50);
        const QList<FakeServer::Request> uploads = env.server().requests(QStringLiteral("uploadHttpServlet"));
        QCOMPARE(uploads.size(), another ? 1 : 0);
        QVERIFY(queriesOf(env, QStringLiteral("JSONArchive"), QStringLiteral("QInfoA")).isEmpty());
        if (!another) {
            return;
        }
        QCOMPARE(uploads.first().param(QStringLiteral("newName")), first);
        QCOMPARE(uploads.first().param(QStringLiteral("filePath")), QStringLiteral("upload/nj/dWorkDiary"));
        QMap<QString, QByteArray> received;
        for (const FakeServer::FormPart& part : uploads.first().parts) {
            received.insert(part.name, part.content);
        }
        QCOMPARE(received.keys(), QStringList({first, QStringLiteral("s") + first, QStringLiteral("type")}));
        const QDir documents(PhotoUpload::documentsFolder());
        for (const QString& prefix : {QString(), QStringLiteral("s")}) {
            QFile shown(documents.filePath(prefix + form->image_name));
            QFile earlier(documents.filePath(prefix + first));
            QVERIFY(shown.open(QIODevice::ReadOnly) && earlier.open(QIODevice::ReadOnly));
            const QByteArray arrived = received.value(prefix + first);
            QCOMPARE(arrived, shown.readAll());
            QVERIFY(arrived != earlier.readAll());
        }
    }

    // An answer that comes after its form went is still told, over the window,
    // without offering the gone form's retry; its press leaves the mark of an
    // accepted item. The form goes by the list's "+" (another form takes its
    // place), its own close or a log-out, while the item or the photo is on its
    // way; the same holds for a press that sends the photo again.
    void send_outcomeToldWhenTheFormWent_data() {
        QTest::addColumn<bool>("photo");
        QTest::addColumn<bool>("again");
        QTest::addColumn<bool>("photoFails");
        QTest::addColumn<Leaving>("leaving");
        QTest::addColumn<QString>("message");
        const QString notSent = QStringLiteral("信息已提交，但图片未能上传。");
        QTest::newRow("photo fails, another form")
            << true << false << true << Leaving::AnotherForm << notSent;
        QTest::newRow("photo fails, closed") << true << false << true << Leaving::Closed << notSent;
        QTest::newRow("photo arrives, another form")
            << true << false << false << Leaving::AnotherForm << "信息提交成功！";
        QTest::newRow("without photo, closed")
            << false << false << false << Leaving::Closed << "信息提交成功！";
        QTest::newRow("again, fails, another form")
            << true << true << true << Leaving::AnotherForm << notSent;
        QTest::newRow("again, arrives, closed")
            << true << true << false << Leaving::Closed << "图片上传成功！";
        // The form is still there, but the user looks at another window now.
        QTest::newRow("photo fails, window hidden")
            << true << false << true << Leaving::WindowHidden << notSent;
        // The form is still there, hidden with the signed-out session's screens: the next
        // login releases it, so nothing is kept to send again.
        QTest::newRow("photo fails, logged out") << true << false << true << Leaving::LoggedOut << notSent;
        QTest::newRow("again, fails, logged out") << true << true << true << Leaving::LoggedOut << notSent;
    }
    void send_outcomeToldWhenTheFormWent() {
        QFETCH(bool, photo);
        QFETCH(bool, again);
        QFETCH(bool, photoFails);
        QFETCH(Leaving, leaving);
        QFETCH(QString, message);
        QStringList told;
        AddInfoViewController* form = photo ? formWithPhoto() : openForm();
        if (!photo) {
            form->infoName->setText(QStringLiteral("校园卡"));
            chooseAuditor(form, 0);
        }
        if (again) { // the first press told on the form that the photo did not arrive
            env.server().setFault(QStringLiteral("uploadHttpServlet"), QStringLiteral("*"),
                                  FakeServer::Fault::Http500);
            form->submitButton->click();
            QTRY_VERIFY(AlertPresenter::current() && AlertPresenter::current()->tag() == 20002);
            QVERIFY(settled(form, QStringLiteral("submit")));
            AlertPresenter::current()->press(0);
            told = toldMessages();
            env.server().reset();
            env.server().clearRequests();
        }
        SettingsStore::remove(SettingsKey::myinfo);
        if (photoFails) {
            env.server().setFault(QStringLiteral("uploadHttpServlet"), QStringLiteral("*"),
                                  FakeServer::Fault::Http500);
        }
        // The answer waits at the server until the form is left.
        env.hold(photo ? QStringLiteral("uploadHttpServlet") : QStringLiteral("JSONArchive"),
                 photo ? QStringLiteral("*") : QStringLiteral("QInfoA"));
        auto* list = qobject_cast<MyInfoViewController*>(siblingWithTag(form, ContainerTag::kInfoList));
        QVERIFY(list);
        form->submitButton->click();
        if (!photo) {
            QVERIFY(AlertPresenter::current()->pressButton(QStringLiteral("是")));
            told = toldMessages(); // the photo question
        }
        QVERIFY(LoadRoad::isLoading(form, QStringLiteral("submit")));
        QPointer<AddInfoViewController> gone(form);
        QWidget elsewhere;
        switch (leaving) {
        case Leaving::Closed:
            form->canel(); // as its "取消" does
            break;
        case Leaving::AnotherForm:
            QTest::mouseClick(list->addButton, Qt::LeftButton);
            QTRY_VERIFY(!gone);
            break;
        case Leaving::WindowHidden:
            elsewhere.resize(stage->size());
            elsewhere.show();
            stage->hide();
            break;
        case Leaving::LoggedOut: { // as the shell's log-out: the screens hidden under the login form
            const QList<QWidget*> screens = stage->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            auto* login = new QWidget(stage.get());
            login->setGeometry(stage->rect());
            login->show();
            for (QWidget* screen : screens) {
                screen->hide();
            }
            break;
        }
        }
        env.release();
        QTRY_VERIFY_WITH_TIMEOUT(toldMessages().size() > told.size(), 10000);
        QTest::qWait(100); // nothing follows
        QCOMPARE(toldMessages(), told << message);
        AlertView* alert = AlertPresenter::current();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->window(), leaving == Leaving::WindowHidden ? &elsewhere : stage.get());
        alert->press(0);
        QCOMPARE(SettingsStore::string(SettingsKey::myinfo), again ? QString() : QStringLiteral("sumbit"));
        QCOMPARE(queriesOf(env, QStringLiteral("JSONArchive"), QStringLiteral("QInfoA")).size(),
                 again ? 0 : 1);
        QCOMPARE(env.server().requests(QStringLiteral("uploadHttpServlet")).size(), photo ? 1 : 0);
    }

    // Auditors that did not come are told as a failure, at opening and after a
    // type choice, and the auditor button asks for them again.
    void auditors_failureToldAndAskedAgain_data() {
        QTest::addColumn<bool>("atOpening");
        QTest::newRow("at opening") << true;
        QTest::newRow("after a type choice") << false;
    }
    void auditors_failureToldAndAskedAgain() {
        QFETCH(bool, atOpening);
        if (atOpening) {
            env.server().setFault(QStringLiteral("JSONArchive"), QStringLiteral("QChecker"),
                                  FakeServer::Fault::Http500);
        }
        AddInfoViewController* form = openForm();
        if (!atOpening) {
            env.server().setFault(QStringLiteral("JSONArchive"), QStringLiteral("QChecker"),
                                  FakeServer::Fault::Http500);
            form->typeNameButton->click();
            AlertPresenter::current()->press(2);
            QVERIFY(settled(form, QStringLiteral("auditors")));
        }
        QTRY_VERIFY(MessageStrip::current(form));
        QCOMPARE(MessageStrip::current(form)->text(), QStringLiteral("获取数据失败！"));
        QVERIFY(form->auditArray.isEmpty());

        env.server().reset();
        env.server().clearRequests();
        AlertPresenter::clearHistory();
        form->auditButton->click();
        QVERIFY(settled(form, QStringLiteral("auditors")));
        QCOMPARE(queriesOf(env, QStringLiteral("JSONArchive"), QStringLiteral("QChecker")).size(), 1);
        QVERIFY(AlertPresenter::current());
        QCOMPARE(AlertPresenter::current()->tag(), 50007);
        QCOMPARE(AlertPresenter::current()->buttons().size(), (atOpening ? 3 : 2) + 1);
        AlertPresenter::current()->press(0);
        QVERIFY(form->auditButton->text() != AddInfoViewController::auditPrompt());
    }

    // A second press while the item is on its way sends nothing more.
    void submit_inFlightSendsOnce() {
        env.server().setDelay(QStringLiteral("JSONArchive"), QStringLiteral("QInfoA"), 200);
        AddInfoViewController* form = openForm();
        form->infoName->setText(QStringLiteral("校园卡"));
        chooseAuditor(form, 0);
        form->submitButton->click();
        AlertPresenter::current()->pressButton(QStringLiteral("是"));
        QVERIFY(!form->submitButton->isEnabled());
        form->Submit();
        QTRY_VERIFY(AlertPresenter::current() && AlertPresenter::current()->tag() == 20003);
        QCOMPARE(queriesOf(env, QStringLiteral("JSONArchive"), QStringLiteral("QInfoA")).size(), 1);
    }

private:
    static void openEntry(FunctionViewController& menu, const QString& key) {
        for (int section = 0; section < menu.choiceTag().size(); ++section) {
            const int row = int(menu.choiceTag().at(section).indexOf(key));
            if (row >= 0) {
                menu.tableViewDidSelectRowAtIndexPath(menu.table(), section, row);
                return;
            }
        }
        QFAIL("no such menu entry");
    }

    // The list asks for page n after its pull pause; true once that page has answered.
    static bool pageCame(MyInfoViewController* list, int n) {
        return QTest::qWaitFor([list, n] { return list->pageNumber() == n; }) && settled(list);
    }

    MyInfoViewController* openList() {
        auto* list = new MyInfoViewController(stage.get());
        setViewTag(list, ContainerTag::kInfoList);
        list->move(285, -1);
        list->show();
        if (!pageCame(list, 1)) {
            qWarning("the list's first page did not come");
        }
        return list;
    }

    AddInfoViewController* openForm() {
        MyInfoViewController* list = openList();
        list->addInfo();
        AddInfoViewController* form = list->formPanel();
        if (!settled(form, QStringLiteral("auditors"))) {
            qWarning("the form's auditors did not come");
        }
        env.server().clearRequests();
        AlertPresenter::clearHistory();
        return form;
    }

    // A form with its name, an auditor and a photo from the library, ready to submit.
    AddInfoViewController* formWithPhoto() {
        AddInfoViewController* form = openForm();
        form->infoName->setText(QStringLiteral("校园卡"));
        chooseAuditor(form, 0);
        ImagePicker::setChosenFileForTests(
            QDir(QStringLiteral(QUENDRA_FIXTURES_DIR))
                .filePath(QStringLiteral("static/appup/upload/nj/dWorkDiary/qorl20261121141500.jpg")));
        form->pictureButton->click();
        AlertPresenter::current()->pressButton(QStringLiteral("浏览照片"));
        if (!QTest::qWaitFor(
                [form] { return form->image_name == QLatin1String("qorl20261212103000.jpg"); })) {
            qWarning("the form did not take the photo");
        }
        AlertPresenter::clearHistory();
        return form;
    }

    static QPushButton* button(QWidget* in, const QString& text) {
        for (QPushButton* candidate : in->findChildren<QPushButton*>()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }

    // The messages of the answers and notices shown, in order (the sheets and
    // the camera notice carry no "提示" title).
    static QStringList toldMessages() {
        QStringList messages;
        for (const AlertPresenter::Record& alert : AlertPresenter::history()) {
            if (alert.title == QStringLiteral("提示")) {
                messages.append(alert.message);
            }
        }
        return messages;
    }

    static void chooseAuditor(AddInfoViewController* form, int index) {
        form->auditButton->click();
        AlertPresenter::current()->press(index);
    }

    TestEnvironment env;
    std::unique_ptr<QWidget> stage;
    FakeCameraControl* camera = nullptr;
};

QTEST_MAIN(MarketInfoTest)
#include "tst_marketinfo.moc"
