// The reservation window's operations on a sample hotel: saving new and edited reservations
// (also against another desk), the refusals of a room added, the room marks through removal
// and delete, the close rule, and a failure that leaves nothing behind.

#include "roomdesk/checkin/reservations.h"
#include "roomdesk/core/counters.h"
#include "schema/database.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <QThread>
#include <gtest/gtest.h>
#include <set>

namespace {

// The time and operator written with a save. The operator's trailing spaces belong to the value
// and are expected back unchanged from the database.
const ReservationStamp kStamp{QDateTime::fromString(QStringLiteral("2024-03-01 14:00:00"), Qt::ISODate),
                              QStringLiteral("admin   ")};

// An entry with nothing but a name, which is enough for a save to be accepted.
ReservationEntry guest(const QString& name)
{
    return {name, QString(), QString(), QString(), QString()};
}

// The helpers run the real operations with ordinary defaults, so a test spells out only what it is
// about. The checks then read the tables directly instead of relying on the returned result alone.
class ReservationsTest : public ::testing::Test {
protected:
    // QSqlDatabase is a handle, so the copy returned refers to the same connection.
    QSqlDatabase main() const { return hotel.main(); }

    // EXPECT is used because ASSERT needs a function returning void. After a failed save the test
    // therefore goes on with whatever number came back.
    qint64 newReservation(const QString& name = QStringLiteral("张三"))
    {
        const ReservationResult saved = saveNewReservation(main(), {name, QStringLiteral("13800000000"),
            QStringLiteral("杭州"), QStringLiteral("晚到"), QStringLiteral("未知")}, kStamp);
        EXPECT_EQ(saved.outcome, ReservationOutcome::Done) << saved.error.toStdString();
        return saved.number;
    }

    // Without a number there is no current reservation, which is itself one of the refusals
    // tested. The result is handed back unchecked, as many callers expect a refusal.
    ReservationResult addRoom(std::optional<qint64> number, const QString& room, const QString& arrival, double stay = 1,
                              const QString& unit = BillingMode::byDay, double price = 198)
    {
        return addReservedRoom(main(), number, {room, arrival, stay, unit, price});
    }

