// DeskSale on a sample hotel with two goods in one store, one in another, a service and an
// opening cash of 100: the rows of a goods and of a service sale read back with the cash-book
// chain, the commissions of the named item, the checks in their order, the voucher used once,
// the low-stock boundary, and a failure after the ledger line.

#include "roomdesk/inhouse/desk_sale.h"

#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/operator_tag.h"
#include "roomdesk/core/stock_counters.h"
#include "roomdesk/core/voucher.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"
#include "tests/support/cash_chain.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// Also notes whether a transaction was open when a text was shown.
class WatchingMessages : public RecordingMessageService {
public:
    // Copies of a QSqlDatabase share one connection, so this handle sees the transaction that the
    // sale opens on it.
    explicit WatchingMessages(QSqlDatabase db) : m_db(std::move(db)) {}
    void info(const QString& text) override
    {
        // The flag is never reset: one text shown inside a transaction keeps it true, whatever is
        // shown later. The base class still records the text, so tests can check both.
        shownInTransaction = shownInTransaction || TransactionGuard::isOpen(m_db);
        RecordingMessageService::info(text);
    }
    bool shownInTransaction = false;

private:
    QSqlDatabase m_db;
};

const QString kTag = OperatorTag(operatorCaption(QStringLiteral("李明")));
// The fake clock is set to this time, which is why the time columns of a sale can be compared
// exactly.
const QString kNow = QStringLiteral("2024-03-01 15:30:00");
// The constructor issues this number in two parts, the kind KF and the digits 0007590.
const QString kVoucher = QStringLiteral("KF0007590");

// Every test starts from the same state: four items to sell, one unused voucher and an opening
// cash row. The members are initialised before the constructor body runs, so the items are already
// there when the voucher and the cash are added.
class DeskSaleTest : public ::testing::Test {
protected:
    DeskSaleTest()
    {
        addVoucherKind(db(), QStringLiteral("KF"), QStringLiteral("客房消费单"));
        addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007590"), VoucherState::unused);
        // Gives the cash book a first balance, so a sale's row can be checked for both its old and
        // its new amount: 100 plus a sale of 30 makes 130.
        const auto opening = appendCashEntry(db(), CashCategory::cashAdjustment, 100, kTag, clock.now());
        EXPECT_TRUE(opening.ok()) << opening.error.toStdString();
    }

    QSqlDatabase db() const { return hotel.main(); }

    // A valid request without voucher or persons, which the tests then alter. Its default price of
    // 15 makes a total of 30 with the default quantity of 2.
    static SaleRequest goodsSale(int quantity = 2, double price = 15)
    {
        SaleRequest request;
        request.group = QStringLiteral("总台");
        request.name = QStringLiteral("矿泉水");
        request.price = price;
        request.quantity = quantity;
        return request;
    }

    // Queues no answer. Use it where the sale must end before its question, or where the test has
    // queued the answer itself.
    SaleResult sell(const SaleRequest& request, OrderKind kind = OrderKind::Goods)
    {
        return DeskSale(db(), kind, request, {clock, kTag, messages});
    }
    // The answer has to be queued first, because the question is asked inside DeskSale before it
    // returns.
    SaleResult sellYes(const SaleRequest& request, OrderKind kind = OrderKind::Goods)
    {
        messages.answerNext(MessageService::Yes);
        return sell(request, kind);
    }

