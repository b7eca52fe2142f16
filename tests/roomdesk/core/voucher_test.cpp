// VoucherCheck as one table of typed vouchers against a small set of issued ones, and
// VoucherUse's rows.

#include "roomdesk/core/voucher.h"

#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with one KF voucher per state, a CY and an XX voucher, and three unused KF ones
// that already sit on pending lines. A full voucher text is nine characters, a two-character kind
// followed by a seven-digit number, and addVoucher takes the two parts separately.
class VoucherTest : public ::testing::Test {
protected:
    VoucherTest()
    {
        addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007590"), VoucherState::unused);
        // The check test counts the used rows and expects exactly 1, which is this one; a second
        // used voucher seeded here would break every case of its table.
        addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007591"), VoucherState::used);
        addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007592"), VoucherState::voided);
        // A state outside the three named constants, for the case that expects a refusal without a
        // text and with the field left as typed.
        addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007593"), QStringLiteral("挂失"));
        addVoucher(db(), QStringLiteral("CY"), QStringLiteral("0000001"), VoucherState::unused);
        // Issued kinds are not looked up in djlb: XX has no kind row.
        addVoucher(db(), QStringLiteral("XX"), QStringLiteral("0000002"), VoucherState::unused);
        // KF gets a category here and XX does not, so using a KF voucher records 客房券 while using
        // the XX one records an empty text.
        addVoucherKind(db(), QStringLiteral("KF"), QStringLiteral("客房券"));
        addPendingLine("splsk", QStringLiteral("KF0008001"));
        addPendingLine("fwlsk", QStringLiteral("KF0008002"));
        addPendingLine("shlsk", QStringLiteral("KF0008003"));
    }

    QSqlDatabase db() const { return hotel.main(); }

    // An issued, unused voucher already carried by a pending line.
    void addPendingLine(const char* table, const QString& voucher)
    {
        // The issued row keeps kind and number apart while the pending line carries the whole
        // text: KF0008001 is issued as KF and mid(2), 0008001. Because it is issued as unused,
        // only its pending line can make the check refuse it.
        addVoucher(db(), QStringLiteral("KF"), voucher.mid(2), VoucherState::unused);
        ASSERT_TRUE(insertRow(db(), DbFile::Main, QString::fromLatin1(table),
                              {{QStringLiteral("房间号"), QStringLiteral("201")},
                               {QStringLiteral("单据编号"), voucher}})
                        .ok());
    }

    HotelFixture hotel;
};

// An empty message means that the check says nothing, which happens both on acceptance and on a
// refusal for the unlisted state; accepted tells the two apart.
struct CheckCase {
    const char* name;
    const char* voucher;
    bool accepted;
    QString message;
    bool cleared;
};

// Kind and number must match within one issued row, case included: CY0007590 is refused although
// CY is issued with another number and 0007590 under KF, and kf0007590 has the right length but
// finds no row. An empty text is accepted although its length is not nine.
const CheckCase kCheckCases[] = {
    {"Empty", "", true, {}, false},
    {"Issued", "KF0007590", true, {}, false},
    {"KindWithoutCategory", "XX0000002", true, {}, false},
    {"EightCharacters", "KF000759", false, VoucherText::wrongLength, true},
    {"TenCharacters", "KF00075900", false, VoucherText::wrongLength, true},
    {"NumberOfAnotherKind", "CY0007590", false, VoucherText::notIssued, true},
    {"LowerCaseKind", "kf0007590", false, VoucherText::notIssued, true},
    {"Used", "KF0007591", false, VoucherText::used, true},
    {"Void", "KF0007592", false, VoucherText::voided, true},
    {"OtherStateIsSilentAndKept", "KF0007593", false, {}, false},
    {"OnAPendingGoodsLine", "KF0008001", false, VoucherText::used, true},
    {"OnAPendingServiceLine", "KF0008002", false, VoucherText::used, true},
    {"OnAPendingDamageLine", "KF0008003", false, VoucherText::used, true},
};

