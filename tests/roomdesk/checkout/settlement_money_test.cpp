// The money paths of a whole stay as one table: the cash book, the stored-value card, bad debt
// and on-account, the settled-document row and the deposit carried forward, each row read back
// together with what must not be written; the signing units; a stay settled in two steps.

#include "roomdesk/checkout/settlement.h"

#include "schema/rounding.h"
#include "tests/roomdesk/checkout/settlement_fixture.h"
#include "tests/support/cash_chain.h"

namespace {

const QString kCard = QStringLiteral("8801");  // the sample's stored-value card
constexpr double kCashOnHand = 1000;
// The fixture's clock before a test sets it. Rows written by a settlement are compared with it, so
// it has to match the fixture.
const QString kNow = QStringLiteral("2024-03-02 11:00:00");

// One path of a whole stay: the figures going in and what each table must hold afterwards. In the
// rows with a document, received + on account − bad debt gives the fee: 300 + 80 − 0 = 380 with
// the shortfall on account, 500 + 0 − 120 = 380 with the surplus as bad debt.
struct MoneyCase {
    const char* name;
    QString kind;
    double deposit;  // D
    double fee;      // S: one day room, nothing else
    bool onAccount;  // the boxes, ticked
    bool badDebt;
    // The card is added in the cash cases too, with 0, so that an unwanted movement on it would
    // show.
    double cardBalance;
    // Expected: a cash row (category and amount) or none, a card movement or none.
    QString cashCategory;
    // S − D, seen from the till: 380 − 500 = −120 is paid out, 380 − 300 = 80 is taken in.
    double cashAmount;
    QString cardEvent;
    // D − S, seen from the card, so the sign is opposite to the cash amount: a deposit of 500
    // against 380 puts 120 on the card, and 1000 becomes 1120.
    double cardAmount;
    double cardAfter;
    // The settled document, when one is written.
    bool document;
    // Equals the fee when the balance is paid or refunded, and the deposit when a ticked box
    // leaves the balance unmoved: 500 as bad debt, 300 on account.
    double received;
    double badDebtAmount;
    double onAccountAmount;
    QString remark;
};

// The rows are filled by position, so a field added to or moved within MoneyCase shifts each of
// them. An empty cash category or card event stands for no such row.
const MoneyCase kMoneyCases[] = {
    {"CashRefund", PaymentKind::cash, 500, 380, false, false, 0, CashCategory::checkOutRefund, -120, {}, 0, 0,
     true, 380, 0, 0, {}},
    {"CashRefundAsBadDebt", PaymentKind::cash, 500, 380, false, true, 0, {}, 0, {}, 0, 0, true, 500, 120, 0,
     QStringLiteral("有呆账")},
    {"CashExtraPayment", PaymentKind::cash, 300, 380, false, false, 0, CashCategory::checkOutPayment, 80, {}, 0, 0,
     true, 380, 0, 0, {}},
    {"CashExtraPaymentOnAccount", PaymentKind::cash, 300, 380, true, false, 0, {}, 0, {}, 0, 0, true, 300, 0, 80,
     QStringLiteral("有挂账")},
    // Equal figures take the refund path and write a 0 row, never −0.
    {"CashDepositEqualsReceivable", PaymentKind::cash, 380, 380, false, false, 0, CashCategory::checkOutRefund, 0,
     {}, 0, 0, true, 380, 0, 0, {}},
    {"CreditCardThroughTheCashBook", PaymentKind::creditCard, 500, 380, false, false, 0,
     CashCategory::checkOutRefund, -120, {}, 0, 0, true, 380, 0, 0, {}},
    {"ChequeExtraPayment", PaymentKind::cheque, 100, 380, false, false, 0, CashCategory::checkOutPayment, 280, {}, 0,
     0, true, 380, 0, 0, {}},
    {"StoredValueRefund", PaymentKind::storedValueCard, 500, 380, false, false, 1000, {}, 0,
     StoredValueEvent::checkOutBalance, 120, 1120, true, 380, 0, 0, {}},
    {"StoredValueDebitBelowZero", PaymentKind::storedValueCard, 0, 80, false, false, 50, {}, 0,
     StoredValueEvent::checkOutCharge, -80, -30, true, 80, 0, 0, {}},
    {"StoredValueEqual", PaymentKind::storedValueCard, 380, 380, false, false, 100, {}, 0,
     StoredValueEvent::checkOutBalance, 0, 100, true, 380, 0, 0, {}},
    {"StoredValueRefundAsBadDebt", PaymentKind::storedValueCard, 500, 380, false, true, 1000, {}, 0, {}, 0, 1000,
     true, 500, 120, 0, QStringLiteral("有呆账")},
    // A kind outside the six: the rooms leave, no document, the stay row stays with D − S.
    {"UnknownKindKeepsItsStayRow", QStringLiteral("月结"), 500, 380, false, false, 0, {}, 0, {}, 0, 0, false, 0, 0,
     0, {}},
};

class SettlementMoney : public SettlementTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(SettlementMoney, WritesTheBalanceWhereItBelongsAndNothingElse)
{
    const MoneyCase& c = GetParam();
    openCashBook(kCashOnHand);
    const bool storedValue = c.kind == PaymentKind::storedValueCard;
    addCard(kCard, CardKind::storedValue, c.cardBalance);
    StayPlan stay;
    stay.paymentKind = c.kind;
    stay.deposit = c.deposit;
    // Only a stored-value stay carries the card number; for the other kinds the card exists but
    // has nothing to do with the stay.
    stay.memberCard = storedValue ? kCard : QString();
    addStay(stay);
    listRoom(QStringLiteral("201"), c.fee);
    SettlementRequest r = request();
    // The boxes are ticked on the finished request, as a clerk would do after the desk has worked
    // out its figures.
    r.onAccount.checked = c.onAccount;
    r.badDebt.checked = c.badDebt;

