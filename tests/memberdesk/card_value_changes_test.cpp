/*
 * Checks top-ups, point changes and use-count changes on a member card, together with the rows
 * they leave in the movement tables and the cash book. The fixture seeds two cards with the same
 * number and one opening cash row, then passes the first card's rid to the functions under test.
 * Successful changes are checked table by table; refused and failed ones must leave the stored
 * data as it was. Expected sums all start from the seeded figures, so changing the seed means
 * changing the cases.
 */
#include "memberdesk/card_value_changes.h"
#include "memberdesk/member_cards.h"
#include "schema/amounts.h"
#include "schema/sql_run.h"
#include "tests/support/cash_chain.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The card under test holds 1000 in value, 10 points and 5 uses. The cash book opens with 300,
// which is the base of the expected cash balances.
class CardValueChangesTest : public ::testing::Test {
protected:
    // Also called by hand between cases. It inserts without clearing, so the tables have to be
    // emptied before a second call.
    void SetUp() override
    {
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "hyzl" ("会员卡号", "性质", "储值金额", "积分", "次数"))"
                                                R"( VALUES ('A00001', NULL, 1000, 10, 5))"));
        // The same number as a card of another kind, to be left alone.
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "hyzl" ("会员卡号", "性质", "储值金额", "积分", "次数"))"
                                                R"( VALUES ('A00001', '储值卡', 50, 0, 0))"));
        // The card under test is inserted first and so has the lowest rid. It is read back instead
        // of assumed, since a second SetUp may be given other numbers.
        rid = scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT MIN("rid") FROM "hyzl")")).toLongLong();
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "dqxjk" ("类别", "收支现金数", "原现金数", "当前现金"))"
                                                R"( VALUES ('现金调整', 300, 0, 300))"));
    }

    // Expects exactly one match, so a query with the expected figures in its WHERE clause serves
    // as a check by itself. On no match it returns an empty map, and the test fails without
    // reading a row that is not there.
    QVariantMap one(const QString& sql)
    {
        const auto rows = rowsOrFail(hotel.main(), sql);
        EXPECT_EQ(rows.size(), 1u) << sql.toStdString();
        return rows.empty() ? QVariantMap() : rows.front();
    }

    // A table name cannot be bound as a parameter, so it is put into the text; callers pass fixed
    // names.
    qint64 count(const char* table)
    {
        return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(QString::fromUtf8(table)))
            .toLongLong();
    }

    HotelFixture hotel;
    qint64 rid = 0;
    // The trailing space is part of the check: the expected rows look for 'Clerk ' exactly as
    // given here.
    CardChangeContext context{QStringLiteral("Clerk "), QDateTime(QDate(2024, 3, 1), QTime(15, 30))};
};