    // Sorted by key, so an index into the result is stable: cash row 0 is the opening entry and
    // row 1 the sale's.
    std::vector<QVariantMap> rows(const char* table) const
    {
        // The cash book's key is its ID (SQLite took an unknown "rid" for a text).
        return rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "%1" ORDER BY %2)")
                                    .arg(QLatin1String(table), quoteIdentifier(rowKeyColumn(DbFile::Main, QLatin1String(table)))));
    }
    // at(0) throws when the item is gone, so ask only for items that still exist.
    QVariantMap goodsRow(qint64 id) const
    {
        return rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "kfspk" WHERE "ID" = ?)"), {id}).at(0);
    }
    // Everything a sale writes, to tell that a refused or failed one wrote nothing.
    QString written() const
    {
        // Condenses the row counts, the stock and sales totals and the voucher state into one
        // text, so a test takes it before and after and compares the two. It compares counts and
        // totals, not the contents of the rows.
        QStringList parts;
        for (const char* table : {"spxfzk", "sptc", "fwzk", "fwtc", "djzk", "dqxjk"})
            parts << QString::fromUtf8(table) + QLatin1Char('=')
                         + scalarOrFail(db(), QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(QLatin1String(table)))
                               .toString();
        // A sale changes the goods table by update, which a row count would not show, so the
        // totals of stock and turnover are taken instead.
        parts << scalarOrFail(db(), QStringLiteral(R"(SELECT SUM("数量") || '/' || SUM("总销售额") FROM "kfspk")"))
                     .toString();
        parts << scalarOrFail(db(), QStringLiteral(R"(SELECT "单据状态" FROM "djbhk")")).toString();
        return parts.join(QLatin1Char(' '));
    }
    // Checks just the listed columns. Values are compared as text, so the expected 15.0 matches
    // whether the database hands back a whole number or a real one.
    static void expectColumns(const QVariantMap& row, const std::vector<std::pair<const char*, QVariant>>& expected)
    {
        for (const auto& [column, value] : expected) {
            const QVariant stored = row.value(QString::fromUtf8(column));
            // Null is compared on its own because a null and an empty text both turn into the same
            // empty string. A column missing from the row also reads as null, so a mistyped name
            // fails unless null is expected.
            EXPECT_EQ(stored.isNull(), value.isNull()) << column;
            EXPECT_EQ(stored.toString(), value.toString()) << column;
        }
    }

    // Must stay the first member: the messages and the four items below are initialised from its
    // connection, in the order of declaration.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{kNow};
    WatchingMessages messages{hotel.main()};
    qint64 water = addGoods(hotel.main(), GoodsRow{});  // 001 矿泉水, 总台, commissions 0.5 0.3 0.2
    qint64 cola = addGoods(hotel.main(), GoodsRow{.code = "002", .name = "可乐", .commissions = {1, 0.8, 0.6}});
    // Puts an item into the second store, so 酒吧 is a store with goods that still lacks 矿泉水.
    qint64 beer = addGoods(hotel.main(), GoodsRow{.code = "003", .name = "啤酒", .store = "酒吧", .price = 8});
    qint64 laundry = addService(hotel.main(), ServiceRow{});  // 101 洗衣, 洗衣服务, commissions 2 1 0.5
};

