// Fee adjustments of checked-out rooms (the settled document's balance worked out anew, or the
// open stay's deposit lowered), write-off reversals and the free cash adjustment: the stored
// rows, the whole message, refusals that write nothing and failures that roll back.

#include "roomdesk/cash/data_adjustment.h"
#include "schema/amounts.h"
#include "schema/transaction_guard.h"
#include "tests/roomdesk/cash/write_off_fixture.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

const QString kOpen = WriteOffFlag::open;
const QString kDone = WriteOffFlag::writtenOff;
// Separates the paragraphs of the expected messages, which are compared character by character.
const QString kGap = QStringLiteral("\n\r\n\r");

// Adds rows for fee lines, settled documents and open stays, and reads back what an adjustment
// stored. The tests call the functions directly on the main database, with a context built from
// the fixture's session, clock and messages.
class DataAdjustmentTest : public WriteOffTest {
protected:
    AdjustmentContext context() { return {session.operatorTag(), clock, messages}; }

    void setColumns(qint64 number, const QString& assignments, const QVariantList& values = {})
    {
        // The values bind to the question marks in the assignments from left to right, and the
        // number goes last because the WHERE clause follows them. The assignments are pasted in as
        // SQL, so they need exactly one mark per value.
        QVariantList all = values;
        all << number;
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdzk" SET %1 WHERE "业务单编号" = ?)").arg(assignments), all);
    }

    qint64 addLine(qint64 number, const char* room, const char* kind = "现金")
    {
        // The fees add up to the total due: 200 + 10 + 0 + 0 = 210. Tests rely on this when they
        // expect a change of 30 to give 240. The returned row id is what FeeAdjustment takes to
        // find the line.
        const SqlResult r = insertRow(hotel.main(), DbFile::Main, QStringLiteral("tfzk"),
                                      {{QStringLiteral("业务单编号"), number},
                                       {QStringLiteral("房间号"), QString::fromUtf8(room)},
                                       {QStringLiteral("付款方式"), QString::fromUtf8(kind)},
                                       {QStringLiteral("房费"), 200.0},
                                       {QStringLiteral("电话费"), 10.0},
                                       {QStringLiteral("房间设施损坏赔偿"), 0.0},
                                       {QStringLiteral("房间消费商品价"), 0.0},
                                       {QStringLiteral("应收款"), 210.0}});
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return r.query.lastInsertId().toLongLong();
    }

    // An open stay: its stay row, one room in house, and records of that room and a room gone.
    void addOpenStay(qint64 number, const char* kind, double deposit)
    {
        const QString k = QString::fromUtf8(kind);
        // One row in each of these two tables and two in rzjl below make four copies of the
        // deposit, which have to stay equal.
        for (const char* table : {"zzkrk", "krrzk"})
            ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QString::fromUtf8(table),
                                  {{QStringLiteral("业务单编号"), number}, {QStringLiteral("预收款"), deposit},
                                   {QStringLiteral("付款方式"), k}})
                            .ok());
        for (const char* room : {"101", "102"})
            ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("rzjl"),
                                  {{QStringLiteral("业务单编号"), number}, {QStringLiteral("预收款"), deposit},
                                   {QStringLiteral("所开房间号"), QString::fromUtf8(room)},
                                   {QStringLiteral("付款方式"), k}})
                            .ok());
    }

    QList<double> deposits(qint64 number)
    {
        // The values come table by table and by row id within a table. Comparing the whole list
        // therefore checks the number of rows as well as their amounts.
        QList<double> values;
        for (const char* table : {"zzkrk", "krrzk", "rzjl"})
            for (const QVariantMap& row : rowsOrFail(hotel.main(),
                     QStringLiteral(R"(SELECT "预收款" FROM "%1" WHERE "业务单编号" = ? ORDER BY "rid")").arg(QString::fromUtf8(table)),
                     {number}))
                values << row.value(QStringLiteral("预收款")).toDouble();
        return values;
    }

    // Counts the rows of the whole table, not of one document, so the expected numbers add up
    // everything the test has logged so far.
    int logRows() { return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "sjtzjl")")).toInt(); }
    QVariantMap lastLog()
    {
        const auto rows = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "sjtzjl" ORDER BY "rid" DESC LIMIT 1)"));
        return rows.empty() ? QVariantMap() : rows.front();
    }
    QVariantMap line(qint64 rid)
    {
        // The row must exist: front() on an empty result is undefined.
        return rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "tfzk" WHERE "rid" = ?)"), {rid}).front();
    }
};

