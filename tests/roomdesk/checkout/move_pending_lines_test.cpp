// MovePendingLines on a room with goods, service and damage lines, some of another stay, some
// of another room: the settled rows column by column, the commissions, the vouchers, the
// consumption date given or read per line, and a failure that leaves every line pending.

#include "roomdesk/checkout/move_pending_lines.h"

#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/checkout/pending_line_rows.h"
#include "tests/roomdesk/checkout/query_plan.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// Fills the pending tables splsk, fwlsk and shlsk, runs MovePendingLines for one room and compares
// what left them with what arrived: settled rows in spxfzk, fwzk and pczk, commissions in sptc and
// fwtc, voucher uses in djzk. Rows are read in rid order, so the indexes in the checks follow the
// order of writing. The fixture's clock stands at 11:05, five minutes after the given check-out
// time, so a check can tell which of the two a column took. The operator's padding is kept and
// compared too.
const QString kOperator = QStringLiteral("王丽    ");
const QString kCheckOutTime = QStringLiteral("2024-03-02 11:00:00");

// A clock that moves on a minute at every reading.
class TickingClock : public SystemClock {
public:
    QDateTime now() const override { return m_start.addSecs(60 * m_readings++); }

private:
    QDateTime m_start = QDateTime::fromString(QStringLiteral("2024-03-02 12:00:00"), Qt::ISODate);
    // Mutable because now() is const in SystemClock. The count goes up after use, so the first
    // reading is 12:00 and the second 12:01.
    mutable int m_readings = 0;
};

class MovePendingLinesTest : public ::testing::Test {
protected:
    QSqlDatabase db() const { return hotel.main(); }

    // Runs with the fixture's clock and, unless told otherwise, the check-out time. The test that
    // needs a moving clock calls MovePendingLines itself.
    Result<int> move(const QString& room, const std::optional<QString>& time = kCheckOutTime)
    {
        return MovePendingLines(db(), room, time, clock, kOperator);
    }

    std::vector<QVariantMap> rows(const char* table) const
    {
        return rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "%1" ORDER BY "rid")").arg(QLatin1String(table)));
    }

    // Compares as text, so an expected 10 matches whether the column holds an integer or a real
    // number, and a null column matches an empty string. The column name is printed when a check
    // fails.
    static void expectColumns(const QVariantMap& row, const std::vector<std::pair<const char*, QVariant>>& expected)
    {
        for (const auto& [column, value] : expected)
            EXPECT_EQ(row.value(QString::fromUtf8(column)).toString(), value.toString()) << column;
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-02 11:05:00")};
};

