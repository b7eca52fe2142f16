/*
 * Tests saving, loading, listing and deleting rooms ("kfztk") and room types ("fjlx"), plus the
 * rule that rule-2 bands must cover the day. The save tests are tables: a valid entry is spoiled,
 * saved into a new database, and the outcome, text, field and row count are compared. The tests of
 * updates, prices, sorting and deletion start from the sample hotel with its 30 rooms and 4 types,
 * often changing a row by direct SQL first. Rooms refer to their type by its name, which is why
 * deleting a type depends on the rooms.
 */
#include "roomdesk/core/state_pictures.h"
#include "roomdesk/settings/room_settings.h"
#include "roomdesk/settings/room_type_settings.h"
#include "tests/support/hotel_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Shared by the room and room type tables for amounts that are NaN or infinite. The text reads
// like a database failure, but the outcome expected with it is Refused and no row may appear.
const QString kInvalidAmount = QStringLiteral("数据库操作失败：金额无效");

// Passes every check of saveRoom, so a case fails only through what its lambda changes. The values
// are matched by position: the three numbers after the type are the day, hourly and early price,
// and the last is the cleaning fee. Swapping two prices would still compile.
RoomEntry validRoom()
{
    return {QStringLiteral("901"), QStringLiteral("标准间"), 168, 30, 98, QStringLiteral("8901"),
            QStringLiteral("清洁"), QStringLiteral("A-901"), 5};
}

qint64 roomCount(const QSqlDatabase& db)
{
    return scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"kfztk\"")).toLongLong();
}

// loadRoom takes a rid while the tests think in room numbers; this translates one into the other.
qint64 ridOf(const QSqlDatabase& db, const QString& room)
{
    return scalarOrFail(db, QStringLiteral("SELECT \"rid\" FROM \"kfztk\" WHERE \"客房号\" = ?"), {room}).toLongLong();
}

}  // namespace