TEST_F(DataAdjustmentTest, SettledDocUpdateWorksOutTheBalanceAnew)
{
    struct Case {
        const char* name;
        const char* kind;
        QString signedFlag;
        // The new amount due is due + x, and its difference from paid decides the rest: above zero
        // the guest owes, below zero the hotel owes, and at zero the document is settled.
        double due, paid, x;
        double newDue;
        QString onAccountFlag;
        double onAccount;
        QString badDebtFlag;
        double badDebt;
        QString newSignedFlag;
        QString detail;
    };
    const QString head = QStringLiteral("该业务单(现金");
    // The float noise case adds 0.1 + 0.2, which as doubles is slightly more than 0.3. An exact
    // comparison with the 0.3 paid would report a tiny debt instead of settling. In the signed
    // cases 100 - 60 = 40 equals the 40 paid and writes the document off, while 100 - 50 = 50
    // leaves 10 open; their on-account and bad-debt flags stay as they were.
    const std::vector<Case> cases{
        {"owing", "现金", kOpen, 100, 100, 30, 130, kOpen, 30, kOpen, 0, kOpen,
         head + QStringLiteral(")费用调整后产生挂账金额（非签单客人欠酒店款项）：  30  元!") + kGap
             + QStringLiteral("向客人收回该笔款项时，请执行【挂账核销】功能消除此笔账务。") + kGap},
        {"owed back", "现金", kOpen, 100, 100, -30, 70, kOpen, 0, kOpen, 30, kOpen,
         head + QStringLiteral(")费用调整后产生呆账金额（客人未退的预付款剩余款项）：  30  元") + kGap
             + QStringLiteral("当客人凭入住单退取该笔款项时，请执行【呆账核销】功能消除此笔账务。") + kGap},
        {"equal but for float noise", "现金", kOpen, 0.1, 0.3, 0.2, 0.3, kDone, 0, kDone, 0, kOpen, QString()},
        {"zero amount", "现金", kOpen, 100, 100, 0, 100, kDone, 0, kDone, 0, kOpen, QString()},
        {"owing by a fraction", "现金", kOpen, 100.1, 100, 0.2, 100.3, kOpen, 0.3, kOpen, 0, kOpen,
         head + QStringLiteral(")费用调整后产生挂账金额（非签单客人欠酒店款项）：  0.3  元!") + kGap
             + QStringLiteral("向客人收回该笔款项时，请执行【挂账核销】功能消除此笔账务。") + kGap},
        {"signed to zero", "签单", kOpen, 100, 40, -60, 40, QString(), 0, QString(), 0, kDone,
         QStringLiteral("该业务单(签单)费用调整后签单金额为零，自动核销。") + kGap},
        {"signed still open", "签单", kOpen, 100, 40, -50, 50, QString(), 0, QString(), 0, kOpen,
         QStringLiteral("该业务单(签单)费用调整后签单金额（与酒店签有协议，定期结付款项）：  10  元") + kGap
             + QStringLiteral("当该协议单位结付该款项时，请执行【签单核销】功能消除此笔账务。") + kGap},
    };
    qint64 number = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        addDocument({number, "2024-03-01 10:00:00", c.kind, c.due, c.paid});
        // The on-account and bad-debt flags start empty, so a flag found later was set by the
        // update. The time, operator and remark are filled in to prove that the update leaves such
        // columns of earlier write-offs alone.
        setColumns(number, QStringLiteral(R"("签单核销" = ?, "挂账核销" = ?, "呆账核销" = ?, "挂账核销时间" = ?,
                   "呆账核销操作员" = ?, "签单核销备注" = ?)"),
                   {c.signedFlag, QString(), QString(), QStringLiteral("2024-03-02 10:00:00"), QStringLiteral("王丽"),
                    QStringLiteral("旧备注")});
        QString detail;
        {
            // SettledDocUpdate works inside a transaction that its caller opens and commits. It
            // returns an empty text on success and hands the message for the clerk back through
            // detail.
            TransactionGuard tx(hotel.main());
            ASSERT_EQ(SettledDocUpdate(hotel.main(), number, c.x, detail), QString());
            ASSERT_TRUE(tx.commit());
        }
        EXPECT_EQ(detail, c.detail);
        const QVariantMap d = document(number);
        EXPECT_DOUBLE_EQ(d.value(QStringLiteral("应收金额")).toDouble(), c.newDue);
        EXPECT_EQ(d.value(QStringLiteral("签单核销")).toString(), c.newSignedFlag);
        EXPECT_EQ(d.value(QStringLiteral("挂账核销")).toString(), c.onAccountFlag);
        EXPECT_EQ(d.value(QStringLiteral("呆账核销")).toString(), c.badDebtFlag);
        EXPECT_DOUBLE_EQ(d.value(QStringLiteral("挂账金额")).toDouble(), c.onAccount);
        EXPECT_DOUBLE_EQ(d.value(QStringLiteral("呆账金额")).toDouble(), c.badDebt);
        // These three columns must come through unchanged, whichever way the balance turned out.
        EXPECT_EQ(d.value(QStringLiteral("挂账核销时间")).toString(), QStringLiteral("2024-03-02 10:00:00"));
        EXPECT_EQ(d.value(QStringLiteral("呆账核销操作员")).toString(), QStringLiteral("王丽"));
        EXPECT_EQ(d.value(QStringLiteral("签单核销备注")).toString(), QStringLiteral("旧备注"));
    }
}

