/*
 * Checks the value conversions and the session record that the screens build on: tables of JSON
 * values and texts run through StringUtil, a User is filled from a reply or read back from the
 * settings store, and the device address is looked up twice. Each slot ending in _data fills a
 * table, and the slot of the same name without that ending runs once per row of it. One
 * TestEnvironment serves all tests; it is reset before each, and the store test counts on finding
 * no session after that.
 */
#include "TestEnvironment.h"

#include "core/StringUtil.h"
#include "core/User.h"
#include "platform/SettingsStore.h"
#include "session/GetIOSIP.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// A column of a test table needs a type the meta-type system knows, and normaliser_data has a
// column of QJsonValue.
Q_DECLARE_METATYPE(QJsonValue)

class SessionValuesTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each row of a table too, so no row sees what an earlier one left in
    // the environment.
    void init() { env.reset(); }
    void cleanup() { env.checkIgnoredParameters(); }

    // The columns notNil, zero and isNil hold what toNotNilString, toZeroString and isNilString
    // must give. The two texts differ only where isNil is true: the first function then gives an
    // empty text, the second "0".
    void normaliser_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("notNil");
        QTest::addColumn<QString>("zero");
        QTest::addColumn<bool>("isNil");

        QTest::newRow("nothing") << QJsonValue(QJsonValue::Undefined) << ""
                                 << "0" << true;
        QTest::newRow("JSON null") << QJsonValue(QJsonValue::Null) << ""
                                   << "0" << true;
        QTest::newRow("empty") << QJsonValue("") << ""
                               << "0" << true;
        QTest::newRow("blanks and line break") << QJsonValue("  玄武区 \n") << "玄武区"
                                               << "玄武区" << false;
        // Blanks are taken off before the text is compared with the word null, so this counts as
        // nil.
        QTest::newRow("null between blanks") << QJsonValue(" null\t") << ""
                                             << "0" << true;
        // The comparison with null is case-sensitive: other spellings are ordinary text and stay
        // as they are.
        QTest::newRow("capitalised Null") << QJsonValue("Null") << "Null"
                                          << "Null" << false;
        QTest::newRow("upper NULL") << QJsonValue("NULL") << "NULL"
                                    << "NULL" << false;
        QTest::newRow("number text") << QJsonValue("1024") << "1024"
                                     << "1024" << false;
        QTest::newRow("JSON integer") << QJsonValue(1024) << "1024"
                                      << "1024" << false;
        // A double without a fraction must read like an integer, "35" and not "35.0".
        QTest::newRow("JSON whole double") << QJsonValue(35.0) << "35"
                                           << "35" << false;
        QTest::newRow("JSON fraction") << QJsonValue(12.5) << "12.5"
                                       << "12.5" << false;
        // A zero that was really sent is a value: the text equals the substitute "0", yet isNil is
        // false.
        QTest::newRow("JSON zero") << QJsonValue(0) << "0"
                                   << "0" << false;
        // An array has no text form here and counts as nil, even with an element in it.
        QTest::newRow("nested array") << QJsonValue(QJsonArray{1}) << ""
                                      << "0" << true;
    }

    void normaliser() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, notNil);
        QFETCH(QString, zero);
        QFETCH(bool, isNil);
        QCOMPARE(StringUtil::toNotNilString(value), notNil);
        // QCOMPARE takes a null QString and an empty one as equal, so the promise of a non-null
        // result needs this check of its own.
        QVERIFY(!StringUtil::toNotNilString(value).isNull());
        QCOMPARE(StringUtil::toZeroString(value), zero);
        QCOMPARE(StringUtil::isNilString(value), isNil);
        QCOMPARE(StringUtil::isNotNilString(value), !isNil);
    }

    // The operation names the StringUtil function that shortening() calls. The index reaches only
    // the two operations whose name ends in Index; the other rows carry 0 as a filler.
    void shortening_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("result");

        QTest::newRow("subtitle 12 kept") << "subTitle" << 0 << "南京市玄武区中山东路十八"
                                          << "南京市玄武区中山东路十八";
        // The first 12 characters stay and a full stop marks the cut, so the result is 13
        // characters long again.
        QTest::newRow("subtitle 13 cut") << "subTitle" << 0 << "abcdefghijklm"
                                         << "abcdefghijkl.";
        // The length is measured after trimming: 16 characters come in, 12 remain, and nothing is
        // cut.
        QTest::newRow("subtitle cut after trim") << "subTitle" << 0 << "  abcdefghijkl  "
                                                 << "abcdefghijkl";
        QTest::newRow("sub 14 kept") << "sub" << 0 << "abcdefghijklmn"
                                     << "abcdefghijklmn";
        QTest::newRow("sub 15 cut") << "sub" << 0 << "abcdefghijklmno"
                                    << "abcdefghijklmn.";
        // An index of 0 selects the default of 12, not the 14 that toNotNilSubStr uses.
        QTest::newRow("sub index 0 means 12") << "subIndex" << 0 << "abcdefghijklm"
                                              << "abcdefghijkl.";
        QTest::newRow("sub index 0 keeps 12") << "subIndex" << 0 << "abcdefghijkl"
                                              << "abcdefghijkl";
        QTest::newRow("sub index 8 cuts 9") << "subIndex" << 8 << "江苏省南京市鼓楼区"
                                            << "江苏省南京市鼓楼.";
        // The word null counts as nil here too, and an empty result gets no full stop.
        QTest::newRow("sub blank") << "sub" << 0 << "null"
                                   << "";
        QTest::newRow("zero 10 kept") << "zero" << 0 << "1234567890"
                                      << "1234567890";
        // The zero family keeps 10 characters and marks the cut with nothing.
        QTest::newRow("zero 11 cut, no stop") << "zero" << 0 << "13912345678"
                                              << "1391234567";
        QTest::newRow("zero blank") << "zero" << 0 << " "
                                    << "0";
        QTest::newRow("zero index 0 means 10") << "zeroIndex" << 0 << "13912345678"
                                               << "1391234567";
        QTest::newRow("zero index 4") << "zeroIndex" << 4 << "20261211"
                                      << "2026";
        // A character outside the basic plane is two UTF-16 units; a cut never splits it.
        QTest::newRow("pair split by the cut stays whole") << "subTitle" << 0 << "南京市玄武区中山东路十𠮷号"
                                                           << "南京市玄武区中山东路十𠮷.";
        // Ten characters and the pair make exactly 12 units, so the cut falls right behind the
        // pair.
        QTest::newRow("pair before the cut") << "subTitle" << 0 << "南京市玄武区中山东路𠮷号楼"
                                             << "南京市玄武区中山东路𠮷.";
        // The cut at 14 lies between the last letter and the pair, so the pair goes as a whole.
        QTest::newRow("pair just after the cut") << "sub" << 0 << "abcdefghijklmn😀"
                                                 << "abcdefghijklmn.";
        // The cut at 3 falls inside the pair and moves to 4, the end of the text. Nothing is left
        // to remove, so no full stop is added.
        QTest::newRow("pair ending the text is not cut") << "subIndex" << 3 << "ab😀"
                                                         << "ab😀";
        QTest::newRow("emoji split, no stop") << "zeroIndex" << 3 << "12😀34"
                                              << "12😀";
        // The cut at 1 moves to 2 to keep the first pair whole; the second pair is dropped and the
        // full stop says so.
        QTest::newRow("index 1 before a pair") << "subIndex" << 1 << "😀😀"
                                               << "😀.";
    }

    void shortening() {
        QFETCH(QString, operation);
        QFETCH(int, index);
        QFETCH(QString, value);
        QFETCH(QString, result);
        QString actual;
        if (operation == "subTitle") {
            actual = StringUtil::toNotNilSubTitleStr(value);
        } else if (operation == "sub") {
            actual = StringUtil::toNotNilSubStr(value);
        } else if (operation == "subIndex") {
            actual = StringUtil::toNotNilSubStrIndex(value, index);
        } else if (operation == "zero") {
            actual = StringUtil::toZeroSubStr(value);
        } else {
            // The rows that get here carry zeroIndex. A new operation needs a branch of its own
            // above, or its rows would run this call.
            actual = StringUtil::toZeroSubStrIndex(value, index);
        }
        QCOMPARE(actual, result);
    }

    void user_fillsFromFirstRecordOnly() {
        const QJsonArray reply{QJsonObject{{"SID", "X1"},
                                           {"areaID", "A1"},
                                           {"latnId", "025"},
                                           {"managerID", "M1"},
                                           {"staffName", "王晓明"},
                                           {"salesManagerType", "1"},
                                           {"passWord", "p"},
                                           {"staffID", 77}},
                               QJsonObject{{"areaID", "A2"}, {"managerID", "M2"}},
                               QJsonObject{{"areaID", "A3"}, {"managerID", "M3"}}};
        User user;
        user.userInfo(reply);
        QCOMPARE(user.SID, QStringLiteral("X1"));
        QCOMPARE(user.areaID, QStringLiteral("A1"));
        QCOMPARE(user.managerID, QStringLiteral("M1"));
        // The reply holds staffID as a number; the record keeps it as text.
        QCOMPARE(user.staffID, QStringLiteral("77"));
        QCOMPARE(user.passWord, QStringLiteral("p"));
        QVERIFY(user.areaName.isNull()); // a missing key leaves nothing
        QVERIFY(user.StatCycleId.isNull());

        // An empty reply changes nothing.
        user.userInfo(QJsonArray());
        QCOMPARE(user.managerID, QStringLiteral("M1"));
    }

    // The reply spells the key latnID while the record looks for latnId, so the field stays null.
    void user_keysAreCaseSensitive() {
        User user;
        user.userInfo(QJsonArray{QJsonObject{{"latnID", "025"}}});
        QVERIFY(user.latnId.isNull());
    }

    // The same User object is asked before and after each change of the store, which shows that a
    // getter reads the store on each call and not just once at construction.
    void user_gettersReReadTheStore() {
        User early;
        QVERIFY(early.getManagerId().isNull()); // nothing stored yet
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("A1", "S1", "M1", "025"));
        QCOMPARE(early.getLatnId(), QStringLiteral("025"));
        TestEnvironment::storeSession(TestEnvironment::sessionRecord("A2", "S1", "M2", "0512"));
        QCOMPARE(early.getLatnId(), QStringLiteral("0512"));
        QCOMPARE(early.getManagerId(), QStringLiteral("M2"));
        QCOMPARE(early.getAreaId(), QStringLiteral("A2"));
        QCOMPARE(early.getStaffName(), QStringLiteral("王晓明"));
        QCOMPARE(early.getAreaName(), QStringLiteral("玄武区分局"));
        QCOMPARE(early.getManagerTypeId(), QStringLiteral("1"));
        QCOMPARE(early.getManagerTypeName(), QStringLiteral("客户经理"));
        QCOMPARE(early.getSalesManagerType(), QStringLiteral("1"));

        // After log-out the earlier values stay; a fresh record has none.
        SettingsStore::remove("userInfo");
        QCOMPARE(early.getManagerId(), QStringLiteral("M2"));
        QVERIFY(User().getManagerId().isNull());
    }

    void storedReply_leavesPasswordsOut() {
        const QJsonArray reply{QJsonObject{{"managerID", "M1"}, {"passWord", "e10adc"}},
                               QJsonObject{{"managerID", "M2"}, {"passWord", "e10adc"}}};
        User::storeReply(reply, {"userInfo", "userInfoApp"});
        for (const char* key : {"userInfo", "userInfoApp"}) {
            const QJsonArray stored = SettingsStore::array(key);
            QCOMPARE(stored.size(), 2);
            QCOMPARE(stored.at(1).toObject().value("managerID").toString(), QStringLiteral("M2"));
            QVERIFY(!stored.at(0).toObject().contains("passWord"));
            QVERIFY(!stored.at(1).toObject().contains("passWord"));
        }
    }

    // The address depends on the machine, so the test fixes only what must hold on any: two calls
    // agree, and the answer is not the loopback address. An empty answer passes as well.
    void deviceAddress_isStable() {
        GetIOSIP lookup;
        const QString first = lookup.deviceIPAdress();
        QCOMPARE(lookup.deviceIPAdress(), first);
        QVERIFY(first != QStringLiteral("127.0.0.1"));
    }

private:
    TestEnvironment env;
};

QTEST_MAIN(SessionValuesTest)
#include "tst_sessionvalues.moc"