TEST(RoomSave, ChecksInOrderLengthsBeforeEmptiness)
{
    struct Case {
        const char* name;
        void (*spoil)(RoomEntry&);
        QString text;  // empty: accepted
        // Compared for refused cases only. A refusal can also carry None, as for the early price
        // and the cleaning fee.
        RoomField field;
    };
    // Overlapping faults pin the order: finite amounts, number length, day price, hourly price,
    // code length, then empty number, type and code. The number is measured in GBK bytes, two per
    // hanzi and one per digit, so 五个汉字房 is 10 and passes while one more digit makes 11. The code
    // is measured in characters, so five hanzi pass. The finite check has to come before the sign
    // check: minus infinity is below 0 and would otherwise be called negative, while NaN compares
    // false with everything and would slip past a "less than 0" test.
    const Case cases[] = {
        {"10 GBK bytes (five hanzi) accepted", [](RoomEntry& e) { e.roomNumber = QStringLiteral("五个汉字房"); }, {}, RoomField::None},
        {"11 GBK bytes refused", [](RoomEntry& e) { e.roomNumber = QStringLiteral("五个汉字房1"); },
         RoomSettingsText::roomNumberTooLong, RoomField::RoomNumber},
        {"length before a negative price",
         [](RoomEntry& e) { e.roomNumber = QStringLiteral("12345678901"); e.dayPrice = -1; },
         RoomSettingsText::roomNumberTooLong, RoomField::RoomNumber},
        {"day price before hourly price", [](RoomEntry& e) { e.dayPrice = -0.01; e.hourlyPrice = -1; },
         RoomSettingsText::dayPriceNegative, RoomField::DayPrice},
        {"hourly price before the code length", [](RoomEntry& e) { e.hourlyPrice = -1; e.code = QStringLiteral("123456"); },
         RoomSettingsText::hourlyPriceNegative, RoomField::HourlyPrice},
        {"prices of 0 accepted", [](RoomEntry& e) { e.dayPrice = 0; e.hourlyPrice = 0; e.earlyPrice = 0; }, {},
         RoomField::None},
        {"5-character code accepted, counted in characters", [](RoomEntry& e) { e.code = QStringLiteral("分机一二三"); },
         {}, RoomField::None},
        {"6-character code refused before an empty number",
         [](RoomEntry& e) { e.code = QStringLiteral("123456"); e.roomNumber.clear(); }, RoomSettingsText::codeTooLong,
         RoomField::Code},
        {"empty number before an empty type", [](RoomEntry& e) { e.roomNumber.clear(); e.roomType.clear(); },
         RoomSettingsText::roomNumberEmpty, RoomField::RoomNumber},
        {"a blank number is not empty", [](RoomEntry& e) { e.roomNumber = QStringLiteral(" "); }, {}, RoomField::None},
        {"empty type before an empty code", [](RoomEntry& e) { e.roomType.clear(); e.code.clear(); },
         RoomSettingsText::typeEmpty, RoomField::RoomType},
        {"empty code", [](RoomEntry& e) { e.code.clear(); }, RoomSettingsText::codeEmpty, RoomField::Code},
        {"a day price that is no number, before the length",
         [](RoomEntry& e) { e.dayPrice = std::nan(""); e.roomNumber = QStringLiteral("12345678901"); },
         kInvalidAmount, RoomField::DayPrice},
        {"an infinite hourly price", [](RoomEntry& e) { e.hourlyPrice = HUGE_VAL; }, kInvalidAmount,
         RoomField::HourlyPrice},
        {"minus infinity is no negative price", [](RoomEntry& e) { e.dayPrice = -HUGE_VAL; }, kInvalidAmount,
         RoomField::DayPrice},
        {"an early price that is no number", [](RoomEntry& e) { e.earlyPrice = std::nan(""); }, kInvalidAmount,
         RoomField::None},
        {"an infinite cleaning fee", [](RoomEntry& e) { e.cleaningFee = HUGE_VAL; }, kInvalidAmount, RoomField::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain fixture starts without rooms. That lets the accepted branch read the single row
        // without a WHERE, and the refused branch expect a count of 0.
        HotelFixture hotel;
        RoomEntry entry = validRoom();
        c.spoil(entry);
        const auto result = saveRoom(hotel.main(), entry);
        if (c.text.isEmpty()) {
            EXPECT_EQ(result.outcome, SettingsOutcome::Added);
            EXPECT_EQ(result.text, QStringLiteral("房间信息添加成功！       \n\r\n\r"));
            // Matters for the case with the number " ": the blank is neither trimmed nor taken as
            // empty, so it must come back from the table unchanged.
            EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"客房号\" FROM \"kfztk\"")).toString(),
                      entry.roomNumber)
                << "stored with its blanks";
        } else {
            EXPECT_EQ(result.outcome, SettingsOutcome::Refused);
            EXPECT_EQ(result.text, c.text);
            EXPECT_EQ(result.field, c.field);
            EXPECT_EQ(roomCount(hotel.main()), 0);
        }
    }
}