TEST_F(MovePendingLinesTest, GoodsAndServicesBecomeSettledRowsWithTheirCommissions)
{
    // Three people with 5, 0 and 3 per unit on a quantity of 2: the first earns 10, the third 6.
    addPendingGoods(db(), {.price = 5, .quantity = 2, .total = 10, .commissions = {5, 0, 3}});
    // Another stay's line in the same room moves too, keeping its own stay.
    addPendingGoods(db(), {.stayNumber = 10002, .name = "可乐", .price = 3, .quantity = 1, .total = 3});
    // The control line: it belongs to another room and must still be pending at the end.
    addPendingGoods(db(), {.room = "202", .name = "啤酒"});
    addPendingService(db(), {.name = "洗衣", .category = "洗衣服务", .price = 20, .quantity = 3, .total = 60,
                             .commissions = {2, 0, 0}});

    const Result<int> moved = move(QStringLiteral("201"));
    ASSERT_TRUE(moved.ok()) << moved.error.toStdString();
    // Counts the moved lines, two goods and one service; the commission rows written along with
    // them are not included.
    EXPECT_EQ(moved.value, 3);

    const auto goods = rows("spxfzk");
    ASSERT_EQ(goods.size(), 2u);
    expectColumns(goods[0], {{"业务单编号", 10001}, {"消费房间号", QStringLiteral("201")},
                             {"商品名称", QStringLiteral("矿泉水")}, {"所属部门", QStringLiteral("总台")},
                             {"商品类别", QStringLiteral("饮料")}, {"消费价格", 5}, {"数量", 2}, {"消费金额", 10},
                             {"消费日期", kCheckOutTime}, {"单据编号", QString()}, {"标志", 0}});
    expectColumns(goods[1], {{"业务单编号", 10002}, {"商品名称", QStringLiteral("可乐")}, {"消费金额", 3}});

    // Person 2's zero amount earns no row; the amount is per unit, times the quantity.
    const auto commissions = rows("sptc");
    ASSERT_EQ(commissions.size(), 2u);
    // 登记时间 is neither the check-out time nor the clock's 11:05, so it has to be carried over from
    // the pending line.
    expectColumns(commissions[0], {{"消费业务单号", 10001}, {"商品名称", QStringLiteral("矿泉水")},
                                   {"商品类别", QStringLiteral("饮料")}, {"部门仓库", QStringLiteral("总台")},
                                   {"数量", 2}, {"单价", 5}, {"金额", 10}, {"提成者工号", QStringLiteral("0101")},
                                   {"提成者姓名", QStringLiteral("员工1")}, {"提成金额", 10},
                                   {"登记时间", QStringLiteral("2024-03-01 15:30:00")}, {"操作员", kOperator}});
    expectColumns(commissions[1], {{"提成者工号", QStringLiteral("0103")}, {"提成金额", 6}});

    const auto services = rows("fwzk");
    ASSERT_EQ(services.size(), 1u);
    expectColumns(services[0], {{"业务单编号", 10001}, {"消费房间号", QStringLiteral("201")},
                                {"服务名称", QStringLiteral("洗衣")}, {"服务类别", QStringLiteral("洗衣服务")},
                                {"消费价格", 20}, {"数量", 3}, {"消费金额", 60}, {"消费日期", kCheckOutTime}});
    const auto serviceCommissions = rows("fwtc");
    // One person at 2 per unit on a quantity of 3 makes a single row of 6.
    ASSERT_EQ(serviceCommissions.size(), 1u);
    expectColumns(serviceCommissions[0], {{"消费业务单号", 10001}, {"服务名称", QStringLiteral("洗衣")},
                                          {"服务类别", QStringLiteral("洗衣服务")}, {"金额", 60}, {"提成金额", 6},
                                          {"操作员", kOperator}});

    // Only room 202's line is still pending; no voucher was involved.
    const auto left = rows("splsk");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].value(QStringLiteral("房间号")).toString(), QStringLiteral("202"));
    EXPECT_TRUE(rows("fwlsk").empty());
    EXPECT_TRUE(rows("djzk").empty());
}

TEST_F(MovePendingLinesTest, DamageBecomesACompensationRowWithItsUnitAndCount)
{
    addPendingDamage(db(), {.count = 2, .unitAmount = 30, .total = 60});

    ASSERT_TRUE(move(QStringLiteral("201")).ok());
    const auto damages = rows("pczk");
    ASSERT_EQ(damages.size(), 1u);
    // A damage keeps its own date, 16:00 of the day before, even though a check-out time was
    // given. The settled row shows the total of 60, and the unit amount of 30 and the count of 2
    // survive only in the remark text.
    expectColumns(damages[0], {{"业务单编号", 10001}, {"赔偿房间号", QStringLiteral("201")},
                               {"赔偿事项", QStringLiteral("台灯损坏")}, {"赔偿金额", 60},
                               {"赔偿日期", QStringLiteral("2024-03-01 16:00:00")}, {"标志", 0},
                               {"备注", QStringLiteral("赔偿单价:  30    损坏数量:  2")}, {"操作员", kOperator}});
    EXPECT_TRUE(rows("shlsk").empty());
}

