// The document history read from a fixture database: the event memo line by line, the counts,
// the guest panel and the cards.

#include "roomdesk/reports/document_history.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// Fills a fixture database with raw rows and checks what readDocumentHistory returns for one
// document number. The helpers insert under the Chinese column names, so a test decides each
// stored value, and the reader then runs on the same connection. One test pins the whole memo line
// by line with the counts, guest and cards; the others cover a stay with a check-in only, numbers
// without a check-in and a read that fails. Three outcomes are told apart: found, not found with
// an empty error, and not found with an error text.
class DocumentHistoryTest : public ::testing::Test {
protected:
    // ASSERT_TRUE ends only this helper when an insert fails; the calling test goes on, already
    // marked as failed.
    void add(const char* table, const ColumnValues& values)
    {
        const SqlResult result = insertRow(hotel.main(), DbFile::Main, QString::fromUtf8(table), values);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
    }

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // The operator is stored with a trailing blank and the memo must carry it through: the
    // expected check-in entries end in "张三 ", while the other blocks store the name without it.
    void checkIn(qint64 number, const char* room, const char* at, const char* guest)
    {
        add("rzjl", {{s("业务单编号"), number}, {s("所开房间号"), s(room)}, {s("开房时间"), s(at)},
                     {s("开房操作员"), s("张三 ")}, {s("客人姓名"), s(guest)}, {s("证件号码"), s("110")}});
    }

    // Each row gives a check-out entry in the memo; one whose changed value is "是" gives a second
    // entry further down, with both fees.
    void checkedOut(qint64 number, const char* room, const char* at, const char* changed, double systemFee, double fee)
    {
        add("tfzk", {{s("业务单编号"), number}, {s("房间号"), s(room)}, {s("退房时间"), s(at)},
                     {s("退房操作员"), s("李四")}, {s("费用改动"), s(changed)}, {s("系统房费"), systemFee},
                     {s("房费"), fee}});
    }

    HotelFixture hotel;
};