// saveRoom decides between update and add by whether the room number exists. The same entry object
// goes through both paths here, first as 201 and then as 901.
TEST(RoomSave, AnUpdateKeepsStateMarksAndPictureAnAddSetsThem)
{
    HotelFixture hotel(HotelFixture::Content::SampleHotel);
    const QSqlDatabase db = hotel.main();
    // Room 201 in use, inspected, reserved, with its shortage and long-distance marks set.
    execOrFail(db, QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = '有客', \"是否查房\" = '查', \"是否预订\" = '订',"
                                  " \"长途开通\" = '是', \"费用不足\" = '是', \"客房图1\" = X'0102' WHERE \"客房号\" = '201'"));
    // The entry says 清洁 while the row says 有客. The update must ignore that difference, or saving a
    // price would empty an occupied room on the board.
    RoomEntry entry{QStringLiteral("201"), QStringLiteral("大床房"), 199, 41, 119, QStringLiteral("8999"),
                    QStringLiteral("清洁"), QStringLiteral("K201"), 7.5};
    auto result = saveRoom(db, entry);
    EXPECT_EQ(result.outcome, SettingsOutcome::Updated);
    EXPECT_EQ(result.text, QStringLiteral("客房基础数据修改成功！        \n\r\n\r"));
    QSqlQuery row = execOrFail(db, QStringLiteral(
        "SELECT \"房间类型\", \"房间单价\", \"钟点房价\", \"凌晨房价\", \"客房代码\", \"刷卡参数\", \"保洁工费\", \"客房状态\","
        " \"是否查房\", \"是否预订\", \"长途开通\", \"费用不足\", \"客房图1\" FROM \"kfztk\" WHERE \"客房号\" = '201'"));
    ASSERT_TRUE(row.next());
    // Columns 0 to 6 must now hold the entry's values; columns 7 to 12 must still hold what the
    // UPDATE above put there.
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("大床房"));
    EXPECT_EQ(row.value(1).toDouble(), 199);
    EXPECT_EQ(row.value(2).toDouble(), 41);
    EXPECT_EQ(row.value(3).toDouble(), 119);
    EXPECT_EQ(row.value(4).toString(), QStringLiteral("8999"));
    EXPECT_EQ(row.value(5).toString(), QStringLiteral("K201"));
    EXPECT_EQ(row.value(6).toDouble(), 7.5);
    EXPECT_EQ(row.value(7).toString(), QStringLiteral("有客"));
    EXPECT_EQ(row.value(8).toString(), QStringLiteral("查"));
    EXPECT_EQ(row.value(9).toString(), QStringLiteral("订"));
    EXPECT_EQ(row.value(10).toString(), QStringLiteral("是"));
    EXPECT_EQ(row.value(11).toString(), QStringLiteral("是"));
    // The two marker bytes survive, so an update doesn't redraw the room's picture.
    EXPECT_EQ(row.value(12).toByteArray(), QByteArray::fromHex("0102"));

    // 901 is not in the sample hotel, so this save inserts, and now the state is taken from the
    // entry.
    entry.roomNumber = QStringLiteral("901");
    entry.state = QStringLiteral("维修中");
    result = saveRoom(db, entry);
    EXPECT_EQ(result.outcome, SettingsOutcome::Added);
    row = execOrFail(db, QStringLiteral(
        "SELECT \"客房状态\", \"是否查房\", \"是否预订\", \"长途开通\", \"费用不足\", \"客房图1\", \"保洁工费\""
        " FROM \"kfztk\" WHERE \"客房号\" = '901'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("维修中"));
    // The inspection and reservation marks of a new room are a single space, not an empty text or
    // NULL; code comparing them has to expect that. The other two marks start as 否.
    EXPECT_EQ(row.value(1).toString(), QStringLiteral(" "));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral(" "));
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("否"));
    EXPECT_EQ(row.value(4).toString(), QStringLiteral("否"));
    // A new room gets the DailyRoom picture even though this one is added as 维修中; the picture
    // doesn't follow the entry's state.
    EXPECT_EQ(row.value(5).toByteArray(), statePictureBytes(StatePicture::DailyRoom));
    EXPECT_EQ(row.value(6).toDouble(), 7.5);
    EXPECT_FALSE(row.next());
}

// The fee travels inside the RoomEntry from loadRoom to saveRoom. Loading two rooms with different
// fees and saving one of them shows that neither takes over the other's.
TEST(RoomSave, CleaningFeeIsLoadedWithTheRoomSoNoRoomGetsAnothersFee)
{
    HotelFixture hotel(HotelFixture::Content::SampleHotel);
    const QSqlDatabase db = hotel.main();
    // Room 201 keeps the sample fee of 5, so the two rooms can be told apart by 5 and 9.
    execOrFail(db, QStringLiteral("UPDATE \"kfztk\" SET \"保洁工费\" = 9 WHERE \"客房号\" = '202'"));
    const auto first = loadRoom(db, ridOf(db, QStringLiteral("201")));
    const auto second = loadRoom(db, ridOf(db, QStringLiteral("202")));
    // Both values are dereferenced below, so the test has to stop here if either is missing.
    ASSERT_TRUE(first.value && second.value);
    EXPECT_EQ(first.value->cleaningFee, 5);
    EXPECT_EQ(second.value->cleaningFee, 9);
    EXPECT_EQ(second.value->roomNumber, QStringLiteral("202"));
    EXPECT_EQ(second.value->code, QStringLiteral("8202"));

    // Saves 202 exactly as loaded. The fees must stay 9 and 5; a fee left over from the other load
    // would show in one of the two queries.
    ASSERT_TRUE(saveRoom(db, *second.value).done());
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT \"保洁工费\" FROM \"kfztk\" WHERE \"客房号\" = '202'")).toDouble(), 9);
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT \"保洁工费\" FROM \"kfztk\" WHERE \"客房号\" = '201'")).toDouble(), 5);
    EXPECT_FALSE(loadRoom(db, 99999).value) << "a row gone meanwhile loads nothing";
}