TEST_F(MovePendingLinesTest, EveryVoucherIsRecordedAndAnIssuedOneMarkedUsed)
{
    // Supplies the name that the use record shows as 单据类别; it is found through the KF at the start
    // of the voucher number.
    addVoucherKind(db(), QStringLiteral("KF"), QStringLiteral("客房券"));
    addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007590"), VoucherState::unused);
    addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007591"), VoucherState::unused);
    addPendingGoods(db(), {.price = 5, .quantity = 2, .total = 10, .voucher = "KF0007590"});
    // A kind with no djlb row and a number never issued: the use is still recorded.
    addPendingService(db(), {.name = "洗衣", .price = 20, .quantity = 1, .total = 20, .voucher = "ZZ0000001"});
    addPendingDamage(db(), {.count = 3, .unitAmount = 10, .total = 30, .voucher = "KF0007591"});

    ASSERT_TRUE(move(QStringLiteral("201")).ok());

    const auto used = rows("djzk");
    // One use for each line with a voucher, in the order the kinds are moved: goods, service,
    // damage.
    ASSERT_EQ(used.size(), 3u);
    const QString now = QStringLiteral("2024-03-02 11:05:00");  // the system clock, not the check-out time
    expectColumns(used[0], {{"单据类别", QStringLiteral("客房券")}, {"单据编号", QStringLiteral("KF0007590")},
                            {"消费价格", 5}, {"数量", 2}, {"消费金额", 10}, {"消费日期", now},
                            {"消费房间号", QStringLiteral("201")}, {"业务单编号", 10001}, {"操作员", kOperator}});
    expectColumns(used[1], {{"单据类别", QString()}, {"单据编号", QStringLiteral("ZZ0000001")}, {"消费金额", 20}});
    // A damage's voucher covers the whole line: price and amount its total, one piece.
    expectColumns(used[2], {{"单据编号", QStringLiteral("KF0007591")}, {"消费价格", 30}, {"数量", 1},
                            {"消费金额", 30}});

    // Both issued vouchers must be marked, the one on the goods and the one on the damage, with
    // the clock's time and the operator who ran the move.
    for (const QVariantMap& voucher : rows("djbhk"))
        expectColumns(voucher, {{"单据状态", VoucherState::used}, {"使用时间", now}, {"使用人", kOperator}});
    EXPECT_EQ(rows("spxfzk")[0].value(QStringLiteral("单据编号")).toString(), QStringLiteral("KF0007590"));
}

TEST_F(MovePendingLinesTest, WithoutAGivenTimeEachLineReadsTheSystemClock)
{
    // Shows how often the clock is read, which a fixed clock would hide: one reading for each
    // line, goods before services. A shared reading would give equal times, and an extra one would
    // push the later times on by a minute.
    TickingClock ticking;
    addPendingGoods(db(), {});
    addPendingGoods(db(), {.name = "可乐"});
    addPendingService(db(), {.name = "洗衣"});

    ASSERT_TRUE(MovePendingLines(db(), QStringLiteral("201"), std::nullopt, ticking, kOperator).ok());
    const auto goods = rows("spxfzk");
    ASSERT_EQ(goods.size(), 2u);
    EXPECT_EQ(goods[0].value(QStringLiteral("消费日期")).toString(), QStringLiteral("2024-03-02 12:00:00"));
    EXPECT_EQ(goods[1].value(QStringLiteral("消费日期")).toString(), QStringLiteral("2024-03-02 12:01:00"));
    EXPECT_EQ(rows("fwzk")[0].value(QStringLiteral("消费日期")).toString(), QStringLiteral("2024-03-02 12:02:00"));
}

TEST_F(MovePendingLinesTest, AFailureDoomsTheCallersTransactionAndEveryLineStaysPending)
{
    // Goods are moved before damages, so this line and its commission have already been written
    // when the damage insert fails. That makes the test show that finished work is undone too.
    addPendingGoods(db(), {.commissions = {1, 0, 0}});
    addPendingDamage(db(), {});
    execOrFail(db(), QStringLiteral(R"(CREATE TRIGGER "no_damage" BEFORE INSERT ON "pczk"
                                       BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
    {
        // The caller's own transaction around the move. Its block must end before the tables are
        // read, because the guard takes the written rows back when it goes out of scope without a
        // commit.
        TransactionGuard caller(db());
        ASSERT_TRUE(caller.begun());
        const Result<int> moved = move(QStringLiteral("201"));
        ASSERT_FALSE(moved.ok());
        EXPECT_TRUE(moved.error.contains(QStringLiteral("disk full"))) << moved.error.toStdString();
        // The failure inside has spoiled the outer transaction: even a caller that ignored the
        // error could not commit half a move.
        EXPECT_FALSE(caller.commit());
    }
    // Both sides are checked: the lines are pending again, and no settled row or commission
    // remains that would be charged or paid twice on the next try.
    EXPECT_EQ(rows("splsk").size(), 1u);
    EXPECT_EQ(rows("shlsk").size(), 1u);
    EXPECT_TRUE(rows("spxfzk").empty());
    EXPECT_TRUE(rows("sptc").empty());
}

// Guards speed, not results: a changed condition that no longer fits the index would move the same
// rows and pass the tests above, but read the whole table for every room.
TEST(MovePendingLinesLookups, SearchTheRoomIndex)
{
    HotelFixture hotel;
    for (const char* sql : {PendingLinesSql::kGoodsLines, PendingLinesSql::kServiceLines, PendingLinesSql::kDamageLines})
        expectIndexedPlan(hotel.main(), sql);
}

}  // namespace
