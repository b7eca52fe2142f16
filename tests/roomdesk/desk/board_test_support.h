/*
 * Puts rooms, stays and reservations straight into the hotel tables, reads room states back,
 * counts updates of one table and stands in for a hosted window. A test seeds what it needs, runs
 * the board code and then asks the database or the fake what changed. countCountWrites has to run
 * before countWrites, since it makes the table the other reads. A failed ASSERT_TRUE leaves only
 * the helper it stands in, so the calling test goes on with the failure recorded.
 */
#pragma once
// Rows and fakes shared by the board's tests.

#include "platform/window_host.h"
#include "roomdesk/desk/board_commands.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/stay_seed.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace board_test {

// An UPDATE that matches no row is no SQL error, so a room number that was not added changes
// nothing here.
inline void setState(const QSqlDatabase& db, const QString& room, const QString& state)
{
    execOrFail(db, QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = ? WHERE \"客房号\" = ?"), {state, room});
}

inline QString stateOf(const QSqlDatabase& db, const QString& room)
{
    return scalarOrFail(db, QStringLiteral("SELECT \"客房状态\" FROM \"kfztk\" WHERE \"客房号\" = ?"), {room}).toString();
}

inline void addRoom(const QSqlDatabase& db, const QString& room, const QString& code, const QString& state)
{
    // Mark::none and Mark::no are separate constants: the reservation and inspection columns start
    // at none, the long-distance column at no.
    const SqlResult r = insertRow(db, DbFile::Main, QStringLiteral("kfztk"),
                                  {{QStringLiteral("客房号"), room},
                                   {QStringLiteral("房间类型"), QStringLiteral("标准间")},
                                   {QStringLiteral("房间单价"), 168.0},
                                   {QStringLiteral("客房代码"), code},
                                   {QStringLiteral("客房状态"), state},
                                   {QStringLiteral("是否预订"), Mark::none},
                                   {QStringLiteral("是否查房"), Mark::none},
                                   {QStringLiteral("长途开通"), Mark::no}});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
}

// An open stay with its rooms (in this krrzk order), each room set occupied.
inline void addStay(const QSqlDatabase& db, qint64 stayNumber, const QString& guest, const QStringList& rooms)
{
    StaySeed seed{.number = stayNumber,
                  .shared = {{QStringLiteral("客人姓名"), guest},
                             {QStringLiteral("付款方式"), PaymentKind::cash},
                             {QStringLiteral("开房时间"), QStringLiteral("2024-03-01 12:00:00")}},
                  .stay = ColumnValues{{QStringLiteral("预收款"), 500.0}}};
    // Rooms are appended in the caller's order and share one rate, 168.0 by day, so the rooms of a
    // stay differ only in their number.
    for (const QString& room : rooms)
        seed.rooms.push_back({.room = room,
                              .columns = {{QStringLiteral("房间类型"), QStringLiteral("标准间")},
                                          {QStringLiteral("开房价"), 168.0},
                                          {QStringLiteral("计费方式"), BillingMode::byDay},
                                          {QStringLiteral("预住时间"), 1.0},
                                          {QStringLiteral("性质"), GuestKind::individual}},
                              .record = std::nullopt});
    seedStay(db, seed);
}

// One ydk row holds the reservation, and one ydfxk row per room points to it through 预订单号. An
// empty list gives a reservation without rooms.
inline void addReservation(const QSqlDatabase& db, qint64 number, const QString& name, bool valid,
                           const QStringList& rooms)
{
    SqlResult r = insertRow(db, DbFile::Main, QStringLiteral("ydk"),
                            {{QStringLiteral("预订单号"), number},
                             {QStringLiteral("预订人姓名"), name},
                             {QStringLiteral("联系电话"), QStringLiteral("13800000000")},
                             {QStringLiteral("单位"), QStringLiteral("西湖公司")},
                             {QStringLiteral("预订有效否"), valid ? Mark::yes : Mark::no}});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    for (const QString& room : rooms) {
        r = insertRow(db, DbFile::Main, QStringLiteral("ydfxk"),
                      {{QStringLiteral("预订单号"), number},
                       {QStringLiteral("房间号"), room},
                       {QStringLiteral("入住日期"), QStringLiteral("2024-03-05 14:00:00")},
                       {QStringLiteral("预住时间"), 2.0},
                       {QStringLiteral("时间单位"), BillingMode::byDay},
                       {QStringLiteral("单价"), 168.0}});
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
}

// Counts the writes to kfztktj through a trigger.
inline void countCountWrites(const QSqlDatabase& db)
{
    execOrFail(db, QStringLiteral("CREATE TABLE \"count_writes\" (\"n\" INTEGER)"));
    // An SQLite trigger fires per row: one UPDATE touching three rows adds three marks, one
    // touching none adds none. Rewriting a row with its old values still counts; inserts and
    // deletes do not.
    execOrFail(db, QStringLiteral("CREATE TRIGGER \"count_writes_trigger\" AFTER UPDATE ON \"kfztktj\" "
                                  "BEGIN INSERT INTO \"count_writes\" VALUES (1); END"));
}

inline int countWrites(const QSqlDatabase& db)
{
    return scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"count_writes\"")).toInt();
}

// A window under the host that records its openings and the cleaning mode it was given.
class FakeBoardWindow : public HostedWindow, public CleaningModeReceiver {
public:
    int opened = 0;
    // Stays empty until a mode is given, so a test can tell "never told" from any real mode.
    std::optional<CleaningMode> mode;
    void setCleaningMode(CleaningMode given) override { mode = given; }

protected:
    void makeVisible() override { ++opened; }
    void makeHidden() override {}
    void setBlocked(bool) override {}
};

// Registers a fake under key; the host owns it.
inline FakeBoardWindow* registerFake(WindowHost& host, const QString& key)
{
    auto* made = new FakeBoardWindow;
    // A std::function must be copyable and a unique_ptr is not, so the closure shares a holder.
    // The factory can hand the window over once; a second call would return null. The raw pointer
    // stays usable while the closure or the host holds the window.
    auto owned = std::make_shared<std::unique_ptr<FakeBoardWindow>>(made);
    host.registerWindow(key, [owned]() -> std::unique_ptr<HostedWindow> { return std::move(*owned); });
    return made;
}

}  // namespace board_test
