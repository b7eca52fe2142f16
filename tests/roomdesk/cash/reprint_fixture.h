/*
 * Takes a reprint test from seeded rows to printed pages: addStayRecord and addSettledDocument
 * fill the tables, answer() queues replies, slip() or bill() runs the reprint, and jobTexts() and
 * logRows() read back what was printed and logged. Seeding and both calls default to the same
 * stay, so a test names a number only when it needs a second one. Answers have to be queued before
 * the call that asks for them.
 */
#pragma once
// Stays for the reprints: check-in records (rzjl) beside the settled ledgers of the check-out
// fixture, a recording printer whose jobs are read as page models, and the reprint context.

#include "roomdesk/cash/reprints.h"
#include "tests/roomdesk/checkout/settled_stay_fixture.h"

// One check-in record; the first of a number (by rid) is the located record.
struct RecordRow {
    const char* room = "201";
    int printPlace = 1;
    const char* mode = "天";
    double price = 168;
    const char* type = "标准间";
    double plannedStay = 1;
    const char* checkIn = "2024-03-01 10:00:00";
    const char* kind = "现金";
    const char* guest = "张三";
    double deposit = 500;  // 合计预收款
    const char* checkInOperator = "赵六";
    const char* card = "";
};

class ReprintTest : public SettledStayTest {
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so it has to be called here. The printer is
        // switched on afterwards, so nothing in the base setup can undo it.
        SettledStayTest::SetUp();
        printers.available = true;
    }

    void addStayRecord(const RecordRow& record, qint64 stay = kStay)
    {
        insert("rzjl", {{QStringLiteral("业务单编号"), stay},
                        {QStringLiteral("所开房间号"), QString::fromUtf8(record.room)},
                        {QStringLiteral("打印位置"), record.printPlace},
                        {QStringLiteral("计费方式"), QString::fromUtf8(record.mode)},
                        {QStringLiteral("开房价"), record.price},
                        {QStringLiteral("房间类型"), QString::fromUtf8(record.type)},
                        {QStringLiteral("预住时间"), record.plannedStay},
                        {QStringLiteral("开房时间"), QString::fromUtf8(record.checkIn)},
                        {QStringLiteral("付款方式"), QString::fromUtf8(record.kind)},
                        {QStringLiteral("客人姓名"), QString::fromUtf8(record.guest)},
                        {QStringLiteral("合计预收款"), record.deposit},
                        {QStringLiteral("开房操作员"), QString::fromUtf8(record.checkInOperator)},
                        {QStringLiteral("会员卡号"), QString::fromUtf8(record.card)},
                        {QStringLiteral("签单单位"), QStringLiteral("华东公司")}});
    }

    // The settled document with its operator and balance boxes.
    void addSettledDocument(const DocumentRow& document, double unpaid = 0, double unrefunded = 0,
                            qint64 stay = kStay, const char* guest = "张三")
    {
        // The row has to be there first: an UPDATE that matches no row is not an SQL error, and
        // the operator and balances would be silently lost.
        addDocument(document, stay);
        execOrFail(hotel.main(),
                   QStringLiteral(R"(UPDATE "ywdzk" SET "结算操作员" = '钱七', "挂账金额" = ?, "呆账金额" = ?,
                                     "客人姓名" = ? WHERE "业务单编号" = ?)"),
                   {unpaid, unrefunded, QString::fromUtf8(guest), stay});
    }

    ReprintContext reprintContext()
    {
        // Date and time are fixed strings, so expected texts don't depend on when the test runs.
        // The operator's name carries trailing spaces.
        return {clock,    QStringLiteral("2024-03-05"), QStringLiteral("09:30:00"), QStringLiteral("李四    "),
                context.hotel, copies, messages, report, billedCalls};
    }

    OperationOutcome slip(const QString& reason = QStringLiteral("客人遗失补打印"), qint64 stay = kStay)
    {
        return reprintCheckInSlip(hotel.main(), {stay, reason}, reprintContext());
    }

    OperationOutcome bill(const QString& reason = QStringLiteral("客人需要补打印"), qint64 stay = kStay)
    {
        return reprintBill(hotel.main(), {stay, reason}, reprintContext());
    }

    void answer(std::initializer_list<MessageService::Answer> answers)
    {
        // Passed on in the order listed, so list them in the order the questions come up.
        for (MessageService::Answer a : answers)
            messages.answerNext(a);
    }

    // The texts of every page of one printed job.
    QStringList jobTexts(std::size_t job) const
    {
        QStringList texts;
        // Reports the missing job and returns an empty list instead of indexing past the end; a
        // fatal assertion can't be used in a function that returns a value.
        if (job >= printers.printed.size()) {
            ADD_FAILURE() << "no job " << job;
            return texts;
        }
        for (const PageContent& page : printers.printed[job].pages)
            texts << page.allTexts();
        return texts;
    }

    std::vector<QVariantMap> logRows() const
    {
        // Not filtered by stay, oldest entry first.
        return rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "bdyjlk" ORDER BY "rid")"));
    }

    static void expectContains(const QStringList& texts, const QStringList& parts)
    {
        // Matches whole texts, not substrings, and ignores order and repeats.
        for (const QString& part : parts)
            EXPECT_TRUE(texts.contains(part)) << part.toStdString() << " not in " << texts.join('|').toStdString();
    }

    PrintCopies copies;
    BilledCallsReader billedCalls;
};