TEST_F(CardValueChangesTest, EachChangeWritesTheCardItsMovementAndTheCash)
{
    // One change with its expected traces. The movement and cash fields hold whole queries that
    // must each find one row.
    struct Case {
        const char* name;
        std::function<CardChangeResult(const QSqlDatabase&, qint64, const CardChangeContext&)> change;
        QString text;
        const char* cardCheck;      // the card's value after the change
        double cardValue;
        const char* movement;       // the movement row's check
        const char* cash;           // the cash-book row's check; null for none
    };
    // The figures follow from the seed: a top-up of 0.1 gives 1000 + 0.1 = 1000.1 on the card and
    // 300 + 0.1 = 300.1 in cash. A top-up of 0 still writes both rows. One of −1000 empties the
    // card and takes the cash to 300 − 1000 = −700, so a negative balance in the cash book is
    // accepted. Points involve no money and leave no cash row. Two more uses sold for 30 give 5 +
    // 2 = 7 uses and 330 in cash.
    const Case cases[] = {
        {"top-up 0.1", [](auto& db, qint64 r, auto& c) { return topUpCard(db, r, 0.1, c); },
         QStringLiteral("充值成功！  当前储值余额：  1000.1   元"), "储值金额", 1000.1,
         R"(SELECT * FROM "czjl" WHERE "事项" = '会员充值' AND "充值金额" = 0.1 AND "原有金额" = 1000)"
         R"( AND "充后金额" = 1000.1 AND "业务单号" = 99999 AND "时间" = '2024-03-01 15:30:00' AND "操作员" = 'Clerk ')",
         R"(SELECT * FROM "dqxjk" WHERE "类别" = '会员充值' AND "收支现金数" = 0.1 AND "当前现金" = 300.1)"
         R"( AND "业务单编号" = 99999 AND "操作员" = 'Clerk ')"},
        {"top-up 0", [](auto& db, qint64 r, auto& c) { return topUpCard(db, r, 0, c); },
         QStringLiteral("充值成功！  当前储值余额：  1000   元"), "储值金额", 1000,
         R"(SELECT * FROM "czjl" WHERE "充值金额" = 0 AND "原有金额" = 1000 AND "充后金额" = 1000)",
         R"(SELECT * FROM "dqxjk" WHERE "类别" = '会员充值' AND "收支现金数" = 0 AND "当前现金" = 300)"},
        {"top-up −1000", [](auto& db, qint64 r, auto& c) { return topUpCard(db, r, -1000, c); },
         QStringLiteral("充值成功！  当前储值余额：  0   元"), "储值金额", 0,
         R"(SELECT * FROM "czjl" WHERE "充值金额" = -1000 AND "原有金额" = 1000 AND "充后金额" = 0)",
         R"(SELECT * FROM "dqxjk" WHERE "类别" = '会员充值' AND "收支现金数" = -1000 AND "当前现金" = -700)"},
        {"points −3", [](auto& db, qint64 r, auto& c) { return changePoints(db, r, -3, c); },
         QStringLiteral("积分修改成功！  当前积分：  7   "), "积分", 7,
         R"(SELECT * FROM "jfbdjl" WHERE "积分" = -3 AND "事项" = '积分修改' AND "业务单号" = 99999)"
         R"( AND "操作员" = 'Clerk ' AND "时间" = '2024-03-01 15:30:00')",
         nullptr},
        {"use count +2 for 30", [](auto& db, qint64 r, auto& c) { return changeUseCount(db, r, 2, 30, c); },
         QStringLiteral("会员次数修改成功！  当前可使用次数：  7      "), "次数", 7,
         R"(SELECT * FROM "ccjl" WHERE "金额" = 30 AND "事项" = '会次修改' AND "业务单号" = 99998 AND "原有次数" = 5)"
         R"( AND "增减次数" = 2 AND "充后次数" = 7 AND "操作员" = 'Clerk ')",
         R"(SELECT * FROM "dqxjk" WHERE "类别" = '会次修改' AND "收支现金数" = 30 AND "当前现金" = 330)"
         R"( AND "业务单编号" = 99998)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The database lives through the whole loop. Without emptying and seeding it again, a case
        // would start from the figures the previous one left.
        for (const char* table : {"hyzl", "czjl", "jfbdjl", "ccjl", "dqxjk"})
            execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "%1")").arg(QString::fromUtf8(table)));
        SetUp();
        const CardChangeResult result = c.change(hotel.main(), rid, context);
        ASSERT_EQ(result.outcome, OperationOutcome::Committed) << result.text.toStdString();
        EXPECT_EQ(result.text, c.text);
        EXPECT_DOUBLE_EQ(result.value, c.cardValue);
        // The column name is put into the text because it cannot be bound; the rid is bound as
        // usual.
        EXPECT_DOUBLE_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "%1" FROM "hyzl" WHERE "rid" = ?)")
                                                        .arg(QString::fromUtf8(c.cardCheck)), {rid}).toDouble(),
                         c.cardValue);
        one(QString::fromUtf8(c.movement));
        if (c.cash)
            one(QString::fromUtf8(c.cash));
        // The opening row is always there, so a change with a cash entry makes two rows and a
        // points change leaves one.
        EXPECT_EQ(count("dqxjk"), c.cash ? 2 : 1);
        // Looks at the cash book as a whole, beyond the single row checked above.
        EXPECT_FALSE(firstBrokenCashRow(hotel.main()));
        // The other card of the same number is untouched.
        EXPECT_EQ(one(QStringLiteral(R"(SELECT * FROM "hyzl" WHERE "性质" = '储值卡')"))["储值金额"].toDouble(), 50);
    }
}

TEST_F(CardValueChangesTest, TheStoredValueAtTheMomentOfTheChangeCounts)
{
    // roomdesk charged the card after the window showed 1000.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "hyzl" SET "储值金额" = 400 WHERE "rid" = ?)"), {rid});
    // The sum must start from the stored 400: 400 + 100 = 500. Counting from the 1000 shown
    // earlier would give 1100 and undo the charge.
    const CardChangeResult result = topUpCard(hotel.main(), rid, 100, context);
    EXPECT_EQ(result.text, QStringLiteral("充值成功！  当前储值余额：  500   元"));
    one(QStringLiteral(R"(SELECT * FROM "czjl" WHERE "原有金额" = 400 AND "充后金额" = 500)"));
}

TEST_F(CardValueChangesTest, AFailedCashEntryLeavesEveryTableAsItWas)
{
    // Makes the cash entry fail inside the database. The card and movement changes belong to the
    // same operation, so they have to be taken back with it.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "no_cash" BEFORE INSERT ON "dqxjk"
                                                BEGIN SELECT RAISE(ABORT, 'cash row refused'); END)"));
    // Both changes run while this list is being built, before the first result is looked at.
    for (const CardChangeResult& result :
         {topUpCard(hotel.main(), rid, 100, context), changeUseCount(hotel.main(), rid, 1, 10, context)}) {
        EXPECT_EQ(result.outcome, OperationOutcome::Failed);
        // The database's own message has to reach the user's text, so the cause is not lost.
        EXPECT_TRUE(result.text.contains(QStringLiteral("cash row refused"))) << result.text.toStdString();
    }
    // The missing kind picks out the card under test, as both cards have the same number.
    const QVariantMap card = one(QStringLiteral(R"(SELECT * FROM "hyzl" WHERE "性质" IS NULL)"));
    EXPECT_EQ(card["储值金额"].toDouble(), 1000);
    EXPECT_EQ(card["次数"].toDouble(), 5);
    EXPECT_EQ(count("czjl") + count("ccjl"), 0);
    // What remains is the opening row from SetUp, which was inserted before the trigger existed.
    EXPECT_EQ(count("dqxjk"), 1);
}

