/*
 * Runs StockDocument through its life without a window: open() clears leftover lines and shows the
 * next number, addLine() stores a line and returns the running total, and registerDocument()
 * checks, asks, and then writes header, lines, stock, supplier and counter in one go. All five
 * kinds share the tables "cgd" and "cgdmx", told apart by separate number columns and counters.
 * Much of the testing concerns what other windows or programs do between these steps. The message
 * recorder's onQuestion hook is used to change the database while the question is pending, which
 * is the moment after the first checks and before the writing.
 */
#include "mgrdesk/stock_documents.h"
#include "roomdesk/core/counters.h"
#include "schema/database.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QString kLossTail = QStringLiteral("\n\r\n\r");

class StockDocumentsTest : public ::testing::Test {
protected:
    // The starting goods cost 2 a piece on average: 20 / 10, 10 / 5 and 8 / 4. The supplier's 欠款
    // of 70 is 10 more than 100 − 40, an offset that the sequence test follows to its end.
    void SetUp() override
    {
        for (const char* table : {"kfspk", "gyszl", "bmmc", "cgd", "cgdmx"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        for (const char* store : {"A", "B"})
            execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"bmmc\" (\"部门名称\") VALUES (?)"),
                       {QString::fromUtf8(store)});
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"gyszl\" (\"名称\", \"供货商应收金额\", \"供货商实收金额\", \"欠款\") "
                                  "VALUES ('S', 100, 40, 70)"));
        teaA = goods("A", "茶", 10, 20);
        teaB = goods("B", "茶", 5, 10);
        waterA = goods("A", "水", 4, 8);
    }

    // Returns the new row's ID, which addLine takes to name the goods. The same goods in two
    // stores are two rows with different IDs.
    qint64 goods(const char* store, const char* name, double quantity, double cost)
    {
        QSqlQuery q = execOrFail(hotel.main(),
                                 QStringLiteral("INSERT INTO \"kfspk\" (\"所属部门\", \"商品名称\", \"商品类别\", "
                                                "\"数量\", \"总成本\", \"本班库存增加\") VALUES (?, ?, '饮品', ?, ?, 0)"),
                                 {QString::fromUtf8(store), QString::fromUtf8(name), quantity, cost});
        return q.lastInsertId().toLongLong();
    }

    // 数量 / 总成本 / 本班库存增加 of one goods row.
    std::vector<double> stock(qint64 id)
    {
        const auto rows = rowsOrFail(hotel.main(),
                                     QStringLiteral("SELECT \"数量\", \"总成本\", \"本班库存增加\" FROM \"kfspk\" WHERE \"ID\" = ?"),
                                     {id});
        return {rows[0]["数量"].toDouble(), rows[0]["总成本"].toDouble(), rows[0]["本班库存增加"].toDouble()};
    }
    std::vector<double> supplier()
    {
        const auto rows = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"gyszl\""));
        return {rows[0]["供货商应收金额"].toDouble(), rows[0]["供货商实收金额"].toDouble(), rows[0]["欠款"].toDouble()};
    }
    qint64 counter(Counter c) { return readCounter(hotel.main(), c).value; }

    // The supplier is filled in for the kinds that have none as well, so one helper serves all
    // five. A test passes just the store, the paid sum and the loss type.
    StockRegistration input(const char* store, double paid = 0, const char* type = "")
    {
        StockRegistration r;
        r.store = QString::fromUtf8(store);
        r.supplier = QStringLiteral("S");
        r.lossType = QString::fromUtf8(type);
        r.handler = QStringLiteral("张三");
        r.remark = QStringLiteral(" ");
        r.paid = paid;
        r.operatorName = QStringLiteral("经理");
        return r;
    }

    // The question is asked inside registerDocument, so the answer has to be queued first.
    OperationOutcome registerYes(StockDocument& doc, const StockRegistration& r)
    {
        messages.answerNext(MessageService::Yes);
        return doc.registerDocument(r, messages, clock);
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 15:00:00")};
    RecordingMessageService messages;
    qint64 teaA = 0, teaB = 0, waterA = 0;
};