// Walks through five room states. 清洁 and 维修中 allow deletion, the other three refuse it and leave
// the row in place.
TEST(RoomDelete, OnlyCleanOrRepairRoomsAsTheDatabaseHoldsThem)
{
    struct Case {
        QString state;
        bool deleted;
    };
    const Case cases[] = {{QStringLiteral("清洁"), true},    {QStringLiteral("维修中"), true},
                          {QStringLiteral("清扫中"), false}, {QStringLiteral("有客"), false},
                          {QStringLiteral("开房中"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        HotelFixture hotel(HotelFixture::Content::SampleHotel);
        // Sets the state directly, since saveRoom would not change it for an existing room.
        execOrFail(hotel.main(), QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = ? WHERE \"客房号\" = '201'"), {c.state});
        const auto result = deleteRoom(hotel.main(), QStringLiteral("201"));
        EXPECT_EQ(result.outcome, c.deleted ? SettingsOutcome::Deleted : SettingsOutcome::Refused);
        // A successful delete carries no text, so a caller has nothing to show; a refusal carries
        // the message.
        EXPECT_EQ(result.text, c.deleted ? QString() : QStringLiteral("该客房不是清洁房或维修房，不能删除！      \n\r\n\r"));
        // The sample hotel has 30 rooms: 29 after a deletion, 30 after a refusal.
        EXPECT_EQ(roomCount(hotel.main()), c.deleted ? 29 : 30);
    }
}

// Plays the gap between showing a room and deleting it. The loaded copy still says 清洁 when the row
// has already moved on to 开房中.
TEST(RoomDelete, RefusedWhenAnotherProgramTookTheRoomAfterItWasShown)
{
    HotelFixture hotel(HotelFixture::Content::SampleHotel);
    const auto shown = loadRoom(hotel.main(), ridOf(hotel.main(), QStringLiteral("305")));
    ASSERT_EQ(shown.value->state, QStringLiteral("清洁"));
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = '开房中' WHERE \"客房号\" = '305'"));
    // deleteRoom receives just the room number, so the stale state in the loaded copy can't
    // influence it. The refusal has to come from the row as it is now.
    EXPECT_EQ(deleteRoom(hotel.main(), shown.value->roomNumber).outcome, SettingsOutcome::Refused);
    EXPECT_EQ(roomCount(hotel.main()), 30);
}

TEST(RoomSettings, TypeListAndPricesByTheTypesRule)
{
    HotelFixture hotel(HotelFixture::Content::SampleHotel);
    const QSqlDatabase db = hotel.main();
    // Lists are compared whole, so the order of the names counts as well as their presence.
    EXPECT_EQ(roomTypeNames(db).value, (QStringList{QStringLiteral("标准间"), QStringLiteral("大床房"),
                                                     QStringLiteral("豪华套房"), QStringLiteral("三人间")}));
    const auto rule1 = roomTypePrices(db, QStringLiteral("标准间")).value;  // rule 1: 规则1钟点房价 30, 钟点房价 0
    ASSERT_TRUE(rule1);
    EXPECT_EQ(rule1->dayPrice, 168);
    EXPECT_EQ(rule1->hourlyPrice, 30);
    EXPECT_EQ(rule1->earlyPrice, 98);
    // Puts a distinct value in the column that rule 1 reads. 大床房 uses rule 2, so its hourly price
    // must remain 40; a 77 would mean the wrong column was read.
    execOrFail(db, QStringLiteral("UPDATE \"fjlx\" SET \"规则1钟点房价\" = 77 WHERE \"房型\" = '大床房'"));
    EXPECT_EQ(roomTypePrices(db, QStringLiteral("大床房")).value->hourlyPrice, 40);  // rule 2: 钟点房价
    // With rule 0 the type is still found but yields no hourly price. That differs from the
    // unknown type at the end, which yields no value at all.
    execOrFail(db, QStringLiteral("UPDATE \"fjlx\" SET \"计费规则\" = 0 WHERE \"房型\" = '大床房'"));
    EXPECT_FALSE(roomTypePrices(db, QStringLiteral("大床房")).value->hourlyPrice) << "no rule: the box is left";
    EXPECT_FALSE(roomTypePrices(db, QStringLiteral("无此房型")).value);
}

