// The check-in window's rules without a screen: the running deposit, the payment panel,
// the look-ups and the reservation fill.

#include "roomdesk/checkin/check_in_form.h"
#include "roomdesk/checkin/room_picking.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// The total is the start amount plus the estimates moved in and minus those moved out: 100 + 336 +
// 336 = 772, then 772 - 336 = 436.
TEST(RunningDeposit, FollowsTheMovesOfDepositKindsOnly)
{
    RunningDeposit deposit;
    deposit.start(100);
    deposit.movedIn(336, PaymentKind::cash);
    deposit.movedIn(336, PaymentKind::cash);
    EXPECT_EQ(deposit.value(), 772);
    deposit.movedOut(336, PaymentKind::cash);
    EXPECT_EQ(deposit.value(), 436);

    // Signed bills take no deposit: the estimates pass it by.
    deposit.movedIn(168, PaymentKind::signedBill);
    // The payment kind given with the move decides, not the kind the room came in under: 336 moved
    // out as a signed bill leaves 436 untouched.
    deposit.movedOut(336, PaymentKind::signedBill);
    EXPECT_EQ(deposit.value(), 436);
    // Cash is proved by the sums above; these are the other kinds that must take a deposit.
    for (const QString& kind : {PaymentKind::creditCard, PaymentKind::cheque, PaymentKind::storedValueCard,
                                PaymentKind::pointsCard})
        EXPECT_TRUE(takesDeposit(kind)) << kind.toStdString();
}

// The panel is a plain description of what to show and set, so the layout rules can be checked
// without widgets. Deposit and rate are optional values, and comparing one with a number fails
// when it is empty, so those checks also prove that a value is given.
TEST(PaymentPanel, EachKindLaysOutThePanel)
{
    const PaymentPanel cash = paymentPanel(PaymentKind::cash);
    EXPECT_TRUE(cash.depositShown);
    EXPECT_EQ(cash.deposit, 100.0) << "a fixed 100, not the default deposit";
    EXPECT_EQ(cash.rate, 100.0);
    EXPECT_FALSE(cash.sharedEntryShown);
    EXPECT_FALSE(cash.bankShown);
    EXPECT_EQ(cash.addressWidth, 625);

    const PaymentPanel signedBill = paymentPanel(PaymentKind::signedBill);
    EXPECT_FALSE(signedBill.depositShown);
    // A signed bill sets the deposit to 0, which differs from the credit card below, where the
    // deposit carries no value at all.
    EXPECT_EQ(signedBill.deposit, 0.0);
    EXPECT_TRUE(signedBill.signingUnitShown);

    const PaymentPanel credit = paymentPanel(PaymentKind::creditCard);
    EXPECT_FALSE(credit.deposit.has_value());
    EXPECT_EQ(credit.sharedEntryLabel, QStringLiteral("卡号:  "));
    EXPECT_TRUE(credit.sharedEntryCleared);
    EXPECT_TRUE(credit.bankShown);
    EXPECT_TRUE(credit.bankReset);
    // In the cases checked here the address is 377 wide when the shared entry is in use and 625
    // otherwise, and the remark narrows in the same way with the bank field. A credit card uses
    // both, so both are narrow.
    EXPECT_EQ(credit.addressWidth, 377);
    EXPECT_EQ(credit.remarkWidth, 377);
    EXPECT_EQ(paymentPanel(PaymentKind::cheque).sharedEntryLabel, QStringLiteral("账号:  "));

    const PaymentPanel points = paymentPanel(PaymentKind::pointsCard);
    EXPECT_FALSE(points.bankShown);
    EXPECT_FALSE(points.rate.has_value());
    EXPECT_EQ(points.addressWidth, 377);
    // Points cards use the shared entry but no bank, so the address is narrow while the remark
    // keeps its full 625.
    EXPECT_EQ(points.remarkWidth, 625);

    EXPECT_TRUE(paymentPanel(PaymentKind::storedValueCard).opensCardCheck);
    // A text that is no payment kind, here a single character, is reported as not known but still
    // gets the deposit of 100.
    const PaymentPanel unknown = paymentPanel(QStringLiteral("现"));
    EXPECT_FALSE(unknown.known);
    EXPECT_EQ(unknown.deposit, 100.0);

    // The stored value card is the kind that opens a card check, and these two panels are its
    // outcomes. Accepted shows the shared entry but locks it; declined goes back to the figures of
    // cash, deposit 100 and rate 100, with the entry hidden.
    const PaymentPanel accepted = storedValueCardAccepted();
    EXPECT_TRUE(accepted.sharedEntryShown);
    EXPECT_FALSE(accepted.sharedEntryEnabled);
    EXPECT_FALSE(accepted.bankShown);
    EXPECT_FALSE(accepted.signingUnitShown);
    EXPECT_EQ(accepted.addressWidth, 377);
    EXPECT_EQ(accepted.remarkWidth, 625);
    const PaymentPanel declined = storedValueCardDeclined();
    EXPECT_EQ(declined.deposit, 100.0);
    EXPECT_EQ(declined.rate, 100.0);
    EXPECT_FALSE(declined.sharedEntryShown);

    // The group name uses the same shared entry as the card and account numbers, so a group
    // narrows the address too, and an individual guest hides the entry.
    EXPECT_EQ(groupPanel(GuestKind::group).sharedEntryLabel, QStringLiteral("团队名称:  "));
    EXPECT_EQ(groupPanel(GuestKind::group).addressWidth, 377);
    EXPECT_FALSE(groupPanel(GuestKind::individual).sharedEntryShown);
}

