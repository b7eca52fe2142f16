/*
 * Checks the two texts a cash display shows in turn: the last movement with its category and
 * amount, then the current balance. Each next() call reads the cash book and passes the turn to
 * the other text, so the order of calls matters; reset() goes back to the last movement.
 */
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/cash_display.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// Records a failed read but still returns the texts, so the caller's comparison runs as well.
QStringList shown(const Result<CashDisplayTexts>& texts)
{
    EXPECT_TRUE(texts.ok()) << texts.error.toStdString();
    return {texts.value.title, texts.value.amount};
}

TEST(CashDisplay, AlternatesLastMovementAndCurrentCash)
{
    HotelFixture hotel;
    const QDateTime now = hotel.now();
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::checkInReceipt, 300, QStringLiteral("张三    "), now).ok());
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::checkOutRefund, -120.1, QStringLiteral("张三    "), now).ok());

    CashDisplay display;
    display.reset();
    EXPECT_EQ(shown(display.next(hotel.main())), QStringList({"上一次操作:  退房退款", "￥-120.1"}));
    EXPECT_EQ(shown(display.next(hotel.main())), QStringList({"当前前台现金:  ", "￥179.9"}));

    // Two calls have completed a turn, so the new movement shows without a reset, and the balance
    // after it is 179.9 + 0.2 = 180.1.
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::goodsRetail, 0.2, QStringLiteral("李四    "), now).ok());
    EXPECT_EQ(shown(display.next(hotel.main())), QStringList({"上一次操作:  商品零售", "￥0.2"}));
    EXPECT_EQ(shown(display.next(hotel.main())), QStringList({"当前前台现金:  ", "￥180.1"}));

    display.reset();  // a first showing starts over with the last movement
    EXPECT_EQ(display.next(hotel.main()).value.title, QStringLiteral("上一次操作:  商品零售"));
}

TEST(CashDisplay, EmptyCashBookShowsNoCategoryAndZero)
{
    HotelFixture hotel;
    CashDisplay display;
    EXPECT_EQ(shown(display.next(hotel.main())), QStringList({"上一次操作:  ", "￥0"}));
    EXPECT_EQ(shown(display.next(hotel.main())), QStringList({"当前前台现金:  ", "￥0"}));
}

}  // namespace
