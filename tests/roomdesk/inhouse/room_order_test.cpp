// The order and delete rules on a sample hotel with one occupied room, goods and services:
// lines read back column by column, the counters, the refusals in their order, the low-stock
// boundary, a failure in the middle, and the deletes with OwnLinesRule.

#include "roomdesk/inhouse/room_order.h"

#include "roomdesk/core/operator_tag.h"
#include "roomdesk/core/own_lines_rule.h"
#include "roomdesk/core/stock_counters.h"
#include "roomdesk/core/voucher.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// Also notes whether a transaction was open when a text was shown.
class WatchingMessages : public RecordingMessageService {
public:
    explicit WatchingMessages(QSqlDatabase db) : m_db(std::move(db)) {}
    // The transaction state is read before the text is recorded, and the flag stays set once it
    // was true. A single text shown while the database was locked by an open transaction is
    // therefore still visible at the end of the test.
    void info(const QString& text) override
    {
        shownInTransaction = shownInTransaction || TransactionGuard::isOpen(m_db);
        RecordingMessageService::info(text);
    }
    bool shownInTransaction = false;

private:
    // A copied QSqlDatabase refers to the same connection, so this member sees the transactions
    // that the order code opens on hotel.main().
    QSqlDatabase m_db;
};

const QString kLiming = OperatorTag(operatorCaption(QStringLiteral("李明")));  // 操作员
const QString kWangli = OperatorTag(operatorCaption(QStringLiteral("王丽")));  // 管理员

// Each test starts with room 201 occupied under stay 10001, one goods item with a stock of 10 and
// one service. The order and delete functions are called directly, with the clock and the messages
// replaced by fakes.
class RoomOrderTest : public ::testing::Test {
protected:
    QSqlDatabase db() const { return hotel.main(); }

    // With the default quantity the line comes to 6 times 2, or 12. Tests that spoil a request
    // start from this valid one.
    OrderRequest goodsRequest(int quantity = 2) const
    {
        OrderRequest request;
        request.itemId = goods;
        request.price = 6;  // typed over the list price
        request.quantity = quantity;
        return request;
    }

    OrderResult orderGoodsAs(const OrderRequest& request, const QString& tag = kLiming)
    {
        return orderGoods(db(), context, request, {clock, tag, messages});
    }

    QVariantMap goodsRow() const
    {
        return rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "kfspk" WHERE "ID" = ?)"), {goods}).at(0);
    }
    int lines(const char* table = "splsk") const
    {
        // A table name can't be bound as a parameter, so it is put into the statement as text.
        return scalarOrFail(db(), QStringLiteral(R"(SELECT COUNT(*) FROM "%1")").arg(QLatin1String(table))).toInt();
    }
    // A goods line of the room as an earlier order left it; its rid.
    qint64 addGoodsLine(const QString& orderedBy, int quantity = 2, double total = 20)
    {
        // The row is inserted directly, without the order rules, so stock and sales counters don't
        // move. A later delete therefore starts from a stock of 10 and sales of 0 and ends above
        // 10 and below 0.
        SqlResult r = insertRow(db(), DbFile::Main, QStringLiteral("splsk"),
                                {{QStringLiteral("业务单编号"), 10001},
                                 {QStringLiteral("房间号"), QStringLiteral("201")},
                                 {QStringLiteral("消费商品名称"), QStringLiteral("矿泉水")},
                                 {QStringLiteral("编号"), goods},
                                 {QStringLiteral("数量"), quantity},
                                 {QStringLiteral("合计"), total},
                                 {QStringLiteral("单据编号"), QStringLiteral("KF0007590")},
                                 {QStringLiteral("点单员"), orderedBy}});
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return r.query.lastInsertId().toLongLong();
    }
    // The user name and the tag are passed separately: the first is the login name, the second the
    // text that is compared with the line's 点单员. An empty line stands for a list with nothing
    // selected.
    OrderResult deleteAs(const char* user, const QString& tag, std::optional<qint64> line)
    {
        return deleteLine(db(), OrderKind::Goods, {line, QString::fromLatin1(user), tag}, messages);
    }

    // The members below are initialised in this order, and the ones that insert rows need the
    // hotel's database to exist first.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 15:30:00")};
    WatchingMessages messages{hotel.main()};
    qint64 stayRoom = occupyRoom(hotel.main(), QStringLiteral("201"), 10001);
    // The third member is the callback that would receive the total. It is empty here because
    // these tests have no opener waiting for one.
    RoomOrderContext context{10001, QStringLiteral("201"), {}};
    qint64 goods = addGoods(hotel.main(), GoodsRow{});
    qint64 service = addService(hotel.main(), ServiceRow{.charging = "按时间收费"});
};