TEST_F(DataAdjustmentTest, DepositReductionLowersEveryRowUnlessTheStaySigns)
{
    addOpenStay(7001, "现金", 500);
    addOpenStay(7002, "签单", 500);
    // The cash stay drops from 500 to 470. The signed stay keeps its 500, yet the call still
    // succeeds and reports the deposit as it stands.
    for (const auto& [number, expected, shown] :
         std::vector<std::tuple<qint64, double, const char*>>{{7001, 470, "470"}, {7002, 500, "500"}}) {
        QString detail;
        TransactionGuard tx(hotel.main());
        ASSERT_EQ(DepositReduction(hotel.main(), number, 30, detail), QString());
        ASSERT_TRUE(tx.commit());
        EXPECT_EQ(detail, QStringLiteral("调整后该客人剩余预付款为:     ") + QString::fromUtf8(shown)
                              + QStringLiteral("  元 ") + kGap);
        // With round brackets the list holds four equal values, one for each deposit row of the
        // stay.
        EXPECT_EQ(deposits(number), QList<double>(4, expected));
    }
}

TEST_F(DataAdjustmentTest, FeeAdjustmentOfEachKindGoneAndInHouse)
{
    struct Case {
        FeeKind kind;
        bool gone;
        const char* column;
        const char* item;
        double newFee;
    };
    // Each case adds 30 to one fee of the line: 200 to 230, 10 to 40 or 0 to 30. The item texts
    // must match to the space, and the damage text has two more spaces before 调整金额 for a guest in
    // house than for one who has left.
    const std::vector<Case> cases{
        {FeeKind::RoomFee, true, "房费", "调整项目：     房费       调整金额：     ", 230},
        {FeeKind::RoomFee, false, "房费", "调整项目：     房费       调整金额：     ", 230},
        {FeeKind::Phone, true, "电话费", "调整项目：     电话费     调整金额：     ", 40},
        {FeeKind::Phone, false, "电话费", "调整项目：     电话费     调整金额：     ", 40},
        {FeeKind::Damage, true, "房间设施损坏赔偿", "调整项目：     赔偿费     调整金额：     ", 30},
        {FeeKind::Damage, false, "房间设施损坏赔偿", "调整项目：     赔偿费       调整金额：     ", 30},
    };
    qint64 number = 6000;
    for (const Case& c : cases) {
        ++number;
        SCOPED_TRACE(number);
        const qint64 rid = addLine(number, "101");
        // What exists under the number decides the path: a settled document gets its balance
        // worked out anew, an open stay gets its deposit lowered.
        if (c.gone)
            addDocument({number, "2024-03-01 10:00:00", "现金", 210, 210});
        else
            addOpenStay(number, "现金", 500);
        const AdjustmentResult r = FeeAdjustment(hotel.main(), c.kind, rid, 30, QStringLiteral("补记"), context());
        ASSERT_EQ(r.outcome, OperationOutcome::Committed);
        // For a guest who has left, 210 + 30 against 210 paid leaves 30 on account. For one in
        // house the deposit goes from 500 to 470.
        const QString tail = c.gone
            ? QStringLiteral("该业务单(现金)费用调整后产生挂账金额（非签单客人欠酒店款项）：  30  元!") + kGap
                + QStringLiteral("向客人收回该笔款项时，请执行【挂账核销】功能消除此笔账务。") + kGap
            : QStringLiteral("调整后该客人剩余预付款为:     470  元 ") + kGap;
        EXPECT_EQ(messages.infos.last(),
                  AdjustmentText::succeeded(c.kind) + QStringLiteral("调整对象业务单编号：     ") + QString::number(number)
                      + QStringLiteral("       房间号：    101") + kGap
                      + (c.gone ? QStringLiteral("该客人已退完所有在住房间    【离 店】 ")
                                : QStringLiteral("该客人尚未退完所有在住房间    【在 店】 "))
                      + kGap + QString::fromUtf8(c.item) + QStringLiteral("30  元 ") + kGap + tail);
        const QVariantMap l = line(rid);
        EXPECT_DOUBLE_EQ(l.value(QString::fromUtf8(c.column)).toDouble(), c.newFee);
        // The total moves with the single fee, 210 + 30, whichever fee was changed.
        EXPECT_DOUBLE_EQ(l.value(QStringLiteral("应收款")).toDouble(), 240);
        const QVariantMap log = lastLog();
        EXPECT_EQ(log.value(QStringLiteral("业务单编号")).toLongLong(), number);
        EXPECT_EQ(log.value(QStringLiteral("房间号")).toString(), QStringLiteral("101"));
        EXPECT_DOUBLE_EQ(log.value(QStringLiteral("调整金额")).toDouble(), 30);
        EXPECT_EQ(log.value(QStringLiteral("操作员")).toString(), session.operatorTag());
        EXPECT_EQ(log.value(QStringLiteral("调整时间")).toString(), QStringLiteral("2024-03-05 15:30:00"));
    }
    // The loop builds its expected heading with the same function as the code, so a wrong heading
    // would pass there. This pins one of them to its literal text.
    EXPECT_EQ(AdjustmentText::succeeded(FeeKind::RoomFee),
              QStringLiteral("房费调整数据已成功更新至数据库！    房费调整详细信息： \n\r\n\r"));
}

