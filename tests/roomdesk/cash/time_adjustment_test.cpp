// Time corrections of settled rooms and rooms in house on a file database: the log row, the
// room and its check-in record read back, the money left alone, the refusals and failures
// that write nothing, and the record chosen when a room appears twice in a stay.

#include "roomdesk/cash/time_adjustment.h"
#include "schema/date_time_text.h"
#include "tests/roomdesk/cash/write_off_fixture.h"
#include "tests/support/stay_seed.h"

namespace {

// The parse result is dereferenced unchecked, so pass literals in the full form "2024-03-01
// 10:00:00". An invalid time cannot be made here; tests that need one pass QDateTime() themselves.
QDateTime at(const char* text)
{
    return *DateTimeText::parse(QString::fromUtf8(text));
}

// Seed for one settled room: its line in "tfzk" and, if wanted, the matching check-in record in
// "rzjl". The tests fill it by position, so the order of the fields is part of its use.
struct SettledRoom {
    qint64 number;
    const char* room;
    const char* mode;
    const char* in;
    const char* out;
    const char* recordOut;  // the record's 退房时间, which may differ from the line's
    int place = 1;          // 打印位置
    // False seeds the line alone, for the case where the correction finds no record to change.
    bool record = true;
};

// Seeds settled rooms, runs the corrections with the fixture's clock and operator, and reads line,
// record and log back as maps keyed by column name.
class TimeAdjustmentTest : public WriteOffTest {
protected:
    // The counts expected below hold for these billing settings. The update has no WHERE, so it
    // reaches every row of "ywdbh", and it runs before a test seeds its rooms.
    TimeAdjustmentTest()
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "时间一" = 6, "时间二" = 12, "时间三" = 18,
                                                   "计费天数" = 1, "取舍时数" = 0.25, "最低时数" = 0)"));
    }

    // Built afresh for each call. The operator tag and the clock's time come back in the log row
    // as 修改人员 and 修改时间.
    AdjustmentContext context() { return {session.operatorTag(), clock, messages}; }

    // Line and record share number, room, check-in time and 打印位置; the check-out may differ between
    // them. Both counts start at 9, a value no case expects, so a recount shows, and the money
    // starts at 100 so that a change to it would show too.
    qint64 addSettled(const SettledRoom& r)
    {
        const auto line = insertRow(hotel.main(), DbFile::Main, QStringLiteral("tfzk"),
                                    {{QStringLiteral("业务单编号"), r.number},
                                     {QStringLiteral("房间号"), QString::fromUtf8(r.room)},
                                     {QStringLiteral("客人姓名"), QStringLiteral("张三")},
                                     {QStringLiteral("计费方式"), QString::fromUtf8(r.mode)},
                                     {QStringLiteral("开房时间"), QString::fromUtf8(r.in)},
                                     {QStringLiteral("退房时间"), QString::fromUtf8(r.out)},
                                     {QStringLiteral("房费"), 100.0},
                                     {QStringLiteral("应收款"), 100.0},
                                     {QStringLiteral("系统计时"), 9.0},
                                     {QStringLiteral("在住时间"), 9.0},
                                     {QStringLiteral("打印位置"), r.place}});
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // GoogleTest macros.
        EXPECT_TRUE(line.ok()) << line.error.toStdString();
        if (r.record) {
            EXPECT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("rzjl"),
                                  {{QStringLiteral("业务单编号"), r.number},
                                   {QStringLiteral("所开房间号"), QString::fromUtf8(r.room)},
                                   {QStringLiteral("开房时间"), QString::fromUtf8(r.in)},
                                   {QStringLiteral("退房时间"), QString::fromUtf8(r.recordOut)},
                                   {QStringLiteral("打印位置"), r.place}})
                            .ok());
        }
        return line.query.lastInsertId().toLongLong();
    }

    // A table name cannot be a bound parameter, so it is put into the text and just the rid is
    // bound. The row must exist, since front() is taken without a check.
    QVariantMap row(const char* table, qint64 rid)
    {
        return rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "%1" WHERE "rid" = ?)").arg(QLatin1String(table)),
                          {rid})
            .front();
    }
    // Ordered by rid, so the records come in the order they were seeded and tests can tell them
    // apart by index.
    std::vector<QVariantMap> records(qint64 number)
    {
        return rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "rid")"),
                          {number});
    }
    // In rid order, so back() is the entry of the latest correction.
    std::vector<QVariantMap> log()
    {
        return rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "sjgdjl" ORDER BY "rid")"));
    }
    // A column that is not in the map reads as an empty text here, and as 0 in amount(), so a
    // misspelt name shows up as a failed comparison and not as an error.
    static QString text(const QVariantMap& m, const char* column) { return m.value(QString::fromUtf8(column)).toString(); }
    static double amount(const QVariantMap& m, const char* column) { return m.value(QString::fromUtf8(column)).toDouble(); }
};

}  // namespace

