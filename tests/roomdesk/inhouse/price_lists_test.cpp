// The damage price list, the goods list and the desk goods list on a fixture database: the
// refusals in their order (on an add and on an edit in the list), the replace of a listed name,
// the stock-ins with their log rows, and a failure that leaves neither row.

#include "roomdesk/inhouse/damage_kinds.h"
#include "roomdesk/inhouse/desk_goods_list.h"
#include "roomdesk/inhouse/goods_list.h"

#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// Calls the list functions directly, without a window, on a hotel database that starts empty. The
// shared fixture supplies the database, a clock set to a known time and a recorder for messages;
// the tests seed rows, call a function and compare its outcome, the texts and the stored rows. One
// table of damage kinds drives both the add and the edit, so the two are held to the same checks.
// Where a function asks a question, the answer is queued beforehand. This constant is the operator
// tag expected in the stock-in log.
const QString kTag = QStringLiteral("王丽");

class PriceListsTest : public ::testing::Test {
protected:
    QSqlDatabase db() const { return hotel.main(); }
    std::vector<QVariantMap> rows(const char* sql) const { return rowsOrFail(db(), QString::fromUtf8(sql)); }
    qint64 count(const char* table) const
    {
        // The table name is placed in the text because it cannot be bound as a parameter.
        return scalarOrFail(db(), QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(QLatin1String(table)))
            .toLongLong();
    }

    HotelFixture hotel{HotelFixture::Content::Empty};
    FakeSystemClock clock{QStringLiteral("2024-03-01 15:30:05")};
    RecordingMessageService messages;
};

// Damage kinds

struct KindCase {
    const char* name;
    const char* kind;
    qint64 amount;
    // Empty means that the entry is accepted and stored.
    QString refusal;
};

// Two cases break two rules at once and so fix the order: an empty name with amount 0 reports the
// name, and a listed name with amount 0 reports the duplicate. The names are compared exactly, so
// one trailing blank makes a new name. Zero is refused but -15 is stored.
const KindCase kKindCases[] = {
    {"EmptyName", "", 20, DamageKindText::emptyName},
    {"Duplicate", "镜子破损", 20, DamageKindText::duplicate},
    {"ZeroAmount", "台灯损坏", 0, DamageKindText::zeroAmount},
    {"EmptyBeforeZero", "", 0, DamageKindText::emptyName},
    {"DuplicateBeforeZero", "镜子破损", 0, DamageKindText::duplicate},
    {"OnlyAnExactDuplicate", "镜子破损 ", 20, {}},
    {"NegativeAmountIsStored", "押金退还", -15, {}},
};

// Starts each case with two stored kinds. The first is the name that duplicates collide with, the
// second is the row that the edit test changes.
class DamageKindTest : public PriceListsTest, public ::testing::WithParamInterface<KindCase> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(addDamageKind(db(), {QStringLiteral("镜子破损"), 50}, messages).outcome, OperationOutcome::Committed);
        ASSERT_EQ(addDamageKind(db(), {QStringLiteral("床单污损"), 30}, messages).outcome, OperationOutcome::Committed);
    }
    QVariantMap kindRow(qint64 rid) const
    {
        // at(0) throws if the row is gone, so a missing row ends the test with an error instead of
        // reading past the end.
        return rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "kfyswpk" WHERE "rid" = ?)"), {rid}).at(0);
    }
};

