/*
 * Checks the lookup that turns a six-digit region code into a full place name, and the table
 * behind it. The lookup tests ask regionName for known and for unusable codes through the
 * fixture's database. The last test reads the region table directly and checks the properties such
 * a lookup rests on: one row per code, six digits, a name in each row.
 */
#include "schema/region_codes.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(RegionCodes, ExactCodesGiveFullPaths)
{
    struct Case { const char* code; const char* place; };
    const Case cases[] = {
        {"330000", "浙江省"},
        {"330100", "浙江省杭州市"},
        {"330106", "浙江省杭州市西湖区"},
        {"110100", "北京市"},                  // placeholder prefecture keeps the province's name
        {"110101", "北京市东城区"},
        {"419001", "河南省济源市"},            // under a placeholder prefecture
        {"441900", "广东省东莞市"},            // county coded like its prefecture
        {"620201", "甘肃省嘉峪关市"},          // county named like its prefecture
    };
    HotelFixture hotel;
    // A code gives its province, prefecture and county joined, but a name that would only repeat,
    // or a placeholder level, is left out: 110101 gives 北京市东城区 with 北京市 once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto found = regionName(hotel.db(), QString::fromLatin1(c.code));
        EXPECT_TRUE(found.error.isEmpty()) << found.error.toStdString();
        EXPECT_TRUE(found.value.has_value());
        // value_or keeps a missing result from being dereferenced, so the loop can go on to the
        // remaining codes.
        EXPECT_EQ(found.value.value_or(QString()).toStdString(), c.place);
    }
}

TEST(RegionCodes, ShortOrUnknownCodesFindNothing)
{
    HotelFixture hotel;
    // Shortened codes, one digit too many, nothing, an unknown code and a trailing space. The
    // match is exact: no prefix is tried and nothing is trimmed.
    for (const char* code : {"33", "3301", "33010", "3301060", "", "999999", "330106 "}) {
        SCOPED_TRACE(code);
        const auto found = regionName(hotel.db(), QString::fromLatin1(code));
        // Not finding a code is a normal answer: the error stays empty and only the value is
        // missing.
        EXPECT_TRUE(found.error.isEmpty());
        EXPECT_FALSE(found.value.has_value());
        EXPECT_TRUE(found.value.value_or(QString()).isEmpty());
    }
}

TEST(RegionCodes, LoadedOncePerCodeInCodeOrder)
{
    HotelFixture hotel;
    const QSqlDatabase region = hotel.db().connection(DbFile::Region);
    EXPECT_GT(scalarOrFail(region, QStringLiteral("SELECT COUNT(*) FROM \"sfz\"")).toInt(), 3000);
    // COUNT(DISTINCT) skips repeated codes and NULLs, so a difference of 0 rules out both.
    EXPECT_EQ(scalarOrFail(region, QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT \"BM\") FROM \"sfz\"")).toInt(), 0);
    QSqlQuery rows = execOrFail(region, QStringLiteral("SELECT \"BM\", \"DQ\" FROM \"sfz\" ORDER BY \"rid\""));
    const QRegularExpression sixDigits(QStringLiteral("^[1-9][0-9]{5}$"));
    QString previous;
    while (rows.next()) {
        const QString code = rows.value(0).toString();
        EXPECT_TRUE(sixDigits.match(code).hasMatch()) << code.toStdString();
        EXPECT_FALSE(rows.value(1).toString().isEmpty()) << code.toStdString();
        // All codes have six digits, so text order is number order. The rows come by rid, which
        // makes this a check of the loading order. The assertion stops at the first break instead
        // of reporting thousands of rows.
        ASSERT_LT(previous, code);
        previous = code;
    }
}