    // Puts a guest straight into the occupancy table without a check-in. The business number is
    // the same for each stay, so tests tell stays apart by room.
    void addStay(const QString& room, const QString& mode, const QString& since, double stay)
    {
        execOrFail(main(), QStringLiteral(R"(INSERT INTO "krrzk" ("业务单编号", "所开房间号", "计费方式", "开房时间", "预住时间")
            VALUES (10001, ?, ?, ?, ?))"), {room, mode, since, stay});
    }

    // The mark is one value per room, whatever number of reservations hold it.
    QString mark(const QString& room) const
    {
        return scalarOrFail(main(), QStringLiteral(R"(SELECT "是否预订" FROM "kfztk" WHERE "客房号" = ?)"), {room})
            .toString();
    }

    int count(const char* sql, const QVariantList& values = {}) const
    {
        return scalarOrFail(main(), QString::fromUtf8(sql), values).toInt();
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
};

TEST_F(ReservationsTest, NewSaveTakesTheNextNumberAndAdvancesTheCounter)
{
    const qint64 before = readCounter(main(), Counter::Reservation).value;
    const ReservationResult saved = saveNewReservation(main(), {QStringLiteral("李四"), QStringLiteral("1"),
        QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("东方公司")}, kStamp);
    ASSERT_EQ(saved.outcome, ReservationOutcome::Done);
    EXPECT_EQ(saved.text, ReservationText::created);
    // The counter holds the number to be used next: if it reads n, the reservation gets n and the
    // counter is left at n + 1.
    EXPECT_EQ(saved.number, before);
    EXPECT_EQ(readCounter(main(), Counter::Reservation).value, before + 1);
    const auto rows = rowsOrFail(main(), QStringLiteral(R"(SELECT * FROM "ydk")"));
    ASSERT_EQ(rows.size(), 1u);
    const QVariantMap& row = rows.front();
    EXPECT_EQ(row["预订单号"].toLongLong(), before);
    EXPECT_EQ(row["预订人姓名"].toString(), QStringLiteral("李四"));
    EXPECT_EQ(row["单位"].toString(), QStringLiteral("东方公司"));
    EXPECT_EQ(row["预订登记时间"].toString(), QStringLiteral("2024-03-01 14:00:00"));
    EXPECT_EQ(row["登记操作员"].toString(), QStringLiteral("admin   "));
    EXPECT_EQ(row["预订有效否"].toString(), QStringLiteral("是"));
    // An empty QString equals both a null and an empty text, so either counts as not deleted.
    EXPECT_EQ(row["预订删除时间"].toString(), QString());
    EXPECT_EQ(row["删除操作员"].toString(), QString());
}

TEST_F(ReservationsTest, EmptyNameIsRefusedEitherWay)
{
    // A real reservation is needed here, so that the edit is refused for its name and not for a
    // missing number.
    const qint64 number = newReservation();
    EXPECT_EQ(saveNewReservation(main(), {}, kStamp).text, ReservationText::nameMissing);
    EXPECT_EQ(saveReservationEdit(main(), number, {}, kStamp).text, ReservationText::nameMissing);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "ydk")"), 1);
}

TEST_F(ReservationsTest, TwoDesksSavingAtOnceGetTwoNumbers)
{
    const qint64 before = readCounter(main(), Counter::Reservation).value;
    // One list per thread, so the threads share no container and need no lock. The lists are read
    // only after both threads have ended.
    std::vector<qint64> numbers[2];
    QThread* threads[2];
    for (int t = 0; t < 2; ++t) {
        // The index is captured by value because the loop variable changes while the thread runs.
        // The rest is captured by reference and outlives the threads, which are waited for below.
        threads[t] = QThread::create([&, t] {
            const QString name = QStringLiteral("desk-%1").arg(t);
            // A Qt database connection belongs to the thread that opened it, so each thread opens
            // its own under its own name. If that fails the thread returns early, and the totals
            // below fall short of 20.
            ASSERT_TRUE(openSecondConnection(hotel.db(), DbFile::Main, name).isEmpty());
            {
                // The inner block drops this handle before the connection is closed by name; Qt
                // wants no handle left in use when a connection is removed. The false keeps the
                // lookup from opening the connection again.
                const QSqlDatabase db = QSqlDatabase::database(name, false);
                for (int i = 0; i < 10; ++i)
                    numbers[t].push_back(saveNewReservation(db, guest(QStringLiteral("客")), kStamp).number);
            }
            closeSqliteConnection(name);
        });
        threads[t]->start();
    }
    for (QThread* t : threads) {
        // Waits up to 30 seconds for each thread, and deletes it only once it has finished.
        ASSERT_TRUE(t->wait(30000));
        delete t;
    }
    std::set<qint64> distinct;
    for (const auto& list : numbers)
        distinct.insert(list.begin(), list.end());
    // Two threads with ten saves each. A number given out twice would make the set smaller than
    // 20; the table and the counter are then checked for the same total.
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_EQ(count(R"(SELECT COUNT(DISTINCT "预订单号") FROM "ydk")"), 20);
    EXPECT_EQ(readCounter(main(), Counter::Reservation).value, before + 20);
}

TEST_F(ReservationsTest, EditUpdatesTheValidReservationOnly)
{
    const qint64 number = newReservation();
    // A minute later and by another operator, so the change columns can be told from the
    // registration columns, which must keep their first values.
    const ReservationResult edited = saveReservationEdit(main(), number, {QStringLiteral("王五"),
        QStringLiteral("139"), QStringLiteral("上海"), QString(), QStringLiteral("未知")},
        {kStamp.now.addSecs(60), QStringLiteral("lily    ")});
    EXPECT_EQ(edited.outcome, ReservationOutcome::Done);
    EXPECT_EQ(edited.text, ReservationText::edited);
    const QVariantMap row = rowsOrFail(main(), QStringLiteral(R"(SELECT * FROM "ydk")")).front();
    EXPECT_EQ(row["预订人姓名"].toString(), QStringLiteral("王五"));
    EXPECT_EQ(row["地址"].toString(), QStringLiteral("上海"));
    EXPECT_EQ(row["预订修改时间"].toString(), QStringLiteral("2024-03-01 14:01:00"));
    EXPECT_EQ(row["修改操作员"].toString(), QStringLiteral("lily    "));
    EXPECT_EQ(row["登记操作员"].toString(), QStringLiteral("admin   "));

    // Deleted at another desk meanwhile: nothing written.
    ASSERT_EQ(deleteReservation(main(), number).outcome, ReservationOutcome::Done);
    const ReservationResult late = saveReservationEdit(main(), number, guest(QStringLiteral("赵六")), kStamp);
    EXPECT_EQ(late.outcome, ReservationOutcome::Gone);
    EXPECT_EQ(late.text, ReservationText::deletedElsewhere);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "ydk" WHERE "预订人姓名" = '王五')"), 1);
}

// The name becomes part of the test's name, so it holds letters only. The reservation in the way
// runs from 03-10 12:00:01 to 03-12 12:00:01. The surrounding case runs from 03-08 to 03-13 and
// encloses it. The hourly case would end at 13:00:02 on 03-09 if taken as one hour; counted as a
// day it ends at 03-10 12:00:02, one second too late.
struct RoomRefusalCase {
    const char* name;
    const char* arrival;
    double stay;
    const char* unit;
    double price;
    QString text;
};

// Room 801 is reserved by day from 2024-03-10 12:00:01 for 2 days; room 802 holds a day
// guest since 2024-03-09 14:00:00 for 3 days.
const RoomRefusalCase kRoomRefusals[] = {
    {"OverlapOneSecondBeforeTheEnd", "2024-03-12 12:00:00", 1, "天", 0, ReservationText::overlap},
    {"OverlapSurrounding", "2024-03-08 12:00:01", 5, "天", 0, ReservationText::overlap},
    {"OverlapBeforeTooShort", "2024-03-11 12:00:00", 0.5, "天", 0, ReservationText::overlap},
    {"HourlyEntryIsADayLong", "2024-03-09 12:00:02", 1, "小时", 0, ReservationText::overlap},
    {"TooShort", "2024-03-20 12:00:00", 0.5, "天", 0, ReservationText::tooShort},
    {"NegativePrice", "2024-03-20 12:00:00", 1, "天", -1, ReservationText::negativePrice},
};

// ReservationsTest already derives from the test base class, so only the parameter interface is
// added. TestWithParam would bring in that base a second time.
class RoomRefusal : public ReservationsTest, public ::testing::WithParamInterface<RoomRefusalCase> {};

TEST_P(RoomRefusal, WritesNothing)
{
    const qint64 number = newReservation();
    // The room every case is tried against. It also accounts for the one row still expected at the
    // end.
    ASSERT_EQ(addRoom(number, QStringLiteral("801"), QStringLiteral("2024-03-10 12:00:01"), 2).outcome,
              ReservationOutcome::Done);
    const RoomRefusalCase& c = GetParam();
    const ReservationResult added = addRoom(number, QStringLiteral("801"), QString::fromUtf8(c.arrival), c.stay,
                                            QString::fromUtf8(c.unit), c.price);
    EXPECT_EQ(added.outcome, ReservationOutcome::Refused);
    // The text shows which check refused. The half-day case at 03-11 is both overlapping and too
    // short, and must report the overlap, so that check comes first.
    EXPECT_EQ(added.text, c.text);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "ydfxk")"), 1);
}