// Covers both sides of the sort field: a known column is obeyed, anything else is replaced by the
// room number.
TEST(RoomSettings, GridSortsByTheClickedFieldOnly)
{
    HotelFixture hotel(HotelFixture::Content::SampleHotel);
    // The false asks for descending order, so the dearest room comes first, at 388 in column 3.
    SqlResult list = roomList(hotel.main(), {QStringLiteral("房间单价"), false});
    ASSERT_TRUE(list.ok());
    ASSERT_TRUE(list.query.next());
    EXPECT_EQ(list.query.value(3).toDouble(), 388);
    // The quote in this field would close a quoted identifier and append its own SQL. The list
    // must still open. The false has no effect on the fallback either: descending order would put
    // 201 behind 202 and 305.
    list = roomList(hotel.main(), {QStringLiteral("rid\" DESC; --"), false});
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    ASSERT_TRUE(list.query.next());
    EXPECT_EQ(list.query.value(1).toString(), QStringLiteral("201")) << "an unknown field sorts by room number";
}

// Tests rule2CoversDay on its own, without a database.
TEST(Rule2Coverage, EveryHourOfTheDayInSomeBand)
{
    struct Case {
        const char* name;
        std::array<double, 5> ends;
        bool covers;
    };
    // The rows work out if each band starts at the end before it and the first at 0. For 4, 8, 30,
    // 10, 20 the third band runs from 8 to 30, so with the first two the whole day is covered
    // although the last end is 20. For 12, 4, 8, 10, 11 nothing reaches beyond 12. Looking at the
    // last end alone would get the first of these wrong.
    const Case cases[] = {
        {"last end 24", {4, 8, 12, 18, 24}, true},
        {"last end 20", {4, 8, 12, 18, 20}, false},
        {"past the day", {4, 8, 12, 18, 30}, true},
        {"only the last band", {0, 0, 0, 0, 24}, true},
        {"decreasing ends, a middle band past 24", {4, 8, 30, 10, 20}, true},
        {"decreasing ends ending short", {12, 4, 8, 10, 11}, false},
        {"decreasing ends reaching 24", {10, 4, 6, 18, 24}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rule2CoversDay(c.ends), c.covers);
    }
}

TEST(RoomTypeSave, ChecksNameThenCoverage)
{
    struct Case {
        const char* name;
        void (*spoil)(RoomTypeEntry&);
        QString text;  // empty: accepted
        RoomTypeField field;
    };
    // A name may take 12 GBK bytes: six hanzi fill it, and a digit more is refused. The coverage
    // check runs for rule 2 alone, so a last end of 20 passes under rule 1. The finite check makes
    // no such distinction: an infinite band charge is refused under rule 1 too, since both rule
    // sets are stored. Unlike for rooms, a bad day price here names no field.
    const Case cases[] = {
        {"12 GBK bytes accepted", [](RoomTypeEntry& e) { e.name = QStringLiteral("六个汉字房型"); }, {}, RoomTypeField::None},
        {"13 GBK bytes refused", [](RoomTypeEntry& e) { e.name = QStringLiteral("六个汉字房型1"); },
         RoomTypeSettingsText::nameTooLong, RoomTypeField::Name},
        {"empty name before the coverage",
         [](RoomTypeEntry& e) { e.name.clear(); e.rule = 2; e.bandEnds[4] = 20; }, RoomTypeSettingsText::nameEmpty,
         RoomTypeField::Name},
        {"rule 2 ending at 20", [](RoomTypeEntry& e) { e.rule = 2; e.bandEnds[4] = 20; },
         RoomTypeSettingsText::rule2NotCovering, RoomTypeField::LastBandEnd},
        {"rule 1 does not look at the rule-2 bands", [](RoomTypeEntry& e) { e.rule = 1; e.bandEnds[4] = 20; }, {},
         RoomTypeField::None},
        {"a day price that is no number", [](RoomTypeEntry& e) { e.dayPrice = std::nan(""); }, kInvalidAmount,
         RoomTypeField::None},
        {"an infinite band charge of the other rule", [](RoomTypeEntry& e) { e.rule = 1; e.bandCharges[2] = HUGE_VAL; },
         kInvalidAmount, RoomTypeField::None},
        {"a minimum fee of minus infinity", [](RoomTypeEntry& e) { e.rule1MinimumFee = -HUGE_VAL; }, kInvalidAmount,
         RoomTypeField::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HotelFixture hotel;
        // The default entry lacks nothing but a name to be accepted, so each lambda controls the
        // result.
        RoomTypeEntry entry;
        entry.name = QStringLiteral("商务间");
        c.spoil(entry);
        const auto result = saveRoomType(hotel.main(), entry);
        // Read before branching because both outcomes check it: 1 type after an add, 0 after a
        // refusal.
        const qint64 types = scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"fjlx\"")).toLongLong();
        if (c.text.isEmpty()) {
            EXPECT_EQ(result.outcome, SettingsOutcome::Added);
            EXPECT_EQ(result.text, QStringLiteral("成功添加房型设置！   \n\r\n\r"));
            EXPECT_EQ(types, 1);
        } else {
            EXPECT_EQ(result.outcome, SettingsOutcome::Refused);
            EXPECT_EQ(result.text, c.text);
            EXPECT_EQ(result.field, c.field);
            EXPECT_EQ(types, 0);
        }
    }
}