TEST_P(DamageKindTest, AddChecksInOrder)
{
    const KindCase& c = GetParam();
    const ListResult result = addDamageKind(db(), {QString::fromUtf8(c.kind), c.amount}, messages);
    // An empty list for the accepted cases also proves that the two adds in SetUp showed no
    // notice.
    EXPECT_EQ(messages.infos, c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
    // Two rows come from SetUp, so an accepted add makes three.
    EXPECT_EQ(count("kfyswpk"), c.refusal.isEmpty() ? 3 : 2);
    if (c.refusal.isEmpty()) {
        // The highest rid is the row just added.
        EXPECT_EQ(rows(R"(SELECT * FROM "kfyswpk" ORDER BY "rid" DESC)").at(0).value("参考赔偿金额").toLongLong(),
                  c.amount);
    }
    EXPECT_EQ(result.outcome, c.refusal.isEmpty() ? OperationOutcome::Committed : OperationOutcome::Refused);
}

// An edit in the list of the second row: the same checks, against the other rows only.
TEST_P(DamageKindTest, EditInTheListChecksTheSameAndKeepsTheRowOnARefusal)
{
    const KindCase& c = GetParam();
    // The second row by rid is 床单污损 with 30, so the name 镜子破损 in the cases belongs to another row
    // and counts as a duplicate.
    const qint64 sheet = rows(R"(SELECT "rid" FROM "kfyswpk" ORDER BY "rid")").at(1).value("rid").toLongLong();
    editDamageKind(db(), sheet, {QString::fromUtf8(c.kind), c.amount}, messages);
    EXPECT_EQ(messages.infos, c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
    const QVariantMap row = kindRow(sheet);
    // A refused edit must leave both columns alone. Duplicate keeps 床单污损 and 30, while
    // OnlyAnExactDuplicate stores the name with its blank and 20.
    EXPECT_EQ(row.value("损坏现象").toString(), c.refusal.isEmpty() ? QString::fromUtf8(c.kind) : QStringLiteral("床单污损"));
    EXPECT_EQ(row.value("参考赔偿金额").toLongLong(), c.refusal.isEmpty() ? c.amount : 30);
    EXPECT_EQ(count("kfyswpk"), 2);
}

INSTANTIATE_TEST_SUITE_P(Checks, DamageKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PriceListsTest, DamageKindEditedToItsOwnNameAndDeleted)
{
    ASSERT_EQ(addDamageKind(db(), {QStringLiteral("镜子破损"), 50}, messages).outcome, OperationOutcome::Committed);
    const qint64 rid = scalarOrFail(db(), QStringLiteral(R"(SELECT "rid" FROM "kfyswpk")")).toLongLong();
    // The row's own name is not a duplicate of itself; without that exception the amount could not
    // be changed while the name stays.
    EXPECT_EQ(editDamageKind(db(), rid, {QStringLiteral("镜子破损"), 60}, messages).outcome, OperationOutcome::Committed);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "参考赔偿金额" FROM "kfyswpk")")).toLongLong(), 60);
    // No row chosen is refused silently, as the empty message list at the end shows. The same list
    // proves that the delete of a damage kind asks nothing.
    EXPECT_EQ(deleteDamageKind(db(), std::nullopt, messages).outcome, OperationOutcome::Refused);
    EXPECT_EQ(deleteDamageKind(db(), rid, messages).outcome, OperationOutcome::Committed);
    EXPECT_EQ(count("kfyswpk"), 0);
    EXPECT_TRUE(messages.all.isEmpty());
}

// Goods

TEST_F(PriceListsTest, NewGoodsWithoutACodeGets999AndAZeroPriceIsRefused)
{
    // Here the code and price are fine and just the name is missing; the next call has a name but
    // price 0. Each therefore gives its own text, in the order of the calls.
    EXPECT_EQ(addGoods(db(), {QString(), QStringLiteral("01"), 5, 1, QStringLiteral("商品")}, messages).outcome,
              OperationOutcome::Refused);
    EXPECT_EQ(addGoods(db(), {QStringLiteral("矿泉水"), QString(), 0, 1, QStringLiteral("商品")}, messages).outcome,
              OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, (QStringList{GoodsText::emptyName, GoodsText::zeroPrice}));

    // Adds the same name that was refused a moment ago. That it comes back as not replaced shows
    // that the refused call left no row behind.
    const GoodsAddResult added =
        addGoods(db(), {QStringLiteral("矿泉水"), QString(), 2.5, 3, QStringLiteral("一次性用品")}, messages);
    ASSERT_EQ(added.outcome, OperationOutcome::Committed);
    EXPECT_FALSE(added.replaced);
    const QVariantMap row = rows(R"(SELECT * FROM "kfspk")").at(0);
    // The returned id has to be that of the stored row, so that a caller can find the goods again.
    EXPECT_EQ(row.value("ID").toLongLong(), added.goodsId);
    EXPECT_EQ(row.value("代码").toString(), QStringLiteral("999"));
    EXPECT_EQ(row.value("所属部门").toString(), QStringLiteral("一次性用品"));
    EXPECT_EQ(row.value("价格").toDouble(), 2.5);
    EXPECT_EQ(row.value("预警值").toDouble(), 3);
    for (const char* zero : {"数量", "总成本", "总销售数量", "总销售额", "接班库存", "本班库存增加", "本班消费数"})
        EXPECT_EQ(row.value(QString::fromUtf8(zero)).toDouble(), 0) << zero;
}

// A name that is already listed in two stores, the answer given to the question and the row that
// must take the new entry.
struct ReplaceCase {
    const char* name;
    MessageService::Answer answer;
    const char* category;
    const char* replacedStore;  // the row that takes the entry; empty: none
};

// No row lies in 洗涤用品, so a Yes there falls back to the first row of the name, the one in 总台. For
// 商品 a row of that store exists and is taken instead, although it is the second.
const ReplaceCase kReplaces[] = {
    {"NoLeavesTheRows", MessageService::No, "洗涤用品", ""},
    {"YesReplacesTheFirstRowOfTheName", MessageService::Yes, "洗涤用品", "总台"},
    {"YesReplacesTheRowInTheChosenStore", MessageService::Yes, "商品", "商品"},
};

class GoodsReplaceTest : public PriceListsTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(GoodsReplaceTest, ListedNameIsReplacedAfterTheQuestion)
{
    const ReplaceCase& c = GetParam();
    // Both rows get the default name of GoodsRow, 矿泉水, which is the name entered below. They
    // differ in store and code.
    const qint64 desk = addGoods(db(), GoodsRow{.code = "001", .store = "总台"});
    const qint64 shop = addGoods(db(), GoodsRow{.code = "002", .store = "商品"});
    messages.answerNext(c.answer);
    // Price 0 and an empty code are written as typed on a replace.
    const GoodsAddResult result =
        addGoods(db(), {QStringLiteral("矿泉水"), QString(), 0, 4, QString::fromUtf8(c.category)}, messages);
    // The question is asked in all three cases, and price 0 brings no notice here, unlike for a
    // new name.
    EXPECT_EQ(messages.questions, QStringList{GoodsText::replaceQuestion});
    EXPECT_TRUE(messages.infos.isEmpty());
    // A replace rewrites a row and adds none, so the count stays at two for either answer.
    EXPECT_EQ(count("kfspk"), 2);
    const QString store = QString::fromUtf8(c.replacedStore);
    EXPECT_EQ(result.outcome, store.isEmpty() ? OperationOutcome::Declined : OperationOutcome::Committed);
    if (store.isEmpty())
        return;
    const qint64 replaced = store == QStringLiteral("总台") ? desk : shop;
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(result.goodsId, replaced);
    const QVariantMap row =
        rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "kfspk" WHERE "ID" = ?)"), {replaced}).at(0);
    // The replaced row takes over the chosen category. In the fallback case the 总台 row thereby
    // moves to 洗涤用品.
    EXPECT_EQ(row.value("所属部门").toString(), QString::fromUtf8(c.category));
    EXPECT_EQ(row.value("代码").toString(), QString());
    EXPECT_EQ(row.value("价格").toDouble(), 0);
    EXPECT_EQ(row.value("预警值").toDouble(), 4);
    // Never two rows of one store and name.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT COUNT(DISTINCT "所属部门") FROM "kfspk")")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Replaces, GoodsReplaceTest, ::testing::ValuesIn(kReplaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PriceListsTest, StockInAddsToTheCountersAndLogsTheFullTime)
{
    const qint64 goods = addGoods(db(), GoodsRow{.stock = 3});
    // Starts the counters at values other than zero, so that adding to them can be told apart from
    // overwriting them.
    execOrFail(db(), QStringLiteral(R"(UPDATE "kfspk" SET "总成本" = 20, "本班库存增加" = 1)"));
    EXPECT_EQ(stockInGoods(db(), {goods, 0, 2.5}, kTag, clock, messages).outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{GoodsText::noQuantity});
    EXPECT_EQ(stockInGoods(db(), {goods, 10.5, 2.5}, kTag, clock, messages).outcome, OperationOutcome::Committed);
    // No goods chosen is refused too. It runs after the committed call, so the single log row
    // checked below also shows that it logged nothing.
    EXPECT_EQ(stockInGoods(db(), {std::nullopt, 1, 2.5}, kTag, clock, messages).outcome, OperationOutcome::Refused);

    const QVariantMap row = rows(R"(SELECT * FROM "kfspk")").at(0);
    // Stock is 3 + 10.5 = 13.5, and the quantity may be a fraction.
    EXPECT_DOUBLE_EQ(row.value("数量").toDouble(), 13.5);
    // Cost grows by quantity times unit cost: 20 + 10.5 * 2.5 = 46.25.
    EXPECT_DOUBLE_EQ(row.value("总成本").toDouble(), 46.25);
    // The shift counter takes the quantity as well: 1 + 10.5 = 11.5.
    EXPECT_DOUBLE_EQ(row.value("本班库存增加").toDouble(), 11.5);
    const auto log = rows(R"(SELECT * FROM "rkjl")");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].value("入库时间").toString(), QStringLiteral("2024-03-01 15:30:05"));
    // Goods keep the day and time together in 入库时间 and leave the day column null, whereas desk
    // goods fill both columns.
    EXPECT_TRUE(log[0].value("入库日期").isNull());
    EXPECT_EQ(log[0].value("商品名称").toString(), QStringLiteral("矿泉水"));
    EXPECT_EQ(log[0].value("所属部门").toString(), QStringLiteral("总台"));
    EXPECT_DOUBLE_EQ(log[0].value("入库数量").toDouble(), 10.5);
    EXPECT_EQ(log[0].value("操作员").toString(), kTag);
}