TEST_F(DataAdjustmentTest, FeeAdjustmentRefusalsWriteNothing)
{
    const qint64 rid = addLine(6101, "101");
    // A signed document that is already written off; its fees may no longer be adjusted.
    addDocument({6101, "2024-03-01 10:00:00", "签单", 210, 210, 0, 0, "", "华东公司", "", "张三", "签单核销"});
    const qint64 other = addLine(6102, "102");
    addDocument({6102, "2024-03-01 10:00:00", "现金", 210, 210});

    // With no line chosen the call refuses silently, without any message.
    EXPECT_EQ(FeeAdjustment(hotel.main(), FeeKind::Phone, std::nullopt, 30, QStringLiteral("x"), context()).outcome,
              OperationOutcome::Refused);
    EXPECT_TRUE(messages.all.isEmpty());
    // The signed check comes before the remark's.
    FeeAdjustment(hotel.main(), FeeKind::Phone, rid, 30, QString(), context());
    FeeAdjustment(hotel.main(), FeeKind::Phone, other, 30, QString(), context());
    EXPECT_EQ(messages.infos, (QStringList{AdjustmentText::signedDone, AdjustmentText::remarkMissing}));
    EXPECT_EQ(logRows(), 0);
    EXPECT_DOUBLE_EQ(line(other).value(QStringLiteral("电话费")).toDouble(), 10);

    // Blanks are a remark; 0 still logs and settles; a cut beyond the fee is taken.
    EXPECT_EQ(FeeAdjustment(hotel.main(), FeeKind::Phone, other, 0, QStringLiteral("  "), context()).outcome,
              OperationOutcome::Committed);
    // The amount of 0 leaves 210 due against 210 paid, so the document is worked out anew and
    // comes out settled on both sides.
    EXPECT_EQ(document(6102).value(QStringLiteral("挂账核销")).toString(), kDone);
    EXPECT_EQ(document(6102).value(QStringLiteral("呆账核销")).toString(), kDone);
    EXPECT_EQ(FeeAdjustment(hotel.main(), FeeKind::Phone, other, -50, QStringLiteral("退"), context()).outcome,
              OperationOutcome::Committed);
    // 10 - 50 gives a negative fee, which is stored as it is. The document falls to 160 due
    // against 210 paid, so 50 becomes bad debt.
    EXPECT_DOUBLE_EQ(line(other).value(QStringLiteral("电话费")).toDouble(), -40);
    EXPECT_DOUBLE_EQ(document(6102).value(QStringLiteral("呆账金额")).toDouble(), 50);
    // Only the two committed calls logged a row; the three refusals left none.
    EXPECT_EQ(logRows(), 2);
}

TEST_F(DataAdjustmentTest, AFailedFeeAdjustmentRollsBack)
{
    const qint64 rid = addLine(6201, "101");
    addOpenStay(6201, "现金", 500);
    // Blocks the deposit update, one of several writes in the adjustment, so that the others have
    // to be undone with it.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "no_deposit" BEFORE UPDATE ON "zzkrk"
                                               BEGIN SELECT RAISE(ABORT, 'locked'); END)"));
    const AdjustmentResult r = FeeAdjustment(hotel.main(), FeeKind::Damage, rid, 30, QStringLiteral("x"), context());
    EXPECT_EQ(r.outcome, OperationOutcome::Failed);
    EXPECT_EQ(r.text, QStringLiteral("数据有错，调整赔偿费失败，请检查所进行的操作是否有误并重新进行费用调整！\n\r\n\r"));
    EXPECT_EQ(logRows(), 0);
    // The line, the log and all four deposits stand as before: either the whole adjustment is
    // stored or none of it.
    EXPECT_DOUBLE_EQ(line(rid).value(QStringLiteral("应收款")).toDouble(), 210);
    EXPECT_EQ(deposits(6201), QList<double>(4, 500));
}

// Adds write-offs to the fixture, since a reversal takes back what an earlier write-off booked.
// Tests seed the cash book first and then write off and reverse in turn.
class ReversalTest : public DataAdjustmentTest {
protected:
    // The cash switch says whether the reversal also moves the cash box. The default remark is
    // there because a reversal without one is refused.
    AdjustmentResult reverse(WriteOffKind kind, qint64 number, bool cash = true,
                             const QString& remark = QStringLiteral("误核销"))
    {
        return WriteOffReversal(hotel.main(), kind, number, remark, cash, context());
    }
    void writeOff(WriteOffKind kind, qint64 number, double amount, const DocumentAmounts& shown)
    {
        // WriteOff asks for confirmation, so the answer has to be queued before the call. The
        // assertion leaves only this helper when it fails, and the calling test runs on.
        messages.answerNext(MessageService::Yes);
        ASSERT_EQ(WriteOff(hotel.main(), {kind, number, amount, QStringLiteral("收"), shown},
                           {session.operatorTag(), clock, messages})
                      .outcome,
                  OperationOutcome::Committed);
    }
    // Dereferences the entry without a check, so the book must hold at least one row; seedCash
    // provides it.
    CashEntry lastCash() { return *lastCashEntry(hotel.main()).entry; }