// saveRoomType finds an existing type by its name, as saveRoom does by room number. Values of both
// rules are changed while rule 2 is chosen, to show that the save doesn't drop the inactive set.
TEST(RoomTypeSave, BothRuleSetsStoredWhateverRuleAnExistingNameUpdates)
{
    HotelFixture hotel(HotelFixture::Content::SampleHotel);
    const QSqlDatabase db = hotel.main();
    RoomTypeEntry entry;  // the defaults of a new type
    entry.name = QStringLiteral("标准间");
    entry.dayPrice = 170;
    entry.earlyPrice = 99;
    entry.rule = 2;
    entry.rule1HourlyPrice = 33;
    entry.rule1DaySwitchHours = 7;
    entry.bandEnds = {3, 7, 11, 17, 24};
    entry.bandCharges = {51, 21, 121, 22, 201};
    const auto result = saveRoomType(db, entry);
    EXPECT_EQ(result.outcome, SettingsOutcome::Updated);
    EXPECT_EQ(result.text, QStringLiteral("成功修改房型设置！   \n\r\n\r"));
    // Still the sample's 4 types: the save changed the row of 标准间 instead of adding a second one.
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"fjlx\"")).toLongLong(), 4);

    const qint64 rid = scalarOrFail(db, QStringLiteral("SELECT \"rid\" FROM \"fjlx\" WHERE \"房型\" = '标准间'")).toLongLong();
    const auto stored = loadRoomType(db, rid).value;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->rule, 2);
    EXPECT_EQ(stored->dayPrice, 170);
    EXPECT_EQ(stored->earlyPrice, 99);
    EXPECT_EQ(stored->rule1HourlyPrice, 33);
    // This value and the others the test never set are the entry's defaults. An update writes the
    // whole entry, so a caller who wants to keep stored values has to load the type before saving
    // it.
    EXPECT_EQ(stored->rule1Rounding, 15);
    EXPECT_EQ(stored->rule1MinimumHours, 3);
    EXPECT_EQ(stored->rule1MinimumFee, 90);
    EXPECT_EQ(stored->rule1BandEnd, 6);
    EXPECT_EQ(stored->rule1BandFee, 120);
    EXPECT_EQ(stored->rule1DaySwitchHours, 7);
    EXPECT_EQ(stored->hourlyPrice, 15);
    EXPECT_EQ(stored->rounding, 15);
    // The arrays are compared as a whole, which also catches two bands stored in each other's
    // columns.
    EXPECT_EQ(stored->bandEnds, entry.bandEnds);
    EXPECT_EQ(stored->bandCharges, entry.bandCharges);
}

// The link between a room and its type is the name in "房间类型", so deleteRoomType has to search the
// rooms for that name.
TEST(RoomTypeDelete, RefusedWhileARoomNamesTheType)
{
    HotelFixture hotel(HotelFixture::Content::SampleHotel);
    const QSqlDatabase db = hotel.main();
    auto result = deleteRoomType(db, QStringLiteral("豪华套房"));
    EXPECT_EQ(result.outcome, SettingsOutcome::Refused);
    EXPECT_EQ(result.text, QStringLiteral("该房间类型已有客房使用，不能删除！      \n\r\n\r"));
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"fjlx\"")).toLongLong(), 4);

    // Moves every room of this type to another one. With no room naming it any more, the same call
    // succeeds and 4 types become 3.
    execOrFail(db, QStringLiteral("UPDATE \"kfztk\" SET \"房间类型\" = '标准间' WHERE \"房间类型\" = '豪华套房'"));
    result = deleteRoomType(db, QStringLiteral("豪华套房"));
    EXPECT_EQ(result.outcome, SettingsOutcome::Deleted);
    EXPECT_EQ(scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"fjlx\"")).toLongLong(), 3);
}
