/*
 * Checks how a counted quantity becomes a row of sppdk and when a count is turned down. Each test
 * starts from four goods rows written by SetUp; count() sends one count through recordStockCount,
 * and counts() reads back what was stored. The outcome, the last message shown and the newest row
 * are then compared. The window's figure takes part in the call: it must still match the stock
 * when the count arrives. The fake clock supplies the recorded time, which the criteria test uses
 * to separate counts.
 */
#include "mgrdesk/stock_taking.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class StockTakingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied first, so the four rows below are the whole stock and counts() starts with
        // nothing.
        for (const char* table : {"kfspk", "sppdk", "bmmc"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        // 茶 is kept in both stores under different codes, so the code in a record tells which row
        // was taken. The other three quantities end in a half, where the rounding shows: 12.5
        // gives 12, 13.5 gives 14 and -2.5 gives -2, the even neighbour each time.
        goods("A", "茶", "T1", 12);
        goods("B", "茶", "T2", 12.5);
        goods("B", "水", "W2", 13.5);
        goods("A", "酒", "J1", -2.5);
    }

    void goods(const char* store, const char* name, const char* code, double quantity)
    {
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"kfspk\" (\"所属部门\", \"商品名称\", \"代码\", \"数量\") VALUES (?, ?, ?, ?)"),
                   {QString::fromUtf8(store), QString::fromUtf8(name), QString::fromUtf8(code), quantity});
    }

    // An empty store stands for a window where no store has been chosen yet.
    StockCountResult count(std::optional<QString> store, const char* name, qint64 shown, qint64 counted)
    {
        return recordStockCount(hotel.main(), {store, QString::fromUtf8(name), shown, counted, QStringLiteral("经理")},
                                clock, messages);
    }

    // Ordered by rid, so back() is the count recorded last and front() the first one.
    std::vector<QVariantMap> counts()
    {
        return rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"sppdk\" ORDER BY \"rid\""));
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 16:30:00")};
    RecordingMessageService messages;
};

// The difference is counted minus shown, not counted minus booked. For 12.5 in stock, shown as 12
// and counted as 12, it is 0 and not -0.5, while the record still keeps 12.5.
struct CountCase {
    const char* store;
    const char* name;
    qint64 shown;  // the figure the window shows
    qint64 counted;
    double booked;  // stored as read
    double difference;
};

TEST_F(StockTakingTest, TheDifferenceIsTakenAgainstTheShownWholeNumber)
{
    const CountCase cases[] = {
        {"A", "茶", 12, 10, 12, -2},
        {"B", "茶", 12, 12, 12.5, 0},   // 12.5 shows 12
        {"B", "水", 14, 15, 13.5, 1},   // 13.5 shows 14
        {"A", "酒", -2, 0, -2.5, 2},    // a negative half, a count of 0
        {"B", "茶", 12, -3, 12.5, -15}, // a negative count
    };
    // The cases share one database. The last one counts 茶 of store B again and still finds 12.5
    // booked, since the earlier count left the stock alone.
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StockCountResult result = count(QString::fromUtf8(c.store), c.name, c.shown, c.counted);
        EXPECT_EQ(result.outcome, OperationOutcome::Committed);
        EXPECT_EQ(messages.infos.back(), QStringLiteral("盘点登记成功！  \n\r\n\r"));
        // Copied, because the vector that counts() returns is gone at the end of the statement.
        const QVariantMap row = counts().back();
        EXPECT_EQ(row["商品名称"].toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(row["部门仓库"].toString(), QString::fromUtf8(c.store));
        EXPECT_DOUBLE_EQ(row["库存数量"].toDouble(), c.booked);
        EXPECT_DOUBLE_EQ(row["盘点数量"].toDouble(), double(c.counted));
        EXPECT_DOUBLE_EQ(row["误差"].toDouble(), c.difference);
    }
    const QVariantMap first = counts().front();
    EXPECT_EQ(first["代码"].toString(), QStringLiteral("T1"));
    // goods() sets no unit, and the record then carries an asterisk.
    EXPECT_EQ(first["计价单位"].toString(), QStringLiteral("*"));
    EXPECT_EQ(first["盘点时间"].toString(), QStringLiteral("2024-03-01 16:30:00"));
    EXPECT_EQ(first["操作员"].toString(), QStringLiteral("经理"));
    // The count is a record only.
    EXPECT_DOUBLE_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"数量\" FROM \"kfspk\" WHERE \"代码\" = 'T1'")).toDouble(), 12);
}