TEST_F(RoomOrderTest, GoodsLineHoldsEveryColumnAndTheSaleMovesTheCounters)
{
    // The prefix and the number are stored apart and joined in the request: KF and 0007590 become
    // KF0007590.
    addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007590"), VoucherState::unused);
    OrderRequest request = goodsRequest(2);
    request.voucher = QStringLiteral("KF0007590");
    request.persons[0] = {true, QStringLiteral("0103"), QStringLiteral("赵芳")};
    // The person is complete except for the tick, so the empty 提成2 columns expected below can only
    // come from the missing tick.
    request.persons[1] = {false, QStringLiteral("0102"), QStringLiteral("李明")};  // not ticked: not written
    request.persons[2] = {true, QStringLiteral("0101"), QStringLiteral("王丽")};

    const OrderResult result = orderGoodsAs(request);
    EXPECT_EQ(result.outcome, OperationOutcome::Committed);
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();

    const auto rows = rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "splsk")"));
    ASSERT_EQ(rows.size(), 1u);
    const QVariantMap& line = rows[0];
    const std::vector<std::pair<const char*, QVariant>> expected{
        {"业务单编号", 10001}, {"房间号", QStringLiteral("201")}, {"客人姓名", QStringLiteral("张三")},
        {"开房时间", QStringLiteral("2024-03-01 10:00:00")}, {"退房时间", QStringLiteral("2024-03-01 15:30:00")},
        {"消费商品名称", QStringLiteral("矿泉水")}, {"所属部门", QStringLiteral("总台")},
        {"商品类别", QStringLiteral("饮料")}, {"编号", goods}, {"单价", 6.0}, {"数量", 2}, {"合计", 12.0},
        {"单据编号", QStringLiteral("KF0007590")}, {"点单员", kLiming},
        {"点单时间", QStringLiteral("2024-03-01 15:30:00")},
        // Per unit, not times the quantity; person N earns the item's 提成金额N.
        {"提成1工号", QStringLiteral("0103")}, {"提成1姓名", QStringLiteral("赵芳")}, {"提成1金额", 0.5},
        {"提成2工号", QString()}, {"提成2姓名", QString()}, {"提成2金额", 0.0},
        {"提成3工号", QStringLiteral("0101")}, {"提成3姓名", QStringLiteral("王丽")}, {"提成3金额", 0.2}};
    // Values are compared as text because the database may return a number in another type than
    // the expected one; 2 and 2.0 both read as "2".
    for (const auto& [column, value] : expected)
        EXPECT_EQ(line.value(QString::fromUtf8(column)).toString(), value.toString()) << column;

    const QVariantMap stock = goodsRow();
    // Two units leave 8 of 10. The sales amount rises by 12, the typed price of 6 times 2, and not
    // by an amount based on the list price.
    EXPECT_EQ(stock.value(QStringLiteral("数量")).toDouble(), 8);
    EXPECT_EQ(stock.value(QStringLiteral("总销售额")).toDouble(), 12);
    EXPECT_EQ(stock.value(QStringLiteral("总销售数量")).toDouble(), 2);
    EXPECT_EQ(stock.value(QStringLiteral("本班消费数")).toDouble(), 2);
    // The voucher is marked only when the line becomes final; meanwhile its line holds it.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "单据状态" FROM "djbhk")")).toString(), VoucherState::unused);
    // The state in djbhk still says unused, yet the check reports the voucher as used because the
    // line written above carries its number. A second order can't take it in the meantime.
    EXPECT_EQ(VoucherCheck(db(), QStringLiteral("KF0007590")).message, VoucherText::used);
}

