/*
 * Checks which documents the supplier accounts list and how a payment changes a document and its
 * supplier together. SetUp registers real documents through StockDocument instead of inserting
 * rows, so the supplier totals in gyszl start out as registration leaves them. listed() runs a
 * filter over the documents, while paid() and supplier() read the sums that supplierPayment
 * changes in cgd and gyszl. A supplier's debt stays equal to the amount owed minus the amount
 * paid, and a failed payment must leave both rows as they were.
 */
#include "mgrdesk/stock_documents.h"
#include "mgrdesk/supplier_accounts.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class SupplierAccountsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests name documents by number and expect purchases 1 and 2 and return 1, so no
        // earlier documents may remain.
        for (const char* table : {"kfspk", "gyszl", "bmmc", "cgd", "cgdmx"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        // The quote in the second name would break any SQL that pasted the name into its text.
        for (const char* supplier : {"S", "O'Neil"})
            execOrFail(hotel.main(),
                       QStringLiteral("INSERT INTO \"gyszl\" (\"名称\", \"供货商应收金额\", \"供货商实收金额\", \"欠款\") "
                                      "VALUES (?, 0, 0, 0)"),
                       {QString::fromUtf8(supplier)});
        for (const char* store : {"A", "B"}) {
            execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"bmmc\" (\"部门名称\") VALUES (?)"),
                       {QString::fromUtf8(store)});
            // One goods row per store, so document() finds its goods by the store name alone.
            execOrFail(hotel.main(),
                       QStringLiteral("INSERT INTO \"kfspk\" (\"所属部门\", \"商品名称\", \"商品类别\", \"数量\", \"总成本\") "
                                      "VALUES (?, '茶', '饮品', 100, 0)"),
                       {QString::fromUtf8(store)});
        }
        // Purchase 1 (S, A, 经理, 10:00), purchase 2 (O'Neil, B, 张三, next day), return 1 (S, A),
        // and a loss that the accounts never list.
        document(StockKindId::Purchase, "A", "S", "经理", 100, 30);
        // The clock moves between the registrations: purchase 1 keeps 10:00 of the first day, and
        // everything after it gets 09:00 of the second. The period cases depend on these two
        // times.
        clock.set(QStringLiteral("2024-03-02 09:00:00"));
        document(StockKindId::Purchase, "B", "O'Neil", "张三", 50, 0);
        document(StockKindId::Return, "A", "S", "经理", 20, 5);
        document(StockKindId::LossOverflow, "A", "", "经理", 1, 0);
        // Drops what the registrations showed, so that a test can take any message as coming from
        // its own payments.
        messages.infos.clear();
    }

    // Registers a document with a single line, going through the same steps as a user: open, add,
    // confirm. A failed ASSERT leaves this helper only, so a test that calls it directly runs on.
    void document(StockKindId kind, const char* store, const char* supplier, const char* operatorName, double amount,
                  double paid)
    {
        StockDocument doc(hotel.main(), stockKind(kind));
        ASSERT_EQ(doc.open(), QString());
        const auto goods = scalarOrFail(hotel.main(), QStringLiteral("SELECT \"ID\" FROM \"kfspk\" WHERE \"所属部门\" = ?"),
                                        {QString::fromUtf8(store)});
        // Quantity 1 makes the document's total equal to the amount passed in.
        ASSERT_TRUE(doc.addLine(goods.toLongLong(), amount, 1).ok());
        StockRegistration input;
        input.store = QString::fromUtf8(store);
        input.supplier = QString::fromUtf8(supplier);
        input.lossType = QStringLiteral("报损");
        input.paid = paid;
        input.operatorName = QString::fromUtf8(operatorName);
        // Registration asks for confirmation, so the answer has to be queued before the call.
        messages.answerNext(MessageService::Yes);
        ASSERT_EQ(doc.registerDocument(input, messages, clock), OperationOutcome::Committed);
    }

    // "P1", "R1"… of the documents the filter lists, in table order.
    QStringList listed(const CriteriaFilter& filter)
    {
        QStringList out;
        // A purchase number above 0 marks a purchase. A null reads as 0 through toInt(), so such a
        // row is labelled by its return number.
        for (const QVariantMap& row :
             rowsOrFail(hotel.main(), filter.applyTo(kSupplierDocuments) + QStringLiteral(" ORDER BY \"rid\""), filter.values()))
            out << (row["采购单号"].toInt() > 0 ? QStringLiteral("P%1").arg(row["采购单号"].toInt())
                                                : QStringLiteral("R%1").arg(row["退货单号"].toInt()));
        return out;
    }

    // Purchases and returns are numbered separately, so the column decides which document 1 is
    // meant. A column name cannot be bound as a value and is put into the text; the number is
    // bound.
    qint64 documentRid(const char* column, int number)
    {
        return scalarOrFail(hotel.main(), QStringLiteral("SELECT \"rid\" FROM \"cgd\" WHERE \"%1\" = ?").arg(QString::fromUtf8(column)),
                            {number})
            .toLongLong();
    }
    // 已付账款, 已收账款 of a document; 供货商应收金额, 供货商实收金额, 欠款 of a supplier.
    std::vector<double> paid(qint64 rid)
    {
        // Taking element 0 requires that the document exists.
        const auto row = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"cgd\" WHERE \"rid\" = ?"), {rid})[0];
        return {row["已付账款"].toDouble(), row["已收账款"].toDouble()};
    }
    std::vector<double> supplier(const char* name)
    {
        const auto row = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"gyszl\" WHERE \"名称\" = ?"),
                                    {QString::fromUtf8(name)})[0];
        // The order matters to the callers: owed, paid, then the debt that remains.
        return {row["供货商应收金额"].toDouble(), row["供货商实收金额"].toDouble(), row["欠款"].toDouble()};
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 10:00:00")};
    RecordingMessageService messages;
};