    // The whole open amount of the kind, as the window shows the document.
    void writeOffWhole(WriteOffKind kind, qint64 number)
    {
        const QVariantMap d = document(number);
        const DocumentAmounts shown{d.value(QStringLiteral("实收金额")).toDouble(),
                                    d.value(QStringLiteral("挂账金额")).toDouble(),
                                    d.value(QStringLiteral("呆账金额")).toDouble()};
        // On account passes the sum collected. Any other kind passes 0, and for bad debt the
        // write-off pays back the open amount by itself.
        writeOff(kind, number, kind == WriteOffKind::OnAccount ? shown.onAccount : 0, shown);
    }
    QList<double> logged(qint64 number, const QString& item)
    {
        QList<double> amounts;
        // Filtering by document and item keeps the fee adjustments and other documents of the same
        // test out of the list.
        for (const QVariantMap& row : rowsOrFail(hotel.main(),
                 QStringLiteral(R"(SELECT "调整金额" FROM "sjtzjl" WHERE "业务单编号" = ? AND "调整项目" = ?
                                   ORDER BY "rid")"),
                 {number, item}))
            amounts << row.value(QStringLiteral("调整金额")).toDouble();
        return amounts;
    }
};

TEST_F(ReversalTest, EachKindWithAndWithoutTheCashBox)
{
    seedCash(1000);
    struct Case {
        WriteOffKind kind;
        bool cash;
        double received;
        double logged;
        // The sign is seen from the cash box: taking back a collected 80 removes it, while undoing
        // a pay-back of 20 returns it. With the box switched off no row is written, so the 0 of
        // the last case is not compared.
        double cashAmount;
        const char* category;
        const char* flag;
        const char* text;
    };
    // 8001 signed 80 collected; 8002 bad debt 20 paid back; 8003 on account 30 collected.
    const std::vector<Case> cases{
        {WriteOffKind::Signed, true, 0, 80, -80, "签单变更", "签单核销", "签单核销已成功变更！\n\r\n\r"},
        {WriteOffKind::BadDebt, true, 120, 20, 20, "呆账变更", "呆账核销", "呆账核销已成功变更！\n\r\n\r"},
        {WriteOffKind::OnAccount, false, 70, 30, 0, "挂账变更", "挂账核销", "挂账核销已成功变更！\n\r\n\r"},
    };
    // Written off, the three documents stand at 80, 100 and 100 received. The reversals bring them
    // back to 0, 120 and 70, the amounts they were added with.
    addDocument({8001, "2024-03-01 10:00:00", "签单", 80, 0});
    setColumns(8001, QStringLiteral(R"("签单核销" = ?)"), {kOpen});
    writeOff(WriteOffKind::Signed, 8001, 80, {0, 0, 0});
    addDocument({8002, "2024-03-01 10:00:00", "现金", 100, 120, 0, 20});
    setColumns(8002, QStringLiteral(R"("呆账核销" = ?)"), {kOpen});
    writeOff(WriteOffKind::BadDebt, 8002, 0, {120, 0, 20});
    addDocument({8003, "2024-03-01 10:00:00", "现金", 100, 70, 30, 0});
    setColumns(8003, QStringLiteral(R"("挂账核销" = ?)"), {kOpen});
    writeOff(WriteOffKind::OnAccount, 8003, 30, {70, 30, 0});
    // The loop raises this to 8001, 8002 and 8003, so the cases must keep the order in which the
    // documents were added above.
    qint64 number = 8000;
    for (const Case& c : cases) {
        ++number;
        SCOPED_TRACE(number);
        // Taken after all three write-offs, so the difference below counts the reversal's own row
        // alone.
        const int before = cashRows();
        const AdjustmentResult r = reverse(c.kind, number, c.cash);
        ASSERT_EQ(r.outcome, OperationOutcome::Committed) << r.text.toStdString();
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        const QVariantMap d = document(number);
        EXPECT_DOUBLE_EQ(d.value(QStringLiteral("实收金额")).toDouble(), c.received);
        EXPECT_EQ(d.value(QString::fromUtf8(c.flag)).toString(), kOpen);
        // The reversal clears the operator to a single blank, not to an empty text.
        EXPECT_EQ(d.value(QString::fromUtf8(c.flag) + QStringLiteral("操作员")).toString(), QStringLiteral(" "));
        const QVariantMap log = lastLog();
        EXPECT_EQ(log.value(QStringLiteral("调整项目")).toString(), QString::fromUtf8(c.category));
        EXPECT_EQ(log.value(QStringLiteral("房间号")).toString(), QStringLiteral(" "));
        EXPECT_DOUBLE_EQ(log.value(QStringLiteral("调整金额")).toDouble(), c.logged);
        EXPECT_EQ(cashRows(), before + (c.cash ? 1 : 0));
        if (c.cash) {
            EXPECT_EQ(lastCash().category, QString::fromUtf8(c.category));
            EXPECT_DOUBLE_EQ(lastCash().amount, c.cashAmount);
            EXPECT_EQ(lastCash().documentNumber, number);
        }
    }
    EXPECT_DOUBLE_EQ(document(8003).value(QStringLiteral("挂账金额")).toDouble(), 30);
}