// One fixture runs through all kinds, so each expected figure builds on the one before. Quantity
// and 本班库存增加 move by the line's quantity, and 总成本 moves by price × quantity rather than by the
// average cost. Goods coming in add, goods going out subtract.
TEST_F(StockDocumentsTest, OneSequenceOverAllFiveKinds)
{
    // Purchase 3 at 2.50 into A, 5 paid.
    StockDocument purchase(hotel.main(), stockKind(StockKindId::Purchase));
    ASSERT_EQ(purchase.open(), QString());
    EXPECT_EQ(purchase.number(), 1);
    EXPECT_DOUBLE_EQ(purchase.addLine(teaA, 2.5, 3).amount, 7.5);
    ASSERT_EQ(registerYes(purchase, input("A", 5)), OperationOutcome::Committed);
    EXPECT_EQ(messages.infos.back(), QStringLiteral("采购登记成功！\n\r\n\r"));
    EXPECT_EQ(counter(Counter::Purchase), 2);
    // 10 + 3 pieces, 20 + 7.5 cost, 0 + 3 for the shift.
    EXPECT_EQ(stock(teaA), (std::vector<double>{13, 27.5, 3}));
    // 应收 rises by the amount, 100 + 7.5, 实收 by the sum paid, 40 + 5, and 欠款 by the unpaid rest, 70
    // + 2.5.
    EXPECT_EQ(supplier(), (std::vector<double>{107.5, 45, 72.5}));
    // The headers of all kinds are in one table, so the newest is found by the highest rid. The
    // number columns of the other kinds stay 0.
    auto header = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"cgd\" ORDER BY \"rid\" DESC LIMIT 1"))[0];
    EXPECT_EQ(header["采购单号"].toInt(), 1);
    EXPECT_EQ(header["退货单号"].toInt(), 0);
    EXPECT_EQ(header["报损报溢单号"].toInt(), 0);
    EXPECT_DOUBLE_EQ(header["应付账款"].toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(header["已付账款"].toDouble(), 5);
    EXPECT_DOUBLE_EQ(header["应收账款"].toDouble(), 0);
    EXPECT_EQ(header["所属仓库"].toString(), QStringLiteral("A"));
    EXPECT_EQ(header["操作员"].toString(), QStringLiteral("经理"));
    EXPECT_EQ(header["经手人"].toString(), QStringLiteral("张三"));
    EXPECT_EQ(header["时间"].toString(), QStringLiteral("2024-03-01 15:00:00"));
    auto line = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"cgdmx\" WHERE \"采购单号\" = 1"))[0];
    // Registration sets 标识 from 77 to 0, which takes the line out of reach of the deletion done by
    // the next open().
    EXPECT_EQ(line["标识"].toInt(), 0);
    EXPECT_EQ(line["所属仓库"].toString(), QStringLiteral("A"));
    EXPECT_EQ(line["时间"].toString(), QStringLiteral("2024-03-01 15:00:00"));

    // Return 2 at 2 from A, 1 received: the return line carries its store.
    StockDocument ret(hotel.main(), stockKind(StockKindId::Return));
    ASSERT_EQ(ret.open(), QString());
    ret.addLine(teaA, 2, 2);
    ASSERT_EQ(registerYes(ret, input("A", 1)), OperationOutcome::Committed);
    // 13 − 2 pieces, 27.5 − 4 cost, 3 − 2 for the shift.
    EXPECT_EQ(stock(teaA), (std::vector<double>{11, 23.5, 1}));
    // A return is a purchase backwards: 107.5 − 4, 45 − 1, and 72.5 less the 3 not yet received.
    EXPECT_EQ(supplier(), (std::vector<double>{103.5, 44, 69.5}));
    line = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"cgdmx\" WHERE \"退货单号\" = 1"))[0];
    EXPECT_EQ(line["所属仓库"].toString(), QStringLiteral("A"));
    header = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"cgd\" ORDER BY \"rid\" DESC LIMIT 1"))[0];
    EXPECT_DOUBLE_EQ(header["应收账款"].toDouble(), 4);
    EXPECT_DOUBLE_EQ(header["已收账款"].toDouble(), 1);
    EXPECT_DOUBLE_EQ(header["应付账款"].toDouble(), 0);

    // Transfer 2 of B's tea into A; the line keeps its source.
    StockDocument transfer(hotel.main(), stockKind(StockKindId::Transfer));
    ASSERT_EQ(transfer.open(), QString());
    transfer.addLine(teaB, 2, 2);
    ASSERT_EQ(registerYes(transfer, input("A")), OperationOutcome::Committed);
    // B gives 2 pieces and 4 of cost. Its shift figure goes below zero, which is allowed.
    EXPECT_EQ(stock(teaB), (std::vector<double>{3, 6, -2}));
    // The line names B's row, yet A's tea grows by 2 and 4, so the receiving row is found by store
    // and goods name and not by the line's goods ID.
    EXPECT_EQ(stock(teaA), (std::vector<double>{13, 27.5, 3}));
    line = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"cgdmx\" WHERE \"调拨单号\" = 1"))[0];
    EXPECT_EQ(line["原仓库"].toString(), QStringLiteral("B"));
    EXPECT_EQ(line["所属仓库"].toString(), QStringLiteral("A"));
    header = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"cgd\" ORDER BY \"rid\" DESC LIMIT 1"))[0];
    EXPECT_DOUBLE_EQ(header["调拨金额"].toDouble(), 4);
    EXPECT_EQ(header["所属仓库"].toString(), QStringLiteral("A"));

    // Loss 1 at 1 then overflow 2 at 1 of A's water; the header's store is one blank.
    StockDocument loss(hotel.main(), stockKind(StockKindId::LossOverflow));
    ASSERT_EQ(loss.open(), QString());
    loss.addLine(waterA, 1, 1);
    ASSERT_EQ(registerYes(loss, input("A", 0, "报损")), OperationOutcome::Committed);
    EXPECT_EQ(messages.questions.back(), QStringLiteral("确定此次商品 报损 登记？    \n\r\n\r"));
    // 4 − 1 pieces and 8 − 1 cost, taken at the line's price of 1 and not at the average of 2.
    EXPECT_EQ(stock(waterA), (std::vector<double>{3, 7, -1}));
    // The same object starts its next document with open() after a commit. The number moves on to
    // 2 and the old line is no longer part of it.
    ASSERT_EQ(loss.open(), QString());
    EXPECT_EQ(loss.number(), 2);
    loss.addLine(waterA, 1, 2);
    ASSERT_EQ(registerYes(loss, input("A", 0, "报溢")), OperationOutcome::Committed);
    // An overflow adds where a loss subtracts: 3 + 2 pieces, 7 + 2 cost, −1 + 2 for the shift. The
    // type passed at registration decides the sign.
    EXPECT_EQ(stock(waterA), (std::vector<double>{5, 9, 1}));
    header = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"cgd\" ORDER BY \"rid\" DESC LIMIT 1"))[0];
    EXPECT_EQ(header["所属仓库"].toString(), QStringLiteral(" "));
    EXPECT_EQ(header["报损报溢类型"].toString(), QStringLiteral("报溢"));
    EXPECT_DOUBLE_EQ(header["报损报溢金额"].toDouble(), 2);
    line = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"cgdmx\" WHERE \"报损报溢单号\" = 2"))[0];
    EXPECT_EQ(line["报损报溢类型"].toString(), QStringLiteral("报溢"));

    // Issue 1 at 3 of A's tea.
    StockDocument issue(hotel.main(), stockKind(StockKindId::Issue));
    ASSERT_EQ(issue.open(), QString());
    issue.addLine(teaA, 3, 1);
    ASSERT_EQ(registerYes(issue, input("A")), OperationOutcome::Committed);
    EXPECT_EQ(stock(teaA), (std::vector<double>{12, 24.5, 2}));
    EXPECT_EQ(messages.infos.back(), QStringLiteral("领料出货登记成功！\n\r\n\r"));

    EXPECT_EQ(counter(Counter::Return), 2);
    EXPECT_EQ(counter(Counter::Transfer), 2);
    // Loss and overflow share one counter, and two such documents were registered.
    EXPECT_EQ(counter(Counter::LossOverflow), 3);
    EXPECT_EQ(counter(Counter::Issue), 2);
    // 欠款 − (应收 − 实收) never changed.
    const auto s = supplier();
    // 70 − (100 − 40) = 10 at the start, and 69.5 − (103.5 − 44) = 10 after the return.
    EXPECT_DOUBLE_EQ(s[2] - (s[0] - s[1]), 10);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"cgdmx\" WHERE \"标识\" <> 0")).toInt(), 0);
}