    const SettlementResult result = settle(r);
    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    EXPECT_TRUE(result.whole);
    // Derived from the expected balance: 50 − 80 = −30 sets the flag, and a balance of exactly 0
    // does not.
    EXPECT_EQ(result.cardBelowZero, c.cardAfter < 0);
    // Even the case that goes below zero shows nothing but the question here, because the warning
    // belongs to the step after the commit, which this test does not run.
    EXPECT_EQ(messages.all, QStringList{SettlementText::question});

    const auto cash = rows(QStringLiteral(R"(SELECT * FROM "dqxjk" ORDER BY "ID")"));
    // The opening row is always there. Equal figures count as a movement: their 0 row makes two,
    // whereas a ticked box leaves one. The size is asserted before cash[1] is read.
    ASSERT_EQ(cash.size(), c.cashCategory.isEmpty() ? 1u : 2u);
    if (!c.cashCategory.isEmpty()) {
        expectColumns(cash[1], {{"类别", c.cashCategory}, {"收支现金数", c.cashAmount}, {"原现金数", kCashOnHand},
                                {"当前现金", kCashOnHand + c.cashAmount}, {"时间", kNow},
                                {"操作员", kSettlingOperator}, {"业务单编号", kStay}});
    }
    EXPECT_FALSE(firstBrokenCashRow(db()).has_value());

    const auto movements = rows(QStringLiteral(R"(SELECT * FROM "czjl")"));
    ASSERT_EQ(movements.size(), c.cardEvent.isEmpty() ? 0u : 1u);
    if (!c.cardEvent.isEmpty()) {
        expectColumns(movements[0], {{"会员卡号", kCard}, {"充值金额", c.cardAmount}, {"事项", c.cardEvent},
                                     {"业务单号", kStay}, {"时间", kNow}, {"原有金额", c.cardBalance},
                                     {"充后金额", c.cardAfter}, {"操作员", kSettlingOperator}});
    }
    // Read for each case, also those without a movement: with the surplus kept as bad debt the
    // card must still hold its 1000.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "储值金额" FROM "hyzl" WHERE "会员卡号" = ?)"), {kCard})
                  .toDouble(),
              c.cardAfter);