// Each case starts from the same stay, 10:00 to 12:20 on 1 March, and passes both pickers as the
// window would. The button alone decides which of them is written; the other end comes from the
// database, for the count and for the log.
TEST_F(TimeAdjustmentTest, EachButtonWritesItsOwnTimeAndCountsItAgainstTheStoredOtherEnd)
{
    struct Case {
        const char* name;
        const char* mode;
        // CheckIn writes "in" and CheckOut writes "out"; the other field is passed along but must
        // leave no trace.
        TimeButton button;
        const char* in;
        const char* out;
        const char* remark;
        // Expected in both 系统计时 and 在住时间: hours for 小时, days for 天.
        double count;
        const char* lineIn;   // tfzk and record afterwards
        const char* lineOut;
        // After a check-in correction the record keeps its own 12:30, not the line's 12:20. After
        // a check-out correction line and record hold the same new time.
        const char* recordOut;
    };
    // The first case counts 09:00 to 12:20, 3.33 hours, as 4; the second is exactly 4 hours. In
    // the daily check-out case the stored 10:00 on the 1st to 13:00 on the 3rd gives 3 days, while
    // the picked 20 February would have given far more. The last case has a mode that is neither
    // 小时 nor 天, and equal times count 0.
    const std::vector<Case> cases{
        {"hourly check-in", "小时", TimeButton::CheckIn, "2024-03-01 09:00:00", "2024-03-01 12:20:00", "停电",
         4, "2024-03-01 09:00:00", "2024-03-01 12:20:00", "2024-03-01 12:30:00"},
        {"hourly check-out", "小时", TimeButton::CheckOut, "2024-03-01 10:00:00", "2024-03-01 14:00:00", "停电",
         4, "2024-03-01 10:00:00", "2024-03-01 14:00:00", "2024-03-01 14:00:00"},
        // The other picker, moved without its button, is not what stands afterwards: the count
        // and the log take the stored other end (12:20 on the 1st: 2 days, not 4).
        {"daily check-in, other check-out picked", "天", TimeButton::CheckIn, "2024-03-01 05:00:00",
         "2024-03-03 19:00:00", "", 2, "2024-03-01 05:00:00", "2024-03-01 12:20:00", "2024-03-01 12:30:00"},
        // Even a picked check-out before the new check-in: 08:00 to the stored 12:20 is 4.33 hours.
        {"hourly check-in, check-out picked before it", "小时", TimeButton::CheckIn, "2024-03-01 08:00:00",
         "2024-03-01 07:30:00", "", 5, "2024-03-01 08:00:00", "2024-03-01 12:20:00", "2024-03-01 12:30:00"},
        {"hourly check-out, check-in picked after it", "小时", TimeButton::CheckOut, "2024-03-01 15:00:00",
         "2024-03-01 14:00:00", "", 4, "2024-03-01 10:00:00", "2024-03-01 14:00:00", "2024-03-01 14:00:00"},
        {"daily check-out, other check-in picked", "天", TimeButton::CheckOut, "2024-02-20 05:00:00",
         "2024-03-03 13:00:00", "", 3, "2024-03-01 10:00:00", "2024-03-03 13:00:00", "2024-03-03 13:00:00"},
        {"other mode, equal times", "钟点", TimeButton::CheckOut, "2024-03-01 10:00:00", "2024-03-01 10:00:00", "",
         0, "2024-03-01 10:00:00", "2024-03-01 10:00:00", "2024-03-01 10:00:00"},
    };
    // Raised before use, so the seven cases get 8001 to 8007 and never share a line, record or
    // document.
    qint64 number = 8000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        // The record's check-out is ten minutes later than the line's on purpose: it shows which
        // of the two the log takes as the original time.
        const qint64 rid = addSettled({number, "101", c.mode, "2024-03-01 10:00:00", "2024-03-01 12:20:00",
                                       "2024-03-01 12:30:00"});
        // The settled document of the stay, there to prove that its 应收金额 survives the correction.
        addDocument({number, "2024-03-01 12:20:00", "现金", 100, 100});
        // The cases share one database, so the log grows from case to case and is measured against
        // its size before the call.
        const size_t logged = log().size();
        const AdjustmentResult r = AdjustSettledRoomTime(hotel.main(), rid, c.button, at(c.in), at(c.out),
                                                         QString::fromUtf8(c.remark), context());
        ASSERT_EQ(r.outcome, OperationOutcome::Committed);
        EXPECT_EQ(messages.infos.last(), c.button == TimeButton::CheckIn ? TimeAdjustmentText::checkInChanged
                                                                         : TimeAdjustmentText::checkOutChanged);
        const QVariantMap line = row("tfzk", rid);
        EXPECT_EQ(text(line, "开房时间"), QString::fromUtf8(c.lineIn));
        EXPECT_EQ(text(line, "退房时间"), QString::fromUtf8(c.lineOut));
        EXPECT_DOUBLE_EQ(amount(line, "系统计时"), c.count);
        EXPECT_DOUBLE_EQ(amount(line, "在住时间"), c.count);
        // Money is not recalculated: room fee, amount due and the document's total stay at 100
        // even where the count went from 9 to 2 or to 0.
        EXPECT_DOUBLE_EQ(amount(line, "房费"), 100);
        EXPECT_DOUBLE_EQ(amount(line, "应收款"), 100);
        EXPECT_DOUBLE_EQ(amount(document(number), "应收金额"), 100);
        const QVariantMap record = records(number).front();
        EXPECT_EQ(text(record, "开房时间"), QString::fromUtf8(c.lineIn));
        EXPECT_EQ(text(record, "退房时间"), QString::fromUtf8(c.recordOut));

        ASSERT_EQ(log().size(), logged + 1);
        const QVariantMap entry = log().back();
        EXPECT_EQ(entry.value(QStringLiteral("业务单编号")).toLongLong(), number);
        EXPECT_EQ(text(entry, "客房号"), QStringLiteral("101"));
        EXPECT_EQ(text(entry, "客人姓名"), QStringLiteral("张三"));
        EXPECT_EQ(text(entry, "原入住时间"), QStringLiteral("2024-03-01 10:00:00"));
        // The original check-out is the record's 12:30, whereas the new one below is the line's.
        // After a check-in correction the log therefore shows 12:30 and then 12:20, although no
        // check-out was written.
        EXPECT_EQ(text(entry, "原退房时间"), QStringLiteral("2024-03-01 12:30:00"));
        // The new times of the log are the ones the line holds now.
        EXPECT_EQ(text(entry, "现入住时间"), QString::fromUtf8(c.lineIn));
        EXPECT_EQ(text(entry, "现退房时间"), QString::fromUtf8(c.lineOut));
        EXPECT_EQ(text(entry, "修改人员"), session.operatorTag());
        // The fixture's clock stands still, so the exact text can be compared.
        EXPECT_EQ(text(entry, "修改时间"), QStringLiteral("2024-03-05 15:30:00"));
        // An empty remark is stored as a single space. *c.remark is the first character, which is
        // the terminating zero for "".
        EXPECT_EQ(text(entry, "修改备注"), *c.remark ? QString::fromUtf8(c.remark) : QStringLiteral(" "));
        EXPECT_EQ(text(entry, "修改类别"), QStringLiteral("已退房间"));
    }
    // The corrections add no row to "ywk".
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "ywk")")).toInt(), 0);
}