INSTANTIATE_TEST_SUITE_P(InOrder, RoomRefusal, ::testing::ValuesIn(kRoomRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReservationsTest, RoomAddAcceptsAtTheBoundariesAndChecksOccupancyAfterOverlap)
{
    const qint64 number = newReservation();
    // Refused before there is any reservation to attach the room to, although the room and time
    // are free.
    EXPECT_EQ(addRoom(std::nullopt, QStringLiteral("801"), QStringLiteral("2024-03-10 12:00:01")).text,
              ReservationText::noReservation);
    ASSERT_EQ(addRoom(number, QStringLiteral("801"), QStringLiteral("2024-03-10 12:00:01"), 2).outcome,
              ReservationOutcome::Done);
    // Starting at its end and ending at its start are both free.
    EXPECT_EQ(addRoom(number, QStringLiteral("801"), QStringLiteral("2024-03-12 12:00:01"), 2).outcome,
              ReservationOutcome::Done);
    EXPECT_EQ(addRoom(number, QStringLiteral("801"), QStringLiteral("2024-03-09 12:00:01"), 1).outcome,
              ReservationOutcome::Done);

    // This guest's stay ends at 03-12 14:00:00. Arriving at that very second is refused, unlike
    // between two reservations, and one second later is accepted. The half day is also too short,
    // yet the answer is occupied, so occupancy is checked before length.
    addStay(QStringLiteral("802"), BillingMode::byDay, QStringLiteral("2024-03-09 14:00:00"), 3);
    EXPECT_EQ(addRoom(number, QStringLiteral("802"), QStringLiteral("2024-03-12 14:00:00"), 0.5).text,
              ReservationText::occupied);
    EXPECT_EQ(addRoom(number, QStringLiteral("802"), QStringLiteral("2024-03-12 14:00:01")).outcome,
              ReservationOutcome::Done);
    // An hourly guest does not block a reservation: arriving an hour into a 30-hour stay is
    // accepted.
    addStay(QStringLiteral("803"), BillingMode::byHour, QStringLiteral("2024-03-09 14:00:00"), 30);
    EXPECT_EQ(addRoom(number, QStringLiteral("803"), QStringLiteral("2024-03-09 15:00:00")).outcome,
              ReservationOutcome::Done);

    const auto rows = rowsOrFail(main(), QStringLiteral(R"(SELECT * FROM "ydfxk" WHERE "房间号" = '802')"));
    // One row, because the refused attempt for 802 wrote nothing.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()["预订单号"].toLongLong(), number);
    // The caller gives no room type; it is found from the room number.
    EXPECT_EQ(rows.front()["房型"].toString(), QStringLiteral("大床房"));
    EXPECT_EQ(rows.front()["入住日期"].toString(), QStringLiteral("2024-03-12 14:00:01"));
    EXPECT_EQ(rows.front()["时间单位"].toString(), QStringLiteral("天"));
    EXPECT_EQ(rows.front()["单价"].toDouble(), 198.0);
    EXPECT_EQ(mark(QStringLiteral("802")), Mark::reserved);
}

TEST_F(ReservationsTest, RoomOfAnUnknownNumberIsTypedUnknownAndARoomOfADeletedReservationIsGone)
{
    const qint64 number = newReservation();
    // A room number the hotel does not have is accepted, and its type is stored as unknown.
    ASSERT_EQ(addRoom(number, QStringLiteral("999"), QStringLiteral("2024-03-10 12:00:01")).outcome,
              ReservationOutcome::Done);
    EXPECT_EQ(scalarOrFail(main(), QStringLiteral(R"(SELECT "房型" FROM "ydfxk")")).toString(), QStringLiteral("未知"));
    ASSERT_EQ(deleteReservation(main(), number).outcome, ReservationOutcome::Done);
    // The reservation's row is still there but no longer valid, so the add reports it gone and
    // writes no room.
    const ReservationResult late = addRoom(number, QStringLiteral("801"), QStringLiteral("2024-03-20 12:00:01"));
    EXPECT_EQ(late.outcome, ReservationOutcome::Gone);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "ydfxk")"), 0);
}

