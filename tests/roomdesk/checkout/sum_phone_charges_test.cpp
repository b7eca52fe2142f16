/*
 * Writes small dBase-style billing tables into temporary folders and checks what sumPhoneCharges
 * makes of them for one caller code and one stay. Two row sets feed most cases: stayCalls tests
 * which calls count, toolCalls tests which table layouts can be read. The expected totals are
 * worked out by hand from those rows, so a changed row means changed totals in the case tables. An
 * unreadable table is reported through the readable flag, apart from a readable one with nothing
 * to charge. The last cases damage the file bytes directly and bound the time taken to read or
 * refuse them.
 */
#include "roomdesk/checkout/sum_phone_charges.h"

#include "platform/dbf_table.h"
#include "schema/date_time_text.h"
#include "tests/roomdesk/checkout/bill_table.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <random>

namespace {

const QString kCode = QStringLiteral("8201");
// The stay runs from 10:00 to 14:00 with both ends left out: a call ending exactly at either time
// is not charged.
const QString kCheckIn = QStringLiteral("2024-03-01 10:00:00");
const QString kNow = QStringLiteral("2024-03-01 14:00:00");

// The text must be one DateTimeText can parse, since the result is dereferenced unchecked.
QDateTime at(const QString& text)
{
    return *DateTimeText::parse(text);
}

// The calls of one stay: only two of them are the guest's and cost anything.
std::vector<BillRow> stayCalls()
{
    // The two counted rows give 3.5 + 1.2 = 4.7. The other rows each break one condition and would
    // shift that total if let in. The last row also shows that a blank before the code does not
    // stop it from matching.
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

// One bill file and what it must yield. An unreadable case expects a total of 0 and no calls, so
// nothing half-read gets through.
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
    // 3.5 + 1.2 has no exact binary form, so the sum is compared within a tolerance.
    EXPECT_NEAR(charges.total, c.total, 1e-9);
    ASSERT_EQ(charges.calls.size(), c.calls);
    // The date and unreadable cases expect an empty list, where front() would be invalid.
    if (c.calls > 0) {
        EXPECT_EQ(charges.calls.front().caller, kCode);
        // This start lies an hour before the check-in, yet the call is counted: the end of a call
        // decides, not its start.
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

// The counterpart of the "date" case above. The end becomes 2024-03-01 00:00:00, one second after
// this earlier check-in, so the 8 is charged.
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

// Writes with a forward slash and reads with a backslash; getting the usual 4.7 proves both
// spellings reach the same folder.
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
    // Six letters and five zeros fill the whole 11-byte name, so no letter of the old name
    // survives, and the type byte right behind it stays as it was.
    file.write("amount\0\0\0\0\0", 11);
    // Closing flushes the new name to disk before the table is read again.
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

    // The second version has one more row, so the file differs in content and not just in its
    // time.
    writeBill(dir.path(), {{kCode, QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("3")},
                           {kCode, QStringLiteral("2024-03-01 12:00:00"), QStringLiteral("2")}});
    ASSERT_TRUE(table.refresh());
    EXPECT_EQ(table.calls().size(), 2);

    QFile::remove(dir.path() + QStringLiteral("/bill.dbf"));
    EXPECT_FALSE(table.refresh());
    // A failed refresh must also drop the calls read earlier, or a vanished table would go on
    // being charged from memory.
    EXPECT_TRUE(table.calls().isEmpty());
}

TEST(PhoneCharges, EmptyFolderIsUnreadable)
{
    EXPECT_FALSE(sumPhoneCharges(QString(), kCode, at(kCheckIn), at(kNow)).readable);
}

TEST(PhoneCharges, RoomWithoutCodeHasNoCalls)
{
    // This call has an empty caller too and ends within the stay, so comparing the texts alone
    // would match it and charge 5. An empty code has to be turned away before that.
    const BilledCalls calls{{QString(), {}, at(QStringLiteral("2024-03-01 11:00:00")), 5}};
    EXPECT_EQ(sumPhoneCharges(calls, QString(), at(kCheckIn), at(kNow)).total, 0);
}

}  // namespace

namespace {

// The caller has to come back from the file as the same Chinese text; decoded wrongly, it would
// match nothing and the sum would be 0.
TEST(PhoneCharges, CallersAreReadAsGbk)
{
    QTemporaryDir dir;
    writeBill(dir.path(), {{QStringLiteral("总台"), QStringLiteral("2024-03-01 11:00:00"), QStringLiteral("2")}});
    EXPECT_DOUBLE_EQ(sumPhoneCharges(dir.path(), QStringLiteral("总台"), at(kCheckIn), at(kNow)).total, 2);
}

}  // namespace

namespace {

// One stay's calls: the table's own sum for kCode is 3.5 + 12.25 + 0.75 = 16.5.
std::vector<ToolCall> toolCalls()
{
    // The row of 40 is flagged as deleted and is missing from the expected sum. The row of 2 has a
    // Chinese caller, which lets one table check both amounts and text decoding.
    return {
        {kCode, QStringLiteral("2024-03-01 11:00:00"), 3.5},
        {QStringLiteral("总台"), QStringLiteral("2024-03-01 11:10:00"), 2},
        {kCode, QStringLiteral("2024-03-01 12:00:00"), 12.25},
        {kCode, QStringLiteral("2024-03-01 12:30:00"), 40, true},
        {QStringLiteral("8202"), QStringLiteral("2024-03-01 12:40:00"), 9},
        {kCode, QStringLiteral("2024-03-01 13:00:00"), 0.75},
    };
}

// The layout lists the file's first byte, the type of the end field, the type of the total field
// and the code page, which may be empty.
struct ToolCase {
    const char* name;
    ToolBill layout;
    bool readable;
    double total;  // kCode's sum; integer fields hold whole yuan
};

class ToolWrittenTables : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolWrittenTables, SumEqualsTheTablesOrIsRefused)
{
    const ToolCase& c = GetParam();
    QTemporaryDir dir;
    writeToolBill(dir.path(), c.layout, toolCalls());

