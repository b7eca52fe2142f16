/*
 * Checks the stock query functions directly against a test database, without windows. Criteria
 * structs become a CriteriaFilter, whose applyTo extends a base select and whose values supply the
 * parameters; the rows come back in rid order and are compared with tables of cases. The remaining
 * tests cover the header behind a movement line, the cost computation that rewrites kfspk as a
 * whole or not at all, and the plain name lists. SetUp empties the tables used, so the expected
 * lists hold just what a test inserts.
 */
#include "mgrdesk/stock_queries.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class StockQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* table : {"kfspk", "spxfzk", "cgd", "cgdmx", "splb"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
    }

    // Fills just the columns the goods criteria look at; the rest keep their defaults. Rows are
    // expected back in the order of these calls.
    void goods(const char* code, const char* name, const char* store, const char* type, double quantity)
    {
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"kfspk\" (\"代码\", \"商品名称\", \"所属部门\", \"商品类别\", \"数量\") "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(store), QString::fromUtf8(type),
                    quantity});
    }

    // The named column of the rows the filter lists, in table order.
    QStringList listed(const char* select, const CriteriaFilter& filter, const char* column)
    {
        // The text and the values must come from the same filter, or parameters and conditions
        // would not match. ORDER BY is appended last, so the select passed in must not carry one
        // of its own.
        QStringList out;
        for (const QVariantMap& row :
             rowsOrFail(hotel.main(), filter.applyTo(select) + QStringLiteral(" ORDER BY \"rid\""), filter.values()))
            out << row[QString::fromUtf8(column)].toString();
        return out;
    }

    HotelFixture hotel;
    RecordingMessageService messages;
};

// One row of the table: the name is printed on failure, and codes holds the expected 代码 values in
// rid order.
struct GoodsCase {
    const char* name;
    GoodsCriteria criteria;
    QStringList codes;
};

TEST_F(StockQueriesTest, GoodsCriteria)
{
    // The quantities sit on and beside the bounds used below. With above 0 and below 5, the rows
    // at exactly 0 and 5 drop out and 4.5 alone remains.
    goods("01", "茶", "A", "饮品", 0);
    goods("02", "茶", "B", "饮品", 4.5);
    goods("03", "O'Hara 酒", "A", "酒水", 5);
    goods("04", "水", "B", "饮品", -1);
    // A field left out adds no condition, and the given ones must all hold: store B with 饮品 gives
    // 02 and 04. Zero is a bound like any other, so below 0 lists just the row at -1. Designated
    // initialisers must follow the order in which the fields are declared.
    const GoodsCase cases[] = {
        {"no criterion: every row", {}, {"01", "02", "03", "04"}},
        {"name", {.name = QStringLiteral("茶")}, {"01", "02"}},
        {"a quote in the name", {.name = QStringLiteral("O'Hara 酒")}, {"03"}},
        {"code", {.code = QStringLiteral("04")}, {"04"}},
        {"strictly between 0 and 5", {.above = 0, .below = 5}, {"02"}},
        {"below 0", {.below = 0}, {"04"}},
        {"store", {.store = QStringLiteral("A")}, {"01", "03"}},
        {"type and store", {.store = QStringLiteral("B"), .type = QStringLiteral("饮品")}, {"02", "04"}},
        {"nothing matches", {.name = QStringLiteral("咖啡")}, {}},
    };
    for (const GoodsCase& c : cases)
        EXPECT_EQ(listed(kStockQueryRows, goodsFilter(c.criteria), "代码"), c.codes) << c.name;
}

TEST_F(StockQueriesTest, GoodsSoldCriteria)
{
    // The times lie at the edges: one second into the day, its last second, and the midnight that
    // starts the next day.
    for (const auto& [name, store, type, when, number] :
         {std::tuple{"茶", "A", "饮品", "2024-03-01 00:00:01", 888}, std::tuple{"茶", "B", "饮品", "2024-03-01 23:59:59", 10001},
          std::tuple{"酒", "A", "酒水", "2024-03-02 00:00:00", 10002}})
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"spxfzk\" (\"业务单编号\", \"商品名称\", \"所属部门\", \"商品类别\", "
                                  "\"消费日期\", \"标志\") VALUES (?, ?, ?, ?, ?, 1)"),
                   {number, QString::fromUtf8(name), QString::fromUtf8(store), QString::fromUtf8(type),
                    QString::fromUtf8(when)});
    // The period takes in 23:59:59 and leaves out 2024-03-02 00:00:00, so it lists the first two
    // sales.
    const CriteriaPeriod day{criteriaMoment(QDate(2024, 3, 1), kCriteriaStartTime),
                             criteriaMoment(QDate(2024, 3, 1), kCriteriaEndTime)};
    // Rows are recognised by their store, in rid order. A is both the first and the third sale, so
    // {"A"} for 酒水 means the third.
    const std::pair<GoodsSalesCriteria, QStringList> cases[] = {
        {{}, {"A", "B", "A"}},  // desk sales and staged lines alike
        {{.period = day}, {"A", "B"}},
        {{.store = QStringLiteral("A")}, {"A", "A"}},
        {{.type = QStringLiteral("酒水")}, {"A"}},
        {{.period = day, .name = QStringLiteral("茶")}, {"A", "B"}},
    };
    for (const auto& [criteria, stores] : cases)
        EXPECT_EQ(listed(kGoodsSalesRows, goodsSalesFilter(criteria), "所属部门"), stores);
}

