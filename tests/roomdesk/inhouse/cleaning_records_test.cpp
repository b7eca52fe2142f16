// The cleaning-record list by cleaner and time bounds, and the correction of one record.

#include "roomdesk/inhouse/cleaning_records.h"
#include "schema/date_time_text.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Seeds six records whose times sit on and around the edges of 1 March, so each bound of a query
// can be tested by one second: 101 at midnight, 102 a second later, 103 in the last second of the
// day, 104 just after the next midnight. Rooms 105 and 106 belong to other cleaners and must stay
// out of a query for 赵芳.
class CleaningRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* rows[][3] = {
            {"赵芳", "101", "2024-03-01 00:00:00"}, {"赵芳", "102", "2024-03-01 00:00:01"},
            {"赵芳", "103", "2024-03-01 23:59:59"}, {"赵芳", "104", "2024-03-02 00:00:01"},
            {"钱红", "105", "2024-03-01 12:00:00"}, {"O'Neil", "106", "2024-03-01 12:00:00"},
        };
        for (const auto& row : rows)
            execOrFail(hotel.main(),
                       QStringLiteral(R"(INSERT INTO "bj" ("保洁员", "房间号", "清洁时间", "保洁工费", "备注")
                           VALUES (?, ?, ?, 5, ' '))"),
                       {QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2])});
    }

    // The room numbers come back in the order the view lists them, and the callers compare whole
    // lists, so that order is checked too. An empty text from reread() counts as success.
    QStringList rooms(const QVariantList& filter)
    {
        KeyedLedgerModel view(hotel.main(), cleaningRecordsView(), filter);
        EXPECT_EQ(view.reread(), QString());
        QStringList found;
        for (int row = 0; row < view.rowCount(); ++row)
            found << view.value(row, QStringLiteral("房间号")).toString();
        return found;
    }

    HotelFixture hotel;
};

// The parse result is dereferenced unchecked, so pass only literals that are valid dates.
QDateTime at(const char* text)
{
    return *DateTimeText::parse(QString::fromLatin1(text));
}

}  // namespace

TEST_F(CleaningRecordsTest, TheQueryTakesOneCleanerBetweenBoundsAsText)
{
    EXPECT_EQ(rooms(allCleanings()).size(), 6);
    // The default bounds of a day leave a record at midnight out.
    EXPECT_EQ(rooms(cleaningsOf(QStringLiteral("赵芳"), at("2024-03-01 00:00:01"), at("2024-03-01 23:59:59"))),
              QStringList({"102", "103"}));
    // Both bounds are inclusive: 101 lies exactly on the lower one and is now found.
    EXPECT_EQ(rooms(cleaningsOf(QStringLiteral("赵芳"), at("2024-03-01 00:00:00"), at("2024-03-02 23:59:59"))),
              QStringList({"101", "102", "103", "104"}));
    // The apostrophe would end an SQL literal if the name were pasted into the statement.
    EXPECT_EQ(rooms(cleaningsOf(QStringLiteral("O'Neil"), at("2024-03-01 00:00:01"), at("2024-03-01 23:59:59"))),
              QStringList({"106"}));
    // Element 1 of the filter is the lower bound. Text comparison follows time order only while
    // month, day and hour keep their leading zeros.
    EXPECT_EQ(cleaningsOf(QStringLiteral("赵芳"), at("2024-03-01 00:00:01"), at("2024-03-01 23:59:59"))[1],
              QStringLiteral("2024-03-01 00:00:01"))
        << "zero-padded";
}

TEST_F(CleaningRecordsTest, ACorrectionWritesItsRecordAndKeepsTheRecordsDate)
{
    const qint64 rid = scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "rid" FROM "bj" WHERE "房间号" = '103')")).toLongLong();
    // The correction carries a QTime without a date, so the day must come from the stored record.
    const CleaningCorrection correction{rid, QStringLiteral("钱红"), QStringLiteral("203"), QTime(8, 15, 0), 7.5,
                                        QStringLiteral("补登")};

    const HousekeepingResult result = correctCleaning(hotel.main(), correction);

    EXPECT_EQ(result.outcome, HousekeepingOutcome::Committed) << result.error.toStdString();
    EXPECT_EQ(result.text, QStringLiteral("修改完毕！      \n\r\n\r"));
    const std::vector<QVariantMap> rows =
        rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "bj" WHERE "rid" = ?)"), {rid});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["保洁员"].toString(), QStringLiteral("钱红"));
    EXPECT_EQ(rows[0]["房间号"].toString(), QStringLiteral("203"));
    // The day is the old record's, the time the correction's: 23:59:59 becomes 08:15:00 on 1
    // March.
    EXPECT_EQ(rows[0]["清洁时间"].toString(), QStringLiteral("2024-03-01 08:15:00"));
    EXPECT_EQ(rows[0]["保洁工费"].toDouble(), 7.5);
    EXPECT_EQ(rows[0]["备注"].toString(), QStringLiteral("补登"));
    EXPECT_EQ(rooms(allCleanings()).count(QStringLiteral("103")), 0) << "no other record touched";

    // Same correction with only the cleaner emptied, so the refusal can have no other cause.
    CleaningCorrection noCleaner = correction;
    noCleaner.cleaner.clear();
    const HousekeepingResult refused = correctCleaning(hotel.main(), noCleaner);
    EXPECT_EQ(refused.outcome, HousekeepingOutcome::Refused);
    EXPECT_EQ(refused.text, QStringLiteral("请选择清洁该房间的保洁人员！             \n\r\n\r"));
}
