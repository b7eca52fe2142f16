// The stay ledger's deposit writes touch the one stay they are given and move each row from its
// own value (60.1 - 0.2 is stored as 59.9); its statements search an index. Its joining and
// leaving rows and a room's move are checked through check-in, add room, room change,
// settlement, split and merge; here, that a row overwritten in place reads as a new one.

#include "roomdesk/core/stay_ledger.h"

#include "tests/roomdesk/checkout/query_plan.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Stay 7 has a stay row, two room rows and two records whose deposits differ; stay 8 one of each.
void seedStays(const QSqlDatabase& main)
{
    for (const auto& [stay, deposit] : std::vector<std::pair<qint64, double>>{{7, 100.0}, {8, 40.0}})
        execOrFail(main, QStringLiteral(R"(INSERT INTO "zzkrk" ("业务单编号", "预收款") VALUES (?, ?))"), {stay, deposit});
    const std::vector<std::pair<qint64, double>> rows{{7, 100.0}, {7, 60.1}, {8, 40.0}};
    for (const auto& [stay, deposit] : rows) {
        execOrFail(main, QStringLiteral(R"(INSERT INTO "krrzk" ("业务单编号", "预收款") VALUES (?, ?))"), {stay, deposit});
        execOrFail(main, QStringLiteral(R"(INSERT INTO "rzjl" ("业务单编号", "预收款", "合计预收款") VALUES (?, ?, 500))"),
                   {stay, deposit});
    }
}

std::vector<double> column(const QSqlDatabase& main, const char* table, const char* name)
{
    std::vector<double> values;
    const QString sql = QStringLiteral(R"(SELECT "%1" AS "v" FROM "%2" ORDER BY "rid")")
                            .arg(QString::fromUtf8(name), QString::fromUtf8(table));
    for (const QVariantMap& row : rowsOrFail(main, sql))
        values.push_back(row.value(QStringLiteral("v")).toDouble());
    return values;
}

TEST(StayLedger, SetsOneDepositOnEveryRowOfTheStayOnly)
{
    HotelFixture hotel;
    seedStays(hotel.main());
    ASSERT_FALSE(setStayDeposit(hotel.main(), 7, {75.5, 300.25, true}));
    EXPECT_EQ(column(hotel.main(), "zzkrk", "预收款"), (std::vector<double>{75.5, 40}));
    EXPECT_EQ(column(hotel.main(), "krrzk", "预收款"), (std::vector<double>{75.5, 75.5, 40}));
    EXPECT_EQ(column(hotel.main(), "rzjl", "预收款"), (std::vector<double>{75.5, 75.5, 40}));
    EXPECT_EQ(column(hotel.main(), "rzjl", "合计预收款"), (std::vector<double>{300.25, 300.25, 500}));

    // Without a total and without the records: those stay as they are.
    ASSERT_FALSE(setStayDeposit(hotel.main(), 7, {10, std::nullopt, false, false}));
    EXPECT_EQ(column(hotel.main(), "krrzk", "预收款"), (std::vector<double>{10, 10, 40}));
    EXPECT_EQ(column(hotel.main(), "rzjl", "预收款"), (std::vector<double>{75.5, 75.5, 40}));
}

TEST(StayLedger, ChangesEachRowFromItsOwnValue)
{
    HotelFixture hotel;
    seedStays(hotel.main());
    ASSERT_FALSE(changeStayDeposit(hotel.main(), 7, {-0.2}));
    EXPECT_EQ(column(hotel.main(), "zzkrk", "预收款"), (std::vector<double>{99.8, 40}));
    EXPECT_EQ(column(hotel.main(), "krrzk", "预收款"), (std::vector<double>{99.8, 59.9, 40}));
    EXPECT_EQ(column(hotel.main(), "rzjl", "预收款"), (std::vector<double>{99.8, 59.9, 40}));
    EXPECT_EQ(column(hotel.main(), "rzjl", "合计预收款"), (std::vector<double>{500, 500, 500}));

    // The records only, their totals too.
    ASSERT_FALSE(changeStayDeposit(hotel.main(), 7, {1, false, true}));
    EXPECT_EQ(column(hotel.main(), "krrzk", "预收款"), (std::vector<double>{99.8, 59.9, 40}));
    EXPECT_EQ(column(hotel.main(), "rzjl", "预收款"), (std::vector<double>{100.8, 60.9, 40}));
    EXPECT_EQ(column(hotel.main(), "rzjl", "合计预收款"), (std::vector<double>{501, 501, 500}));
}