// The steps build on each other: nothing is written until the last call, so the log must still be
// empty and both lines as seeded after all refusals and failures. The recorder is not cleared
// either, which lets one comparison count the messages.
TEST_F(TimeAdjustmentTest, RefusalsAndFailuresWriteNothing)
{
    const qint64 rid = addSettled({8101, "101", "小时", "2024-03-01 10:00:00", "2024-03-01 12:20:00",
                                   "2024-03-01 12:20:00"});
    // The 1 is the default place, spelled out to reach the "record" flag behind it.
    const qint64 bare = addSettled({8102, "102", "小时", "2024-03-01 10:00:00", "2024-03-01 12:20:00",
                                    "2024-03-01 12:20:00", 1, false});
    // Returns just the outcome; texts are checked together further down. It goes through at(), so
    // the case with an invalid time has to make the full call itself.
    const auto adjust = [&](std::optional<qint64> key, TimeButton button, const char* in, const char* out) {
        return AdjustSettledRoomTime(hotel.main(), key, button, at(in), at(out), QStringLiteral("x"), context()).outcome;
    };
    EXPECT_EQ(adjust(std::nullopt, TimeButton::CheckIn, "2024-03-01 09:00:00", "2024-03-01 12:20:00"),
              OperationOutcome::Refused);
    // Without a chosen line the call is refused silently, so it is not among the five messages
    // counted below.
    EXPECT_TRUE(messages.all.isEmpty());
    // The written time against the other one as stored, not the other picker.
    EXPECT_EQ(adjust(rid, TimeButton::CheckIn, "2024-03-01 12:20:01", "2024-03-02 12:00:00"),
              OperationOutcome::Refused);
    // One second before the stored 10:00:00 is refused although the picked check-in, 08:00, would
    // have allowed it. The call above is the mirror case, one second after the stored 12:20:00.
    EXPECT_EQ(adjust(rid, TimeButton::CheckOut, "2024-03-01 08:00:00", "2024-03-01 09:59:59"),
              OperationOutcome::Refused);
    // An invalid QDateTime is refused like a wrong order of times, with the same text.
    EXPECT_EQ(AdjustSettledRoomTime(hotel.main(), rid, TimeButton::CheckIn, QDateTime(), at("2024-03-01 12:20:00"),
                                    QStringLiteral("x"), context())
                  .outcome,
              OperationOutcome::Refused);
    // A room without its check-in record fails as a wrong time.
    EXPECT_EQ(adjust(bare, TimeButton::CheckIn, "2024-03-01 09:00:00", "2024-03-01 12:20:00"),
              OperationOutcome::Failed);
    // Makes the update of the check-in record abort, so the correction breaks off part way and
    // anything it wrote before that must be undone.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "locked" BEFORE UPDATE ON "rzjl"
                                               BEGIN SELECT RAISE(ABORT, 'locked'); END)"));
    EXPECT_EQ(adjust(rid, TimeButton::CheckOut, "2024-03-01 10:00:00", "2024-03-01 13:00:00"),
              OperationOutcome::Failed);
    // Five times the same text: the two times in the wrong order, the invalid time, the room
    // without a record and the locked table. Failed and Refused differ in the outcome but not in
    // what the user reads.
    EXPECT_EQ(messages.infos, QStringList(5, TimeAdjustmentText::wrongTime));
    EXPECT_TRUE(log().empty());
    // Covers the room without a record as well. The count of 9 is the seeded value, so not even
    // the recount was kept.
    for (qint64 key : {rid, bare}) {
        const QVariantMap line = row("tfzk", key);
        EXPECT_EQ(text(line, "开房时间"), QStringLiteral("2024-03-01 10:00:00"));
        EXPECT_EQ(text(line, "退房时间"), QStringLiteral("2024-03-01 12:20:00"));
        EXPECT_DOUBLE_EQ(amount(line, "系统计时"), 9);
    }
    EXPECT_EQ(text(records(8101).front(), "退房时间"), QStringLiteral("2024-03-01 12:20:00"));

    // The same times as the other stored one are no error.
    execOrFail(hotel.main(), QStringLiteral(R"(DROP TRIGGER "locked")"));
    // The new check-in equals the stored check-out of 12:20:00, so the check refuses a strictly
    // later time and lets equality through. The trigger had to be dropped first, or the update
    // would abort again.
    EXPECT_EQ(adjust(rid, TimeButton::CheckIn, "2024-03-01 12:20:00", "2024-03-01 12:20:00"),
              OperationOutcome::Committed);
}