TEST_F(ReservationsTest, MarkStaysWhileAnyReservationHoldsTheRoom)
{
    const qint64 first = newReservation();
    const qint64 second = newReservation(QStringLiteral("李四"));
    // Room 801 is held by both reservations on different days, and 802 by the second alone. Since
    // the mark is a single value, releasing a room has to look for other rows holding it before
    // clearing the mark.
    ASSERT_EQ(addRoom(first, QStringLiteral("801"), QStringLiteral("2024-03-10 12:00:01")).outcome,
              ReservationOutcome::Done);
    ASSERT_EQ(addRoom(second, QStringLiteral("801"), QStringLiteral("2024-03-20 12:00:01")).outcome,
              ReservationOutcome::Done);
    ASSERT_EQ(addRoom(second, QStringLiteral("802"), QStringLiteral("2024-03-20 12:00:01")).outcome,
              ReservationOutcome::Done);
    EXPECT_EQ(mark(QStringLiteral("801")), Mark::reserved);

    // The first reservation goes: 801 is still held by the second.
    ASSERT_EQ(deleteReservation(main(), first).outcome, ReservationOutcome::Done);
    EXPECT_EQ(mark(QStringLiteral("801")), Mark::reserved);
    EXPECT_EQ(scalarOrFail(main(), QStringLiteral(R"(SELECT "预订有效否" FROM "ydk" WHERE "预订单号" = ?)"), {first})
                  .toString(),
              Mark::no);
    // A second delete finds no valid reservation and says so, instead of reporting success again.
    EXPECT_EQ(deleteReservation(main(), first).outcome, ReservationOutcome::Gone);

    // Removing 802's row frees 802; removing 801's last row frees 801.
    const qint64 row802 = scalarOrFail(main(), QStringLiteral(R"(SELECT "rid" FROM "ydfxk" WHERE "房间号" = '802')"))
                              .toLongLong();
    ASSERT_EQ(removeReservedRoom(main(), row802).outcome, ReservationOutcome::Done);
    EXPECT_EQ(mark(QStringLiteral("802")), Mark::none);
    EXPECT_EQ(mark(QStringLiteral("801")), Mark::reserved);
    ASSERT_EQ(deleteReservation(main(), second).outcome, ReservationOutcome::Done);
    EXPECT_EQ(mark(QStringLiteral("801")), Mark::none);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "ydfxk")"), 0);
    // The room rows are really deleted, while both reservations stay in the table marked invalid.
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "ydk")"), 2);
}

