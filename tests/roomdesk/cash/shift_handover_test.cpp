// The shift handover on a file database: the refusals print and write nothing, a success reads
// back in kfspk, jjb, dqxjk and ywdbh with the chain whole and the receiver on duty, a movement
// booked meanwhile by another connection keeps the real balance, a failure inside the
// transaction leaves the four tables as they were, a failing or missing printer never stops the
// handover, and the report's page model carries the figures.

#include "roomdesk/cash/shift_handover.h"
#include "platform/print_output.h"
#include "roomdesk/core/room_fine_rights.h"
#include "schema/date_time_text.h"
#include "tests/roomdesk/cash/write_off_fixture.h"
#include "tests/roomdesk/desk/desk_command_fakes.h"
#include "tests/support/desk_rows.h"
#include "tests/support/print_test_support.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A handover here takes two steps, as it does at the desk: show() reads the figures, and
// handOver() sends that snapshot back with the receiver's name and password. The time between the
// two is where tests book movements, alter the snapshot or plant a failure. Results are then read
// from the tables, the recorded messages, the printer fakes and the session, which changes
// operator on success.
const QString kShiftStart = QStringLiteral("2024-03-05 08:00:00");
const QString kPassword = QStringLiteral("8866");

// The table's newest row by the given key; the cash book is keyed by "ID", hence the parameter. An
// empty table gives an empty map, whose values read as empty text or 0.
QVariantMap lastRow(const QSqlDatabase& main, const char* table, const char* key = "rid")
{
    const auto read = rowsOrFail(
        main, QStringLiteral(R"(SELECT * FROM "%1" ORDER BY "%2" DESC LIMIT 1)").arg(QLatin1String(table), QLatin1String(key)));
    return read.empty() ? QVariantMap() : read.front();
}

class ShiftHandoverTest : public WriteOffTest {
protected:
    ShiftHandoverTest()
    {
        // The base amount of 100 differs from the 250 in the cash book, so a handover that updates
        // it is visible.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "交接班时间" = ?, "交接班金额" = 100)"),
                   {kShiftStart});
        // The receiver lacks one right that the operator on duty has. That difference is how a
        // test sees that the session took over the receiver's rights.
        addOperator(hotel.main(), QStringLiteral("wang"), QStringLiteral("王五"), kPassword, QStringLiteral("操作员"),
                    allRightsBut({64}));
        registerRecordedWindow(commands, QStringLiteral("CheckInWindow"), opened);
        registerRecordedWindow(commands, QStringLiteral("ReservationReminderWindow"), opened);
        session.roomFineRights = allRights();
        ApplyRoomFineRights(RoomFineRights(session.roomFineRights), switches);
        // The opening stock of 1 differs from both present stocks, so copying the stock over
        // shows. Each item sold 5 at a price of 2, which makes the report's total sales 2 × 10 =
        // 20.
        for (const auto& [name, stock, added, consumed] :
             {std::tuple{"矿泉水", 7.5, 3.0, 2.0}, std::tuple{"香烟", 4.0, 0.0, 1.0}}) {
            // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a
            // constructor.
            EXPECT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("kfspk"),
                {{QStringLiteral("商品名称"), QString::fromUtf8(name)}, {QStringLiteral("所属部门"), QStringLiteral("客房部")},
                 {QStringLiteral("价格"), 2.0}, {QStringLiteral("数量"), stock}, {QStringLiteral("接班库存"), 1.0},
                 {QStringLiteral("本班库存增加"), added}, {QStringLiteral("本班消费数"), consumed},
                 {QStringLiteral("总销售数量"), 5.0}}).ok());
        }
        seedCash(250);
    }

    // Does what opening the window does: it takes the figures and, as a side effect, stores the
    // goods' sales. Text from written() that is to be compared later must therefore be taken after
    // this call.
    ShiftFigures show()
    {
        const Result<ShiftFigures> read = readShiftFigures(hotel.main());
        EXPECT_TRUE(read.ok()) << read.error.toStdString();
        return read.value;
    }

    // The defaults describe a handover that is accepted; a test overrides just the part it wants
    // refused. The last callback stands for closing the window and sets closed.
    OperationOutcome handOver(const ShiftFigures& shown, const QString& user = QStringLiteral("wang"),
                              const QString& password = kPassword)
    {
        const ShiftHandoverRequest request{user, password, QStringLiteral("正常！"), shown};
        return ShiftHandover(hotel.main(), request,
                             {session, switches, host, messages, clock, output, [this] { closed = true; }});
    }

    // The four tables a handover writes, as text.
    QString written()
    {
        // A QVariantMap is walked in key order, so unchanged rows give the same text again and one
        // string comparison covers every column of the four tables.
        QString all;
        for (const char* table : {"kfspk", "jjb", "dqxjk", "ywdbh"})
            for (const QVariantMap& row : rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "%1")").arg(QLatin1String(table))))
                for (auto it = row.begin(); it != row.end(); ++it)
                    all += it.key() + QLatin1Char('=') + it.value().toString() + QLatin1Char(';');
        return all;
    }

    QStringList pdfs() const { return QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files); }

    // Declaration order matters from here on: the commands need the host, messages and switches,
    // and the print output needs the fakes and the PDF folder, which itself lies inside the
    // temporary directory. The session and clock come from the base class and exist already.
    WindowHost host{session.mainWindow()};
    RecordingMessageService messages;
    CommandSwitches switches;
    DeskCommands commands{hotel.main(), session, host, messages, switches};
    QStringList opened;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    QTemporaryDir dir;
    QString pdfFolder = dir.filePath(QStringLiteral("prints"));
    PrintOutput output{printers, preview, messages, clock, pdfFolder};
    bool closed = false;
};