// Each test starts from a new sample hotel. The helpers fill the columns a test does not vary with
// fixed values, and some checks compare against these, so changing one here can break a test
// further down.
class LookupTest : public ::testing::Test {
protected:
    void addGuest(const QString& name, const QString& number, const QString& sex)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("lskr"),
                              {{QStringLiteral("姓名"), name},
                               {QStringLiteral("证件号码"), number},
                               {QStringLiteral("证件类型"), QStringLiteral("护照")},
                               {QStringLiteral("性别"), sex},
                               {QStringLiteral("籍贯"), QStringLiteral("美国")},
                               {QStringLiteral("地址"), QStringLiteral("Boston")},
                               {QStringLiteral("入住次数"), 3},
                               {QStringLiteral("类别"), QStringLiteral("VIP")},
                               {QStringLiteral("习惯"), QStringLiteral("无烟")}})
                        .ok());
    }
    void addCard(const QString& number, const QString& kind, const QString& name, double rate)
    {
        // The sex is stored with a trailing blank. The card test depends on it: the text is not
        // exactly 男, so the look-up must give 女.
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("hyzl"),
                              {{QStringLiteral("会员卡号"), number},
                               {QStringLiteral("性质"), kind},
                               {QStringLiteral("姓名"), name},
                               {QStringLiteral("性别"), QStringLiteral("男 ")},
                               {QStringLiteral("证件类型"), QStringLiteral("身份证")},
                               {QStringLiteral("证件号码"), QStringLiteral("110105194912310029")},
                               {QStringLiteral("地址"), QStringLiteral("北京")},
                               {QStringLiteral("客房折扣"), rate}})
                        .ok());
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
};