TEST_F(DeskSaleTest, GoodsSaleWritesEveryRowInOneTransaction)
{
    // Two at 15 give the 30 that the ledger, commission, voucher and cash rows must all agree on.
    SaleRequest request = goodsSale(2, 15);
    request.voucher = kVoucher;
    // The three entries cover a ticked person, a filled but unticked one, and a ticked one without
    // number or name.
    request.persons[0] = {true, QStringLiteral("0103"), QStringLiteral("赵芳")};
    request.persons[1] = {false, QStringLiteral("0102"), QStringLiteral("李明")};  // not ticked: not written
    request.persons[2] = {true, QString(), QString()};                            // ticked, left empty

    EXPECT_EQ(sellYes(request).outcome, SaleOutcome::Sold);
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("确定销售商品： 矿泉水    数量： 2  ？    \n\r\n\r")});
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("商品销售登记成功！   \n\r\n\r")});
    // A text waits for the user, and an open transaction would keep the database locked for that
    // long.
    EXPECT_FALSE(messages.shownInTransaction);

    const auto ledger = rows("spxfzk");
    ASSERT_EQ(ledger.size(), 1u);
    // The ledger and commission rows of a goods sale carry 888 as business number, while its
    // voucher and cash rows carry 0.
    expectColumns(ledger[0], {{"业务单编号", 888}, {"消费房间号", QStringLiteral("无")},
                              {"商品名称", QStringLiteral("矿泉水")}, {"所属部门", QStringLiteral("总台")},
                              {"商品类别", QStringLiteral("饮料")}, {"消费价格", 15.0}, {"数量", 2},
                              {"消费金额", 30.0}, {"消费日期", kNow}, {"单据编号", kVoucher}});

    // Two rows for three entries: the tick decides, not whether number and name are filled in.
    const auto commissions = rows("sptc");
    ASSERT_EQ(commissions.size(), 2u);
    for (const QVariantMap& row : commissions)
        expectColumns(row, {{"消费业务单号", 888}, {"商品名称", QStringLiteral("矿泉水")},
                            {"商品类别", QStringLiteral("饮料")}, {"部门仓库", QStringLiteral("总台")},
                            {"数量", 2}, {"单价", 15.0}, {"金额", 30.0}, {"登记时间", kNow}, {"操作员", kTag}});
    // Persons 1 and 3 in that order; a commission is per unit: q x the item's 提成金额N.
    expectColumns(commissions[0], {{"提成者工号", QStringLiteral("0103")}, {"提成者姓名", QStringLiteral("赵芳")},
                                   {"提成金额", 1.0}});
    // The unticked second person does not shift the amounts: the third keeps the item's third
    // commission, 2 x 0.2 = 0.4, not 2 x 0.3. Number and name are stored as empty texts, not as
    // NULL.
    expectColumns(commissions[1], {{"提成者工号", QStringLiteral("")}, {"提成者姓名", QStringLiteral("")},
                                   {"提成金额", 0.4}});

    // Instead of a room, the voucher's usage row holds the kind of sale in 消费房间号.
    const auto used = rows("djzk");
    ASSERT_EQ(used.size(), 1u);
    expectColumns(used[0], {{"单据类别", QStringLiteral("客房消费单")}, {"单据编号", kVoucher},
                            {"消费房间号", QStringLiteral("商品零售")}, {"业务单编号", 0}, {"消费价格", 15.0},
                            {"数量", 2}, {"消费金额", 30.0}, {"消费日期", kNow}, {"操作员", kTag}});
    // The issued voucher itself is marked too, with the operator and the time of the sale.
    expectColumns(rows("djbhk").at(0),
                  {{"单据状态", VoucherState::used}, {"使用人", kTag}, {"使用时间", kNow}});

    const auto cash = rows("dqxjk");
    ASSERT_EQ(cash.size(), 2u);
    expectColumns(cash[1], {{"原现金数", 100.0}, {"收支现金数", 30.0}, {"当前现金", 130.0},
                            {"类别", QStringLiteral("商品零售")}, {"时间", kNow}, {"操作员", kTag},
                            {"业务单编号", 0}});
    // An empty result means that no row breaks the chain of balances, the opening row included.
    EXPECT_EQ(firstBrokenCashRow(db()), std::nullopt);

    // The stock falls from 10 to 8 while both sales counters rise by 2. The other item of the same
    // store must not move.
    expectColumns(goodsRow(water), {{"数量", 8.0}, {"总销售额", 30.0}, {"总销售数量", 2.0}, {"本班消费数", 2.0}});
    expectColumns(goodsRow(cola), {{"数量", 10.0}, {"总销售额", 0.0}});
}

TEST_F(DeskSaleTest, CommissionsAreThoseOfTheNamedItemAndNoVoucherLeavesTheNumberNull)
{
    // Four at 3 give 12. Only the second person is ticked, so the commission is 4 x 0.8 = 3.2 from
    // 可乐; 矿泉水 with its 0.3 would give 1.2.
    SaleRequest request = goodsSale(4, 3);
    request.name = QStringLiteral("可乐");  // not the first item of the store
    request.persons[1] = {true, QStringLiteral("0103"), QStringLiteral("赵芳")};
    ASSERT_EQ(sellYes(request).outcome, SaleOutcome::Sold);

    // Without a voucher the ledger holds NULL, not an empty text; expectColumns tells the two
    // apart.
    expectColumns(rows("spxfzk").at(0), {{"商品名称", QStringLiteral("可乐")}, {"单据编号", QVariant()}});
    const auto commissions = rows("sptc");
    ASSERT_EQ(commissions.size(), 1u);
    expectColumns(commissions[0], {{"商品名称", QStringLiteral("可乐")}, {"金额", 12.0}, {"提成金额", 3.2}});
    EXPECT_TRUE(rows("djzk").empty());
    EXPECT_EQ(goodsRow(cola).value(QStringLiteral("数量")).toDouble(), 6);
    EXPECT_EQ(goodsRow(water).value(QStringLiteral("数量")).toDouble(), 10);
}