TEST_F(RoomOrderTest, ServiceLineIsQuantityTimesPriceAlsoByTimeAndMovesNoStock)
{
    OrderRequest request;
    request.itemId = service;
    request.price = 25;
    request.quantity = 3;
    request.persons[1] = {true, QStringLiteral("0103"), QStringLiteral("赵芳")};
    ASSERT_EQ(orderService(db(), context, request, {clock, kWangli, messages}).outcome, OperationOutcome::Committed);

    const QVariantMap line = rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "fwlsk")")).at(0);
    EXPECT_EQ(line.value(QStringLiteral("服务消费名称")).toString(), QStringLiteral("洗衣"));
    EXPECT_EQ(line.value(QStringLiteral("服务类别")).toString(), QStringLiteral("洗衣服务"));
    EXPECT_EQ(line.value(QStringLiteral("编号")).toLongLong(), service);
    // 25 times 3 gives 75, although the service is set up as charged by time: the order computes
    // no duration.
    EXPECT_EQ(line.value(QStringLiteral("合计")).toDouble(), 75);
    EXPECT_EQ(line.value(QStringLiteral("单据编号")).toString(), QString());
    // A null QString equals an empty one, so the comparison above would also pass for NULL. This
    // line requires a stored empty text.
    EXPECT_FALSE(line.value(QStringLiteral("单据编号")).isNull());
    // The commission stays 1 with a quantity of 3, so it is per unit here just as for goods.
    EXPECT_EQ(line.value(QStringLiteral("提成2金额")).toDouble(), 1);
    EXPECT_EQ(line.value(QStringLiteral("点单员")).toString(), kWangli);
    EXPECT_EQ(lines("splsk"), 0);
    EXPECT_EQ(goodsRow().value(QStringLiteral("数量")).toDouble(), 10);
}

// The stock is the value before an order of 3 units, and the threshold is 1. A stock of 4 leaves 1
// and warns, 5 leaves 2 and stays quiet, 2 leaves -1 and warns.
struct StockCase {
    const char* name;
    double stock;
    bool warns;
};

class LowStockTest : public RoomOrderTest, public ::testing::WithParamInterface<StockCase> {};

TEST_P(LowStockTest, WarnsAfterTheCommitWhenTheStoredStockReachesTheThreshold)
{
    execOrFail(db(), QStringLiteral(R"(UPDATE "kfspk" SET "数量" = ?, "预警值" = 1)"), {GetParam().stock});
    EXPECT_EQ(orderGoodsAs(goodsRequest(3)).outcome, OperationOutcome::Committed);
    // In the BelowZero case the result is -1. A stock that is too small doesn't refuse the sale;
    // it only brings the warning.
    EXPECT_EQ(goodsRow().value(QStringLiteral("数量")).toDouble(), GetParam().stock - 3);
    const QString warning = StockText::lowStock(QStringLiteral("矿泉水"));
    // The text is spelled out in full, with its blanks and its unusual line ends, so that a change
    // in StockText doesn't pass unnoticed.
    EXPECT_EQ(warning, QStringLiteral(" 商品名称： 矿泉水  库存过低，请通知相关人员增加库存！   \n\r\n\r"));
    EXPECT_EQ(messages.infos, GetParam().warns ? QStringList{warning} : QStringList{});
    // The warning has to come after the commit, since a message waits for the user and would keep
    // the transaction open meanwhile.
    EXPECT_FALSE(messages.shownInTransaction);
}