    const PhoneCharges charges = sumPhoneCharges(dir.path(), kCode, at(kCheckIn), at(kNow));
    EXPECT_EQ(charges.readable, c.readable);
    EXPECT_NEAR(charges.total, c.total, 1e-9);
    // Amounts can be right while text is misread, so a readable table must also find the Chinese
    // caller under its own code page. The 2 is whole and survives integer fields too.
    if (c.readable) {
        const QString caller = QStringLiteral("总台");
        EXPECT_DOUBLE_EQ(sumPhoneCharges(dir.path(), caller, at(kCheckIn), at(kNow)).total, 2);
    }
}

// With integer totals 3.5, 12.25 and 0.75 are stored as 4, 12 and 1, hence 17 instead of 16.5. The
// refused layouts expect no sum at all, because a guessed amount would end up on a guest's bill.
INSTANTIATE_TEST_SUITE_P(Writers, ToolWrittenTables,
    ::testing::Values(
        ToolCase{"dBase3", {0x03, 'C', 'N', {}}, true, 16.5},
        ToolCase{"dBase3Memo", {0x83, 'C', 'N', {}}, true, 16.5},
        ToolCase{"dBase4Memo", {0x8B, 'C', 'F', {}}, true, 16.5},
        ToolCase{"foxProMemo", {0xF5, 'C', 'N', {}}, true, 16.5},
        ToolCase{"visualFoxProDouble", {0x30, 'T', 'B', {}}, true, 16.5},
        ToolCase{"visualFoxProCurrency", {0x30, 'T', 'Y', {}}, true, 16.5},
        ToolCase{"visualFoxProInteger", {0x30, 'T', 'I', {}}, true, 4 + 12 + 1},
        ToolCase{"utf8CodePage", {0x30, 'T', 'B', QStringLiteral("UTF-8")}, true, 16.5},
        ToolCase{"gbkCodePage", {0x03, 'C', 'N', QStringLiteral("936")}, true, 16.5},
        ToolCase{"unknownCodePage", {0x03, 'C', 'N', QStringLiteral("no such page")}, false, 0},
        ToolCase{"timestampInLevelThree", {0x03, '@', 'N', {}}, false, 0},
        ToolCase{"timestampInVisualFoxPro", {0x30, '@', 'B', {}}, false, 0},
        ToolCase{"unknownTotalType", {0x03, 'C', 'X', {}}, false, 0},
        ToolCase{"logicalTotal", {0x03, 'C', 'L', {}}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhoneCharges, HeaderCountingMoreRecordsThanTheFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString path = writeToolBill(dir.path(), {}, toolCalls());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The record count sits at byte 4, lowest byte first, so the 7F written last is the highest
    // byte.
    file.seek(4);
    const char count[] = {'\xFF', '\xFF', '\xFF', '\x7F'};  // 2,147,483,647
    file.write(count, 4);
    file.close();

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(sumPhoneCharges(dir.path(), kCode, at(kCheckIn), at(kNow)).readable);
    // The file holds six records. Staying under a second means the count is checked against the
    // file's size, not believed and looped over.
    EXPECT_LT(timer.elapsed(), 1000);
}

// Mutated headers, record lengths and counts, field types and sizes, and cut files: the reader
// opens or refuses each within a second and never hands out a record beyond the file.
TEST(PhoneCharges, DamagedTablesAreReadOrRefusedQuickly)
{
    QTemporaryDir dir;
    const QString path = writeToolBill(dir.path(), {0x30, 'T', 'B', {}}, toolCalls());
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    source.close();
    // The offsets poked below and the reading loops rely on the tool's table having this many
    // fields.
    const int fieldCount = 6;

    // The fixed seed makes the round number in a failure message enough to reproduce it. The plain
    // remainder is used because the standard fixes this generator's output but not that of its
    // distributions.
    std::mt19937 random(20240301);
    const auto below = [&](int bound) { return int(random() % unsigned(bound)); };
    QElapsedTimer whole;
    whole.start();
    for (int round = 0; round < 2000; ++round) {
        // Each round starts from the intact bytes, so damage adds up within a round but not across
        // rounds.
        QByteArray bytes = original;
        // Writes little-endian bytes at a place of the (possibly cut) file.
        const auto poke = [&](qsizetype at, quint32 value, int size) {
            // An earlier cut in the same round may have removed the place; bytes past the end are
            // then dropped.
            for (int i = 0; i < size && at + i < bytes.size(); ++i)
                bytes[at + i] = char(value >> (8 * i));
        };
        for (int change = 1 + below(3); change > 0; --change) {
            // In order: record count, header length, record length, a field's type, a field's size
            // or decimals, a random header byte up to the end mark at 32 + 32 x 6 = 224, and a
            // cut.
            switch (below(7)) {
            case 0: poke(4, quint32(random()), 4); break;
            case 1: poke(8, quint32(random()), 2); break;
            case 2: poke(10, quint32(random()), 2); break;
            case 3: poke(32 + 32 * below(fieldCount) + 11, quint32(random()), 1); break;
            case 4: poke(32 + 32 * below(fieldCount) + 16 + below(2), quint32(random()), 1); break;
            case 5: poke(below(32 + 32 * fieldCount + 1), quint32(random()), 1); break;
            // The + 1 allows a cut at full length, which changes nothing, and keeps the bound
            // above zero once an earlier cut has emptied the file.
            default: bytes.truncate(below(int(bytes.size()) + 1)); break;
            }
        }
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(bytes);
        damaged.close();

        QElapsedTimer timer;
        timer.start();
        DbfTable table;
        // open returns an empty text on success. The lengths are then taken from the damaged bytes
        // themselves, which relies on open refusing a file too short to hold them.
        if (table.open(path).isEmpty()) {
            const qint64 header = qFromLittleEndian<quint16>(bytes.constData() + 8);
            const qint64 record = qFromLittleEndian<quint16>(bytes.constData() + 10);
            // Computed in 64 bits, as a damaged count times a damaged record length can exceed 32.
            ASSERT_LE(header + table.recordCount() * record, bytes.size()) << "round " << round;
            // Each field is read in three ways whatever its type, with the results dropped: the
            // reads just have to stay within the data and finish.
            for (int row = 0; row < table.recordCount(); ++row) {
                for (int field = 0; field < fieldCount; ++field) {
                    table.text(row, field);
                    table.number(row, field);
                    table.dateTime(row, field);
                }
            }
        }
        // The same file goes through the full summing path; its result is left open, but its time
        // counts towards the round's second.
        sumPhoneCharges(dir.path(), kCode, at(kCheckIn), at(kNow));
        ASSERT_LT(timer.elapsed(), 1000) << "round " << round;
    }
    EXPECT_LT(whole.elapsed(), 10000);
}

}  // namespace