TEST_F(ReservationsTest, CloseIsRefusedWhileTheCurrentReservationHasNoRoom)
{
    // With no current reservation there is nothing to leave unfinished, so closing is allowed.
    EXPECT_TRUE(mayCloseReservations(main(), std::nullopt).value);
    const qint64 number = newReservation();
    // A reservation just saved has no room yet, and this alone refuses the close.
    EXPECT_FALSE(mayCloseReservations(main(), number).value);
    ASSERT_EQ(addRoom(number, QStringLiteral("801"), QStringLiteral("2024-03-10 12:00:01")).outcome,
              ReservationOutcome::Done);
    EXPECT_TRUE(mayCloseReservations(main(), number).value);
}

TEST_F(ReservationsTest, ForcedFailureLeavesNothing)
{
    const qint64 number = newReservation();
    ASSERT_EQ(addRoom(number, QStringLiteral("801"), QStringLiteral("2024-03-10 12:00:01")).outcome,
              ReservationOutcome::Done);
    // Taken after the setup, so the failed save can be shown to have left the counter alone.
    const qint64 counter = readCounter(main(), Counter::Reservation).value;
    // The last write of each operation fails.
    execOrFail(main(), QStringLiteral(R"(CREATE TRIGGER "fail_ydk" BEFORE INSERT ON "ydk"
        BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    // Limited to the mark column. It stops both the setting of a mark when a room is added and the
    // clearing of one when the last row goes.
    execOrFail(main(), QStringLiteral(R"(CREATE TRIGGER "fail_mark" BEFORE UPDATE OF "是否预订" ON "kfztk"
        BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    execOrFail(main(), QStringLiteral(R"(CREATE TRIGGER "fail_valid" BEFORE UPDATE OF "预订有效否" ON "ydk"
        BEGIN SELECT RAISE(ABORT, 'forced'); END)"));

    const ReservationResult saved = saveNewReservation(main(), guest(QStringLiteral("李四")), kStamp);
    EXPECT_EQ(saved.outcome, ReservationOutcome::Failed);
    EXPECT_EQ(saved.text, ReservationText::failed);
    EXPECT_EQ(readCounter(main(), Counter::Reservation).value, counter);

    // Room 802 carries no mark yet, so this add has to set one and runs into the trigger.
    EXPECT_EQ(addRoom(number, QStringLiteral("802"), QStringLiteral("2024-03-10 12:00:01")).outcome,
              ReservationOutcome::Failed);
    EXPECT_EQ(deleteReservation(main(), number).outcome, ReservationOutcome::Failed);
    const qint64 row = scalarOrFail(main(), QStringLiteral(R"(SELECT "rid" FROM "ydfxk")")).toLongLong();
    // The row is the last one holding 801, so removing it must clear the mark, and that write
    // fails.
    EXPECT_EQ(removeReservedRoom(main(), row).outcome, ReservationOutcome::Failed);

    // Everything is as it was after the setup: one valid reservation, one room row, 801 marked and
    // 802 not.
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "ydk" WHERE "预订有效否" = '是')"), 1);
    EXPECT_EQ(count(R"(SELECT COUNT(*) FROM "ydfxk")"), 1);
    EXPECT_EQ(mark(QStringLiteral("801")), Mark::reserved);
    EXPECT_EQ(mark(QStringLiteral("802")), Mark::none);
}

}  // namespace