struct CriteriaCase {
    const char* name;
    SupplierDocumentCriteria criteria;
    QStringList listed;
};

TEST_F(SupplierAccountsTest, CriteriaNarrowTheDocuments)
{
    // The opening list mixes purchases and returns, while default criteria, the first case below,
    // give purchases only. The loss document appears in neither.
    EXPECT_EQ(listed(supplierDocumentsOpening()), (QStringList{"P1", "P2", "R1"}));
    const auto period = [](const char* from, const char* to) {
        // The outer braces build the optional, the inner ones the period inside it.
        return std::optional<CriteriaPeriod>{{QString::fromUtf8(from), QString::fromUtf8(to)}};
    };
    // A number is looked up within the chosen kind, so 1 with returns set gives R1 and not P1.
    // Both ends of a period count: P1 lies exactly on the start and P2 exactly on the end of the
    // first period. The number 1000 filters like any other and finds nothing.
    const CriteriaCase cases[] = {
        {"purchases", {}, {"P1", "P2"}},
        {"returns", {.returns = true}, {"R1"}},
        {"purchase number", {.number = 2}, {"P2"}},
        {"return number", {.returns = true, .number = 1}, {"R1"}},
        {"the default number", {.number = 1000}, {}},
        {"a quote in the supplier", {.supplier = QStringLiteral("O'Neil")}, {"P2"}},
        {"store", {.store = QStringLiteral("A")}, {"P1"}},
        {"handler compares the operator", {.returns = true, .handler = QStringLiteral("经理")}, {"R1"}},
        {"period ends included", {.period = period("2024-03-01 10:00:00", "2024-03-02 09:00:00")}, {"P1", "P2"}},
        {"period", {.period = period("2024-03-01 00:00:01", "2024-03-01 23:59:59")}, {"P1"}},
        {"everything", {.number = 1, .supplier = QStringLiteral("S"), .store = QStringLiteral("A")}, {"P1"}},
    };
    for (const CriteriaCase& c : cases)
        EXPECT_EQ(listed(supplierDocumentFilter(c.criteria)), c.listed) << c.name;
    EXPECT_EQ(queryCountText(3), QStringLiteral("查询完成！   共找到符合条件的记录  3  条！  \n\r\n\r"));
}

TEST_F(SupplierAccountsTest, TheLinesFollowTheDocument)
{
    // The first value is the purchase number and the second the return number. Purchase 1 is also
    // from store A but has a line of 100, so the 20 below shows that the return's line was read.
    const auto lines = rowsOrFail(hotel.main(), QString::fromUtf8(kSupplierDocumentLines), {0, 1});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["所属仓库"].toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(lines[0]["金额"].toDouble(), 20);
}

TEST_F(SupplierAccountsTest, PaymentsMoveTheDocumentAndTheSupplierBothWays)
{
    // After the documents: S is owed 100 − 20, paid 30 − 5.
    EXPECT_EQ(supplier("S"), (std::vector<double>{80, 25, 55}));
    const qint64 purchase = documentRid("采购单号", 1);
    const qint64 ret = documentRid("退货单号", 1);

    // Paying a purchase raises the document from 30 to 80 and the supplier's paid sum from 25 to
    // 75, which leaves 80 - 75 = 5 owed.
    EXPECT_EQ(supplierPayment(hotel.main(), purchase, 50, messages), OperationOutcome::Committed);
    EXPECT_EQ(paid(purchase), (std::vector<double>{80, 0}));
    EXPECT_EQ(supplier("S"), (std::vector<double>{80, 75, 5}));

    // Money received for a return goes the other way for the supplier: the document rises from 5
    // to 20, the paid sum falls from 75 to 60, and the debt grows to 20.
    EXPECT_EQ(supplierPayment(hotel.main(), ret, 15, messages), OperationOutcome::Committed);
    EXPECT_EQ(paid(ret), (std::vector<double>{0, 20}));
    EXPECT_EQ(supplier("S"), (std::vector<double>{80, 60, 20}));

    // Pressed twice: booked twice, nothing refused, nothing shown.
    supplierPayment(hotel.main(), purchase, 10, messages);
    supplierPayment(hotel.main(), purchase, 10, messages);
    // 80 + 10 + 10; the second press is a payment of its own.
    EXPECT_EQ(paid(purchase), (std::vector<double>{100, 0}));
    const auto s = supplier("S");
    EXPECT_DOUBLE_EQ(s[2], s[0] - s[1]);
    EXPECT_TRUE(messages.infos.isEmpty());
    // O'Neil's row has to stay at what purchase 2 left, since the payments were all for documents
    // of S.
    EXPECT_EQ(supplier("O'Neil"), (std::vector<double>{50, 0, 50}));
}