TEST_F(CardValueChangesTest, FiguresBeyondTheBoxesAreRefusedBeforeAnythingIsWritten)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    using Change = std::function<CardChangeResult(const QSqlDatabase&, qint64, const CardChangeContext&)>;
    // Each entry has one figure at or beyond a bound and keeps the others harmless. The limits
    // themselves are accepted and the next step past them is not: one fen for money, one for
    // points and uses. NaN needs its own cases because comparisons with it are false, so a plain
    // test for "too large" would let it through.
    const struct {
        const char* name;
        Change change;
        bool valid;
    } cases[] = {
        {"top-up NaN", [](auto& db, qint64 r, auto& c) { return topUpCard(db, r, kNaN, c); }, false},
        {"top-up +inf", [](auto& db, qint64 r, auto& c) { return topUpCard(db, r, kInf, c); }, false},
        {"top-up -inf", [](auto& db, qint64 r, auto& c) { return topUpCard(db, r, -kInf, c); }, false},
        {"top-up 1e300", [](auto& db, qint64 r, auto& c) { return topUpCard(db, r, 1e300, c); }, false},
        {"top-up a fen beyond", [](auto& db, qint64 r, auto& c) { return topUpCard(db, r, -kMoneyLimit - 0.01, c); },
         false},
        {"top-up the limit", [](auto& db, qint64 r, auto& c) { return topUpCard(db, r, -kMoneyLimit, c); }, true},
        {"points beyond", [](auto& db, qint64 r, auto& c) { return changePoints(db, r, qint64(kMoneyLimit) + 1, c); },
         false},
        {"points far beyond", [](auto& db, qint64 r, auto& c) {
             // Adding this to the card's 10 points would overflow a 64-bit integer, so the figure
             // has to be refused before any sum is formed.
             return changePoints(db, r, std::numeric_limits<qint64>::max(), c); }, false},
        {"points the limit", [](auto& db, qint64 r, auto& c) { return changePoints(db, r, -qint64(kMoneyLimit), c); },
         true},
        {"use-count money NaN", [](auto& db, qint64 r, auto& c) { return changeUseCount(db, r, 1, kNaN, c); }, false},
        {"use-count money -inf", [](auto& db, qint64 r, auto& c) { return changeUseCount(db, r, 1, -kInf, c); },
         false},
        {"use-count money 1e300", [](auto& db, qint64 r, auto& c) { return changeUseCount(db, r, 1, 1e300, c); },
         false},
        {"use counts beyond", [](auto& db, qint64 r, auto& c) {
             // The money is 0 here, so the refusal can only be due to the count.
             return changeUseCount(db, r, kQuantityLimit + 1, 0, c); }, false},
        {"use counts the limit", [](auto& db, qint64 r, auto& c) {
             // The lower bound counts as inside, just like −kMoneyLimit for money and points.
             return changeUseCount(db, r, -kQuantityLimit, 0, c); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case, because the valid cases commit and nothing is reset between
        // them.
        const auto before = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "hyzl" ORDER BY "rid")"));
        const qint64 movements = count("czjl") + count("jfbdjl") + count("ccjl") + count("dqxjk");
        const CardChangeResult result = c.change(hotel.main(), rid, context);
        if (c.valid) {
            EXPECT_EQ(result.outcome, OperationOutcome::Committed) << result.text.toStdString();
            // A valid case only has to commit; the comparisons below are for refusals.
            continue;
        }
        EXPECT_EQ(result.outcome, OperationOutcome::Refused);
        // The outcome is Refused, not Failed, although the text is worded like a database failure.
        EXPECT_EQ(result.text, databaseFailureText(AmountText::invalid));
        EXPECT_EQ(rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "hyzl" ORDER BY "rid")")), before);
        EXPECT_EQ(count("czjl") + count("jfbdjl") + count("ccjl") + count("dqxjk"), movements);
    }
}

TEST_F(CardValueChangesTest, ACardDeletedMeanwhileIsRefused)
{
    // The other card with the number A00001 stays. A change that looked the card up by number
    // instead of rid would hit that one and wrongly succeed.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "hyzl" WHERE "rid" = ?)"), {rid});
    for (const CardChangeResult& result :
         {topUpCard(hotel.main(), rid, 100, context), changePoints(hotel.main(), rid, 1, context),
          changeUseCount(hotel.main(), rid, 1, 10, context)}) {
        EXPECT_EQ(result.outcome, OperationOutcome::Refused);
        EXPECT_EQ(result.text, MemberText::cardGone);
    }
    EXPECT_EQ(count("czjl") + count("jfbdjl") + count("ccjl"), 0);
    EXPECT_EQ(count("dqxjk"), 1);
}

}  // namespace
