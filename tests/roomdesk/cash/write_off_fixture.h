/*
 * Gives tests a hotel database, a clock that stands still, a recorder for messages and a signed-in
 * operator. A test seeds documents and cash straight into the tables, runs the code under test on
 * hotel.main() and reads the result back through the small query helpers. Clock, messages and
 * database are shared by all steps of a test, so messages add up from call to call. Derived
 * fixtures add their own seeds and inherit the final check of the cash book.
 */
#pragma once
// Settled documents (ywdzk) for the write-offs and the signing units: one row per document, its
// amounts and marks as settlement (or a later fee adjustment) left them, on a file database
// whose cash book is checked whole after each test.

#include "roomdesk/cash/write_offs.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/desk_session.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/cash_chain.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>
#include <optional>

// Tests fill this by position, as in {1003, time, kind, 500, 300, 200, 0, ...}, so moving a field
// would change the meaning of their seeds without a compile error.
struct SettledDocument {
    qint64 number = 0;
    const char* settled = "2024-03-01 10:00:00";
    const char* kind = "现金";
    double due = 0;                   // 应收金额
    std::optional<double> received;   // 实收金额; unset: NULL
    double onAccount = 0;             // 挂账金额
    double badDebt = 0;               // 呆账金额
    const char* remark = "";          // 结算备注
    const char* unit = "";            // 签单单位
    const char* parent = "";          // 上一级单位
    const char* guest = "张三";
    // The name of the column to mark; nullptr leaves the flags unset.
    const char* flagColumn = nullptr; // a flag already written off
};

class WriteOffTest : public ::testing::Test {
protected:
    WriteOffTest() { session.setOperator(QStringLiteral("李明"), OperatorLevel::operatorLevel, QStringLiteral("liming")); }

    // Runs for tests that move no cash, too. A derived fixture that overrides this has to call it,
    // or the check is lost.
    void TearDown() override
    {
        const auto broken = firstBrokenCashRow(hotel.main());
        EXPECT_FALSE(broken) << broken->id << " " << broken->why.toStdString();
    }

    // Returns void because ASSERT_TRUE needs that. A failed insert ends this helper but not the
    // calling test.
    void addDocument(const SettledDocument& d)
    {
        ColumnValues row{{QStringLiteral("业务单编号"), d.number},
                         {QStringLiteral("结算时间"), QString::fromUtf8(d.settled)},
                         {QStringLiteral("付款方式"), QString::fromUtf8(d.kind)},
                         {QStringLiteral("应收金额"), d.due},
                         {QStringLiteral("挂账金额"), d.onAccount},
                         {QStringLiteral("呆账金额"), d.badDebt},
                         {QStringLiteral("结算备注"), QString::fromUtf8(d.remark)},
                         {QStringLiteral("签单单位"), QString::fromUtf8(d.unit)},
                         {QStringLiteral("上一级单位"), QString::fromUtf8(d.parent)},
                         {QStringLiteral("客人姓名"), QString::fromUtf8(d.guest)},
                         {QStringLiteral("结算操作员"), QStringLiteral("钱七")}};
        // Left out of the insert when unset, because a NULL amount and a received 0 are different
        // seeds.
        if (d.received)
            row.push_back({QStringLiteral("实收金额"), *d.received});
        if (d.flagColumn)
            row.push_back({QString::fromUtf8(d.flagColumn), WriteOffFlag::writtenOff});
        const SqlResult added = insertRow(hotel.main(), DbFile::Main, QStringLiteral("ywdzk"), row);
        ASSERT_TRUE(added.ok()) << added.error.toStdString();
    }

    // Books a receipt an hour before the clock's time, 14:30, so entries made during the test come
    // after it and build on its balance: 1000 seeded and 60 taken out leave 940.
    void seedCash(double amount)
    {
        ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::checkInReceipt, amount, QStringLiteral("王丽    "),
                                    clock.now().addSecs(-3600), 9999)
                        .ok());
    }

    // An unknown number gives an empty map, whose columns read as empty values.
    QVariantMap document(qint64 number)
    {
        const auto rows = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "ywdzk" WHERE "业务单编号" = ?)"),
                                     {number});
        return rows.empty() ? QVariantMap() : rows.front();
    }

    int cashRows() { return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "dqxjk")")).toInt(); }

    // The document numbers a write-off window lists under the conditions, in its order.
    QList<qint64> found(WriteOffKind kind, const WriteOffConditions& conditions)
    {
        SqlResult rows = writeOffRows(hotel.main(), kind, WriteOffQuery(kind, conditions), SortChoice{});
        EXPECT_TRUE(rows.ok()) << rows.error.toStdString();
        QList<qint64> numbers;
        while (rows.query.next())
            numbers << rows.query.value(0).toLongLong();
        return numbers;
    }

    HotelFixture hotel;
    // Standing still, so that times written by the code can be compared as exact texts.
    FakeSystemClock clock{QStringLiteral("2024-03-05 15:30:00")};
    RecordingMessageService messages;
    DeskSession session;
};
