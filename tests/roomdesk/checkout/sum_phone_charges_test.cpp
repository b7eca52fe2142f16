#include "roomdesk/checkout/sum_phone_charges.h"

#include "schema/date_time_text.h"
#include "tests/roomdesk/checkout/bill_table.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kCode = QStringLiteral("8201");
const QString kCheckIn = QStringLiteral("2024-03-01 10:00:00");
const QString kNow = QStringLiteral("2024-03-01 14:00:00");

QDateTime at(const QString& text)
{
    return *DateTimeText::parse(text);
}

// The calls of one stay: only two of them are the guest's and cost anything.
std::vector<BillRow> stayCalls()
{
    return {
        {kCode, QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("5")},     // at the check-in
        {kCode, QStringLiteral("2024-03-01 14:00:00"), QStringLiteral("7")},     // at now
        {kCode, QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("3.5")},   // counted
        {kCode, QStringLiteral("2024-03-01 12:00:00"), QStringLiteral("0")},
        {kCode, QStringLiteral("2024-03-01 12:10:00"), QStringLiteral("-2")},
        {kCode, QStringLiteral("2024-03-01 12:20:00"), QString()},               // blank total
        {QStringLiteral("8202"), QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("9")},
        {QStringLiteral("201"), QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("9")},  // the room number
        {kCode, QStringLiteral("2024-03-01 11:30:00"), QStringLiteral("100"), true},         // deleted
        {kCode, QStringLiteral("2024-03-01 09:00:00"), QStringLiteral("4")},     // the guest before
        {kCode, QString(), QStringLiteral("6")},                                 // no end
        {QStringLiteral(" 8201"), QStringLiteral("2024-03-01 13:59:59"), QStringLiteral("1.2")},  // counted
    };
}

struct TableCase {
    const char* name;
    EndField end;
    const char* fileName;
    bool levelSeven;
    bool readable;
    double total;
    int calls;
};

class PhoneChargeTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(PhoneChargeTables, CountsTheStaysCallsOnly)
{
    const TableCase& c = GetParam();
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/billing");
    const QString path = writeBill(folder, stayCalls(), c.end, QString::fromLatin1(c.fileName));
    if (c.levelSeven)
        markLevelSeven(path);

    const PhoneCharges charges = sumPhoneCharges(folder, kCode, at(kCheckIn), at(kNow));

    EXPECT_EQ(charges.readable, c.readable);
    EXPECT_NEAR(charges.total, c.total, 1e-9);
    ASSERT_EQ(charges.calls.size(), c.calls);
    if (c.calls > 0) {
        EXPECT_EQ(charges.calls.front().caller, kCode);
        EXPECT_EQ(charges.calls.front().start, at(QStringLiteral("2024-03-01 09:00:00")));
    }
}

// A date end is that day at 00:00:00, before the check-in: nothing of the day counts.
INSTANTIATE_TEST_SUITE_P(Formats, PhoneChargeTables,
    ::testing::Values(TableCase{"text", EndField::Text, "bill.dbf", false, true, 4.7, 2},
                      TableCase{"stamp", EndField::Stamp, "bill.dbf", false, true, 4.7, 2},
                      TableCase{"date", EndField::Date, "bill.dbf", false, true, 0, 0},
                      TableCase{"upperCaseName", EndField::Text, "BILL.DBF", false, true, 4.7, 2},
                      TableCase{"mixedCaseName", EndField::Text, "Bill.Dbf", false, true, 4.7, 2},
                      TableCase{"levelSeven", EndField::Text, "bill.dbf", true, false, 0, 0},
                      TableCase{"otherTable", EndField::Text, "calls.dbf", false, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhoneCharges, DateEndsCountFromTheirDay)
{
    QTemporaryDir dir;
    writeBill(dir.path(), {{kCode, QStringLiteral("2024-03-01"), QStringLiteral("8")}}, EndField::Date);
    const PhoneCharges charges =
        sumPhoneCharges(dir.path(), kCode, at(QStringLiteral("2024-02-29 23:59:59")), at(kNow));
    EXPECT_DOUBLE_EQ(charges.total, 8);
    ASSERT_EQ(charges.calls.size(), 1);
    EXPECT_EQ(charges.calls.front().end, at(QStringLiteral("2024-03-01 00:00:00")));
}

TEST(PhoneCharges, FolderWrittenWithBackslashes)
{
    QTemporaryDir dir;
    writeBill(dir.path() + QStringLiteral("/billing"), stayCalls());
    const PhoneCharges charges =
        sumPhoneCharges(dir.path() + QStringLiteral("\\billing"), kCode, at(kCheckIn), at(kNow));
    EXPECT_NEAR(charges.total, 4.7, 1e-9);
}

TEST(PhoneCharges, TableWithoutTheNeededFieldsIsUnreadable)
{
    QTemporaryDir dir;
    const QString path = writeBill(dir.path(), stayCalls());
    // Renames the total field in the header (its name sits 32 + 3 x 32 bytes in).
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(32 + 3 * 32);
    file.write("amount\0\0\0\0\0", 11);
    file.close();
    EXPECT_FALSE(sumPhoneCharges(dir.path(), kCode, at(kCheckIn), at(kNow)).readable);
}

TEST(PhoneCharges, BillingTableRereadsOnlyAChangedFile)
{
    QTemporaryDir dir;
    writeBill(dir.path(), {{kCode, QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("3")}});
    BillingTable table(dir.path());
    ASSERT_TRUE(table.refresh());
    ASSERT_EQ(table.calls().size(), 1);

    writeBill(dir.path(), {{kCode, QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("3")},
                           {kCode, QStringLiteral("2024-03-01 12:00:00"), QStringLiteral("2")}});
    ASSERT_TRUE(table.refresh());
    EXPECT_EQ(table.calls().size(), 2);

    QFile::remove(dir.path() + QStringLiteral("/bill.dbf"));
    EXPECT_FALSE(table.refresh());
    EXPECT_TRUE(table.calls().isEmpty());
}

TEST(PhoneCharges, EmptyFolderIsUnreadable)
{
    EXPECT_FALSE(sumPhoneCharges(QString(), kCode, at(kCheckIn), at(kNow)).readable);
}

TEST(PhoneCharges, RoomWithoutCodeHasNoCalls)
{
    const BilledCalls calls{{QString(), {}, at(QStringLiteral("2024-03-01 11:00:00")), 5}};
    EXPECT_EQ(sumPhoneCharges(calls, QString(), at(kCheckIn), at(kNow)).total, 0);
}

}  // namespace

namespace {

TEST(PhoneCharges, CallersAreReadAsGbk)
{
    QTemporaryDir dir;
    writeBill(dir.path(), {{QStringLiteral("总台"), QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("2")}});
    EXPECT_DOUBLE_EQ(sumPhoneCharges(dir.path(), QStringLiteral("总台"), at(kCheckIn), at(kNow)).total, 2);
}

}  // namespace