// Every sum a payment or a document raises is stored rounded to 1e-9, as a sum computed in C++
// is: 0.1 and then 0.2 booked leave 0.3, not 0.30000000000000004 for every later figure to carry.
TEST_F(SupplierAccountsTest, RaisedSumsAreStoredRounded)
{
    // Only the name is given, so the sums have to start from 0 although no figure was written for
    // them.
    for (const char* name : {"N", "M"})
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "gyszl" ("名称") VALUES (?))"), {QString::fromUtf8(name)});
    // A purchase and a return of 1 cancel out, so N owes nothing and the figures below come from
    // the payments alone.
    document(StockKindId::Purchase, "A", "N", "经理", 1, 0);
    document(StockKindId::Return, "A", "N", "经理", 1, 0);
    // The numbers continue from SetUp: two purchases and one return exist already.
    const qint64 purchase = documentRid("采购单号", 3);
    const qint64 ret = documentRid("退货单号", 2);
    for (double amount : {0.1, 0.2})
        ASSERT_EQ(supplierPayment(hotel.main(), purchase, amount, messages), OperationOutcome::Committed);
    // The vectors are compared exactly, without tolerance, so a stored 0.30000000000000004 would
    // fail.
    EXPECT_EQ(paid(purchase), (std::vector<double>{0.3, 0}));
    EXPECT_EQ(supplier("N"), (std::vector<double>{0, 0.3, -0.3}));
    for (double amount : {0.1, 0.2})
        ASSERT_EQ(supplierPayment(hotel.main(), ret, amount, messages), OperationOutcome::Committed);
    EXPECT_EQ(paid(ret), (std::vector<double>{0, 0.3}));
    // In plain doubles 0.3 - 0.1 - 0.2 leaves a tiny negative rest. Rounding after each step
    // stores 0.2 and then exactly 0.
    EXPECT_EQ(supplier("N"), (std::vector<double>{0, 0, 0}));

    // Two purchases of 0.2 and 0.4, paid 0.1 and 0.2.
    document(StockKindId::Purchase, "A", "M", "经理", 0.2, 0.1);
    document(StockKindId::Purchase, "A", "M", "经理", 0.4, 0.2);
    // The owed sum is tested through registration here: 0.2 + 0.4 in doubles is 0.6000000000000001
    // and must be stored as 0.6.
    EXPECT_EQ(supplier("M"), (std::vector<double>{0.6, 0.3, 0.3}));
}

TEST_F(SupplierAccountsTest, ASupplierNotFoundMovesTheDocumentAlone)
{
    // Renames the supplier while purchase 2 keeps the old name, so the payment finds no supplier
    // row to change. That is no failure: the document takes the 50 and the renamed row keeps its
    // figures.
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"gyszl\" SET \"名称\" = 'gone' WHERE \"名称\" = 'O''Neil'"));
    const qint64 purchase = documentRid("采购单号", 2);
    EXPECT_EQ(supplierPayment(hotel.main(), purchase, 50, messages), OperationOutcome::Committed);
    EXPECT_EQ(paid(purchase), (std::vector<double>{50, 0}));
    EXPECT_EQ(supplier("gone"), (std::vector<double>{50, 0, 50}));
    EXPECT_EQ(supplier("S"), (std::vector<double>{80, 25, 55}));
}

TEST_F(SupplierAccountsTest, AFailureBetweenTheTwoUpdatesLeavesBothUnchanged)
{
    // The trigger aborts any update of a supplier row, so the payment fails at the supplier's part
    // of the work.
    execOrFail(hotel.main(), QStringLiteral("CREATE TRIGGER \"fail\" BEFORE UPDATE ON \"gyszl\" "
                                            "BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    const qint64 purchase = documentRid("采购单号", 1);
    EXPECT_EQ(supplierPayment(hotel.main(), purchase, 50, messages), OperationOutcome::Failed);
    // Still the 30 paid at registration: the document's part must not survive without the
    // supplier's.
    EXPECT_EQ(paid(purchase), (std::vector<double>{30, 0}));
    EXPECT_EQ(supplier("S"), (std::vector<double>{80, 25, 55}));
    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_TRUE(messages.infos[0].startsWith(SupplierAccountsText::paymentFailed));
}

}  // namespace