// Blocks follow a fixed order, not the time order: the renewal of 1 May comes after the check-outs
// of 2 and 3 May. A time at midnight prints as the date alone, as for room 102.
TEST_F(DocumentHistoryTest, EveryBlockInItsFixedOrderWithSeparators)
{
    const qint64 n = 5001;
    checkIn(n, "101", "2024-05-01 14:00:00", "王五");
    checkIn(n, "102", "2024-05-02 00:00:00", "赵六");  // the room change's new room
    // Another document's check-in, which must reach neither the memo nor the room count.
    checkIn(7, "999", "2024-05-01 10:00:00", "别人");
    add("krrzk", {{s("业务单编号"), n}, {s("所开房间号"), s("102")}});
    checkedOut(n, "101", "2024-05-02 00:00:00", "否", 0, 0);
    // As doubles 0.1 + 0.2 gives 0.30000000000000004, yet the memo must print 0.3. The old fee
    // keeps its half, 198.5, since this block does not round to whole units.
    checkedOut(n, "103", "2024-05-03 12:00:00", "是", 198.5, 0.1 + 0.2);
    add("xfjlk", {{s("业务单编号"), n}, {s("客人姓名"), s("王五")}, {s("续费金额"), 500.25},
                  {s("续费时间"), s("2024-05-01 15:00:00")}, {s("操作员"), s("张三")}});
    add("hflsk", {{s("业务单编号"), n}, {s("原房间号"), s("101")}, {s("现房间号"), s("102")},
                  {s("换房时间"), s("2024-05-02 00:00:00")}, {s("操作员"), s("张三")}});
    // Goods and service figures round halves to the even whole number: 2.5 prints as 2 and 7.5 as
    // 8; below, 3.5 gives 4, 10.5 gives 10 and 0.5 gives 0. The amount comes from the stored 7.5,
    // not from 3 times the rounded price.
    add("spxfzk", {{s("业务单编号"), n}, {s("消费房间号"), s("101")}, {s("商品名称"), s("可乐")}, {s("数量"), 3},
                   {s("消费价格"), 2.5}, {s("消费金额"), 7.5}, {s("消费日期"), s("2024-05-01 16:00:00")}});
    add("splsk", {{s("业务单编号"), n}, {s("房间号"), s("102")}, {s("消费商品名称"), s("矿泉水")}, {s("数量"), 1},
                  {s("单价"), 3.5}, {s("合计"), 3.5}, {s("退房时间"), s("2024-05-02 09:00:00")}});
    add("fwzk", {{s("业务单编号"), n}, {s("消费房间号"), s("101")}, {s("服务名称"), s("洗衣")}, {s("数量"), 2},
                 {s("消费价格"), 10.5}, {s("消费金额"), 21}, {s("消费日期"), s("2024-05-01 17:00:00")}});
    add("fwlsk", {{s("业务单编号"), n}, {s("房间号"), s("102")}, {s("服务消费名称"), s("叫醒")}, {s("数量"), 1},
                  {s("单价"), 0.5}, {s("合计"), 0.5}, {s("退房时间"), s("2024-05-02 08:00:00")}});
    // The number goes in as text here, and the integer 5001 must still match it.
    add("bdyjlk", {{s("补打印业务单号"), s("5001")}, {s("补打印类别"), s("押金单")},
                   {s("补打印时间"), s("2024-05-01 18:00:00")}, {s("补打印操作员"), s("张三")}});
    add("bdyjlk", {{s("补打印业务单号"), s("888")}, {s("补打印类别"), s("押金单")}});
    add("fyzj", {{s("业务单编号"), n}, {s("房间号"), s("101")}, {s("追加类别"), s("房费")}, {s("追加金额"), 50},
                 {s("追加时间"), s("2024-05-01 19:00:00")}, {s("操作员"), s("张三")}});
    add("bgjl", {{s("变更业务单"), n}, {s("变更内容"), s("现金改为签单")}, {s("变更时间"), s("2024-05-01 20:00:00")},
                 {s("操作员"), s("张三")}});
    // Only the check-in pair of times is filled in. The block still prints a second change line
    // with both ends blank, so missing values must not drop it.
    add("sjgdjl", {{s("业务单编号"), n}, {s("客房号"), s("101")}, {s("修改类别"), s("入住时间")},
                   {s("原入住时间"), s("2024-05-01 14:00:00")}, {s("现入住时间"), s("2024-05-01 00:00:00")},
                   {s("修改时间"), s("2024-05-01 21:00:00")},
                   {s("修改人员"), s("张三")}});
    add("sjtzjl", {{s("业务单编号"), n}, {s("房间号"), s("101")}, {s("调整项目"), s("房费")}, {s("调整金额"), -20.5},
                   {s("调整时间"), s("2024-05-01 22:00:00")}, {s("操作员"), s("张三")}});
    add("bkjl", {{s("业务单编号"), n}, {s("房间号"), s("102")}, {s("补刷卡时间"), s("2024-05-02 10:00:00")},
                 {s("补刷卡操作员"), s("张三")}});

    const DocumentHistory history = readDocumentHistory(hotel.main(), n);
    ASSERT_TRUE(history.found) << history.error.toStdString();
    const QString line(89, QLatin1Char('-'));
    const QStringList expected{
        s("  业  务  单  编  号：5001"),
        line,
        s("2024-05-01 14:00:00    101    房间入住登记   "), s("操作人员： 张三 "),
        s("2024-05-02    102    房间入住登记   "), s("操作人员： 张三 "),
        line,
        s("2024-05-02    101    房间退房登记   "), s("操作人员： 李四"),
        s("2024-05-03 12:00:00    103    房间退房登记   "), s("操作人员： 李四"),
        line,
        s("2024-05-01 15:00:00    王五    客人续费   500.25   元 "), s("操作人员： 张三"),
        line,
        s("2024-05-02    101    换房至   102"), s("操作人员： 张三"),
        line,
        s("2024-05-01 16:00:00    101    房间商品消费点单：   "), s("可乐   数量：3   单价：2 元   消费金额：8 元"),
        line,
        s("2024-05-02 09:00:00    102    房间商品消费点单：   "), s("矿泉水   数量：1   单价：4 元   消费金额：4 元"),
        line,
        s("2024-05-01 17:00:00    101    房间服务消费点单：   "), s("洗衣   数量：2   单价：10 元   消费金额：21 元"),
        line,
        s("2024-05-02 08:00:00    102    房间服务消费点单：   "), s("叫醒   数量：1   单价：0 元   消费金额：0 元"),
        line,
        s("2024-05-01 18:00:00  票据补打印：  押金单    "), s("操作人员： 张三"),
        line,
        s("2024-05-01 19:00:00    费用追加： 101 追加 房费   50  元 "), s("操作人员： 张三"),
        line,
        s("2024-05-01 20:00:00    付款方式变更： 现金改为签单   "), s("操作人员： 张三"),
        line,
        s("2024-05-03 12:00:00    非正常退房房间号： 103   房费由  198.5  元改为  0.3  元 "), s("操作人员： 李四"),
        line,
        s("2024-05-01 21:00:00    入住退房时间改动： 101   入住时间"),
        s("修改内容： 2024-05-01 14:00:00  ---->  2024-05-01"), s("修改内容：   ---->  "), s("操作人员： 张三"),
        line,
        s("2024-05-01 22:00:00    房间费用调整： 101    类别： 房费  调整金额：-20.5  元"), s("操作人员： 张三"),
        line,
        s("2024-05-02 10:00:00    补刷客人卡： 102   "), s("操作人员： 张三"),
    };
    // The sizes must agree before the loop, because at(i) past the end of a shorter memo would
    // stop the program instead of reporting a difference.
    ASSERT_EQ(history.memo.size(), expected.size()) << history.memo.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(history.memo.at(i), expected.at(i)) << "line " << i;

    // Two check-in rows count as two rooms; adding in-house and checked-out rows would give 1 + 2
    // = 3.
    EXPECT_EQ(history.roomCount, 2);
    EXPECT_EQ(history.inHouseCount, 1);
    EXPECT_EQ(history.checkedOutCount, 2);
    // The two check-ins name different guests, and the panel takes the later one, of 2 May, not 王五
    // of 1 May.
    EXPECT_EQ(history.guest.value(s("客人姓名")).toString(), s("赵六"));
    ASSERT_EQ(history.inHouse.size(), 1u);
    EXPECT_EQ(history.inHouse.front().value(s("所开房间号")).toString(), s("102"));
    ASSERT_EQ(history.checkedOut.size(), 2u);
}