TEST_F(ShiftHandoverTest, RefusalsPrintAndWriteNothing)
{
    const ShiftFigures shown = show();
    const QString before = written();
    // With a printer ready, an empty print list means that the refusal came before printing, not
    // that the report went elsewhere.
    printers.available = true;
    // One fault per case: a user name differing only in case, a password off by one digit, and
    // figures whose shift start no longer agrees with the base row.
    struct Case {
        const char* user;
        QString password;
        bool shiftMoved;
        QString text;
    } cases[] = {
        {"Wang", kPassword, false, QStringLiteral("数据库中无此用户！\n\r\n\r")},
        {"wang", QStringLiteral("8867"), false, QStringLiteral("密码不正确，请重新输入！\n\r\n\r")},
        {"wang", kPassword, true, QStringLiteral("交接班数据已改变，请重新打开交接班窗口！\n\r\n\r")},
    };
    for (const Case& c : cases) {
        messages.plains.clear();
        // A copy for every case, so the altered shift start does not carry over to the next.
        ShiftFigures stale = shown;
        if (c.shiftMoved)
            stale.shiftStart = QStringLiteral("2024-03-04 08:00:00");
        EXPECT_EQ(handOver(stale, QString::fromUtf8(c.user), c.password), OperationOutcome::Refused) << c.user;
        EXPECT_EQ(messages.plains, QStringList{c.text});
    }
    EXPECT_TRUE(printers.printed.empty());
    EXPECT_EQ(written(), before);
    EXPECT_EQ(session.operatorCaption(), QStringLiteral("李明    "));
    EXPECT_FALSE(closed);
}

TEST_F(ShiftHandoverTest, ASuccessWritesTheFourTablesAndPutsTheReceiverOnDuty)
{
    printers.available = true;
    const ShiftFigures shown = show();
    ASSERT_EQ(handOver(shown), OperationOutcome::Committed);
    // Read after the handover, yet equal to the stamps it wrote, because the test does not advance
    // the fake clock in between.
    const QString now = DateTimeText::format(clock.now());

    for (const QVariantMap& row : rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "kfspk")"))) {
        EXPECT_DOUBLE_EQ(row["接班库存"].toDouble(), row["数量"].toDouble());
        EXPECT_DOUBLE_EQ(row["本班库存增加"].toDouble(), 0);
        EXPECT_DOUBLE_EQ(row["本班消费数"].toDouble(), 0);
    }
    const QVariantMap jjb = lastRow(hotel.main(), "jjb");
    EXPECT_EQ(jjb["交接班时间"].toString(), now);
    EXPECT_EQ(jjb["交班人员"].toString(), QStringLiteral("李明    "));
    EXPECT_EQ(jjb["接班人员"].toString(), QStringLiteral("王五"));
    // Both amounts are the 250 of the cash book, not the base amount of 100.
    EXPECT_DOUBLE_EQ(jjb["应交现金数"].toDouble(), 250);
    EXPECT_DOUBLE_EQ(jjb["实交现金数"].toDouble(), 250);
    EXPECT_EQ(jjb["交接班备注"].toString(), QStringLiteral("正常！"));
    const QVariantMap cash = lastRow(hotel.main(), "dqxjk", "ID");
    // The handover row moves no money: it repeats the balance and marks where the next shift's
    // rows begin. It carries the outgoing operator's name, although the receiver is on duty by the
    // time the call returns.
    EXPECT_EQ(cash["类别"].toString(), QStringLiteral("交班交款"));
    EXPECT_DOUBLE_EQ(cash["收支现金数"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(cash["当前现金"].toDouble(), 250);
    EXPECT_EQ(cash["时间"].toString(), now);
    EXPECT_EQ(cash["操作员"].toString(), QStringLiteral("李明    "));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "交接班时间" FROM "ywdbh")")).toString(), now);
    EXPECT_DOUBLE_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "交接班金额" FROM "ywdbh")")).toDouble(), 250);

    EXPECT_EQ(printers.printed.size(), 1u);
    EXPECT_EQ(messages.plains, QStringList{QStringLiteral("交接班成功!-----当前当班人员: 王五\n\r\n\r")});
    EXPECT_EQ(session.operatorCaption(), QStringLiteral("王五    "));
    EXPECT_EQ(session.operatorLevel(), QStringLiteral("操作员"));
    EXPECT_EQ(session.roomFineRights, allRightsBut({64}));
    // The check-in command is enabled under the receiver's rights too, and of the two recorded
    // windows just the reservation reminder was opened.
    EXPECT_TRUE(commands.action(QStringLiteral("CheckInWindow"))->isEnabled());
    EXPECT_EQ(opened, QStringList{"ReservationReminderWindow"});
    EXPECT_TRUE(closed);

    // The next movement is the receiver's.
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::goodsRetail, 5, session.operatorTag(), clock.now()).ok());
    EXPECT_EQ(lastRow(hotel.main(), "dqxjk", "ID")["操作员"].toString(), QStringLiteral("王五    "));
}