TEST_F(ReversalTest, OnAccountGivesBackWhatItsWriteOffsBooked)
{
    seedCash(1000);
    // Written off in full with nothing booked: the reversal books 0, never −0.
    addDocument({8101, "2024-03-01 10:00:00", "现金", 100, 100, 0, 0, "", "", "", "张三", "挂账核销"});
    // The document has its full 100 received and no write-off entry behind it, so there is nothing
    // to give back and the 100 must stay.
    ASSERT_EQ(reverse(WriteOffKind::OnAccount, 8101).outcome, OperationOutcome::Committed);
    EXPECT_EQ(QString::number(lastCash().amount), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(document(8101).value(QStringLiteral("实收金额")).toDouble(), 100);

    // Over-collected: 50 booked although 挂账金额 was 30; the reversal takes back the 50.
    addDocument({8102, "2024-03-01 10:00:00", "现金", 100, 70, 30, 0});
    setColumns(8102, QStringLiteral(R"("挂账核销" = ?)"), {kOpen});
    // Collecting 50 brings the amount received from 70 to 120 and the cash from 1000 to 1050. The
    // reversal undoes exactly that; going by the 30 on account would leave 20 too much in both.
    writeOff(WriteOffKind::OnAccount, 8102, 50, {70, 30, 0});
    ASSERT_EQ(reverse(WriteOffKind::OnAccount, 8102).outcome, OperationOutcome::Committed);
    EXPECT_DOUBLE_EQ(lastCash().amount, -50);
    EXPECT_DOUBLE_EQ(document(8102).value(QStringLiteral("实收金额")).toDouble(), 70);
    EXPECT_DOUBLE_EQ(lastCash().balance, 1000);
}

TEST_F(ReversalTest, RefusalsAndAFailureWriteNothing)
{
    seedCash(1000);
    addDocument({8201, "2024-03-01 10:00:00", "签单", 80, 80, 0, 0, "", "华东公司", "", "张三", "签单核销"});
    EXPECT_EQ(reverse(WriteOffKind::Signed, 8201, true, QString()).text, AdjustmentText::remarkMissing);
    // This one succeeds and sets the flag back to open, which is what the second call runs into.
    ASSERT_EQ(reverse(WriteOffKind::Signed, 8201).outcome, OperationOutcome::Committed);
    // A second click on the row the grid still shows.
    const AdjustmentResult again = reverse(WriteOffKind::Signed, 8201);
    EXPECT_EQ(again.outcome, OperationOutcome::Refused);
    EXPECT_EQ(again.text, AdjustmentText::stateChanged);
    EXPECT_EQ(logRows(), 1);
    // The seed and the first reversal. The refused second call must not take the money out again.
    EXPECT_EQ(cashRows(), 2);

    addDocument({8202, "2024-03-01 10:00:00", "签单", 80, 80, 0, 0, "", "华东公司", "", "张三", "签单核销"});
    // The cash row can no longer be inserted, so the document's flag and amount and the log row
    // have to roll back with it.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "no_cash" BEFORE INSERT ON "dqxjk"
                                               BEGIN SELECT RAISE(ABORT, 'locked'); END)"));
    const AdjustmentResult failed = reverse(WriteOffKind::Signed, 8202);
    EXPECT_EQ(failed.outcome, OperationOutcome::Failed);
    EXPECT_EQ(failed.text, AdjustmentText::failed);
    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(document(8202).value(QStringLiteral("签单核销")).toString(), kDone);
    EXPECT_DOUBLE_EQ(document(8202).value(QStringLiteral("实收金额")).toDouble(), 80);
}