class VoucherCheckTest : public VoucherTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(VoucherCheckTest, AcceptsOrRefusesWithItsText)
{
    const CheckCase& c = GetParam();
    const VoucherCheckResult result = VoucherCheck(db(), QString::fromLatin1(c.voucher));
    EXPECT_EQ(result.accepted, c.accepted);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.clearField, c.cleared);
    // The check marks nothing.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT COUNT(*) FROM "djbhk" WHERE "单据状态" = ?)"),
                           {VoucherState::used})
                  .toInt(),
              1);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Vouchers, VoucherCheckTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoucherTest, UseWritesTheUsedRowAndMarksTheIssuedOne)
{
    // Price 5, quantity 2 and amount 10 are passed as three different numbers, so a value written
    // to the wrong column fails the row checks below.
    const Result<bool> used = VoucherUse(db(), {QStringLiteral("KF0007590"), 5, 2, 10, QStringLiteral("201"), 10001},
                                         QStringLiteral("王丽    "), QStringLiteral("2024-03-01 15:00:00"));
    ASSERT_TRUE(used.ok()) << used.error.toStdString();
    EXPECT_TRUE(used.value);
    const auto rows = rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "djzk")"));
    ASSERT_EQ(rows.size(), 1u);
    const QVariantMap& row = rows[0];
    EXPECT_EQ(row.value(QStringLiteral("单据类别")).toString(), QStringLiteral("客房券"));
    EXPECT_EQ(row.value(QStringLiteral("单据编号")).toString(), QStringLiteral("KF0007590"));
    EXPECT_EQ(row.value(QStringLiteral("消费价格")).toDouble(), 5);
    EXPECT_EQ(row.value(QStringLiteral("数量")).toInt(), 2);
    EXPECT_EQ(row.value(QStringLiteral("消费金额")).toDouble(), 10);
    EXPECT_EQ(row.value(QStringLiteral("消费房间号")).toString(), QStringLiteral("201"));
    EXPECT_EQ(row.value(QStringLiteral("业务单编号")).toInt(), 10001);
    EXPECT_EQ(row.value(QStringLiteral("消费日期")).toString(), QStringLiteral("2024-03-01 15:00:00"));
    // The operator's trailing spaces are part of the value and must reach both tables untrimmed.
    EXPECT_EQ(row.value(QStringLiteral("操作员")).toString(), QStringLiteral("王丽    "));
    // The issued row is found by the number without its kind. It must carry the same time and
    // operator as the consumption row.
    const auto issued = rowsOrFail(
        db(), QStringLiteral(R"(SELECT "单据状态", "使用时间", "使用人" FROM "djbhk" WHERE "单据编号" = '0007590')"));
    EXPECT_EQ(issued[0].value(QStringLiteral("单据状态")).toString(), VoucherState::used);
    EXPECT_EQ(issued[0].value(QStringLiteral("使用时间")).toString(), QStringLiteral("2024-03-01 15:00:00"));
    EXPECT_EQ(issued[0].value(QStringLiteral("使用人")).toString(), QStringLiteral("王丽    "));
    // The table's Issued case accepts this very voucher; after its use the check refuses it.
    EXPECT_EQ(VoucherCheck(db(), QStringLiteral("KF0007590")).message, VoucherText::used);
}

TEST_F(VoucherTest, UnknownKindWritesAnEmptyCategoryAndAMissingVoucherStillLeavesItsRow)
{
    // XX0000002 is issued but has no kind row, ZZ9999999 has neither an issued row nor a kind.
    // Both uses must succeed.
    for (const char* voucher : {"XX0000002", "ZZ9999999"})
        ASSERT_TRUE(VoucherUse(db(), {QString::fromLatin1(voucher), 1, 1, 1, QStringLiteral("201"), 10001},
                               QStringLiteral("王丽    "), QStringLiteral("2024-03-01 15:00:00"))
                        .ok());
    const auto rows = rowsOrFail(db(), QStringLiteral(R"(SELECT "单据类别", "单据编号" FROM "djzk" ORDER BY "rid")"));
    ASSERT_EQ(rows.size(), 2u);
    for (const QVariantMap& row : rows)
        EXPECT_EQ(row.value(QStringLiteral("单据类别")).toString(), QString());
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "单据状态" FROM "djbhk" WHERE "单据简称" = 'XX')")).toString(),
              VoucherState::used);
    // Using a voucher that was not issued adds no issued row for it.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT COUNT(*) FROM "djbhk" WHERE "单据简称" = 'ZZ')")).toInt(), 0);
}

}  // namespace