// The apostrophe would end a string literal if the name were pasted into the SQL text. The near
// misses test exactness both ways: a stored O'Brie must not match O'Brien, and a search for O'
// must find nothing.
TEST_F(LookupTest, GuestHistoryFindsANameWithAQuoteExactly)
{
    addGuest(QStringLiteral("O'Brien"), QStringLiteral("P1"), QStringLiteral("男士"));
    addGuest(QStringLiteral("O'Brien"), QStringLiteral("P2"), QStringLiteral("女"));
    addGuest(QStringLiteral("O'Brie"), QStringLiteral("P3"), QStringLiteral("男"));

    const auto lookup = findGuestHistory(hotel.main(), QStringLiteral("O'Brien"));
    ASSERT_TRUE(lookup.ok()) << lookup.error.toStdString();
    const std::vector<GuestHistoryRow>& found = lookup.value;
    ASSERT_EQ(found.size(), 2u);
    // Two guests share the name and both are returned, the first inserted first; the checks below
    // index into that order.
    EXPECT_EQ(found[0].documentNumber, QStringLiteral("P1"));
    EXPECT_EQ(found[0].stays, 3);
    EXPECT_TRUE(findGuestHistory(hotel.main(), QStringLiteral("O'")).value.empty());

    // "选 择" looks at the first character of 性别 only, a double click at the whole text.
    EXPECT_EQ(takeGuest(found[0], SexMatch::FirstCharacter).sex, QStringLiteral("男"));
    // The stored text is 男士. Its first character is 男, so the first rule gives 男, but the whole
    // text is not 男, so this rule gives 女.
    EXPECT_EQ(takeGuest(found[0], SexMatch::WholeText).sex, QStringLiteral("女"));
    const TakenGuest taken = takeGuest(found[1], SexMatch::WholeText);
    // The remark is put together from 类别 and 习惯 with three spaces between them: VIP and 无烟.
    EXPECT_EQ(taken.remark, QStringLiteral("VIP   无烟"));
    EXPECT_EQ(taken.documentKind, QStringLiteral("护照"));
    EXPECT_EQ(taken.nativePlace, QStringLiteral("美国"));
    EXPECT_EQ(taken.address, QStringLiteral("Boston"));
}

// Two cards carry the number 8001, so the number alone does not decide. The payment kind does:
// stored value selects the stored value card, while cash and credit card get the points card that
// was inserted first.
TEST_F(LookupTest, MemberCardIsFoundWhateverTheSharedEntryServes)
{
    addCard(QStringLiteral("8001"), CardKind::points, QStringLiteral("积分客"), 90);
    addCard(QStringLiteral("8001"), CardKind::storedValue, QStringLiteral("储值客"), 80);

    // Typed while the entry holds a group name or a credit card: the first card of the number.
    for (const QString& kind : {PaymentKind::cash, PaymentKind::creditCard}) {
        const auto lookup = findMemberCard(hotel.main(), QStringLiteral("8001"), kind);
        // Stops the test before the optional is dereferenced on the next line.
        ASSERT_TRUE(lookup.value.has_value());
        const MemberCard& card = *lookup.value;
        EXPECT_EQ(card.name, QStringLiteral("积分客"));
        EXPECT_EQ(card.roomRate, 90);
        EXPECT_EQ(card.sex, QStringLiteral("女")) << "only 男 exactly is male";
        EXPECT_EQ(card.address, QStringLiteral("北京"));
    }
    // Paying by stored value: that card's row.
    EXPECT_EQ(findMemberCard(hotel.main(), QStringLiteral("8001"), PaymentKind::storedValueCard)
                  .value.value_or(MemberCard()).name,
              QStringLiteral("储值客"));
    // 800 is the start of a stored number, and a part of a number must not match.
    EXPECT_FALSE(findMemberCard(hotel.main(), QStringLiteral("800"), PaymentKind::cash).value.has_value());
}

TEST_F(LookupTest, RegionOnlyAtExactlySixCharactersOfAResidentId)
{
    // The code is read from the region database itself, so the test does not depend on a
    // particular region being in it.
    const QString code = scalarOrFail(hotel.db().connection(DbFile::Region),
                                      QStringLiteral(R"(SELECT "BM" FROM "sfz" ORDER BY "rid" LIMIT 1)"))
                             .toString();
    // The checks below cut or lengthen this code by one character, so they mean something only if
    // it has exactly six.
    ASSERT_EQ(code.size(), 6);
    const auto six = regionOfIdNumber(hotel.db(), QStringLiteral("身份证"), code);
    ASSERT_TRUE(six.ok()) << six.error.toStdString();
    EXPECT_TRUE(six.value.has_value());
    EXPECT_FALSE(six.value.value_or(QString()).isEmpty());
    // Five characters give no region, nor do seven, and neither does a matching code under a
    // document kind other than 身份证.
    EXPECT_FALSE(regionOfIdNumber(hotel.db(), QStringLiteral("身份证"), code.left(5)).value.has_value());
    EXPECT_FALSE(regionOfIdNumber(hotel.db(), QStringLiteral("身份证"), code + QStringLiteral("1")).value.has_value());
    EXPECT_FALSE(regionOfIdNumber(hotel.db(), QStringLiteral("护照"), code).value.has_value());
}