// The case names become parts of the test names, which GoogleTest limits to letters, digits and
// underscores, so they contain no blanks.
INSTANTIATE_TEST_SUITE_P(Boundary, LowStockTest,
                         ::testing::Values(StockCase{"AtTheThreshold", 4, true}, StockCase{"AboveIt", 5, false},
                                           StockCase{"BelowZero", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(OrderRequest&);
    QStringList shown;
    bool clearVoucher;
};

// Several cases carry more than one fault, and only the first one met may show. Together they fix
// the order of the checks: a missing item or a bad voucher comes before the quantity, and a
// voucher's length before the persons.
const RefusalCase kRefusals[] = {
    {"QuantityZero", [](OrderRequest& r) { r.quantity = 0; }, {RoomOrderText::goodsQuantity}, false},
    {"NamelessPersonWithAValidVoucher",
     [](OrderRequest& r) {
         // The voucher is valid and unused, so the order gets past it and stops at the person
         // whose name is empty. The voucher text is kept, since it wasn't the cause.
         r.voucher = QStringLiteral("KF0007590");
         r.persons[1] = {true, QStringLiteral("0103"), QString()};
     },
     {RoomOrderText::goodsCommissionIncomplete},
     false},
    {"NamelessPersonWithARefusedVoucher",
     [](OrderRequest& r) {
         // One digit short: eight characters instead of nine. The person without a number and the
         // zero quantity would also be refused, but the length is reported first, and this is the
         // case that asks for the voucher field to be cleared.
         r.voucher = QStringLiteral("KF000759");
         r.persons[0] = {true, QString(), QStringLiteral("赵芳")};
         r.quantity = 0;
     },
     {VoucherText::wrongLength},
     true},
    {"SilentVoucherStateEndsTheOrderSilently",
     [](OrderRequest& r) {
         // This number exists with the state 挂失, which ends the order without a text. The zero
         // quantity proves that the order really stopped here, because otherwise its message would
         // appear.
         r.voucher = QStringLiteral("KF0007593");
         r.quantity = 0;
     },
     {},
     false},
    {"EmptyItemList",
     [](OrderRequest& r) {
         // Without an item the order ends silently, before the zero quantity can be reported.
         r.itemId.reset();
         r.quantity = 0;
     },
     {},
     false},
};

class OrderRefusalTest : public RoomOrderTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OrderRefusalTest, ShowsItsTextFirstAndWritesNothing)
{
    addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007590"), VoucherState::unused);
    addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007593"), QStringLiteral("挂失"));
    OrderRequest request = goodsRequest();
    GetParam().spoil(request);
    const OrderResult result = orderGoodsAs(request);
    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    // The lists are compared whole, so a second message after the expected one fails as well, and
    // the silent cases require an empty list.
    EXPECT_EQ(messages.infos, GetParam().shown);
    EXPECT_EQ(result.clearVoucher, GetParam().clearVoucher);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(goodsRow().value(QStringLiteral("数量")).toDouble(), 10);
}

INSTANTIATE_TEST_SUITE_P(Orders, OrderRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomOrderTest, StayCheckedOutAtAnotherDeskIsNotCharged)
{
    execOrFail(db(), QStringLiteral(R"(DELETE FROM "krrzk")"));
    // The room number still matches the context, but the stay is now 10002 instead of 10001. A
    // check of the room alone would put the order on the next guest's bill.
    occupyRoom(db(), QStringLiteral("201"), 10002, QStringLiteral("李四"));  // the next guest of the room
    EXPECT_EQ(orderGoodsAs(goodsRequest()).outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{RoomOrderText::stayGone});
    EXPECT_FALSE(messages.shownInTransaction);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(goodsRow().value(QStringLiteral("数量")).toDouble(), 10);
}

TEST_F(RoomOrderTest, FailureInTheMiddleLeavesNoLineAndNoCounterChange)
{
    // The trigger makes the stock update fail inside the order, so the line and the counters can
    // only agree if both are rolled back.
    execOrFail(db(), QStringLiteral(R"(CREATE TRIGGER "forced" BEFORE UPDATE ON "kfspk"
                                       BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    const OrderResult result = orderGoodsAs(goodsRequest());
    EXPECT_EQ(result.outcome, OperationOutcome::Failed);
    EXPECT_EQ(messages.infos, QStringList{RoomOrderText::goodsFailed});
    EXPECT_FALSE(messages.shownInTransaction);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(goodsRow().value(QStringLiteral("数量")).toDouble(), 10);
    // A transaction left open would block the next order on this connection, so the failure path
    // must end it as well.
    EXPECT_FALSE(TransactionGuard::isOpen(db()));
}

TEST_F(RoomOrderTest, DeleteGivesTheLineBackToTheCountersAndLeavesTheVoucherUnused)
{
    addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007590"), VoucherState::unused);
    const qint64 line = addGoodsLine(kLiming, 2, 20);
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(deleteAs("liming", kLiming, line).outcome, OperationOutcome::Committed);
    // The question names room and item and is compared exactly, including the double blank after
    // the item.
    EXPECT_EQ(messages.questions,
              QStringList{QStringLiteral("确定删除 201 房间 矿泉水  商品消费点单？       \n\r\n\r")});
    EXPECT_EQ(lines(), 0);
    const QVariantMap stock = goodsRow();
    // The stock rises from 10 to 12. The sales figures fall below zero because the line was
    // inserted without being counted as a sale; what matters is that the delete subtracts its 20
    // and its 2 units.
    EXPECT_EQ(stock.value(QStringLiteral("数量")).toDouble(), 12);
    EXPECT_EQ(stock.value(QStringLiteral("总销售额")).toDouble(), -20);
    EXPECT_EQ(stock.value(QStringLiteral("总销售数量")).toDouble(), -2);
    EXPECT_EQ(stock.value(QStringLiteral("本班消费数")).toDouble(), -2);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "单据状态" FROM "djbhk")")).toString(), VoucherState::unused);
}

struct DeleteCase {
    const char* name;
    const char* user;
    const char* orderedBy;  // the line's operator
    bool hasLine;
    // Empty where the rule refuses before asking, so no answer is queued for those cases.
    std::optional<MessageService::Answer> answer;
    QString refusal;
    bool deleted;
};

// An operator may delete his own lines, while the manager and the attendant may also delete those
// of others. An unknown login and an empty selection are refused with a text; a No ends without
// one.
const DeleteCase kDeletes[] = {
    {"OwnLineAsOperator", "liming", "李明", true, MessageService::Yes, {}, true},
    {"OtherLineAsOperator", "liming", "王丽", true, std::nullopt, OwnLinesText::othersLine, false},
    {"AnyLineAsManager", "wangli", "李明", true, MessageService::Yes, {}, true},
    {"AnyLineAsAttendant", "zhaofang", "李明", true, MessageService::Yes, {}, true},
    {"OperatorNotFound", "nobody", "李明", true, std::nullopt, OwnLinesText::unknownOperator, false},
    {"NothingToDelete", "liming", "李明", false, std::nullopt, RoomOrderText::nothingToDelete, false},
    {"No", "liming", "李明", true, MessageService::No, {}, false},
};

class DeleteTest : public RoomOrderTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, FollowsOwnLinesRuleAndTheAnswer)
{
    const DeleteCase& c = GetParam();
    const std::optional<qint64> line =
        c.hasLine ? std::optional(addGoodsLine(OperatorTag(operatorCaption(QString::fromUtf8(c.orderedBy)))))
                  : std::nullopt;
    if (c.answer)
        messages.answerNext(*c.answer);
    // The session's tag is the logged-in operator's.
    const QString tag = QString::fromLatin1(c.user) == QLatin1String("liming") ? kLiming : kWangli;
    // For every user except liming the tag is kWangli, while those lines were ordered by 李明. Where
    // such a delete succeeds, it is due to the user's rights and not to matching tags.
    deleteAs(c.user, tag, line);
    EXPECT_EQ(messages.infos, c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
    EXPECT_EQ(lines(), c.deleted || !c.hasLine ? 0 : 1);
    // A deleted line gives its 2 units back, 10 to 12. In the other cases the stock must remain at
    // 10.
    EXPECT_EQ(goodsRow().value(QStringLiteral("数量")).toDouble(), c.deleted ? 12 : 10);
}

INSTANTIATE_TEST_SUITE_P(Deletes, DeleteTest, ::testing::ValuesIn(kDeletes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomOrderTest, DeleteSkipsAGoodsRowThatIsGone)
{
    const qint64 line = addGoodsLine(kLiming);
    // With the goods row gone there are no counters to correct. The delete must treat that as
    // normal and still remove the line, or it could never be taken off the bill.
    execOrFail(db(), QStringLiteral(R"(DELETE FROM "kfspk")"));
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(deleteAs("liming", kLiming, line).outcome, OperationOutcome::Committed);
    EXPECT_TRUE(messages.infos.isEmpty());
    EXPECT_EQ(lines(), 0);
}

TEST_F(RoomOrderTest, LineDeletedAtAnotherDeskMeanwhileGivesNothingBackTwice)
{
    const qint64 line = addGoodsLine(kLiming);
    messages.answerNext(MessageService::Yes);
    // The hook runs while the question is on screen, after the line was found and before the
    // answer is handled. The delete must therefore look again after the Yes; otherwise the stock
    // would be raised to 12 for a line someone else had already given back.
    messages.onQuestion = [this](const QString&) { execOrFail(db(), QStringLiteral(R"(DELETE FROM "splsk")")); };
    EXPECT_EQ(deleteAs("liming", kLiming, line).outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{RoomOrderText::lineGone});
    EXPECT_EQ(goodsRow().value(QStringLiteral("数量")).toDouble(), 10);
}

TEST_F(RoomOrderTest, OnlyALineGoneAtAnotherDeskAsksForTheListAgain)
{
    const qint64 line = addGoodsLine(kLiming);
    // Here the line disappears before the delete begins, so no question is expected and no answer
    // is queued. linesChanged tells the caller that its list is out of date.
    execOrFail(db(), QStringLiteral(R"(DELETE FROM "splsk")"));
    const OrderResult gone = deleteAs("liming", kLiming, line);
    EXPECT_EQ(gone.outcome, OperationOutcome::Refused);
    EXPECT_TRUE(gone.linesChanged);

    const qint64 other = addGoodsLine(kLiming);
    // A No leaves the line in place and the list correct, so the outcome is Declined and no new
    // read is requested.
    messages.answerNext(MessageService::No);
    const OrderResult declined = deleteAs("liming", kLiming, other);
    EXPECT_EQ(declined.outcome, OperationOutcome::Declined);
    EXPECT_FALSE(declined.linesChanged);
}

}  // namespace