// Both visits share number, room and check-in time, so those three cannot pick the record. Each
// correction goes to the second visit, and the first one's record and line are checked to be as
// seeded.
TEST_F(TimeAdjustmentTest, ARoomTwiceInAStayChangesItsOwnRecord)
{
    // An hourly room moved away and back keeps its check-in time: the place tells the visits apart.
    const qint64 first = addSettled({8201, "102", "小时", "2024-03-01 10:00:00", "2024-03-01 11:00:00",
                                     "2024-03-01 11:00:00", 1});
    // Place 2 goes into line and record alike; besides the check-out time it is all that separates
    // this visit from the first.
    const qint64 second = addSettled({8201, "102", "小时", "2024-03-01 10:00:00", "2024-03-01 15:00:00",
                                      "2024-03-01 15:00:00", 2});
    ASSERT_EQ(AdjustSettledRoomTime(hotel.main(), second, TimeButton::CheckOut, at("2024-03-01 10:00:00"),
                                    at("2024-03-01 16:00:00"), QString(), context())
                  .outcome,
              OperationOutcome::Committed);
    // Seeding order: rows[0] belongs to the first visit, rows[1] to the second.
    const auto rows = records(8201);
    EXPECT_EQ(text(rows[0], "退房时间"), QStringLiteral("2024-03-01 11:00:00"));
    EXPECT_EQ(text(rows[1], "退房时间"), QStringLiteral("2024-03-01 16:00:00"));
    EXPECT_EQ(text(row("tfzk", first), "退房时间"), QStringLiteral("2024-03-01 11:00:00"));
    // 15:00 is the second visit's old check-out; 11:00 here would mean the first visit's record
    // had been read.
    EXPECT_EQ(text(log().front(), "原退房时间"), QStringLiteral("2024-03-01 15:00:00"));

    // A changed check-in keeps the line and its record bound for the next change.
    ASSERT_EQ(AdjustSettledRoomTime(hotel.main(), second, TimeButton::CheckIn, at("2024-03-01 09:00:00"),
                                    at("2024-03-01 16:00:00"), QString(), context())
                  .outcome,
              OperationOutcome::Committed);
    // The second change still finds the right record although the first one moved its check-out to
    // 16:00. Line and record take a new time together, so they keep matching.
    EXPECT_EQ(text(records(8201)[1], "开房时间"), QStringLiteral("2024-03-01 09:00:00"));
    EXPECT_EQ(text(records(8201)[0], "开房时间"), QStringLiteral("2024-03-01 10:00:00"));
}