    const auto documents = rows(QStringLiteral(R"(SELECT * FROM "ywdzk")"));
    ASSERT_EQ(documents.size(), c.document ? 1u : 0u);
    if (c.document) {
        expectColumns(documents[0], {{"应收金额", c.fee}, {"实收金额", c.received}, {"呆账金额", c.badDebtAmount},
                                     {"挂账金额", c.onAccountAmount}, {"结算备注", c.remark},
                                     {"付款方式", c.kind}, {"合计预收款", c.deposit}});
    }
    EXPECT_EQ(count("zzkrk"), c.document ? 0 : 1);
    // The rooms leave on each path, also with the unknown payment kind that keeps its stay row.
    EXPECT_EQ(count("krrzk"), 0);

    // What is left of the deposit stays with the records (and the stay row when it stays).
    const double left = roundMoney(c.deposit - c.fee);
    // Compared as text, because 0 and −0 are equal as numbers and the difference would go
    // unnoticed.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "预收款" FROM "rzjl")")).toString(), QString::number(left));
    if (!c.document) {
        EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "预收款" FROM "zzkrk")")).toDouble(), left);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SettlementMoney, ::testing::ValuesIn(kMoneyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A signing unit and the parent unit expected in the document. The texts are plain UTF-8 and have
// to go through fromUtf8 before they are compared or stored.
struct SignedCase {
    const char* name;
    const char* unit;
    const char* parent;
};

class SettlementSigned : public SettlementTest, public ::testing::WithParamInterface<SignedCase> {};

TEST_P(SettlementSigned, OwesTheWholeAmountToTheUnitAndMovesNoMoney)
{
    // One unit is registered. The second case names another one, which does not stop the
    // settlement: the document then gets 无 as its parent unit.
    insert("qddw", {{QStringLiteral("签单单位名称"), QStringLiteral("钱塘集团")},
                    {QStringLiteral("代码"), QStringLiteral("a09")},
                    {QStringLiteral("上级单位"), QStringLiteral("钱塘控股")}});
    openCashBook(kCashOnHand);
    const QString unit = QString::fromUtf8(GetParam().unit);
    // The stay carries a points card on purpose. A signed bill must leave its points at 0 and its
    // number out of the document.
    addCard(kCard, CardKind::points, 0);
    StayPlan stay;
    stay.paymentKind = PaymentKind::signedBill;
    stay.deposit = 0;
    stay.memberCard = kCard;
    stay.signingUnit = unit;
    addStay(stay);
    listRoom(QStringLiteral("201"), 380);
    SettlementRequest r = request();
    // The desk shows the signing panel in place of the cash panel, and both boxes are reset so
    // that no part of the amount can go on account or to bad debt.
    r.cashPanel.visible = false;
    r.signedPanel.visible = true;
    r.onAccount = {};
    r.badDebt = {};
    r.signingUnit = unit;

    const SettlementResult result = settle(r);
    ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.driverError.toStdString();
    EXPECT_TRUE(result.whole);

    const auto documents = rows(QStringLiteral(R"(SELECT * FROM "ywdzk")"));
    ASSERT_EQ(documents.size(), 1u);
    // The fee of 380 is owed in full: nothing is received, and the write-off flag is open until
    // the unit pays.
    expectColumns(documents[0], {{"付款方式", PaymentKind::signedBill}, {"签单单位", unit},
                                 {"上一级单位", QString::fromUtf8(GetParam().parent)}, {"应收金额", 380},
                                 {"实收金额", 0}, {"合计预收款", 0}, {"会员卡号", QString()},
                                 {"签单核销", WriteOffFlag::open}});
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT "签单单位" FROM "tfzk")"))[0].value(QStringLiteral("签单单位")).toString(), unit);
    EXPECT_EQ(count("dqxjk"), 1);
    EXPECT_EQ(count("czjl"), 0);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "积分" FROM "hyzl" WHERE "会员卡号" = ?)"), {kCard}).toDouble(), 0);
    // The deposit is not carried forward: the unit pays.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "预收款" FROM "rzjl")")).toDouble(), 0);
    EXPECT_EQ(count("zzkrk"), 0);
}