// One addLine call on stock teaA, which holds 10 pieces, or on no goods at all.
struct AddCase {
    StockKindId kind;
    bool noGoods;
    double quantity;
    QString refusal;  // empty: accepted
};

// Quantity is checked before the goods, so the issue case with neither gets the quantity text. A
// return or a transfer may take exactly the 10 in stock but not 10.5 or 11. A purchase of 50
// passes because it brings goods in.
TEST_F(StockDocumentsTest, AddRefusalsInOrder)
{
    const AddCase cases[] = {
        {StockKindId::Purchase, false, 0, QStringLiteral("采购商品数量不能小于或等于零！ \n\r\n\r")},
        {StockKindId::Issue, true, -1, QStringLiteral("领料物品数量不能小于或等于零！ \n\r\n\r")},
        {StockKindId::Return, true, 1, QStringLiteral("无可退货商品！ \n\r\n\r")},
        {StockKindId::Return, false, 10.5, QStringLiteral("退货商品数量不能大于该仓库现有库存数量！ \n\r\n\r")},
        {StockKindId::Transfer, false, 11, QStringLiteral("调拨商品数量不能大于该仓库现有库存数量！ \n\r\n\r")},
        {StockKindId::Return, false, 10, QString()},
        {StockKindId::Transfer, false, 10, QString()},
        {StockKindId::Purchase, false, 50, QString()},
    };
    for (const AddCase& c : cases) {
        StockDocument doc(hotel.main(), stockKind(c.kind));
        ASSERT_EQ(doc.open(), QString());
        const StockAddResult added =
            doc.addLine(c.noGoods ? std::nullopt : std::optional<qint64>(teaA), 1.1, c.quantity);
        EXPECT_EQ(added.refusal, c.refusal) << c.quantity;
        // A refused line must not enter the list, so a caller can trust lineKeys() to match what
        // was accepted.
        EXPECT_EQ(doc.lineKeys().size(), c.refusal.isEmpty() ? 1u : 0u);
    }
}