TEST_F(ReversalTest, ASecondReversalGivesBackOnlyWhatWasBookedSinceTheFirst)
{
    seedCash(1000);
    // Where the desk and the document stand after a step.
    struct Standing {
        // The four figures are checked after every step, so an error shows at the step that made
        // it and not only in the end result.
        double cash;          // on hand, against the cash before the case
        double received;      // 实收金额
        double open;          // the kind's amount column
        QList<double> given;  // the kind's log rows of the document
    };
    struct Case {
        const char* name;
        WriteOffKind kind;
        // Whether the first and the second reversal move the cash box; the switch must affect the
        // cash alone.
        bool firstBox, secondBox;
        // written off, reversed, written off again, reversed again
        std::array<Standing, 4> steps;
    };
    // 挂账: 应收 500, 实收 300, 挂账 200. 呆账: 应收 300, 实收 500, 呆账 200. Each write-off
    // takes the whole 200.
    const std::vector<Case> cases{
        {"on account, box off then on", WriteOffKind::OnAccount, false, true,
         {{{200, 500, 0, {}}, {200, 300, 200, {200}}, {400, 500, 0, {200}}, {200, 300, 200, {200, 200}}}}},
        {"on account, box on then off", WriteOffKind::OnAccount, true, false,
         {{{200, 500, 0, {}}, {0, 300, 200, {200}}, {200, 500, 0, {200}}, {200, 300, 200, {200, 200}}}}},
        {"bad debt, box off then on", WriteOffKind::BadDebt, false, true,
         {{{-200, 300, 200, {}}, {-200, 500, 200, {200}}, {-400, 300, 200, {200}}, {-200, 500, 200, {200, 200}}}}},
        {"bad debt, box on then off", WriteOffKind::BadDebt, true, false,
         {{{-200, 300, 200, {}}, {0, 500, 200, {200}}, {-200, 300, 200, {200}}, {-200, 500, 200, {200, 200}}}}},
    };
    qint64 number = 8300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        const bool onAccount = c.kind == WriteOffKind::OnAccount;
        if (onAccount)
            addDocument({number, "2024-03-01 10:00:00", "现金", 500, 300, 200, 0, "有挂账"});
        else
            addDocument({number, "2024-03-01 10:00:00", "现金", 300, 500, 0, 200, "有呆账"});
        const QString column = onAccount ? QStringLiteral("挂账金额") : QStringLiteral("呆账金额");
        const QString item = onAccount ? CashCategory::onAccountChange : CashCategory::badDebtChange;
        // All cases share one cash book, so each measures from the balance the previous one left.
        const double start = lastCash().balance;
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(step);
            // Even steps write off and odd steps reverse; step 1 uses the first box setting and
            // step 3 the second.
            if (step % 2 == 0)
                writeOffWhole(c.kind, number);
            else
                ASSERT_EQ(reverse(c.kind, number, step == 1 ? c.firstBox : c.secondBox).outcome,
                          OperationOutcome::Committed);
            const Standing& s = c.steps[step];
            const QVariantMap d = document(number);
            EXPECT_DOUBLE_EQ(lastCash().balance - start, s.cash);
            EXPECT_DOUBLE_EQ(d.value(QStringLiteral("实收金额")).toDouble(), s.received);
            EXPECT_DOUBLE_EQ(d.value(column).toDouble(), s.open);
            // Each reversal adds its own row of 200, and a repeated write-off adds none under this
            // item.
            EXPECT_EQ(logged(number, item), s.given);
        }
    }
}

TEST_F(ReversalTest, AReversedBadDebtIsOpenAgainWhereverItIsLookedFor)
{
    seedCash(1000);
    struct Case {
        const char* name;
        bool squared;  // a fee adjustment brought 应收 to 实收 after the pay-back
    };
    // 应收 100, 实收 150: the guest takes the 50 back, then the write-off is reversed.
    const std::vector<Case> cases{{"ordinary", false}, {"squared by a fee adjustment", true}};
    qint64 number = 8400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        addDocument({number, "2024-03-01 10:00:00", "现金", 100, 150, 0, 50, "有呆账"});
        const qint64 line = addLine(number, "101");
        // The pay-back brings the amount received from 150 down to 100, equal to the amount due.
        writeOffWhole(WriteOffKind::BadDebt, number);
        if (c.squared) {
            // An adjustment of 0 works the balance out anew: 100 due against 100 received clears
            // the bad debt column. The reversal then cannot take the 50 from that column and has
            // to restore it from what was booked.
            ASSERT_EQ(FeeAdjustment(hotel.main(), FeeKind::Phone, line, 0, QStringLiteral("核对"), context()).outcome,
                      OperationOutcome::Committed);
            ASSERT_DOUBLE_EQ(document(number).value(QStringLiteral("呆账金额")).toDouble(), 0);
        }
        // The total covers every document in the database, including that of the earlier case, so
        // only its change is compared.
        const double owedBefore = OutstandingCredit(hotel.main()).value.badDebt;
        const double cashBefore = lastCash().balance;
        ASSERT_EQ(reverse(WriteOffKind::BadDebt, number).outcome, OperationOutcome::Committed);

        const QVariantMap d = document(number);
        EXPECT_DOUBLE_EQ(d.value(QStringLiteral("实收金额")).toDouble(), 150);
        EXPECT_DOUBLE_EQ(d.value(QStringLiteral("呆账金额")).toDouble(), 50);
        EXPECT_EQ(d.value(QStringLiteral("呆账核销")).toString(), kOpen);
        EXPECT_DOUBLE_EQ(lastCash().balance - cashBefore, 50);
        EXPECT_EQ(logged(number, CashCategory::badDebtChange), QList<double>{50});
        // The document must turn up both in the unfiltered search and among the open ones, and the
        // outstanding total must rise by the same 50.
        EXPECT_TRUE(found(WriteOffKind::BadDebt, {}).contains(number));
        EXPECT_TRUE(found(WriteOffKind::BadDebt, {.state = WriteOffState::Open}).contains(number));
        EXPECT_DOUBLE_EQ(OutstandingCredit(hotel.main()).value.badDebt - owedBefore, 50);

        // And the guest can take it back again.
        writeOffWhole(WriteOffKind::BadDebt, number);
        EXPECT_DOUBLE_EQ(document(number).value(QStringLiteral("实收金额")).toDouble(), 100);
        EXPECT_DOUBLE_EQ(lastCash().balance - cashBefore, 0);
    }
}