// Add room overwrites the row a stay still holds for the room. Given the same columns, that row
// reads as a new one: a text left empty is '' (the stay's readers compare with ''), not NULL,
// and its 开房备注 stays its own.
TEST(StayLedger, AnOverwrittenRoomRowStoresWhatANewRowWould)
{
    HotelFixture hotel;
    const QSqlDatabase main = hotel.main();
    execOrFail(main, QStringLiteral(R"(INSERT INTO "krrzk" ("业务单编号", "所开房间号", "会员卡号", "信用卡号", "开房备注")
                                       VALUES (7, '202', '880001', '6222020', '靠窗'))"));
    const qint64 held = scalarOrFail(main, QStringLiteral(R"(SELECT "rid" FROM "krrzk")")).toLongLong();

    ColumnValues columns{{QStringLiteral("业务单编号"), 7}, {QStringLiteral("预收款"), 100.0},
                         {QStringLiteral("开房价"), 168.0}, {QStringLiteral("预住时间"), 1.0},
                         {QStringLiteral("凌晨房价"), 0.0}, {QStringLiteral("开房时间"), QStringLiteral("2024-03-01 14:00:00")},
                         {QStringLiteral("客人姓名"), QStringLiteral("张三")}};
    // Left empty by the stay: no card, bank or cheque, no sex or nationality typed.
    for (const char* empty : {"证件类型", "证件号码", "性别", "国籍", "性质", "付款方式", "签单单位", "开户银行", "信用卡号",
                              "支票账号", "地址", "会员卡号", "开房操作员", "房间类型", "计费方式", "出租方式", "是否查房"})
        columns.emplace_back(QString::fromUtf8(empty), QString());
    const auto join = [&](const QString& room, std::optional<qint64> overwritten) {
        StayJoin stayJoin;
        stayJoin.roomRow = columns;
        stayJoin.roomRow.emplace_back(QStringLiteral("所开房间号"), room);
        stayJoin.record = {{QStringLiteral("业务单编号"), 7}, {QStringLiteral("所开房间号"), room}};
        stayJoin.overwrittenRoomRow = overwritten;
        return joinStay(main, stayJoin);
    };
    ASSERT_FALSE(join(QStringLiteral("201"), std::nullopt));
    ASSERT_FALSE(join(QStringLiteral("202"), held));

    const auto rows = rowsOrFail(main, QStringLiteral(R"(SELECT * FROM "krrzk" ORDER BY "所开房间号")"));
    ASSERT_EQ(rows.size(), 2u);
    const QVariantMap& added = rows[0];
    const QVariantMap& overwritten = rows[1];
    for (const auto& [name, value] : columns) {
        EXPECT_EQ(overwritten.value(name).isNull(), added.value(name).isNull()) << name.toStdString();
        EXPECT_EQ(overwritten.value(name).toString(), added.value(name).toString()) << name.toStdString();
    }
    EXPECT_FALSE(overwritten.value(QStringLiteral("会员卡号")).isNull());
    EXPECT_EQ(overwritten.value(QStringLiteral("会员卡号")).toString(), QString());
    EXPECT_EQ(overwritten.value(QStringLiteral("开房备注")).toString(), QStringLiteral("靠窗"));
}

TEST(StayLedgerLookups, SearchAnIndex)
{
    HotelFixture hotel;
    using namespace StayLedgerSql;
    for (const char* sql :
         {kOverwriteRoomRow, kCheckInRecord, kCloseCheckInRecord, kSetStayDeposit, kSetStayDepositClearLatches,
          kSetRoomDeposits, kSetRecordDeposits, kSetRecordDepositsAndTotals, kStayRowDeposits, kRoomRowDeposits,
          kRecordDeposits, kSetStayRowDeposit, kSetRoomRowDeposit, kSetRecordDeposit, kSetRecordDepositAndTotal,
          kMoveRecord, kMoveRoomRow, kMoveRecordClearDeposit, kMoveRoomRowClearDeposit, kRenumberRecord,
          kRenumberRoomRow})
        expectIndexedPlan(hotel.main(), sql);
}

}  // namespace