TEST_F(DeskSaleTest, ServiceSaleBooksCashAndMovesNoCounter)
{
    // Built by hand because goodsSale() fills in a store and a goods name. For a service, the
    // group is the service class.
    SaleRequest request;
    request.group = QStringLiteral("洗衣服务");
    request.name = QStringLiteral("洗衣");
    request.price = 50;
    request.quantity = 1;
    request.voucher = kVoucher;
    request.persons[0] = {true, QStringLiteral("0103"), QStringLiteral("赵芳")};
    ASSERT_EQ(sellYes(request, OrderKind::Services).outcome, SaleOutcome::Sold);
    EXPECT_EQ(messages.questions,
              QStringList{QStringLiteral("确定登记服务项目： 洗衣    数量： 1  ？    \n\r\n\r")});
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("服务现金消费登记成功！   \n\r\n\r")});

    // Service rows carry 777 where goods rows carry 888.
    expectColumns(rows("fwzk").at(0), {{"业务单编号", 777}, {"消费房间号", QStringLiteral("无")},
                                      {"服务名称", QStringLiteral("洗衣")}, {"服务类别", QStringLiteral("洗衣服务")},
                                      {"消费价格", 50.0}, {"数量", 1}, {"消费金额", 50.0}, {"消费日期", kNow},
                                      {"单据编号", kVoucher}});
    const auto commissions = rows("fwtc");
    ASSERT_EQ(commissions.size(), 1u);
    expectColumns(commissions[0], {{"消费业务单号", 777}, {"服务名称", QStringLiteral("洗衣")},
                                   {"服务类别", QStringLiteral("洗衣服务")}, {"数量", 1}, {"单价", 50.0},
                                   {"金额", 50.0}, {"提成者工号", QStringLiteral("0103")}, {"提成金额", 2.0},
                                   {"登记时间", kNow}, {"操作员", kTag}});
    expectColumns(rows("djzk").at(0), {{"消费房间号", QStringLiteral("服务零售")}, {"业务单编号", 0}});
    // Row 0 is the opening 100, so a service of 50 leaves 150.
    expectColumns(rows("dqxjk").at(1), {{"收支现金数", 50.0}, {"当前现金", 150.0}, {"类别", QStringLiteral("服务现收")}});
    EXPECT_TRUE(rows("spxfzk").empty());
    EXPECT_TRUE(rows("sptc").empty());
    // A service has no stock, so the sales counters of all three goods must still be 0.
    for (qint64 goods : {water, cola, beer})
        expectColumns(goodsRow(goods), {{"总销售数量", 0.0}, {"本班消费数", 0.0}});
}

TEST_F(DeskSaleTest, NamesWithAQuoteAreBoundLikeAnyOther)
{
    // Both the item and its store have an apostrophe, so the lookup, the stock update and the
    // inserts all meet one.
    addGoods(db(), GoodsRow{.code = "009", .name = "Jack's 花生", .store = "O'Neil 吧"});
    SaleRequest request = goodsSale(1, 6);
    request.group = QStringLiteral("O'Neil 吧");
    request.name = QStringLiteral("Jack's 花生");
    ASSERT_EQ(sellYes(request).outcome, SaleOutcome::Sold);
    expectColumns(rows("spxfzk").at(0), {{"商品名称", request.name}, {"所属部门", request.group}});
}

TEST_F(DeskSaleTest, VoucherIsUsedOnce)
{
    SaleRequest request = goodsSale();
    request.voucher = kVoucher;
    ASSERT_EQ(sellYes(request).outcome, SaleOutcome::Sold);
    // Taken after the first sale, so the comparison below covers the second attempt alone.
    const QString before = written();
    messages.infos.clear();

    // No answer is queued, because the used voucher must stop the sale before the question.
    const SaleResult second = sell(request);
    EXPECT_EQ(second.outcome, SaleOutcome::Refused);
    EXPECT_TRUE(second.clearVoucher);
    EXPECT_EQ(messages.infos, QStringList{VoucherText::used});
    EXPECT_EQ(written(), before);
}

// One way to make a valid request fail. spoil is a plain function pointer, so its lambdas cannot
// capture and get the request and the database as arguments. shown lists every text in the order
// expected, and kind comes last so that goods cases can omit it.
struct RefusalCase {
    const char* name;
    void (*spoil)(SaleRequest&, const QSqlDatabase&);
    QStringList shown;
    bool clearVoucher;
    OrderKind kind = OrderKind::Goods;
};