TEST_F(StockTakingTest, BeforeAnyStoreChoiceTheFirstRowOfTheNameCounts)
{
    // Names come one per goods row and are not merged: 茶 appears twice without a store and once
    // for B.
    EXPECT_EQ(stockGoodsNames(hotel.main(), std::nullopt).value, (QStringList{"茶", "茶", "水", "酒"}));
    EXPECT_EQ(stockGoodsNames(hotel.main(), QStringLiteral("B")).value, (QStringList{"茶", "水"}));
    EXPECT_EQ(stockGoods(hotel.main(), QStringLiteral("B"), QStringLiteral("茶")).value->shown(), 12);
    EXPECT_EQ(count(std::nullopt, "茶", 12, 11).outcome, OperationOutcome::Committed);
    // Both rows of 茶 show 12, so the outcome alone could not tell them apart; the code proves that
    // the first row was counted.
    EXPECT_EQ(counts().back()["代码"].toString(), QStringLiteral("T1"));
}

TEST_F(StockTakingTest, RefusalsRecordNothing)
{
    // The stock moved since it was shown: the figure comes back for a new count.
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"kfspk\" SET \"数量\" = 14.6 WHERE \"代码\" = 'T1'"));
    // The count equals the old figure of 12, yet it is refused, because 14.6 now shows as 15.
    StockCountResult result = count(QStringLiteral("A"), "茶", 12, 12);
    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    ASSERT_TRUE(result.goods);
    EXPECT_EQ(result.goods->shown(), 15);
    EXPECT_EQ(messages.infos.back(), QStringLiteral("库存数量已变化，请重新盘点！\n\r\n\r"));

    // A typed name the store does not carry, with or without a chosen store.
    result = count(QStringLiteral("A"), "水", 14, 14);
    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    // No goods come back here, which sets an unknown name apart from a figure that has moved.
    EXPECT_FALSE(result.goods);
    EXPECT_EQ(messages.infos.back(),
              QStringLiteral("在部门仓库 A  中未发现有  水  商品，请重新选择商品名称！\n\r\n\r"));
    count(std::nullopt, "咖啡", 0, 0);
    EXPECT_EQ(messages.infos.back(),
              QStringLiteral("在部门仓库 所有仓库  中未发现有  咖啡  商品，请重新选择商品名称！\n\r\n\r"));

    // A store without goods: nothing recorded, nothing shown.
    const qsizetype shown = messages.infos.size();
    EXPECT_EQ(count(QStringLiteral("C"), "", 0, 5).outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos.size(), shown);
    // Checked once at the end, this covers every refused count above.
    EXPECT_TRUE(counts().empty());
}

TEST_F(StockTakingTest, CountCriteria)
{
    // Leaves three records: T1 at 16:30 with difference 0, then an hour later T2 with -2 and W2
    // with 0. The period case ends at 17:00 and so keeps T1 alone.
    count(QStringLiteral("A"), "茶", 12, 12);
    clock.advance(3600);
    count(QStringLiteral("B"), "茶", 12, 10);
    count(QStringLiteral("B"), "水", 14, 14);
    const std::pair<StockCountCriteria, QStringList> cases[] = {
        {{}, {"T1", "T2", "W2"}},
        {{.differing = true}, {"T2"}},
        {{.name = QStringLiteral("茶")}, {"T1", "T2"}},
        {{.code = QStringLiteral("W2")}, {"W2"}},
        {{.store = QStringLiteral("B"), .differing = true}, {"T2"}},
        {{.period = CriteriaPeriod{QStringLiteral("2024-03-01 16:30:00"), QStringLiteral("2024-03-01 17:00:00")}}, {"T1"}},
    };
    for (const auto& [criteria, codes] : cases) {
        // The filter supplies both the SQL condition and the values to bind, so the two must come
        // from the same object.
        const CriteriaFilter filter = stockCountFilter(criteria);
        QStringList out;
        for (const QVariantMap& row :
             rowsOrFail(hotel.main(), filter.applyTo(kStockCountRows) + QStringLiteral(" ORDER BY \"rid\""), filter.values()))
            out << row["代码"].toString();
        EXPECT_EQ(out, codes);
    }
}

}  // namespace
