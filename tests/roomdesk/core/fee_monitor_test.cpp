/*
 * Runs fee monitor passes against a sample hotel database and compares the rows they leave with
 * figures worked out by hand. FeeMonitorTest calls runFeeMonitorPass directly with a desk time and
 * a system time: addStay, addLine and addCall put rows in, pass() runs the monitor, and stay(),
 * room() and stayRoomMark() read the result back. FeeMonitorTimerTest reaches the same work
 * through DeskTimers and a FeeMonitor object, which adds the questions of when a pass is held back
 * and how a failure is reported. The steps inside a test share one database, so each expectation
 * builds on what the earlier passes wrote.
 */
#include "roomdesk/core/fee_monitor.h"

#include "platform/desk_timers.h"
#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/state_pictures.h"
#include "schema/database.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlRecord>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace
{

// Default for both clocks in pass(). A day room at 100 checked in at 10:00 the same day owes 50 at
// this moment, the figure most expectations start from.
const QString kDeskNow = QStringLiteral("2024-03-01 14:00:00");

// One room of a stay, filled by position in the tests: {"201", byDay, "2024-03-01 10:00:00", 100,
// 3} means price 100 and a planned stay of 3. addStay decodes room and checkIn as Latin-1 but type
// as UTF-8, so only type may hold Chinese text.
struct StayRoomPlan {
    const char* room;
    QString mode;
    const char* checkIn;
    double price;
    double planned = 1;
    const char* type = nullptr;  // nullptr: the room's own type
};

// The picture a column holds, by name, for readable failures.
QString pictureName(const QVariant& value)
{
    const QByteArray bytes = value.toByteArray();
    // A NULL column and an empty blob both end here, so "none" does not tell them apart.
    if (bytes.isEmpty())
        return QStringLiteral("none");
    // The column is matched byte for byte against each known picture. Bytes that match none of
    // them give "other", so an unexpected picture fails a comparison by name.
    for (auto [picture, name] :
         {std::pair{StatePicture::DepositSufficient, "sufficient"},
          std::pair{StatePicture::DepositShort, "short"}, std::pair{StatePicture::DueToLeave, "due"},
          std::pair{StatePicture::DailyRoom, "daily"}})
        if (bytes == statePictureBytes(picture))
            return QString::fromLatin1(name);
    return QStringLiteral("other");
}

// A stay row as the monitor leaves it.
struct StayFigures {
    // The member order is that of the SELECT in stay() and of the braces in the expectations;
    // moving a member means changing both.
    QString mark;
    // 开关1: it is 0 until the stay is first marked short, and then stays 1 even after the deposit
    // covers the total again.
    int latch = 0;
    QString picture;
    double fee = 0;
    double balance = 0;
    // The doubles are compared exactly. An expected balance that is not a whole number is
    // therefore written as the subtraction itself, 49.996 - 50, because the literal -0.004 could
    // differ in the last bits.
    bool operator==(const StayFigures&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StayFigures; otherwise a failure would print raw bytes.
void PrintTo(const StayFigures& s, std::ostream* out)
{
    *out << s.mark.toStdString() << " latch " << s.latch << " " << s.picture.toStdString() << " fee " << s.fee
         << " balance " << s.balance;
}

// A room row: 费用不足, 开关2, 客房图2.
struct RoomMark {
    QString mark;
    int latch = 0;
    QString picture;
    bool operator==(const RoomMark&) const = default;
};

void PrintTo(const RoomMark& r, std::ostream* out)
{
    *out << r.mark.toStdString() << " latch " << r.latch << " " << r.picture.toStdString();
}

class FeeMonitorTest : public ::testing::Test
{
protected:
    // QSqlDatabase is a handle, so the copy returned here works on the fixture's own connection.
    QSqlDatabase db() const { return hotel.main(); }

    // A failed ASSERT leaves only this helper. The test goes on and may report further failures
    // that follow from the missing row.
    void insert(const QString& table, const ColumnValues& values)
    {
        const SqlResult r = insertRow(db(), DbFile::Main, table, values);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }

    // A stay as the check-in leaves it: the stay row, its rooms' rows and records, rooms occupied.
    void addStay(qint64 number, const QString& payment, double deposit,
                 const std::vector<StayRoomPlan>& rooms)
    {
        insert(QStringLiteral("zzkrk"), {{QStringLiteral("业务单编号"), number},
                                         {QStringLiteral("客人姓名"), QStringLiteral("张三")},
                                         {QStringLiteral("付款方式"), payment},
                                         {QStringLiteral("预收款"), deposit},
                                         {QStringLiteral("费用不足"), Mark::no}});
        for (const StayRoomPlan& plan : rooms) {
            const QString room = QString::fromLatin1(plan.room);
            // The type comes from the room's kfztk row unless the plan names one. A plan has to
            // name it when the room has no such row, as with room 999 in the call test.
            const QString type =
                plan.type ? QString::fromUtf8(plan.type)
                          : scalarOrFail(
                                db(), QStringLiteral(R"(SELECT "房间类型" FROM "kfztk" WHERE "客房号" = ?)"),
                                {room})
                                .toString();
            // These columns are common to krrzk and rzjl, so the stay room and its record start
            // with the same price, billing mode and check-in time.
            const ColumnValues row{{QStringLiteral("业务单编号"), number},
                                   {QStringLiteral("所开房间号"), room},
                                   {QStringLiteral("房间类型"), type},
                                   {QStringLiteral("开房价"), plan.price},
                                   {QStringLiteral("计费方式"), plan.mode},
                                   {QStringLiteral("预住时间"), plan.planned},
                                   {QStringLiteral("开房时间"), QString::fromLatin1(plan.checkIn)}};
            // Only the krrzk row carries the 费用不足 mark; it is added to a copy so that the rzjl
            // insert below does not get it.
            ColumnValues stayRoom = row;
            stayRoom.push_back({QStringLiteral("费用不足"), Mark::no});
            insert(QStringLiteral("krrzk"), stayRoom);
            insert(QStringLiteral("rzjl"), row);
            // For a room number without a kfztk row this matches nothing, and the stay simply has
            // no room row to mark.
            execOrFail(db(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = ? WHERE "客房号" = ?)"),
                       {RoomState::occupied, room});
        }
    }

    // Serves splsk, shlsk and fwlsk alike, since the three columns used here have the same names
    // in each.
    void addLine(const char* table, const char* room, double amount, qint64 stay = 10001)
    {
        insert(QString::fromLatin1(table), {{QStringLiteral("业务单编号"), stay},
                                            {QStringLiteral("房间号"), QString::fromLatin1(room)},
                                            {QStringLiteral("合计"), amount}});
    }

    void addCall(const char* extension, const char* end, double fee)
    {
        insert(QStringLiteral("hfzk"), {{QStringLiteral("分机号"), QString::fromLatin1(extension)},
                                        {QStringLiteral("结束时间"), QString::fromLatin1(end)},
                                        {QStringLiteral("话费"), fee}});
    }

    // Returns the pass's own count, which is 0 when nothing had to be written. A failed pass is
    // recorded by EXPECT, but the test carries on with whatever value the result holds.
    int pass(const QString& deskNow = kDeskNow, const QString& systemNow = kDeskNow)
    {
        const Result<int> result = runFeeMonitorPass(db(), deskNow, systemNow);
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return result.value;
    }

    StayFigures stay(qint64 number) const
    {
        QSqlQuery q =
            execOrFail(db(), QStringLiteral(R"(SELECT "费用不足", "开关1", "客人图1", "当前房费", "剩余款"
                                                         FROM "zzkrk" WHERE "业务单编号" = ?)"),
                       {number});
        // A missing stay is reported here but does not stop the read; the values below then come
        // back as empty text and zeros.
        EXPECT_TRUE(q.next()) << number;
        return {q.value(0).toString(), q.value(1).toInt(), pictureName(q.value(2)), q.value(3).toDouble(),
                q.value(4).toDouble()};
    }

    QString stayRoomMark(const char* room) const
    {
        return scalarOrFail(db(), QStringLiteral(R"(SELECT "费用不足" FROM "krrzk" WHERE "所开房间号" = ?)"),
                            {QString::fromLatin1(room)})
            .toString();
    }

    RoomMark room(const char* number) const
    {
        QSqlQuery q = execOrFail(db(), QStringLiteral(R"(SELECT "费用不足", "开关2", "客房图2" FROM "kfztk"
                                                         WHERE "客房号" = ?)"),
                                 {QString::fromLatin1(number)});
        EXPECT_TRUE(q.next()) << number;
        return {q.value(0).toString(), q.value(1).toInt(), pictureName(q.value(2))};
    }

    QString roomColumn(const char* number, const char* column) const
    {
        // A column name cannot be a bound parameter, so it is put into the SQL text, while the
        // room number is bound as usual.
        const QVariant value = scalarOrFail(
            db(),
            QStringLiteral(R"(SELECT "%1" FROM "kfztk" WHERE "客房号" = ?)").arg(QString::fromUtf8(column)),
            {QString::fromLatin1(number)});
        // Blobs and NULL are turned into picture names, everything else into text. A cleared
        // picture thus reads "none" and a latch reads "0" or "1".
        return value.typeId() == QMetaType::QByteArray || value.isNull() ? pictureName(value)
                                                                         : value.toString();
    }

    // Every row of the tables the monitor reads or writes, pictures included.
    QStringList everyRow() const
    {
        // The fixed order by rid makes two snapshots comparable with ==. That is how the tests
        // show that a held-back or failed pass left no trace.
        QStringList rows;
        for (const char* table : {"zzkrk", "krrzk", "kfztk", "rzjl", "splsk", "shlsk", "fwlsk", "hfzk"}) {
            QSqlQuery q = execOrFail(
                db(), QStringLiteral(R"(SELECT * FROM "%1" ORDER BY "rid")").arg(QLatin1String(table)));
            while (q.next()) {
                QStringList values{QLatin1String(table)};
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    // Blobs go in as hex because reading picture bytes as text could make
                    // different pictures look equal.
                    values << (v.typeId() == QMetaType::QByteArray
                                   ? QString::fromLatin1(v.toByteArray().toHex())
                                   : v.toString());
                }
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    // Being a base class member, the database is built before the members of FeeMonitorTimerTest
    // and destroyed after them, so they can take hotel.main() in their initialisers.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
};

// These have to be spelled as pictureName() spells them, since pictures are compared by that name.
const QString kShort = QStringLiteral("short");
const QString kSufficient = QStringLiteral("sufficient");

}  // namespace

TEST_F(FeeMonitorTest, ShortCashStayIsMarkedFromTheCurrentFiguresOnEveryPass)
{
    // Day room at 100 since 10:00: half a day at 14:00 (50), a whole day after 18:00 (100).
    addStay(10001, PaymentKind::cash, 60, {{"201", BillingMode::byDay, "2024-03-01 10:00:00", 100, 3}});
    // The total becomes 50 for the room plus 20 for goods, 70 against a deposit of 60, which
    // leaves -10.
    addLine("splsk", "201", 20);
    // Rooms of no stay are reset whatever they showed; their 开关2 is left alone.
    execOrFail(db(), QStringLiteral(R"(UPDATE "kfztk" SET "费用不足" = ?, "客房图2" = ?, "开关2" = 1
                                       WHERE "客房号" = '208')"),
               {Mark::yes, statePictureBytes(StatePicture::DepositShort)});
    execOrFail(db(), QStringLiteral(R"(UPDATE "kfztk" SET "费用不足" = ? WHERE "客房号" = '207')"),
               {Mark::yes});

    pass();
    EXPECT_EQ(stay(10001), (StayFigures{Mark::yes, 1, kShort, 70, -10}));
    EXPECT_EQ(stayRoomMark("201"), Mark::yes);
    EXPECT_EQ(room("201"), (RoomMark{Mark::yes, 1, kShort}));
    EXPECT_EQ(room("208"), (RoomMark{Mark::no, 1, kSufficient}));
    EXPECT_EQ(room("207"), (RoomMark{Mark::no, 0, kSufficient}));
    // Nothing in this test touched room 305, yet it shows the sufficient picture: the pass gives
    // it to free rooms as well.
    EXPECT_EQ(room("305"), (RoomMark{Mark::no, 0, kSufficient}));

    // The second pass works out the same figures, and rows that already hold them must not be
    // written or counted again.
    EXPECT_EQ(pass(), 0) << "an unchanged house writes nothing";

    // Still short with a larger total: new figures, and the room keeps its mark.
    pass(QStringLiteral("2024-03-01 19:00:00"));
    // The whole day now costs 100, and with 20 of goods the total is 120; 60 - 120 = -60.
    EXPECT_EQ(stay(10001), (StayFigures{Mark::yes, 1, kShort, 120, -60}));
    EXPECT_EQ(room("201"), (RoomMark{Mark::yes, 1, kShort}));

    // Covered without a top-up: 开关1 stays 1.
    execOrFail(db(), QStringLiteral(R"(UPDATE "zzkrk" SET "预收款" = 200)"));
    pass(QStringLiteral("2024-03-01 19:00:00"));
    // 200 - 120 = 80. The mark and picture go back, while the latch keeps the 1 it got when the
    // stay was first short.
    EXPECT_EQ(stay(10001), (StayFigures{Mark::no, 1, kSufficient, 120, 80}));
    EXPECT_EQ(stayRoomMark("201"), Mark::no);
    EXPECT_EQ(room("201"), (RoomMark{Mark::no, 1, kSufficient}));

    // Short again: marked again, with 开关1 still set.
    execOrFail(db(), QStringLiteral(R"(UPDATE "zzkrk" SET "预收款" = 100)"));
    pass(QStringLiteral("2024-03-01 19:00:00"));
    EXPECT_EQ(stay(10001), (StayFigures{Mark::yes, 1, kShort, 120, -20}));
    EXPECT_EQ(stayRoomMark("201"), Mark::yes);
    EXPECT_EQ(room("201"), (RoomMark{Mark::yes, 1, kShort}));
}

TEST_F(FeeMonitorTest, StayChangedByAnotherDeskBetweenTheReadAndTheWriteIsLeftForTheNextPass)
{
    // Both covered at 14:00 (50 each); at 19:00 both owe 100 and would be marked short.
    addStay(10001, PaymentKind::cash, 60, {{"201", BillingMode::byDay, "2024-03-01 10:00:00", 100, 3}});
    addStay(10002, PaymentKind::cash, 60, {{"202", BillingMode::byDay, "2024-03-01 10:00:00", 100, 3}});
    pass();
    // Each stay owes 50 from a deposit of 60, so 10 is left and no latch is set yet.
    const StayFigures covered{Mark::no, 0, kSufficient, 50, 10};
    ASSERT_EQ(stay(10001), covered);

    // A second HotelDb on the same folder, opened under its own tag, gives writes that come from a
    // different connection.
    HotelDb otherDesk(hotel.folder(), HotelDb::uniqueTag(QStringLiteral("other desk")));
    ASSERT_TRUE(otherDesk.open().isEmpty());
    const QString evening = QStringLiteral("2024-03-01 19:00:00");
    // The hook runs inside the pass, once the figures have been made from the old deposit of 60.
    // The other connection can write at that point only because the pass does not yet hold
    // SQLite's write lock.
    const Result<int> result = runFeeMonitorPass(db(), evening, evening, [&] {
        execOrFail(otherDesk.main(), QStringLiteral(R"(UPDATE "zzkrk" SET "预收款" = 300 WHERE "业务单编号" = 10001)"));
    });
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(stay(10001), covered) << "figures made from the old deposit";
    EXPECT_EQ(stayRoomMark("201"), Mark::no);
    EXPECT_EQ(room("201"), (RoomMark{Mark::no, 0, kSufficient}));
    // 60 - 100 = -40. The check for changed rows works stay by stay: one stay altered meanwhile
    // does not cost the others their update.
    EXPECT_EQ(stay(10002), (StayFigures{Mark::yes, 1, kShort, 100, -40})) << "the other stays are written";
    EXPECT_EQ(room("202"), (RoomMark{Mark::yes, 1, kShort}));

    pass(evening);
    // The next pass reads the deposit of 300, so 300 - 100 = 200 is left and the stay was never
    // marked short.
    const StayFigures evening10001{Mark::no, 0, kSufficient, 100, 200};
    EXPECT_EQ(stay(10001), evening10001);

    // The same for a write by this desk's own connection.
    const StayFigures evening10002 = stay(10002);
    const QString nextDay = QStringLiteral("2024-03-02 19:00:00");
    // A check that noticed only other connections' commits would miss this write, so the hook uses
    // the pass's own connection this time. By the next evening both stays owe more, which means
    // both have new figures to write.
    const Result<int> own = runFeeMonitorPass(db(), nextDay, nextDay, [&] {
        execOrFail(db(), QStringLiteral(R"(UPDATE "zzkrk" SET "预收款" = 500 WHERE "业务单编号" = 10002)"));
    });
    ASSERT_TRUE(own.ok()) << own.error.toStdString();
    EXPECT_EQ(stay(10002), evening10002) << "figures made from the old deposit";
    EXPECT_NE(stay(10001), evening10001) << "the other stay is written";
}

TEST_F(FeeMonitorTest, TheHouseKeptBetweenPassesGivesWayToAnyChangeOfTheFile)
{
    addStay(10001, PaymentKind::cash, 60, {{"201", BillingMode::byDay, "2024-03-01 10:00:00", 100, 3}});
    // One memory object is handed to each pass of this test. Passing a fresh one each time would
    // leave no kept rows to test.
    FeeMonitorMemory memory;
    auto keptPass = [&] {
        const Result<int> result = runFeeMonitorPass(db(), kDeskNow, kDeskNow, {}, &memory);
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return result.value;
    };
    // The stay has no figures yet, so the first pass must write; this also shows that an empty
    // memory does not pass for an unchanged house.
    EXPECT_GT(keptPass(), 0);
    ASSERT_EQ(stay(10001), (StayFigures{Mark::no, 0, kSufficient, 50, 10}));

    HotelDb otherDesk(hotel.folder(), HotelDb::uniqueTag(QStringLiteral("other desk")));
    ASSERT_TRUE(otherDesk.open().isEmpty());
    // Each change after two unchanged passes, the second of which works from the kept rows.
    const struct {
        const char* name;
        std::function<void()> change;
        // The changes add up from one entry to the next. Deposit 40 against 50 gives -10; 20 of
        // goods makes the total 70 and gives -30; a price of 80 halves to 40, plus 20 is 60, and
        // gives -20.
        StayFigures after;
    } changes[] = {
        {"another desk's deposit",
         [&] { execOrFail(otherDesk.main(), QStringLiteral(R"(UPDATE "zzkrk" SET "预收款" = 40)")); },
         {Mark::yes, 1, kShort, 50, -10}},
        {"this desk's goods line", [&] { addLine("splsk", "201", 20); }, {Mark::yes, 1, kShort, 70, -30}},
        {"another desk's room price",
         [&] { execOrFail(otherDesk.main(), QStringLiteral(R"(UPDATE "krrzk" SET "开房价" = 80)")); },
         {Mark::yes, 1, kShort, 60, -20}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // This pass settles the rows and its count is not checked; the one after it has to find
        // nothing to do.
        keptPass();
        EXPECT_EQ(keptPass(), 0);
        c.change();
        // A stale memory would show up here as 0, because the pass would compare the rows it kept
        // with themselves.
        EXPECT_GT(keptPass(), 0);
        EXPECT_EQ(stay(10001), c.after);
    }
}

TEST_F(FeeMonitorTest, PassThatChangesNothingTakesNoWriteLock)
{
    addStay(10001, PaymentKind::cash, 60, {{"201", BillingMode::byDay, "2024-03-01 10:00:00", 100, 3}});
    pass();
    HotelDb otherDesk(hotel.folder(), HotelDb::uniqueTag(QStringLiteral("other desk")));
    ASSERT_TRUE(otherDesk.open().isEmpty());
    // Keeps the blocked pass below short: it gives up after 50 ms.
    execOrFail(db(), QStringLiteral("PRAGMA busy_timeout = 50"));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, whereas a plain BEGIN would take none
    // until the first write and the test would prove nothing.
    execOrFail(otherDesk.main(), QStringLiteral("BEGIN IMMEDIATE"));

    EXPECT_EQ(pass(), 0) << "while another desk writes";
    // At 19:00 the room costs 100 instead of 50, so this pass has rows to change and needs the
    // lock the other desk holds.
    const Result<int> changing = runFeeMonitorPass(db(), QStringLiteral("2024-03-01 19:00:00"), kDeskNow);
    EXPECT_FALSE(changing.ok()) << "a pass with rows to change waits for the lock";

    execOrFail(otherDesk.main(), QStringLiteral("ROLLBACK"));
    // The failed pass left the figures of 14:00 in place: fee 50, balance 10.
    EXPECT_EQ(stay(10001), (StayFigures{Mark::no, 0, kSufficient, 50, 10}));
}

TEST_F(FeeMonitorTest, OnlyCashStaysShortByHalfAFenOrMoreAreShort)
{
    // Every day room here costs 50 at 14:00.
    addStay(10001, PaymentKind::cash, 50, {{"201", BillingMode::byDay, "2024-03-01 10:00:00", 100}});
    // Missing by 0.004, which is under half a fen (0.005), so this stay counts as covered; the
    // next one misses by 0.01 and is short.
    addStay(10002, PaymentKind::cash, 49.996, {{"202", BillingMode::byDay, "2024-03-01 10:00:00", 100}});
    addStay(10003, PaymentKind::cash, 49.99, {{"203", BillingMode::byDay, "2024-03-01 10:00:00", 100}});
    // The whole 50 is unpaid here, but only cash stays are marked, so the balance shows -50 with
    // the sufficient picture.
    addStay(10004, PaymentKind::creditCard, 0, {{"204", BillingMode::byDay, "2024-03-01 10:00:00", 100}});
    // An hourly room of a type with no fjlx row and a room of another billing mode: no fee,
    // but the room's pending lines still count.
    addStay(10005, PaymentKind::cash, 60,
            {{"301", BillingMode::byDay, "2024-03-01 10:00:00", 100},
             {"302", BillingMode::byHour, "2024-03-01 10:00:00", 30, 1, "无此房型"},
             {"303", QStringLiteral("包月"), "2024-03-01 10:00:00", 30}});
    // Stay 10005 comes to 50 for room 301, nothing for 302 and 303, and this 5: 55 in all, which
    // leaves 5 of the 60.
    addLine("splsk", "302", 5, 10005);

    pass();
    struct Expected {
        qint64 stay;
        StayFigures figures;
    };
    for (const Expected& e : {Expected{10001, {Mark::no, 0, kSufficient, 50, 0}},
                              Expected{10002, {Mark::no, 0, kSufficient, 50, 49.996 - 50}},
                              Expected{10003, {Mark::yes, 1, kShort, 50, 49.99 - 50}},
                              Expected{10004, {Mark::no, 0, kSufficient, 50, -50}},
                              Expected{10005, {Mark::no, 0, kSufficient, 55, 5}}})
        EXPECT_EQ(stay(e.stay), e.figures) << e.stay;
    EXPECT_EQ(room("203").mark, Mark::yes);
    EXPECT_EQ(room("204").mark, Mark::no);
}

TEST_F(FeeMonitorTest, CountsPendingLinesByRoomAndCallsByRoomCodeUpToTheSystemClock)
{
    // The two clocks stand 30 seconds apart so that a call ending between them shows which one
    // limits the calls.
    const QString systemNow = QStringLiteral("2024-03-01 14:00:30");  // the desk clock stands at 14:00:00
    addStay(10001, PaymentKind::creditCard, 0,
            {{"205", BillingMode::byDay, "2024-03-01 10:00:00", 100},
             {"999", BillingMode::byDay, "2024-03-01 10:00:00", 0, 1, "标准间"}});  // no kfztk row
    addLine("splsk", "205", 10);
    addLine("splsk", "205", 5, 9999);  // another stay's line on the same room counts
    // Room 206 belongs to no stay here. Like the calls that must not count, it carries a large
    // amount, so a wrong match would be plain in the total.
    addLine("splsk", "206", 1000);
    addLine("shlsk", "205", 7);
    addLine("fwlsk", "205", 3);
    // Room 205's extension is its code 8205.
    addCall("8205", "2024-03-01 09:59:59", 100);  // before the check-in
    // Both ends of the period are open: a call ending exactly at the check-in, or exactly at the
    // system time, is left out.
    addCall("8205", "2024-03-01 10:00:00", 100);  // at the check-in
    addCall("8205", "2024-03-01 11:00:00", 2);
    addCall("8205", "2024-03-01 14:00:10", 4);    // after the desk clock, before the system clock
    addCall("8205", "2024-03-01 14:00:30", 100);  // at the system clock
    addCall("8205", "2024-03-01 15:00:00", 100);
    addCall("205", "2024-03-01 11:00:00", 100);  // the room number is not the extension
    // Calls are matched through the code in the room's kfztk row. Room 999 has no such row, so
    // this call finds no room even though the number is the same.
    addCall("999", "2024-03-01 11:00:00", 100);

    pass(kDeskNow, systemNow);
    // 50 room fee + 10 + 5 goods + 7 damage + 2 + 4 calls + 3 services.
    EXPECT_EQ(stay(10001), (StayFigures{Mark::no, 0, kSufficient, 81, -81}));
}

TEST_F(FeeMonitorTest, DuePictureIsSetOnceWhenTheDaysAreReachedOrAtOnceForHourlyRooms)
{
    // Payment by credit card keeps the shortage marks out of this test. Room 208 has used one of
    // its three planned hours at 14:00 and is due all the same.
    addStay(10001, PaymentKind::creditCard, 0,
            {{"206", BillingMode::byDay, "2024-02-29 10:00:00", 100, 1},   // 1.5 days at 14:00
             {"207", BillingMode::byDay, "2024-02-29 10:00:00", 100, 2},   // 2 days after 18:00
             {"208", BillingMode::byHour, "2024-03-01 13:00:00", 0, 3}});  // rule 2
    pass();
    EXPECT_EQ(roomColumn("206", "客房图3"), QStringLiteral("due"));
    EXPECT_EQ(roomColumn("206", "开关3"), QStringLiteral("1"));
    // 1.5 of the 2 planned days have passed, so neither the picture nor the latch is set yet.
    EXPECT_EQ(roomColumn("207", "客房图3"), QStringLiteral("none"));
    EXPECT_EQ(roomColumn("207", "开关3"), QStringLiteral("0"));
    EXPECT_EQ(roomColumn("208", "客房图3"), QStringLiteral("due"));

    // Set once: a picture taken away while the latch is set stays away.
    execOrFail(db(), QStringLiteral(R"(UPDATE "kfztk" SET "客房图3" = NULL WHERE "客房号" = '206')"));
    // One second past 18:00 the second day counts as whole, and room 207 reaches its planned 2
    // days.
    pass(QStringLiteral("2024-03-01 18:00:01"));
    EXPECT_EQ(roomColumn("206", "客房图3"), QStringLiteral("none"));
    EXPECT_EQ(roomColumn("207", "客房图3"), QStringLiteral("due"));
}

TEST_F(FeeMonitorTest, RoomPastTheHourlyCeilingIsBilledByTheHourOnceThenByTheDay)
{
    // 标准间: rule 1, rounding 15 minutes, day price 168; 最高时数 6.
    addStay(10001, PaymentKind::cash, 1000, {{"301", BillingMode::byHour, "2024-03-01 07:50:00", 30, 3}});
    // An earlier record of the same stay and room keeps its billing.
    insert(QStringLiteral("rzjl"), {{QStringLiteral("业务单编号"), 10001},
                                    {QStringLiteral("所开房间号"), QStringLiteral("301")},
                                    {QStringLiteral("计费方式"), BillingMode::byHour},
                                    {QStringLiteral("开房价"), 30.0},
                                    {QStringLiteral("开房时间"), QStringLiteral("2024-02-20 07:50:00")}});
    // Two rzjl rows share this stay and room, so only the check-in time tells the record that must
    // switch from the one that must not.
    auto record = [this](const char* checkIn) {
        QSqlQuery q = execOrFail(db(), QStringLiteral(R"(SELECT "计费方式", "开房价" FROM "rzjl"
                                                         WHERE "开房时间" = ?)"),
                                 {QString::fromLatin1(checkIn)});
        EXPECT_TRUE(q.next());
        return q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    };
    auto stayRoom = [this] {
        QSqlQuery q = execOrFail(db(), QStringLiteral(R"(SELECT "计费方式", "开房价" FROM "krrzk")"));
        EXPECT_TRUE(q.next());
        return q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    };

    // The 10 minutes left over stay under the 15 minute rounding: 6 x 30 = 180. Six hours only
    // reach the ceiling of 6, so the hourly billing stays.
    pass();  // 6 h 10 min: 6 hours, not above the ceiling
    EXPECT_EQ(stay(10001).fee, 180);
    EXPECT_EQ(stayRoom(), QStringLiteral("小时 30"));

    // The 16 minutes left over pass the rounding and count as a seventh hour: 7 x 30 = 210, and 7
    // is above the ceiling.
    const QString later = QStringLiteral("2024-03-01 14:06:00");  // 6 h 16 min: 7 hours
    pass(later);
    EXPECT_EQ(stay(10001).fee, 210) << "the switching pass still bills by the hour";
    EXPECT_EQ(stayRoom(), QStringLiteral("天 168"));
    EXPECT_EQ(record("2024-03-01 07:50:00"), QStringLiteral("天 168"));
    // An update of rzjl by stay and room alone would switch this older record too.
    EXPECT_EQ(record("2024-02-20 07:50:00"), QStringLiteral("小时 30"));
    EXPECT_EQ(roomColumn("301", "客房图1"), QStringLiteral("daily"));

    pass(later);  // half a day from the original check-in time at the day price
    // Half a day at the type's day price: 168 / 2 = 84, less than the 210 shown by the pass
    // before.
    EXPECT_EQ(stay(10001).fee, 84);
    EXPECT_EQ(stayRoom(), QStringLiteral("天 168"));
}

namespace
{

// Checks that a failure is shown only once the transaction is over.
class TransactionAwareMessages : public RecordingMessageService
{
public:
    explicit TransactionAwareMessages(QSqlDatabase db) : m_db(std::move(db)) {}
    void info(const QString& text) override
    {
        // The expectation only records a failure; the text is still kept below, so the test can
        // check the message as well.
        EXPECT_FALSE(TransactionGuard::isOpen(m_db)) << "a message box while the pass is open";
        RecordingMessageService::info(text);
    }

private:
    QSqlDatabase m_db;
};

// A window whose show and close logic call the timers' entry point, as the in-house list and
// the top-up window do.
class CallingWindow : public HostedWindow
{
public:
    explicit CallingWindow(DeskTimers& timers) : m_timers(timers) {}

protected:
    // Ticks from inside both window hooks let a test see what a tick does while the window is
    // opening and while it is closing.
    void showLogic() override { m_timers.minuteTick(); }
    void closeLogic() override { m_timers.minuteTick(); }
    // No real window stands behind this class, so there is nothing to show, hide or block.
    void makeVisible() override {}
    void makeHidden() override {}
    void setBlocked(bool) override {}

private:
    // Not owned: the timers have to outlive the window, which holds because the test creates the
    // window on its stack and the fixture keeps the timers.
    DeskTimers& m_timers;
};

class FeeMonitorTimerTest : public FeeMonitorTest
{
protected:
    FeeMonitorTimerTest()
    {
        // A timed pass takes its desk time from the session's clock, not from the fake system
        // clock, so that clock must be set before the first tick.
        session.deskClock().refresh(clock.now());
        monitor.registerWith(timers);
        // Both counters rise only when a pass has come to its end, so they tell a real pass from a
        // held-back or failed one.
        monitor.setRecountRoomStates([this] { ++recounts; });
        QObject::connect(&monitor, &FeeMonitor::passFinished, [this] { ++finished; });
        // No pass has run yet, so the first one allowed has figures to write: fee 50 from a
        // deposit of 60.
        addStay(10001, PaymentKind::cash, 60, {{"201", BillingMode::byDay, "2024-03-01 10:00:00", 100, 3}});
    }

    // Members are built in the order they are declared, and that order matters: timers and monitor
    // take references to the session, the clock and the messages above them.
    FakeSystemClock clock{kDeskNow};
    TransactionAwareMessages messages{hotel.main()};
    DeskSession session;
    DeskTimers timers{session.mainWindow(), session.deskClock(), clock, messages};
    FeeMonitor monitor{hotel.main(), session, clock, messages};
    int recounts = 0;
    int finished = 0;
};

}  // namespace

TEST_F(FeeMonitorTimerTest, WhileAWindowOrAMessageBoxIsOpenOnlyTheCounterMoves)
{
    const QStringList before = everyRow();
    // Each round holds the work back for one reason only, first an open window, then a message
    // box, so either must be enough alone.
    for (bool messageBox : {false, true}) {
        SCOPED_TRACE(messageBox ? "message box" : "window");
        if (messageBox)
            messages.setShowing(true);
        else
            session.mainWindow().lock(MainWindowState::Lock::OpenWindow);
        const int counter = timers.tickCounter().toInt();
        timers.minuteTick();
        monitor.pass();  // a stray direct call of the work is held back too
        EXPECT_EQ(timers.tickCounter().toInt(), counter + 1);
        EXPECT_EQ(everyRow(), before);
        EXPECT_EQ(recounts, 0);
        EXPECT_EQ(finished, 0);
        // Both holds are cleared whichever was set, so that none carries over into the next round
        // or the pass at the end.
        messages.setShowing(false);
        session.mainWindow().unlock(MainWindowState::Lock::OpenWindow);
    }
    EXPECT_EQ(timers.tickCounter(), QStringLiteral("2"));
    EXPECT_TRUE(timers.fiveSecondTimer().isActive());

    // With nothing open any more the same tick does the work, which shows that the rounds above
    // were held back and not just without effect.
    timers.minuteTick();
    EXPECT_EQ(stay(10001).fee, 50);
    EXPECT_EQ(recounts, 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(FeeMonitorTimerTest, ShowLogicRunsAPassAndCloseLogicOnlyATick)
{
    WindowHost host(session.mainWindow());
    CallingWindow window(timers);

    // Opening runs showLogic, whose tick is not held back: the fee is written and both counters
    // stand at 1.
    host.open(window);
    EXPECT_EQ(stay(10001).fee, 50);
    EXPECT_EQ(recounts, 1);
    EXPECT_EQ(finished, 1);

    // At 19:00 the fee would be 100, so a pass run during the close would change rows and be
    // noticed.
    session.deskClock().refresh(clock.now().addSecs(5 * 3600));  // a whole day by now
    const QStringList whileOpen = everyRow();
    host.close(window);
    EXPECT_EQ(everyRow(), whileOpen);
    // The tick from closeLogic did arrive, as the counter went from 1 to 2; only the pass was held
    // back.
    EXPECT_EQ(timers.tickCounter(), QStringLiteral("2"));
    EXPECT_EQ(recounts, 1);

    timers.minuteTick();
    EXPECT_EQ(stay(10001).fee, 100);
    EXPECT_EQ(recounts, 2);
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(FeeMonitorTimerTest, FailureMidPassLeavesEveryTableAsItWasAndIsReported)
{
    // A short stay (stay, stay room and room written) and a switching room, whose record is
    // written last and fails.
    addStay(10002, PaymentKind::cash, 0, {{"301", BillingMode::byHour, "2024-03-01 06:00:00", 30, 3}});
    // RAISE(ABORT) undoes only the statement that failed. The rows written earlier in the pass go
    // back only if the pass rolls back its transaction.
    execOrFail(db(), QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE UPDATE ON "rzjl"
                                       BEGIN SELECT RAISE(ABORT, 'record locked'); END)"));
    const QStringList before = everyRow();

    timers.minuteTick();
    // This covers stay 10001 too: its figures were due in the same pass, and all stays are kept or
    // dropped together.
    EXPECT_EQ(everyRow(), before);
    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_TRUE(messages.infos[0].startsWith(QStringLiteral("数据库操作失败：")))
        << messages.infos[0].toStdString();
    EXPECT_TRUE(messages.infos[0].contains(QStringLiteral("record locked")));
    // Neither the recount nor the finished signal may follow a failed pass, or their listeners
    // would act on figures that were never stored.
    EXPECT_EQ(recounts, 0);
    EXPECT_EQ(finished, 0);

    // The next tick starts afresh.
    execOrFail(db(), QStringLiteral(R"(DROP TRIGGER "refuse")"));
    // The same work goes through once the trigger is gone, so the failure left no open transaction
    // or other state in the way.
    timers.minuteTick();
    EXPECT_EQ(stay(10002).mark, Mark::yes);
    EXPECT_EQ(stayRoomMark("301"), Mark::yes);
    EXPECT_EQ(
        scalarOrFail(db(), QStringLiteral(R"(SELECT "计费方式" FROM "rzjl" WHERE "所开房间号" = '301')")),
        BillingMode::byDay);
    EXPECT_EQ(recounts, 1);
}