const RefusalCase kRefusals[] = {
    {"VoucherOnAPendingLine",
     [](SaleRequest& r, const QSqlDatabase& db) {
         // The voucher itself still has the state unused. A pending service line that names it is
         // enough for it to count as used.
         r.voucher = kVoucher;
         execOrFail(db, QStringLiteral(R"(INSERT INTO "fwlsk" ("房间号", "单据编号") VALUES ('201', ?))"), {kVoucher});
     },
     {VoucherText::used},
     true},
    {"VoucherInAnotherLetterCase", [](SaleRequest& r, const QSqlDatabase&) { r.voucher = QStringLiteral("kf0007590"); },
     {VoucherText::notIssued},
     true},
    {"StoreWithoutTheGoodsAndAShortVoucher",
     [](SaleRequest& r, const QSqlDatabase&) {
         // Three faults but two texts: the missing item does not stop the voucher check, which
         // then reports the number of eight characters instead of nine.
         r.group = QStringLiteral("酒吧");
         r.voucher = QStringLiteral("KF000759");
         r.quantity = 0;  // not told: the item was not found
     },
     {QStringLiteral("在部门仓库  酒吧  无 矿泉水  商品，请重新选择部门仓库！  \n\r\n\r"), VoucherText::wrongLength},
     true},
    {"ClassWithoutTheService",
     [](SaleRequest& r, const QSqlDatabase&) {
         // The class exists, since 洗衣 belongs to it, so only the name of the service is wrong.
         r.group = QStringLiteral("洗衣服务");
         r.name = QStringLiteral("擦鞋");
     },
     {QStringLiteral("在服务类别  洗衣服务  中无 擦鞋  服务项目设置，请重新选择或输入！  \n\r\n\r")},
     false,
     OrderKind::Services},
    {"QuantityZero", [](SaleRequest& r, const QSqlDatabase&) { r.quantity = 0; },
     {QStringLiteral("商品数量必须大于 0 ！         \n\r\n\r")}, false},
    {"ServiceQuantityBelowZero",
     [](SaleRequest& r, const QSqlDatabase&) {
         // Class and name are valid here, which leaves the quantity as the only fault. Services
         // have their own wording for it.
         r.group = QStringLiteral("洗衣服务");
         r.name = QStringLiteral("洗衣");
         r.quantity = -1;
     },
     {QStringLiteral("服务数量必须大于 0 ！         \n\r\n\r")},
     false,
     OrderKind::Services},
    {"EmptyNameOfAnUnnamedItem",
     [](SaleRequest& r, const QSqlDatabase& db) {
         // With a nameless item in the store an empty name does match something, so the text
         // expected is the request to choose an item, not the one for a missing item.
         addGoods(db, GoodsRow{.code = "000", .name = ""});
         r.name = QString();
     },
     {QStringLiteral("请选择零售商品！         \n\r\n\r")},
     false},
};

class DeskSaleRefusal : public DeskSaleTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DeskSaleRefusal, ShowsItsTextsInOrderAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    SaleRequest request = goodsSale();
    // Must come before the snapshot: some cases add rows of their own, and an added item would
    // change the stock total.
    c.spoil(request, db());
    const QString before = written();
    const SaleResult result = sell(request, c.kind);  // an unscripted question would fail the test
    EXPECT_EQ(result.outcome, SaleOutcome::Refused);
    EXPECT_EQ(messages.infos, c.shown);
    EXPECT_EQ(result.clearVoucher, c.clearVoucher);
    EXPECT_EQ(written(), before);
}

// GoogleTest builds test names from these, so each must be unique and use letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(Checks, DeskSaleRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeskSaleTest, NoWritesNothing)
{
    const QString before = written();
    messages.answerNext(MessageService::No);
    // Declined is kept apart from Refused: the user said no, so there is nothing to tell and no
    // text is shown.
    EXPECT_EQ(sell(goodsSale()).outcome, SaleOutcome::Declined);
    EXPECT_TRUE(messages.infos.isEmpty());
    EXPECT_EQ(written(), before);
}

// A change made by another desk between the first checks and the write, given as one SQL
// statement.
struct MeanwhileCase {
    const char* name;
    const char* otherDesk;  // run while the question is open
    QString shown;
    bool clearVoucher;
};

class DeskSaleMeanwhile : public DeskSaleTest, public ::testing::WithParamInterface<MeanwhileCase> {};