TEST_F(StockDocumentsTest, AmountIsNotRoundedToTheCentAndDeleteTakesTheLineOff)
{
    StockDocument doc(hotel.main(), stockKind(StockKindId::Purchase));
    ASSERT_EQ(doc.open(), QString());
    const qint64 first = doc.addLine(teaA, 0.333, 3).rowKey;
    // The amount returned is the total of the document: 0.333 × 3 = 0.999, plus 1. Rounding to the
    // cent would give 2.
    EXPECT_DOUBLE_EQ(doc.addLine(waterA, 1, 1).amount, 1.999);
    // Deleting returns the new total, 1, with the 0.999 gone.
    EXPECT_DOUBLE_EQ(doc.deleteLine(first).value, 1);
    EXPECT_EQ(doc.lineKeys().size(), 1u);
}

// The three refusals come from three different steps, and none of them takes a number or writes a
// header. The same document is tried twice, which shows that a refusal does not spoil it.
TEST_F(StockDocumentsTest, RegistrationRefusals)
{
    // Two lines of goods store B lacks: two texts, no question, nothing written.
    StockDocument doc(hotel.main(), stockKind(StockKindId::Purchase));
    ASSERT_EQ(doc.open(), QString());
    doc.addLine(teaA, 1, 1);
    doc.addLine(waterA, 1, 1);
    // B held tea but no water, so without this row it lacks both goods. Each missing line gets its
    // own text, and the check comes before the question.
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"kfspk\" WHERE \"ID\" = ?"), {teaB});
    EXPECT_EQ(doc.registerDocument(input("B"), messages, clock), OperationOutcome::Refused);
    ASSERT_EQ(messages.infos.size(), 2);
    EXPECT_EQ(messages.infos[0],
              QStringLiteral("在部门仓库 B  中未发现有  茶  商品设置，请先设置好部门仓库中可以存放的各种商品名称，"
                             "再进行采购进货登记。\n\r\n\r"));
    EXPECT_TRUE(messages.questions.isEmpty());

    // The question answered No.
    messages.answerNext(MessageService::No);
    EXPECT_EQ(doc.registerDocument(input("A"), messages, clock), OperationOutcome::Declined);
    // Declining keeps both lines unregistered, so the user can go on with the document.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"cgdmx\" WHERE \"标识\" = 77")).toInt(), 2);

    // No lines.
    StockDocument empty(hotel.main(), stockKind(StockKindId::Transfer));
    // Opening this transfer deletes the two purchase lines left above, so its own list is empty
    // for certain.
    ASSERT_EQ(empty.open(), QString());
    EXPECT_EQ(empty.registerDocument(input("A"), messages, clock), OperationOutcome::Refused);
    EXPECT_EQ(messages.infos.back(), QStringLiteral("调拨列表中没有任何商品！ "));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"cgd\"")).toInt(), 0);
    EXPECT_EQ(counter(Counter::Purchase), 1);
}