TEST_F(ShiftHandoverTest, AMovementBookedMeanwhileKeepsTheRealBalance)
{
    printers.available = true;
    const ShiftFigures shown = show();
    {
        // A clone copies the connection settings but is not open, and it needs a name of its own.
        // The inner block destroys the handle before removeDatabase runs, which Qt requires;
        // otherwise it warns that the connection is still in use.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(hotel.main(), QStringLiteral("other desk"));
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(appendCashEntry(other, CashCategory::memberTopUp, 40, QStringLiteral("会员台  "), clock.now()).ok());
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other desk"));
    // Still accepted: a movement does not alter the shift start, so the snapshot is not stale in
    // that sense.
    ASSERT_EQ(handOver(shown), OperationOutcome::Committed);
    // The handover record keeps the 250 that was shown and signed for, while the cash row and the
    // base amount take the real balance, 250 + 40 = 290.
    EXPECT_DOUBLE_EQ(lastRow(hotel.main(), "jjb")["应交现金数"].toDouble(), 250);
    EXPECT_DOUBLE_EQ(lastRow(hotel.main(), "dqxjk", "ID")["当前现金"].toDouble(), 290);
    EXPECT_DOUBLE_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "交接班金额" FROM "ywdbh")")).toDouble(), 290);

    // The next shift starts from the real balance and is all zeros.
    const ShiftFigures next = show();
    EXPECT_DOUBLE_EQ(next.broughtIn, 290);
    // The 40 was appended before the handover row, so it belongs to the shift that was closed and
    // appears in the next one as money brought in.
    EXPECT_DOUBLE_EQ(next.income, 0);
    EXPECT_DOUBLE_EQ(next.cashOnHand, 290);
}

TEST_F(ShiftHandoverTest, TwoHandoversInARowLeaveTheSecondShiftAllZeros)
{
    printers.available = true;
    ASSERT_EQ(handOver(show()), OperationOutcome::Committed);
    // Gives the second handover a later time than the first. The receiver is then already on duty,
    // and handing over to the same person is accepted.
    clock.advance(60);
    const ShiftFigures second = show();
    EXPECT_DOUBLE_EQ(second.income, 0);
    for (const ShiftKindSum& kind : second.kinds)
        EXPECT_EQ(kind.count, 0) << kind.kind.toStdString();
    ASSERT_EQ(handOver(second), OperationOutcome::Committed);
    // The second handover row starts from the balance the first one left, so the chain continues
    // unbroken.
    EXPECT_DOUBLE_EQ(lastRow(hotel.main(), "dqxjk", "ID")["原现金数"].toDouble(), 250);
}