// The request is valid when the question appears, so the first checks pass. Only a second check,
// made after the answer, can notice what the other desk did in the meantime.
TEST_P(DeskSaleMeanwhile, IsRefusedUnderTheWriteLock)
{
    SaleRequest request = goodsSale();
    request.voucher = kVoucher;
    request.persons[0] = {true, QStringLiteral("0103"), QStringLiteral("赵芳")};
    // Runs the other desk's statement while the question is open, before the sale receives its
    // Yes.
    messages.onQuestion = [this](const QString&) { execOrFail(db(), QString::fromUtf8(GetParam().otherDesk)); };
    const SaleResult result = sellYes(request);
    EXPECT_EQ(result.outcome, SaleOutcome::Refused);
    EXPECT_EQ(result.clearVoucher, GetParam().clearVoucher);
    EXPECT_EQ(messages.infos, QStringList{GetParam().shown});
    EXPECT_FALSE(messages.shownInTransaction);
    // written() is no use here, because the other desk's statement itself changes the voucher
    // state or the stock total. The tables are therefore checked one by one.
    for (const char* table : {"spxfzk", "sptc", "djzk"})
        EXPECT_TRUE(rows(table).empty()) << table;
    // The one row is the opening cash.
    EXPECT_EQ(rows("dqxjk").size(), 1u);
    // Still 0 after 矿泉水 is deleted, because the other goods stay in the sum.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT SUM("总销售数量") FROM "kfspk")")).toDouble(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    OtherDesk, DeskSaleMeanwhile,
    ::testing::Values(
        MeanwhileCase{"VoucherUsed", R"(UPDATE "djbhk" SET "单据状态" = '已用')", VoucherText::used, true},
        MeanwhileCase{"GoodsRemoved", R"(DELETE FROM "kfspk" WHERE "商品名称" = '矿泉水')",
                      QStringLiteral("在部门仓库  总台  无 矿泉水  商品，请重新选择部门仓库！  \n\r\n\r"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The stock before a sale of two, and whether the low-stock text must follow.
struct StockCase {
    const char* name;
    double stock;
    bool warns;
};

class DeskSaleLowStock : public DeskSaleTest, public ::testing::WithParamInterface<StockCase> {};

TEST_P(DeskSaleLowStock, WarnsAfterTheCommitBeforeTheSuccessText)
{
    // Fixes the warning value at 1, so the stock of each case alone decides.
    execOrFail(db(), QStringLiteral(R"(UPDATE "kfspk" SET "数量" = ?, "预警值" = 1 WHERE "ID" = ?)"),
               {GetParam().stock, water});
    ASSERT_EQ(sellYes(goodsSale(2)).outcome, SaleOutcome::Sold);
    EXPECT_EQ(goodsRow(water).value(QStringLiteral("数量")).toDouble(), GetParam().stock - 2);
    const QString sold = QStringLiteral("商品销售登记成功！   \n\r\n\r");
    // The warning comes first and the success text second; the comparison of the lists fixes that
    // order.
    const QStringList shown =
        GetParam().warns ? QStringList{StockText::lowStock(QStringLiteral("矿泉水")), sold} : QStringList{sold};
    EXPECT_EQ(messages.infos, shown);
    EXPECT_FALSE(messages.shownInTransaction);
}

// With two sold and a warning value of 1: a stock of 3 falls to 1 and warns, since equal counts as
// low; 4 falls to 2 and stays silent; 1 falls to -1 and warns, and the sale still goes through.
INSTANTIATE_TEST_SUITE_P(Boundary, DeskSaleLowStock,
                         ::testing::Values(StockCase{"AtTheThreshold", 3, true}, StockCase{"AboveIt", 4, false},
                                           StockCase{"BeyondTheStock", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeskSaleTest, FailureAfterTheLedgerLineRollsEverythingBack)
{
    // Makes every later insert into the cash book fail; the opening row is already in. ABORT
    // undoes only the failing statement and leaves the transaction open, so the sale has to roll
    // back its earlier rows itself.
    execOrFail(db(), QStringLiteral(R"(CREATE TRIGGER "forced" BEFORE INSERT ON "dqxjk"
                                       BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    SaleRequest request = goodsSale();
    request.voucher = kVoucher;
    request.persons[0] = {true, QStringLiteral("0103"), QStringLiteral("赵芳")};
    const QString before = written();
    const SaleResult result = sellYes(request);
    EXPECT_EQ(result.outcome, SaleOutcome::Failed);
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("商品销售登记失败，数据已恢复！\n\r\n\r")});
    EXPECT_FALSE(messages.shownInTransaction);
    // A transaction left open would draw the next writes on this connection into the failed sale.
    EXPECT_FALSE(TransactionGuard::isOpen(db()));
    EXPECT_EQ(written(), before);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "单据状态" FROM "djbhk")")).toString(), VoucherState::unused);
}

}  // namespace