// A room in house has its own check-in time in "krrzk" and an open record in "rzjl", and these two
// change. The stay's row in "zzkrk" and a closed record of the same room keep theirs.
TEST_F(TimeAdjustmentTest, AnInHouseCheckInChangesTheRoomAndItsOpenRecordOnly)
{
    // Used for the stay, the room and the earlier visit alike, so that the check-in time cannot
    // tell the two records apart and the open end has to.
    const QString in = QStringLiteral("2024-03-04 14:00:00");
    // Seeding the stay also leaves an open check-in record for room 201. It comes before the
    // closed one inserted next, hence rows[0] and rows[1] below.
    const SeededStay stay = seedStay(
        hotel.main(), {8301,
                       {{QStringLiteral("客人姓名"), QStringLiteral("李四")}, {QStringLiteral("开房时间"), in}},
                       ColumnValues{},
                       {{QStringLiteral("201"), {}, {}, ColumnValues{}}}});
    // The same room's earlier visit of the stay, closed, with the same check-in time.
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("rzjl"),
                          {{QStringLiteral("业务单编号"), 8301}, {QStringLiteral("所开房间号"), QStringLiteral("201")},
                           {QStringLiteral("开房时间"), in}, {QStringLiteral("退房时间"), QStringLiteral("2024-03-04 15:00:00")}})
                    .ok());
    // Passes an empty remark, which the log shows as a single space, as for settled rooms.
    const auto adjust = [&](std::optional<qint64> key, const QDateTime& time) {
        return AdjustInHouseCheckIn(hotel.main(), key, time, QString(), context()).outcome;
    };
    EXPECT_EQ(adjust(std::nullopt, at("2024-03-04 12:00:00")), OperationOutcome::Refused);
    EXPECT_EQ(adjust(stay.roomRows.front(), QDateTime()), OperationOutcome::Refused);
    ASSERT_EQ(adjust(stay.roomRows.front(), at("2024-03-04 12:00:00")), OperationOutcome::Committed);
    // Two messages for three calls: the call without a room is silent, the invalid time gives
    // wrongTime, and the change reports itself.
    EXPECT_EQ(messages.infos, (QStringList{TimeAdjustmentText::wrongTime, TimeAdjustmentText::checkInChanged}));

    EXPECT_EQ(text(row("krrzk", stay.roomRows.front()), "开房时间"), QStringLiteral("2024-03-04 12:00:00"));
    // The stay's own check-in remains 14:00 while its room now says 12:00.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "开房时间" FROM "zzkrk" WHERE "业务单编号" = 8301)"))
                  .toString(),
              in);
    const auto rows = records(8301);
    // Fatal, because the lines below index both records.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(text(rows[0], "开房时间"), QStringLiteral("2024-03-04 12:00:00"));
    EXPECT_EQ(text(rows[0], "退房时间"), DateTimeText::kOpenEndTime);
    // The closed visit had the same room, number and check-in, and still keeps 14:00.
    EXPECT_EQ(text(rows[1], "开房时间"), in);
    const QVariantMap entry = log().front();
    // The category separates these entries from those of settled rooms, which carry 已退房间.
    EXPECT_EQ(text(entry, "修改类别"), QStringLiteral("在住房间"));
    EXPECT_EQ(text(entry, "客房号"), QStringLiteral("201"));
    EXPECT_EQ(text(entry, "客人姓名"), QStringLiteral("李四"));
    EXPECT_EQ(text(entry, "原入住时间"), in);
    EXPECT_EQ(text(entry, "现入住时间"), QStringLiteral("2024-03-04 12:00:00"));
    // The guest has not left, so the old and the new check-out are both the open end time.
    EXPECT_EQ(text(entry, "原退房时间"), DateTimeText::kOpenEndTime);
    EXPECT_EQ(text(entry, "现退房时间"), DateTimeText::kOpenEndTime);
    EXPECT_EQ(text(entry, "修改备注"), QStringLiteral(" "));

    // A failure rolls the log row back with the rest.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "locked" BEFORE UPDATE ON "rzjl"
                                               BEGIN SELECT RAISE(ABORT, 'locked'); END)"));
    // The rejected 11:00 leaves the 12:00 of the committed change in place, and the single log row
    // is the one that change wrote.
    EXPECT_EQ(adjust(stay.roomRows.front(), at("2024-03-04 11:00:00")), OperationOutcome::Failed);
    EXPECT_EQ(log().size(), 1u);
    EXPECT_EQ(text(row("krrzk", stay.roomRows.front()), "开房时间"), QStringLiteral("2024-03-04 12:00:00"));
}
