#include "TestEnvironment.h"

#include "platform/AlertPresenter.h"
#include "platform/BusyLayer.h"
#include "platform/HttpClient.h"
#include "platform/ImageResource.h"
#include "platform/Popover.h"
#include "platform/SettingsStore.h"
#include "platform/ViewTags.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void init() { env.reset(); }

    void settings_storeKindsAsText() {
        SettingsStore::setArray("userInfo", QJsonArray{QJsonObject{{"managerID", "M1"}}});
        SettingsStore::setBool("autoLogin", true);
        SettingsStore::setString("userName", "王,晓明");
        QCOMPARE(SettingsStore::array("userInfo").first().toObject().value("managerID").toString(),
                 QStringLiteral("M1"));
        QCOMPARE(SettingsStore::boolean("autoLogin"), true);
        QCOMPARE(SettingsStore::string("userName"), QStringLiteral("王,晓明"));
        QVERIFY(SettingsStore::array("userName").isEmpty()); // text that is no JSON array
        QVERIFY(!SettingsStore::boolean("missing"));
        QVERIFY(SettingsStore::boolean("missing", true));

        QFile file(SettingsStore::fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray ini = file.readAll();
        QVERIFY(ini.contains("autoLogin=true"));
        QVERIFY(ini.contains("managerID"));
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                       QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        SettingsStore::remove("userInfo");
        QVERIFY(!SettingsStore::contains("userInfo"));
        QVERIFY(SettingsStore::contains("autoLogin"));
    }

    void viewTags_findDepthFirst() {
        QWidget root;
        auto* a = new QWidget(&root);
        auto* b = new QWidget(a);
        setViewTag(b, 90301);
        setViewTag(&root, 7);
        QCOMPARE(viewWithTag(&root, 90301), b);
        QCOMPARE(viewWithTag(&root, 7), &root);
        QCOMPARE(viewWithTag(&root, 5), nullptr);
        QCOMPARE(viewWithTag(nullptr, 5), nullptr);
        QCOMPARE(viewTag(a), 0);
    }

    void alert_isReadableAndPressable() {
        QWidget window;
        window.resize(1024, 748);
        window.show();
        int pressedIndex = -1;
        AlertPresenter::show(&window, "版本更新", "发现新版本", {"取消", "更新"}, 3,
                             [&](int index) { pressedIndex = index; });
        AlertView* alert = AlertPresenter::current();
        QVERIFY(alert);
        QCOMPARE(alert->tag(), 3);
        QCOMPARE(alert->geometry(), window.rect());
        auto* update = alert->findChild<QPushButton*>("alertButton1");
        QVERIFY(update);
        QCOMPARE(update->text(), QStringLiteral("更新"));
        QTest::mouseClick(update, Qt::LeftButton);
        QCOMPARE(pressedIndex, 1);
        QCOMPARE(AlertPresenter::current(), nullptr);

        AlertPresenter::tip(&window, "获取数据失败！");
        QCOMPARE(AlertPresenter::history().size(), 2);
        QCOMPARE(AlertPresenter::history().last().title, QStringLiteral("提示"));
        QCOMPARE(AlertPresenter::history().last().buttons, QStringList{"知道了"});
        QVERIFY(AlertPresenter::current()->pressButton("知道了"));
        QVERIFY(AlertPresenter::visible().isEmpty());
    }

    void busyLayer_coversAndSwallowsTouches() {
        QWidget screen;
        screen.resize(954, 698);
        auto* button = new QPushButton("go", &screen);
        button->setGeometry(10, 10, 100, 40);
        QSignalSpy clicks(button, &QPushButton::clicked);
        screen.show();

        BusyLayer* layer = BusyLayer::showOver(&screen);
        QCOMPARE(BusyLayer::showOver(&screen), layer); // one layer per view
        QCOMPARE(layer->geometry(), screen.rect());
        QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(50, 30));
        QCOMPARE(clicks.count(), 0);
        QImage frame(screen.size(), QImage::Format_ARGB32);
        frame.fill(Qt::white);
        screen.render(&frame);
        const QColor dimmed = frame.pixelColor(500, 600);
        QVERIFY(dimmed.red() > 150 && dimmed.red() < 200); // white under 30 % black

        BusyLayer::hideOver(&screen);
        QCOMPARE(BusyLayer::over(&screen), nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }

    void popover_followsItsMovingAnchor() {
        QWidget window;
        window.resize(1024, 748);
        auto* form = new QWidget(&window);
        form->setGeometry(0, -56, 1024, 748); // lifted while a field is edited
        auto* anchor = new QPushButton("本地网", form);
        anchor->setGeometry(382, 412, 260, 40);
        window.show();

        auto* popover = new Popover(new QWidget);
        popover->setContentSize(QSize(300, 500));
        popover->presentFromWidget(anchor, Popover::ArrowOnRight);
        const QRect before = popover->geometry();
        form->move(0, 0); // editing ended: the form slides back
        QCOMPARE(popover->geometry(), before.translated(0, 56));
        QCOMPARE(popover->geometry().right() + 1, anchor->mapTo(&window, QPoint(0, 0)).x());
        popover->dismiss();
    }

    // Every subsystem's resource file is there without any code asking for it.
    void compiledInResources_registerThemselves_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("sign-in background") << ":/images/session/welcome_bg.png";
        QTest::newRow("guide page") << ":/images/session/guide1.svg";
        QTest::newRow("shell image") << ":/images/shell/text.svg";
        QTest::newRow("gauge picture") << ":/charts/images/gaugeback.svg";
        QTest::newRow("digital font") << ":/charts/fonts/DSEG7Classic-Regular.ttf";
    }

    void compiledInResources_registerThemselves() {
        QFETCH(QString, path);
        QVERIFY(QFile::exists(path));
    }

    void imageResource_findsAndStretchesByName() {
        QVERIFY(!ImageResource::pixmap("welcome_bg.png").isNull());
        QCOMPARE(ImageResource::pixmap("welcome_bg.png", QSize(1024, 748)).size(), QSize(1024, 748));
        QCOMPARE(ImageResource::pixmap("guide1.svg", QSize(200, 100)).size(), QSize(200, 100));
        QVERIFY(!ImageResource::pixmap("text.png").isNull()); // drawn as SVG under the same name
        QVERIFY(ImageResource::pixmap("no-such-image.png").isNull());
    }

    void http_multipartPost() {
        const QByteArray jpeg("\xFF\xD8\xFF\xE0 fake picture", 18);
        const HttpResponse response = HttpClient::postMultipart(
            env.server().baseUrl().toUtf8() + "uploadHttpServlet?fileName=a.jpg",
            {HttpFormPart{"workId", "W1", {}, {}}, HttpFormPart{"file", jpeg, "a.jpg", "image/jpeg"}}, 10);
        QCOMPARE(response.status, 404L); // no fixture: the request still arrived whole
        const auto received = env.server().requests("uploadHttpServlet");
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().method, QStringLiteral("POST"));
        const auto parts = received.first().parts;
        QCOMPARE(parts.size(), 2);
        const auto file =
            std::find_if(parts.begin(), parts.end(), [](const auto& p) { return p.name == "file"; });
        QVERIFY(file != parts.end());
        QCOMPARE(file->fileName, QStringLiteral("a.jpg"));
        QCOMPARE(file->contentType, QStringLiteral("image/jpeg"));
        QCOMPARE(file->content, jpeg);
    }

    void http_asyncDropsResultForClosedReceiver() {
        auto* receiver = new QObject;
        bool called = false;
        env.server().setDelay("JSONData", "*", 200);
        HttpClient::getAsync(env.baseUrl().toUtf8() + "JSONData?queryType=qLatn", receiver,
                             [&](const HttpResponse&) { called = true; });
        delete receiver;
        QTest::qWait(600);
        QVERIFY(!called);

        QObject alive;
        HttpResponse got;
        HttpClient::getAsync(env.baseUrl().toUtf8() + "JSONData?queryType=qLatn", &alive,
                             [&](const HttpResponse& r) { got = r; });
        QTRY_VERIFY(got.ok);
        QVERIFY(got.body.contains("连云港"));
    }

private:
    TestEnvironment env;
};

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
