// The shift's figures on a file database: cash rows chosen by the last handover row (one stamped
// before the shift began but appended after that row counts), every kind with 零散收现 only in
// the income, a write-off and its reversal netting out, the outstanding credit, the check-out
// lines at the strict boundary, the goods' sales and an empty book.

#include "roomdesk/cash/shift_figures.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/cash/write_off_fixture.h"

#include <gtest/gtest.h>

namespace {

// Readings and writings share one database: the tests add cash rows, check-outs and goods by hand,
// then call readShiftFigures and compare the result. Two sources set the shift: the base row in
// ywdbh gives its start and the amount brought in, while the cash rows give the income and the
// running balance. Reading is not passive, because it also stores recomputed sales in kfspk.
const QString kShiftStart = QStringLiteral("2024-03-05 08:00:00");

class ShiftFiguresTest : public WriteOffTest {
protected:
    // The base amount of 300 is deliberately unrelated to the cash rows, so a test can tell the
    // amount brought in from the balance of the cash book.
    ShiftFiguresTest()
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "交接班时间" = ?, "交接班金额" = 300)"),
                   {kShiftStart});
    }

    // Appends through the real cash book, so the balance chain is kept. A failed ASSERT in a
    // helper leaves just the helper: the test is marked failed but runs on.
    void book(const QString& kind, double amount, const char* time = "2024-03-05 09:00:00")
    {
        ASSERT_TRUE(appendCashEntry(hotel.main(), kind, amount, QStringLiteral("李明    "),
                                    QDateTime::fromString(QString::fromUtf8(time), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                        .ok());
    }

    void checkOut(qint64 number, const char* time, double room, double phone, double goods, double damage,
                  double service)
    {
        const SqlResult added = insertRow(hotel.main(), DbFile::Main, QStringLiteral("tfzk"),
            {{QStringLiteral("业务单编号"), number}, {QStringLiteral("房间号"), QStringLiteral("101")},
             {QStringLiteral("退房时间"), QString::fromUtf8(time)}, {QStringLiteral("房费"), room},
             {QStringLiteral("电话费"), phone}, {QStringLiteral("房间消费商品价"), goods},
             {QStringLiteral("房间设施损坏赔偿"), damage}, {QStringLiteral("服务费"), service}});
        ASSERT_TRUE(added.ok()) << added.error.toStdString();
    }

    // Uses EXPECT because a fatal assertion can return from void functions only. After a failed
    // read the value is still returned and the test continues.
    ShiftFigures figures()
    {
        const Result<ShiftFigures> read = readShiftFigures(hotel.main());
        EXPECT_TRUE(read.ok()) << read.error.toStdString();
        return read.value;
    }

    // Relies on f.kinds standing in the same order as shiftReportKinds(). The name must be in that
    // list: indexOf gives -1 otherwise, which turns into a huge index. The reference points into
    // f, so f has to outlive it.
    static const ShiftKindSum& kind(const ShiftFigures& f, const QString& name)
    {
        return f.kinds.at(static_cast<size_t>(shiftReportKinds().indexOf(name)));
    }
};

TEST_F(ShiftFiguresTest, EmptyBookIsAllZeroWithTheBaseRowCarriedOver)
{
    const ShiftFigures f = figures();
    EXPECT_EQ(f.shiftStart, kShiftStart);
    EXPECT_DOUBLE_EQ(f.broughtIn, 300);
    EXPECT_DOUBLE_EQ(f.income, 0);
    // Zero although 300 was brought in: the cash on hand comes from the cash rows, and there are
    // none yet.
    EXPECT_DOUBLE_EQ(f.cashOnHand, 0);
    ASSERT_EQ(f.kinds.size(), 16u);
    for (const ShiftKindSum& k : f.kinds)
        EXPECT_EQ(k.count, 0) << k.kind.toStdString();
    EXPECT_FALSE(shiftReportKinds().contains(CashCategory::smallCashReceipt));
}

TEST_F(ShiftFiguresTest, RowsAfterTheLastHandoverRowByIdAreTheShift)
{
    // The handover row closes off the 500, so the income is 40 + 12.5 = 52.5, while the balance
    // runs on across shifts: 500 + 0 + 52.5 = 552.5. The handover row itself is not counted
    // either.
    book(CashCategory::checkInReceipt, 500, "2024-03-05 07:00:00");
    book(CashCategory::shiftHandIn, 0, "2024-03-05 08:00:00");
    // Stamped before the shift began, appended after its handover row: this shift's.
    book(CashCategory::topUpReceipt, 40, "2024-03-05 07:59:59");
    book(CashCategory::goodsRetail, 12.5);

    const ShiftFigures f = figures();
    EXPECT_DOUBLE_EQ(f.income, 52.5);
    EXPECT_DOUBLE_EQ(f.cashOnHand, 552.5);
    EXPECT_EQ(kind(f, CashCategory::checkInReceipt).count, 0);
    EXPECT_EQ(kind(f, CashCategory::shiftHandIn).count, 0);
    EXPECT_EQ(kind(f, CashCategory::topUpReceipt).count, 1);
    EXPECT_DOUBLE_EQ(kind(f, CashCategory::goodsRetail).sum, 12.5);
}

TEST_F(ShiftFiguresTest, EveryKindIsSummedAndCountedAndTheGroupsAdd)
{
    double total = 0;
    for (const QString& k : shiftReportKinds()) {
        if (k == CashCategory::shiftHandIn)
            continue;  // a handover row would begin a new shift
        // Two rows per kind, 10 + 1.5 = 11.5, let the count and the sum be checked separately.
        book(k, 10);
        book(k, 1.5);
        total += 11.5;
    }
    book(CashCategory::smallCashReceipt, 7);
    book(CashCategory::memberUseCounts, 0);
    // A write-off reversed in the same shift nets out.
    book(CashCategory::signedWriteOff, 200);
    // The income is unmoved, but both rows still count under their own kinds: the write-off ends
    // at 11.5 + 200 = 211.5 and the change at 11.5 - 200 = -188.5, with three rows in each.
    book(CashCategory::signedChange, -200);
    total += 7;

    const ShiftFigures f = figures();
    EXPECT_DOUBLE_EQ(f.income, total);
    for (const QString& k : shiftReportKinds()) {
        if (k == CashCategory::shiftHandIn)
            continue;
        const double reversal = k == CashCategory::signedWriteOff ? 200 : k == CashCategory::signedChange ? -200 : 0;
        EXPECT_EQ(kind(f, k).count, reversal != 0 ? 3 : 2) << k.toStdString();
        EXPECT_DOUBLE_EQ(kind(f, k).sum, 11.5 + reversal) << k.toStdString();
    }
    // The signed group adds its two kinds, 211.5 - 188.5 = 23. The other two groups reach 23 as
    // 11.5 twice, and the finance hand-ins are a single kind.
    EXPECT_DOUBLE_EQ(f.signedWrittenOff, 23);
    EXPECT_DOUBLE_EQ(f.onAccountWrittenOff, 23);
    EXPECT_DOUBLE_EQ(f.badDebtWrittenOff, 23);
    EXPECT_DOUBLE_EQ(f.financeHandIns, 11.5);
}

TEST_F(ShiftFiguresTest, OutstandingCreditOfAllTime)
{
    // The signed bills owe 300 with nothing received, plus 300 - 100 = 200, hence 500. The third
    // is flagged as written off and drops out. The bad debt of -5 is not set against the 20 of the
    // last document.
    addDocument({.number = 1, .kind = "签单", .due = 300, .received = std::nullopt});
    addDocument({.number = 2, .kind = "签单", .due = 300, .received = 100});
    addDocument({.number = 3, .kind = "签单", .due = 50, .received = std::nullopt, .flagColumn = "签单核销"});
    addDocument({.number = 4, .received = std::nullopt, .onAccount = 80, .badDebt = -5});
    addDocument({.number = 5, .received = std::nullopt, .badDebt = 20});
    const ShiftFigures f = figures();
    EXPECT_DOUBLE_EQ(f.outstanding.signedBills, 500);
    EXPECT_DOUBLE_EQ(f.outstanding.onAccount, 80);
    EXPECT_DOUBLE_EQ(f.outstanding.badDebt, 20);
}

TEST_F(ShiftFiguresTest, CheckOutLinesCountPositiveValuesStrictlyAfterTheShiftStart)
{
    checkOut(1, "2024-03-05 08:00:00", 1000, 1000, 1000, 1000, 1000);  // at the boundary: the last shift's
    // Zero and negative amounts neither count nor add. Rooms give 200 + 180 = 380 from two
    // check-outs; goods give 15.5 from one, because the -4 is left out rather than bringing the
    // sum to 11.5.
    checkOut(2, "2024-03-05 08:00:01", 200, 0, 15.5, 0, 30);
    checkOut(3, "2024-03-05 12:00:00", 180, 3.2, -4, 0, 0);
    // The lines end in a fixed run of blanks and are compared whole, so the padding is part of
    // what is checked.
    const QString tail = QStringLiteral("   元") + QString(26, QLatin1Char(' '));
    const QStringList expected{
        QStringLiteral("本班共发生房间费用结账：2   合计费用： 380") + tail,
        QStringLiteral("本班共发生房间电话费结账：1   合计费用： 3.2") + tail,
        QStringLiteral("本班共发生房间商品结账：1   合计费用： 15.5") + tail,
        QStringLiteral("本班共发生房间赔偿费结账：0   合计费用： 0") + tail,
        QStringLiteral("本班共发生客房服务费用结账：1   合计费用： 30") + tail};
    EXPECT_EQ(figures().checkOutLines, expected);
}

TEST_F(ShiftFiguresTest, GoodsSalesAreRewrittenFromCountAndPrice)
{
    // The stored sales of 999 are wrong on purpose. The figures must come from count times price:
    // 3 × 2.5 = 7.5 and 2 × 20 = 40, together 47.5.
    for (const auto& [name, sold, price] : {std::tuple{"矿泉水", 3.0, 2.5}, std::tuple{"香烟", 2.0, 20.0}}) {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("kfspk"),
            {{QStringLiteral("商品名称"), QString::fromUtf8(name)}, {QStringLiteral("所属部门"), QStringLiteral("客房部")},
             {QStringLiteral("价格"), price}, {QStringLiteral("数量"), 9.5}, {QStringLiteral("总销售数量"), sold},
             {QStringLiteral("总销售额"), 999}}).ok());
    }
    const ShiftFigures f = figures();
    EXPECT_DOUBLE_EQ(f.goodsSales, 47.5);
    ASSERT_EQ(f.goods.size(), 2u);
    EXPECT_EQ(f.goods[0].name, QStringLiteral("矿泉水"));
    EXPECT_DOUBLE_EQ(f.goods[0].stock, 9.5);
    // Has to follow figures(), which is what replaces the stored 999s; before it this sum would be
    // 1998.
    EXPECT_DOUBLE_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT SUM("总销售额") FROM "kfspk")")).toDouble(), 47.5);
}

}  // namespace