// A check-in alone gives four lines: the number, one separator and the two lines of the check-in,
// with no separator at the end.
TEST_F(DocumentHistoryTest, EmptyBlocksAddNeitherSeparatorNorLines)
{
    checkIn(42, "201", "2024-06-01 12:00:00", "孙七");
    const DocumentHistory history = readDocumentHistory(hotel.main(), 42);
    ASSERT_TRUE(history.found);
    EXPECT_EQ(history.memo, (QStringList{s("  业  务  单  编  号：42"), QString(89, QLatin1Char('-')),
                                         s("2024-06-01 12:00:00    201    房间入住登记   "), s("操作人员： 张三 ")}));
    EXPECT_EQ(history.inHouseCount, 0);
    EXPECT_EQ(history.checkedOutCount, 0);
    EXPECT_TRUE(history.inHouse.empty());
}

TEST_F(DocumentHistoryTest, NumbersWithoutACheckInAreNotFound)
{
    // A desk sale number lives only in other tables.
    add("spxfzk", {{s("业务单编号"), 888}, {s("商品名称"), s("可乐")}});
    // 888 now has rows in two tables that feed the memo, but without a row in rzjl it does not
    // count as a document.
    add("bdyjlk", {{s("补打印业务单号"), s("888")}});
    for (qint64 number : {888, 0, -1}) {
        const DocumentHistory history = readDocumentHistory(hotel.main(), number);
        EXPECT_FALSE(history.found) << number;
        // The empty error is what tells an unknown number from a failed read.
        EXPECT_TRUE(history.error.isEmpty());
        EXPECT_TRUE(history.memo.isEmpty());
        EXPECT_EQ(history.roomCount, 0);
    }
}

// The check-in exists, so the number itself is known. The dropped table feeds the last block of
// the memo, and even a failure that late must turn found to false, so that a partial history is
// not taken for a full one.
TEST_F(DocumentHistoryTest, AFailedReadIsReportedNotFound)
{
    checkIn(9, "301", "2024-06-01 12:00:00", "周八");
    execOrFail(hotel.main(), s(R"(DROP TABLE "bkjl")"));
    const DocumentHistory history = readDocumentHistory(hotel.main(), 9);
    EXPECT_FALSE(history.found);
    EXPECT_FALSE(history.error.isEmpty());
}

}  // namespace