// The other window is of a different kind, and its open() still removes the purchase line.
// Registration must therefore look at the table and not at the lines the object remembers, or it
// would write a header without lines.
TEST_F(StockDocumentsTest, AnotherWindowOpeningMeanwhileDeletesTheLinesAndNothingRegisters)
{
    StockDocument doc(hotel.main(), stockKind(StockKindId::Purchase));
    ASSERT_EQ(doc.open(), QString());
    doc.addLine(teaA, 1, 1);
    StockDocument other(hotel.main(), stockKind(StockKindId::Issue));
    ASSERT_EQ(other.open(), QString());
    EXPECT_EQ(doc.registerDocument(input("A"), messages, clock), OperationOutcome::Refused);
    EXPECT_EQ(messages.infos.back(), QStringLiteral("采购列表中没有任何商品！ "));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"cgd\"")).toInt(), 0);
}

// Two moments are tried because the lines are compared with the table both before the question and
// after the answer. Either way the registration is refused, the lost 7.5 leaves the amount of 9.5,
// and the remaining line can then be registered.
TEST_F(StockDocumentsTest, LinesDeletedElsewhereLeaveTheListAndTheAmountWhenRegistrationFindsThemGone)
{
    // Another window's opening deletes the first line before the second is added; or another
    // program deletes it while the question is shown.
    for (const bool whileAsked : {false, true}) {
        SCOPED_TRACE(whileAsked ? "while asked" : "before registering");
        StockDocument doc(hotel.main(), stockKind(StockKindId::Purchase));
        ASSERT_EQ(doc.open(), QString());
        const qint64 first = doc.addLine(teaA, 2.5, 3).rowKey;
        // The first line is removed before the second is added, so just the second is left in the
        // table. No answer is queued, since the refusal must come before the question.
        if (!whileAsked) {
            StockDocument other(hotel.main(), stockKind(StockKindId::Purchase));
            ASSERT_EQ(other.open(), QString());
        }
        const qint64 second = doc.addLine(waterA, 2, 1).rowKey;
        if (whileAsked) {
            messages.answerNext(MessageService::Yes);
            messages.onQuestion = [&](const QString&) {
                execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"cgdmx\" WHERE \"rid\" = ?"), {first});
            };
        }
        EXPECT_EQ(doc.registerDocument(input("A", 2), messages, clock), OperationOutcome::Refused);
        // The hook refers to this pass's local variable, so it must not outlive the pass, and the
        // registration below asks again.
        messages.onQuestion = nullptr;
        ASSERT_FALSE(messages.infos.isEmpty());
        EXPECT_EQ(messages.infos.back(), QStringLiteral("采购列表中没有任何商品！ "));
        EXPECT_DOUBLE_EQ(doc.amount(), 2);
        EXPECT_EQ(doc.lineKeys(), std::vector<qint64>{second});

        // What stands registers as it now shows.
        const qint64 number = counter(Counter::Purchase);
        ASSERT_EQ(registerYes(doc, input("A", 2)), OperationOutcome::Committed);
        // The header must carry the 2 that is shown, not the 9.5 from before the loss.
        EXPECT_DOUBLE_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"应付账款\" FROM \"cgd\" WHERE \"采购单号\" = ?"),
                                      {number})
                             .toDouble(),
                         2);
    }
}