TEST_F(DataAdjustmentTest, AmountsBeyondTheBoxesAreRefusedBeforeAnythingIsWritten)
{
    seedCash(1000);
    const qint64 rid = addLine(6301, "101");
    addDocument({6301, "2024-03-01 10:00:00", "现金", 210, 210});
    // Whole rows are kept, so the comparison at the end catches a change in any column.
    const QVariantMap lineBefore = line(rid);
    const QVariantMap documentBefore = document(6301);
    const QString invalid = databaseFailureText(AmountText::invalid);
    const QString remark = QStringLiteral("补记");
    constexpr double inf = std::numeric_limits<double>::infinity();
    // NaN fails every ordinary comparison, so a plain test for being above the limit would let it
    // through. The list also covers both infinities, huge finite values and the first whole amount
    // past the limit.
    for (const double amount : {std::nan(""), inf, -inf, 1e300, -1e300, kMoneyLimit + 1}) {
        SCOPED_TRACE(amount);
        const AdjustmentResult fee = FeeAdjustment(hotel.main(), FeeKind::RoomFee, rid, amount, remark, context());
        EXPECT_EQ(fee.outcome, OperationOutcome::Refused);
        EXPECT_EQ(fee.text, invalid);
        // The goods lines' difference is an amount too.
        const FeeLines goods = [amount](qint64, const QString&, double& x, QStringList&) {
            x = amount;
            return QString();
        };
        const AdjustmentResult staged = FeeAdjustment(hotel.main(), FeeKind::Goods, rid, 0, remark, context(), goods);
        EXPECT_EQ(staged.outcome, OperationOutcome::Refused);
        EXPECT_EQ(staged.text, invalid);
        const AdjustmentResult cash = CashAdjustment(hotel.main(), amount, remark, context());
        EXPECT_EQ(cash.outcome, OperationOutcome::Refused);
        EXPECT_EQ(cash.text, invalid);
        EXPECT_EQ(messages.infos.last(), invalid);
    }
    // An amount the box takes that would carry the cash on hand beyond it.
    const AdjustmentResult beyond = CashAdjustment(hotel.main(), kMoneyLimit, remark, context());
    EXPECT_EQ(beyond.outcome, OperationOutcome::Refused);
    EXPECT_EQ(beyond.text, invalid);
    EXPECT_EQ(line(rid), lineBefore);
    EXPECT_EQ(document(6301), documentBefore);
    EXPECT_EQ(logRows(), 0);
    // Just the seed row: no refused adjustment reached the cash book.
    EXPECT_EQ(cashRows(), 1);
}

TEST_F(DataAdjustmentTest, CashAdjustmentMovesTheBook)
{
    // An empty book starts from 0: the opening balance.
    ASSERT_EQ(CashAdjustment(hotel.main(), 200, QStringLiteral("开业"), context()).outcome, OperationOutcome::Committed);
    // Refused for want of a remark, it leaves no row, so the next entry still starts from 200.
    EXPECT_EQ(CashAdjustment(hotel.main(), -50, QString(), context()).text, AdjustmentText::remarkMissing);
    ASSERT_EQ(CashAdjustment(hotel.main(), -50, QStringLiteral("短款"), context()).text, AdjustmentText::cashAdjusted);
    CashEntry last = *lastCashEntry(hotel.main()).entry;
    // Every entry carries its own sum: 200 before, -50 moved, 150 after. The next entry builds on
    // that last balance.
    EXPECT_DOUBLE_EQ(last.before, 200);
    EXPECT_DOUBLE_EQ(last.amount, -50);
    EXPECT_DOUBLE_EQ(last.balance, 150);
    EXPECT_EQ(last.category, CashCategory::cashAdjustment);
    // A free adjustment belongs to no document, and 0 stands for that here and in the log row
    // below.
    EXPECT_EQ(last.documentNumber, 0);
    // An adjustment of 0 moves no money but is still booked and logged, which makes three rows in
    // each table.
    ASSERT_EQ(CashAdjustment(hotel.main(), 0, QStringLiteral("核对"), context()).outcome, OperationOutcome::Committed);
    EXPECT_EQ(cashRows(), 3);
    EXPECT_EQ(logRows(), 3);
    const QVariantMap log = lastLog();
    EXPECT_EQ(log.value(QStringLiteral("业务单编号")).toLongLong(), 0);
    EXPECT_EQ(log.value(QStringLiteral("调整项目")).toString(), QStringLiteral("现金调整"));
    EXPECT_EQ(log.value(QStringLiteral("调整备注")).toString(), QStringLiteral("核对"));
}

}  // namespace