TEST_F(LookupTest, SigningUnitByCodeGivesItsNameAndRate)
{
    // The tuples hold plain char pointers, and QStringLiteral takes only literals, so the texts
    // are converted at run time with fromUtf8.
    for (const auto& [name, code, rate] : {std::tuple{"西湖集团", "A01", 85.0}, std::tuple{"东方公司", "B02", 90.0}})
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("qddw"),
                              {{QStringLiteral("签单单位名称"), QString::fromUtf8(name)},
                               {QStringLiteral("代码"), QString::fromUtf8(code)},
                               {QStringLiteral("折扣率"), rate}})
                        .ok());

    // B02 is the second unit inserted, so a look-up that merely took the first row would give the
    // wrong name and a rate of 85 instead of 90.
    const SigningUnitChoice byCode = chooseSigningUnit(hotel.main(), QStringLiteral("B02")).value;
    EXPECT_EQ(byCode.replacedText, QStringLiteral("东方公司"));
    EXPECT_TRUE(byCode.unitFound);
    EXPECT_EQ(byCode.rate, 90);

    // Typing the full name also finds the unit, but there is nothing to replace in the entry, so
    // replacedText stays empty.
    const SigningUnitChoice byName = chooseSigningUnit(hotel.main(), QStringLiteral("西湖集团")).value;
    EXPECT_FALSE(byName.replacedText.has_value());
    EXPECT_EQ(byName.rate, 85);

    // An unknown text is not an error: no unit is found and the rate is 100.
    const SigningUnitChoice none = chooseSigningUnit(hotel.main(), QStringLiteral("C03")).value;
    EXPECT_FALSE(none.unitFound);
    EXPECT_EQ(none.rate, 100);
}

// Both look-ups must turn a stored negative rate into 100: -20 for the unit and -15 for the card.
// The limit lies below zero, so 0 itself is kept.
TEST_F(LookupTest, ANegativeRateOfAUnitOrACardIsTakenAs100)
{
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("qddw"),
                          {{QStringLiteral("签单单位名称"), QStringLiteral("负折公司")},
                           {QStringLiteral("代码"), QStringLiteral("N01")},
                           {QStringLiteral("折扣率"), -20.0}})
                    .ok());
    addCard(QStringLiteral("8002"), CardKind::points, QStringLiteral("负折客"), -15);

    const SigningUnitChoice unit = chooseSigningUnit(hotel.main(), QStringLiteral("N01")).value;
    EXPECT_TRUE(unit.unitFound);
    EXPECT_EQ(unit.rate, 100);
    const auto card = findMemberCard(hotel.main(), QStringLiteral("8002"), PaymentKind::pointsCard);
    // Tests for an error and for an empty result together, because the next line dereferences the
    // optional.
    ASSERT_TRUE(card.ok() && card.value);
    EXPECT_EQ(card.value->roomRate, 100);
    EXPECT_EQ(acceptedRate(0), 0) << "a rate of 0 stands";
}