TEST_F(StockQueriesTest, MovementCriteriaAndTheLineHeader)
{
    // Purchase 7 in A, transfer 7 to B, a return line found by its store, an editing line of
    // a purchase being assembled.
    execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"cgd\" (\"采购单号\", \"退货单号\", \"报损报溢单号\", \"调拨单号\", "
                                            "\"领料单号\", \"经手人\", \"操作员\", \"备注\", \"供货商名称\") "
                                            "VALUES (7, 0, 0, 0, 0, '张三', '经理', '急', 'S'), (0, 0, 0, 7, 0, '李四', '经理', '', '')"));
    // Inserts one line and returns its rid. MAX works for this because rows are only added, and by
    // this connection alone.
    const auto line = [&](int purchase, int ret, int transfer, const char* store, const char* type, int mark) {
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"cgdmx\" (\"采购单号\", \"退货单号\", \"报损报溢单号\", \"调拨单号\", \"领料单号\", "
                                  "\"商品名称\", \"类别\", \"所属仓库\", \"时间\", \"标识\") VALUES (?, ?, 0, ?, 0, '茶', ?, ?, "
                                  "'2024-03-01 10:00:00', ?)"),
                   {purchase, ret, transfer, QString::fromUtf8(type), QString::fromUtf8(store), mark});
        return scalarOrFail(hotel.main(), QStringLiteral("SELECT MAX(\"rid\") FROM \"cgdmx\"")).toLongLong();
    };
    const qint64 purchased = line(7, 0, 0, "A", "饮品", 0);
    line(0, 0, 7, "B", "饮品", 0);
    line(0, 3, 0, "C", "酒水", 0);
    // Number 8 has no row in cgd, which the last check of this test relies on.
    const qint64 editing = line(8, 0, 0, "", "饮品", 77);

    // Each line is written as purchase/return/transfer number. Purchase and transfer share number
    // 7, so kind 0 with number 7 must pick the purchase alone. In the last case kindOn is off, yet
    // number 1000 still empties a list that 饮品 alone would fill with three lines: the number
    // applies without the kind.
    const std::pair<StockMovementCriteria, QStringList> cases[] = {
        {{}, {"7/0/0", "0/0/7", "0/3/0", "8/0/0"}},  // the editing line too
        {{.kind = 3, .kindOn = true}, {"0/0/7"}},
        {{.kind = 0, .kindOn = true, .number = 7}, {"7/0/0"}},
        {{.kind = 0, .kindOn = true}, {"7/0/0", "8/0/0"}},
        {{.store = QStringLiteral("C")}, {"0/3/0"}},
        {{.type = QStringLiteral("饮品"), .kind = 1, .number = 1000}, {}},
    };
    for (const auto& [criteria, lines] : cases) {
        QStringList out;
        const CriteriaFilter filter = stockMovementFilter(criteria);
        for (const QVariantMap& row :
             rowsOrFail(hotel.main(), filter.applyTo(kStockMovementRows) + QStringLiteral(" ORDER BY \"rid\""), filter.values()))
            out << QStringLiteral("%1/%2/%3").arg(row["采购单号"].toInt()).arg(row["退货单号"].toInt()).arg(row["调拨单号"].toInt());
        EXPECT_EQ(out, lines);
    }

    // cgd holds a purchase 7 and a transfer 7 with different handlers, so 张三 shows that the header
    // is matched by kind as well as by number.
    const Result<MovementHeader> header = movementHeader(hotel.main(), purchased);
    ASSERT_TRUE(header.ok()) << header.error.toStdString();
    EXPECT_EQ(header.value.handler, QStringLiteral("张三"));
    EXPECT_EQ(header.value.operatorName, QStringLiteral("经理"));
    EXPECT_EQ(header.value.remark, QStringLiteral("急"));
    EXPECT_EQ(header.value.supplier, QStringLiteral("S"));
    // A line whose document is not in cgd yet gives an empty handler.
    EXPECT_EQ(movementHeader(hotel.main(), editing).value.handler, QString());
}