TEST_F(ShiftHandoverTest, AFailureInsideTheTransactionLeavesTheFourTablesAsTheyWere)
{
    printers.available = true;
    const ShiftFigures shown = show();
    const QString before = written();
    // Blocks the update of the base row. In SQLite, ABORT undoes the current statement but leaves
    // the transaction open, so rows already written to the other tables go back only if the
    // handover rolls back itself.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE UPDATE ON "ywdbh"
        BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    EXPECT_EQ(handOver(shown), OperationOutcome::Failed);
    execOrFail(hotel.main(), QStringLiteral(R"(DROP TRIGGER "refuse")"));
    EXPECT_EQ(written(), before);
    // Guards the call to last() below, which must not be made on an empty list.
    ASSERT_FALSE(messages.all.isEmpty());
    EXPECT_TRUE(messages.all.last().startsWith(QStringLiteral("操作失败，数据已恢复！"))) << messages.all.last().toStdString();
    EXPECT_EQ(session.operatorCaption(), QStringLiteral("李明    "));
    EXPECT_FALSE(closed);
}

TEST_F(ShiftHandoverTest, AFailingPrinterDoesNotStopTheHandover)
{
    printers.available = true;
    printers.failWith = QStringLiteral("paper jam");
    ASSERT_EQ(handOver(show()), OperationOutcome::Committed);
    EXPECT_TRUE(closed);
    // The print failure is the last message and the outcome is still Committed, so the books do
    // not depend on the paper.
    EXPECT_EQ(messages.plains.last(), QStringLiteral("票据打印失败，请检查打印机！\n\r\n\r"));
    EXPECT_EQ(lastRow(hotel.main(), "jjb")["接班人员"].toString(), QStringLiteral("王五"));
}

TEST_F(ShiftHandoverTest, WithoutAPrinterTheReportIsAPdfNamedAfterTheSuccess)
{
    // No printer is made available here, which sends the report to the PDF folder instead.
    ASSERT_EQ(handOver(show()), OperationOutcome::Committed);
    ASSERT_EQ(pdfs().size(), 1);
    const QString text = pdfText(QDir(pdfFolder).filePath(pdfs().front()));
    EXPECT_TRUE(text.contains(QStringLiteral("交接金额："))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("矿泉水")));
    // The file name has to appear in the closing message, as that is where the operator learns
    // where the report went.
    EXPECT_TRUE(messages.all.last().contains(pdfs().front())) << messages.all.last().toStdString();
}

TEST_F(ShiftHandoverTest, TheReportCarriesTheFiguresAsShown)
{
    // Starts a new shift, so the seeded 250 stays out of the income: 300 + 6 = 306, and the
    // balance is 250 + 306 = 556. The base row is not touched by these calls, so the report still
    // shows 100 brought in.
    appendCashEntry(hotel.main(), CashCategory::shiftHandIn, 0, QStringLiteral("李明    "), clock.now());
    appendCashEntry(hotel.main(), CashCategory::checkInReceipt, 300, QStringLiteral("李明    "), clock.now());
    appendCashEntry(hotel.main(), CashCategory::smallCashReceipt, 6, QStringLiteral("李明    "), clock.now());
    const PrintJob job = handoverReport(show(), QStringLiteral("李明    "), QStringLiteral("无"), clock.now());
    QStringList texts;
    // The page model is searched as plain texts, so the test needs neither a printer nor a PDF,
    // and positions on the page play no part.
    for (const PageContent& page : job.pages)
        for (const PrintText& t : page.texts)
            texts << t.text;
    const QString now = DateTimeText::format(clock.now());
    for (const QString& expected :
         {QStringLiteral("交    接    班    报    表"), QStringLiteral("交班人员： 李明    "),
          QStringLiteral("当班时间： ") + kShiftStart + QStringLiteral("  至  ") + now,
          QStringLiteral("上班现金转入："), QStringLiteral("100  元 "), QStringLiteral("306  元 "),
          QStringLiteral("556  元 "), QStringLiteral("入住收款："), QStringLiteral("300  (1)"),
          QStringLiteral("签单核销 0 元    挂账核销 0 元    呆账核销 0 元"),
          QStringLiteral("签单未核销 0 元    挂账未核销 0 元    呆账未核销 0 元"),
          QStringLiteral("（商品总销售额： 20  元 ）"), QStringLiteral("交接班时间：") + now,
          QStringLiteral("备注：无"), QStringLiteral("接班人员（签字）："), QStringLiteral("7.5")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    // The 6 is in the income of 306 but gets no line of its own.
    EXPECT_FALSE(texts.contains(QStringLiteral("零散收现：")));
    EXPECT_EQ(texts.filter(QStringLiteral("本班共发生")).size(), 5);
}

}  // namespace