// The trigger lets the tea line through and stops the water line, so a stock change has already
// been made when the error comes. Stock, supplier, counter and header must all be back at their
// starting values, which needs one transaction around the whole registration.
TEST_F(StockDocumentsTest, ErrorOnTheSecondLineRollsEverythingBack)
{
    execOrFail(hotel.main(), QStringLiteral("CREATE TRIGGER fail_water BEFORE UPDATE ON \"kfspk\" "
                                            "WHEN OLD.\"商品名称\" = '水' BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    StockDocument doc(hotel.main(), stockKind(StockKindId::Purchase));
    ASSERT_EQ(doc.open(), QString());
    doc.addLine(teaA, 1, 1);
    doc.addLine(waterA, 1, 1);
    EXPECT_EQ(registerYes(doc, input("A", 2)), OperationOutcome::Failed);
    // Just the fixed beginning is compared, which leaves room for further text after it.
    EXPECT_TRUE(messages.infos.back().startsWith(
        QStringLiteral("数据有错，登记失败，请检查所录入的数据是否有误并重新采购登记！\n\r\n\r")));
    EXPECT_EQ(counter(Counter::Purchase), 1);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"cgd\"")).toInt(), 0);
    EXPECT_EQ(supplier(), (std::vector<double>{100, 40, 70}));
    EXPECT_EQ(stock(teaA), (std::vector<double>{10, 20, 0}));
    // The lines are still unregistered after the rollback, so the user can try again; close()
    // below is what deletes them.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"cgdmx\" WHERE \"标识\" = 77")).toInt(), 2);
    EXPECT_EQ(doc.close(), QString());
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"cgdmx\"")).toInt(), 0);
}

// The goods pass the check before the question and vanish while it is shown. The write step must
// notice that its goods row is missing and refuse with the same text as the check, naming the
// goods although their row is gone. The counter stays at 1, so no number is used up.
TEST_F(StockDocumentsTest, GoodsDeletedAfterTheCheckRefusesNamingTheGoods)
{
    StockDocument doc(hotel.main(), stockKind(StockKindId::Issue));
    ASSERT_EQ(doc.open(), QString());
    doc.addLine(teaA, 1, 1);
    messages.answerNext(MessageService::Yes);
    // Another program deletes the goods row while the question is shown.
    messages.onQuestion = [&](const QString&) {
        execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"kfspk\" WHERE \"ID\" = ?"), {teaA});
    };
    EXPECT_EQ(doc.registerDocument(input("A"), messages, clock), OperationOutcome::Refused);
    EXPECT_EQ(messages.infos.back(), stockKind(StockKindId::Issue).missingText("A", QStringLiteral("茶")));
    EXPECT_EQ(counter(Counter::Issue), 1);
}