// The first four numbers are stored before the computation; price, averageCost and profit are what
// it must write to 平均售价, 平均成本 and 毛利.
struct CostCase {
    const char* name;
    double quantity, cost, sold, takings;
    double price, averageCost, profit;
};

const CostCase kCostCases[] = {
    {"the worked example", 8, 100, 2, 30, 15, 10, 10},
    {"cost 4.5 rounds to 4", 10, 45, 0, 0, 0, 4, 0},
    {"cost 5.5 rounds to 6", 10, 55, 0, 0, 0, 6, 0},
    {"price 2.5 rounds to 2", 0, 0, 2, 5, 2, 0, 5},
    {"price 3.5 rounds to 4", 0, 0, 2, 7, 4, 0, 7},
    {"a negative half rounds to the even", 10, -25, 0, 0, 0, -2, 0},
    {"profit on the rounded cost", 1, 55, 9, 100, 11, 6, 46},
    {"never sold", 5, 50, 0, 0, 0, 10, 0},
    {"zero divisor", -2, 7, 2, 30, 15, 0, 30},
    {"a residue counts as zero", 0.1 + 0.2 - 0.3, 7, 0, 0, 0, 0, 0},
    {"negative stock", -5, 100, 15, 300, 20, 10, 150},
};

TEST_F(StockQueriesTest, CostComputationWritesEveryRowInOneCommit)
{
    // The results start at -1, a value no case expects, so a row that was skipped cannot pass, not
    // even where 0 is expected. The case name is stored as the goods name and finds the row again,
    // so names must be unique.
    for (const CostCase& c : kCostCases)
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"kfspk\" (\"商品名称\", \"数量\", \"总成本\", \"总销售数量\", \"总销售额\", "
                                  "\"平均售价\", \"平均成本\", \"毛利\") VALUES (?, ?, ?, ?, ?, -1, -1, -1)"),
                   {QString::fromUtf8(c.name), c.quantity, c.cost, c.sold, c.takings});

    // A failure at the last row leaves every row as it was.
    execOrFail(hotel.main(), QStringLiteral("CREATE TRIGGER \"fail\" BEFORE UPDATE ON \"kfspk\" WHEN OLD.\"商品名称\" = "
                                            "'negative stock' BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    // The trigger aborts the update of the row inserted last. Updates made before it have to be
    // rolled back, so afterwards no 毛利 differs from -1.
    EXPECT_EQ(costComputation(hotel.main(), messages), OperationOutcome::Failed);
    ASSERT_EQ(messages.infos.size(), 1);
    // Only the start is compared, as the message may go on with details of the failure.
    EXPECT_TRUE(messages.infos[0].startsWith(StockQueryText::costFailed));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"kfspk\" WHERE \"毛利\" <> -1")).toInt(), 0);

    execOrFail(hotel.main(), QStringLiteral("DROP TRIGGER \"fail\""));
    // The failed run must leave no transaction open, or this second run could not commit.
    EXPECT_EQ(costComputation(hotel.main(), messages), OperationOutcome::Committed);
    EXPECT_EQ(messages.infos.back(), QStringLiteral("成 本 核 算 完 成 ！   \n\r\n\r"));
    for (const CostCase& c : kCostCases) {
        const auto row = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"kfspk\" WHERE \"商品名称\" = ?"),
                                    {QString::fromUtf8(c.name)})[0];
        EXPECT_DOUBLE_EQ(row["平均售价"].toDouble(), c.price) << c.name;
        EXPECT_DOUBLE_EQ(row["平均成本"].toDouble(), c.averageCost) << c.name;
        EXPECT_DOUBLE_EQ(row["毛利"].toDouble(), c.profit) << c.name;
    }
}

TEST_F(StockQueriesTest, ListsInTableOrderWithANamePerStore)
{
    goods("01", "茶", "A", "饮品", 0);
    goods("02", "水", "A", "饮品", 0);
    goods("03", "茶", "B", "饮品", 0);
    execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"splb\" (\"商品类别\") VALUES ('酒水'), ('饮品')"));
    // 茶 appears twice because stores A and B each have a row for it. Names come in table order,
    // neither sorted nor merged.
    EXPECT_EQ(goodsNames(hotel.main()).value, (QStringList{"茶", "水", "茶"}));
    EXPECT_EQ(goodsTypeNames(hotel.main()).value, (QStringList{"酒水", "饮品"}));
}

}  // namespace