INSTANTIATE_TEST_SUITE_P(Units, SettlementSigned,
                         ::testing::Values(SignedCase{"UnitFound", "钱塘集团", "钱塘控股"},
                                           SignedCase{"UnitNotFound", "无名单位", "无"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettlementTest, PartOfAStayLeavesThenTheRestWithEveryRoomInTheDocument)
{
    openCashBook(kCashOnHand);
    StayPlan stay;
    // The total taken over the stay, kept apart from the current deposit of 500. The first
    // settlement uses up the 500, while the document at the end reports the 600.
    stay.totalDeposit = 600;
    stay.rooms = {StayRoomPlan{.room = "201"}, StayRoomPlan{.room = "202"}, StayRoomPlan{.room = "203"}};
    addStay(stay);
    listRoom(QStringLiteral("201"), 120);
    listRoom(QStringLiteral("202"), 80);

    const SettlementResult first = settle();
    ASSERT_EQ(first.outcome, OperationOutcome::Committed) << first.driverError.toStdString();
    EXPECT_FALSE(first.whole);
    EXPECT_EQ(count("ywdzk"), 0);
    // A partial check-out moves no cash. The 500 less 120 + 80 leaves 300, which waits for the
    // last room.
    EXPECT_EQ(count("dqxjk"), 1);
    // The remaining room, the stay row and every record of the stay keep D − S.
    for (const char* table : {"krrzk", "zzkrk", "rzjl"}) {
        for (const QVariantMap& row : rows(QStringLiteral(R"(SELECT "预收款" FROM "%1")").arg(QLatin1String(table))))
            EXPECT_EQ(row.value(QStringLiteral("预收款")).toDouble(), 300) << table;
    }
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT "所开房间号" FROM "krrzk")"))[0].value(QStringLiteral("所开房间号")).toString(),
              QStringLiteral("203"));
    // Every guest leaves, also at a partial check-out.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "离店时间" FROM "lsrzkr")")).toString(), kNow);
    EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::cleaning);
    EXPECT_EQ(roomState(QStringLiteral("203")), RoomState::occupied);

    clock.set(QStringLiteral("2024-03-03 10:00:00"));
    // The desk has to load again before the second settlement: its old deposit of 500 no longer
    // agrees with the rows and would be refused as stale.
    reloadDesk();
    EXPECT_EQ(deposit, 300);
    listRoom(QStringLiteral("203"), 350);
    const SettlementResult rest = settle();
    ASSERT_EQ(rest.outcome, OperationOutcome::Committed) << rest.driverError.toStdString();
    EXPECT_TRUE(rest.whole);
    EXPECT_EQ(rest.totalDeposit, 600);

    const auto documents = rows(QStringLiteral(R"(SELECT * FROM "ywdzk")"));
    ASSERT_EQ(documents.size(), 1u);
    // Every check-out line of the stay counts, the earlier settlement's included; only D − S moves.
    expectColumns(documents[0], {{"应收金额", 550}, {"实收金额", 550}, {"合计预收款", 600}});
    const auto cash = rows(QStringLiteral(R"(SELECT * FROM "dqxjk" ORDER BY "ID")"));
    ASSERT_EQ(cash.size(), 2u);
    expectColumns(cash[1], {{"类别", CashCategory::checkOutPayment}, {"收支现金数", 50}, {"当前现金", 1050}});
    // The balance is carried into the records of all three rooms, including the two that left
    // earlier: 300 − 350 = −50.
    for (const QVariantMap& row : rows(QStringLiteral(R"(SELECT "预收款" FROM "rzjl")")))
        EXPECT_EQ(row.value(QStringLiteral("预收款")).toDouble(), -50);
    EXPECT_EQ(count("zzkrk"), 0);
    // One check-out line for each room, two from the first settlement and one from the second;
    // none was written twice.
    EXPECT_EQ(count("tfzk"), 3);
}

}  // namespace