TEST_F(PriceListsTest, StockInFailureLeavesNeitherRow)
{
    const qint64 goods = addGoods(db(), GoodsRow{});
    // Breaks the log insert while the update of the stock itself can succeed, which is the case in
    // which half a stock-in could remain.
    execOrFail(db(), QStringLiteral(R"(CREATE TRIGGER "forced" BEFORE INSERT ON "rkjl"
                                       BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    EXPECT_EQ(stockInGoods(db(), {goods, 5, 2}, kTag, clock, messages).outcome, OperationOutcome::Failed);
    EXPECT_EQ(messages.infos, QStringList{GoodsText::failed});
    // The default stock of GoodsRow is 10; a stock-in of 5 that was not rolled back would show 15.
    EXPECT_EQ(rows(R"(SELECT * FROM "kfspk")").at(0).value("数量").toDouble(), 10);
    EXPECT_EQ(count("rkjl"), 0);
    // The failed call must also end its transaction, or later work on this connection would run
    // inside it.
    EXPECT_FALSE(TransactionGuard::isOpen(db()));
}

TEST_F(PriceListsTest, GoodsDeletedAfterTheQuestion)
{
    const qint64 goods = addGoods(db(), GoodsRow{});
    // The question names the goods and is compared exactly, blanks and line ends included.
    const QString question = QStringLiteral(
        "确定删除商品: 矿泉水 ？ \n\r\n\r 警告：删除后该商品的销售额以及成本等数值将不可恢复！  \n\r\n\r");
    messages.answerNext(MessageService::No);
    EXPECT_EQ(deleteGoods(db(), goods, messages).outcome, OperationOutcome::Declined);
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(deleteGoods(db(), goods, messages).outcome, OperationOutcome::Committed);
    // Asked again with the same text after the No, so declining changes nothing in how the next
    // delete behaves.
    EXPECT_EQ(messages.questions, (QStringList{question, question}));
    EXPECT_EQ(count("kfspk"), 0);
    EXPECT_EQ(deleteGoods(db(), std::nullopt, messages).outcome, OperationOutcome::Refused);
}

// Desk goods

TEST_F(PriceListsTest, DeskGoodsRefusalsInOrder)
{
    const QString desk = DeskGoodsText::desk;
    ASSERT_EQ(addDeskGoods(db(), {QStringLiteral("口香糖"), 3, desk}, messages).outcome, OperationOutcome::Committed);
    // The seeded 口香糖 with price 0 breaks two rules and must report the duplicate. The last entry
    // has a new name and a price, which leaves the missing department as its one fault.
    const struct {
        DeskGoodsEntry entry;
        QString refusal;
    } cases[] = {
        {{QString(), 3, desk}, DeskGoodsText::emptyName},
        {{QStringLiteral("口香糖"), 0, desk}, DeskGoodsText::duplicate},
        {{QStringLiteral("香烟"), 0, desk}, DeskGoodsText::zeroPrice},
        {{QStringLiteral("香烟"), 20, QString()}, DeskGoodsText::noDepartment},
    };
    for (const auto& c : cases) {
        // The recorder gathers texts across calls, so it is emptied before each case to compare
        // with one text.
        messages.infos.clear();
        EXPECT_EQ(addDeskGoods(db(), c.entry, messages).outcome, OperationOutcome::Refused);
        EXPECT_EQ(messages.infos, QStringList{c.refusal});
    }
    // Just the row added at the start remains; none of the refused entries was stored.
    EXPECT_EQ(count("qtspk"), 1);
}

TEST_F(PriceListsTest, DeskGoodsStockInLogsTheDayAndTheTimeOfDay)
{
    ASSERT_EQ(addDeskGoods(db(), {QStringLiteral("口香糖"), 3, DeskGoodsText::desk}, messages).outcome,
              OperationOutcome::Committed);
    const qint64 rid = scalarOrFail(db(), QStringLiteral(R"(SELECT "rid" FROM "qtspk")")).toLongLong();
    EXPECT_EQ(stockInDeskGoods(db(), rid, 0, kTag, clock, messages).outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{DeskGoodsText::noQuantity});
    EXPECT_EQ(stockInDeskGoods(db(), rid, 12, kTag, clock, messages).outcome, OperationOutcome::Committed);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "数量" FROM "qtspk")")).toLongLong(), 12);
    const auto log = rows(R"(SELECT * FROM "rkjl")");
    ASSERT_EQ(log.size(), 1u);
    // The clock reads 15:30:05 on that day. The day column keeps the date at midnight, and the
    // time column below keeps the time of day on 1899-12-30, day zero of OLE Automation dates.
    EXPECT_EQ(log[0].value("入库日期").toString(), QStringLiteral("2024-03-01 00:00:00"));
    EXPECT_EQ(log[0].value("入库时间").toString(), QStringLiteral("1899-12-30 15:30:05"));
    EXPECT_EQ(log[0].value("所属部门").toString(), QStringLiteral("前台"));
    EXPECT_EQ(log[0].value("入库数量").toDouble(), 12);
    EXPECT_EQ(deleteDeskGoods(db(), rid, messages).outcome, OperationOutcome::Committed);
    EXPECT_EQ(count("qtspk"), 0);
}

}  // namespace