// The number shown at open() is a forecast; the real one is taken during registration. Here the
// other program takes 1 in between, so both the header and its line must carry 2 and the counter
// ends at 3.
TEST_F(StockDocumentsTest, SecondConnectionSeesTheCommitBeforeTheSuccessAndNumbersAreNotShared)
{
    // The block below ends the lives of the handle and of the message service that copies it
    // before the connection is closed.
    const QString name = QStringLiteral("second");
    {
        ASSERT_EQ(openSecondConnection(hotel.db(), DbFile::Main, name), QString());
        QSqlDatabase second = QSqlDatabase::database(name, false);

        StockDocument doc(hotel.main(), stockKind(StockKindId::Purchase));
        ASSERT_EQ(doc.open(), QString());
        doc.addLine(teaA, 1, 2);
        // Another program registers number 1 meanwhile.
        ASSERT_EQ(takeNextNumber(second, Counter::Purchase).value, 1);

        // Looks at the headers through the second connection at the moment the success text is
        // shown. A separate connection sees committed rows only, so a count of 1 proves that the
        // commit came before the message.
        class Watching : public RecordingMessageService {
        public:
            explicit Watching(QSqlDatabase db) : m_db(db) {}
            void info(const QString& text) override
            {
                QSqlQuery q(m_db);
                q.exec(QStringLiteral("SELECT COUNT(*) FROM \"cgd\""));
                q.next();
                seenHeaders = q.value(0).toInt();
                RecordingMessageService::info(text);
            }
            // Starts at −1 so that a message that was not shown can be told from one that came
            // while no header was visible.
            int seenHeaders = -1;

        private:
            QSqlDatabase m_db;
        } watching(second);
        watching.answerNext(MessageService::Yes);
        EXPECT_EQ(doc.registerDocument(input("A"), watching, clock), OperationOutcome::Committed);
        EXPECT_EQ(watching.seenHeaders, 1);
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"采购单号\" FROM \"cgd\"")).toInt(), 2);
        EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"采购单号\" FROM \"cgdmx\"")).toInt(), 2);
        EXPECT_EQ(counter(Counter::Purchase), 3);
    }
    closeSqliteConnection(name);
}

// Source and target are the same row, so 3 pieces and 6 of cost go out and come back, and the row
// ends as it began. This works only if the second update builds on the result of the first.
TEST_F(StockDocumentsTest, TransferIntoItsOwnStoreLeavesTheRowAndItsFailureTextIsItsOwn)
{
    StockDocument doc(hotel.main(), stockKind(StockKindId::Transfer));
    ASSERT_EQ(doc.open(), QString());
    doc.addLine(teaA, 2, 3);
    ASSERT_EQ(registerYes(doc, input("A")), OperationOutcome::Committed);
    EXPECT_EQ(stock(teaA), (std::vector<double>{10, 20, 0}));

    // Created after the first transfer so that one can commit. The second then fails at its
    // header.
    execOrFail(hotel.main(), QStringLiteral("CREATE TRIGGER fail_header BEFORE INSERT ON \"cgd\" "
                                            "BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    ASSERT_EQ(doc.open(), QString());
    doc.addLine(teaA, 2, 3);
    EXPECT_EQ(registerYes(doc, input("A")), OperationOutcome::Failed);
    EXPECT_TRUE(messages.infos.back().startsWith(
        QStringLiteral("数据有错，登记失败，请检查所录入的数据是否有误并重新进行调拨登记！\n\r\n\r")));
    // The first transfer moved the counter to 2, and the failed one must not move it further.
    EXPECT_EQ(counter(Counter::Transfer), 2);
}

}  // namespace