// Three rooms are reserved and one of them is occupied before the fill. The fill must put the two
// clean rooms on the pick list, mark them as being opened and sum their estimates, while the third
// is just counted.
TEST_F(LookupTest, ReservationFillPicksTheCleanRoomsAndCountsTheOthers)
{
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ydk"),
                          {{QStringLiteral("预订单号"), 12},
                           {QStringLiteral("预订人姓名"), QStringLiteral("李四")},
                           {QStringLiteral("地址"), QStringLiteral("上海")},
                           {QStringLiteral("预订有效否"), QStringLiteral("是")}})
                    .ok());
    // ASSERT_TRUE inside the lambda returns from the lambda, not from the test, so a failed insert
    // shows up again in the counts below.
    const auto reserve = [&](const QString& room, double stay, const QString& unit, double price) {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ydfxk"),
                              {{QStringLiteral("预订单号"), 12},
                               {QStringLiteral("房间号"), room},
                               {QStringLiteral("入住日期"), QStringLiteral("2024-03-01 14:00:00")},
                               {QStringLiteral("预住时间"), stay},
                               {QStringLiteral("时间单位"), unit},
                               {QStringLiteral("单价"), price}})
                        .ok());
    };
    reserve(QStringLiteral("201"), 2, QStringLiteral("天"), 150);
    reserve(QStringLiteral("202"), 1, QStringLiteral("天"), 150);
    reserve(QStringLiteral("205"), 3, QStringLiteral("小时"), 40);
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '有客' WHERE "客房号" = '202')"));

    const auto filled = fillFromReservation(hotel.main(), 12);
    ASSERT_TRUE(filled.ok()) << filled.error.toStdString();
    const ReservationFill& fill = filled.value;
    EXPECT_TRUE(fill.found);
    EXPECT_EQ(fill.guestName, QStringLiteral("李四"));
    EXPECT_EQ(fill.address, QStringLiteral("上海"));
    EXPECT_EQ(fill.remark, QStringLiteral("预定单号:  12"));
    EXPECT_EQ(fill.documentKind, QStringLiteral("其他"));
    EXPECT_EQ(fill.picked, 2);
    EXPECT_EQ(fill.unavailable, 1);
    // Price times planned stay for each picked room: 150 x 2 = 300 for 201 and 40 x 3 = 120 for
    // 205, together 420. The occupied 202 adds nothing.
    EXPECT_EQ(fill.deposit, 300 + 120);

    // Sorted by rid, so the rows come in the order they were inserted: 201, then 205. The failing
    // third next() proves that 202 was left off the list.
    QSqlQuery rows = execOrFail(hotel.main(), QStringLiteral(
        R"(SELECT "客房号", "房间类型", "开房价", "单间预计费用", "预住时间", "计费方式", "凌晨房价" FROM "kflsk" ORDER BY "rid")"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("201"));
    // The reservation rows above hold no room type, so the fill has to take it from the hotel's
    // own room data.
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("标准间"));
    // The estimate for the single room, 150 x 2, the same amount that went into the deposit.
    EXPECT_EQ(rows.value(3).toDouble(), 300);
    EXPECT_EQ(rows.value(5).toString(), QStringLiteral("天"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("205"));
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("大床房"));
    EXPECT_EQ(rows.value(2).toDouble(), 40);
    EXPECT_EQ(rows.value(4).toDouble(), 3);
    // The unit is carried over as the billing mode, so the planned stay of 3 means hours here and
    // not days.
    EXPECT_EQ(rows.value(5).toString(), QStringLiteral("小时"));
    EXPECT_FALSE(rows.next());
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "客房状态" FROM "kfztk" WHERE "客房号" = '205')")).toString(),
              RoomState::opening);
    // The unavailable room must keep its state; marking it as being opened would hide the guest
    // who is in it.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "客房状态" FROM "kfztk" WHERE "客房号" = '202')")).toString(),
              RoomState::occupied);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "ydfxk" WHERE "预订单号" = 12)")).toInt(), 3)
        << "the reservation stays as it was";

    // No reservation has number 99, so found must be false.
    EXPECT_FALSE(fillFromReservation(hotel.main(), 99).value.found);
    // A deleted reservation fills nothing.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ydk" SET "预订有效否" = '否' WHERE "预订单号" = 12)"));
    // The row is still in the table and only its flag has changed since the fill that worked, so
    // the flag alone must make the reservation count as not found.
    EXPECT_FALSE(fillFromReservation(hotel.main(), 12).value.found);
}

}  // namespace
