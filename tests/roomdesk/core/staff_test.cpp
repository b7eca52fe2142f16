// The cleaners and the staff-number look-up on the operator table.

#include "roomdesk/core/staff_lookup.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

// Of the three operators, the two whose 客房管理级别 is 服务员 count as attendants; 李明, an 操作员, is left out
// of that list but is still found by number.
TEST(Staff, CleanersAreTheAttendantsInTableOrderAndNumbersMatchExactly)
{
    HotelFixture hotel;
    // The first entry has the higher number, so sorting by 工号 would put 赵芳 before 钱红 and fail the
    // list check.
    const char* operators[][3] = {{"钱红", "0201", "服务员"}, {"李明", "0102", "操作员"}, {"赵芳", "0103", "服务员"}};
    for (const auto& op : operators)
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "czyglk" ("用户名", "姓名", "工号", "客房管理级别")
            VALUES (?, ?, ?, ?))"),
                   {QString::fromUtf8(op[1]), QString::fromUtf8(op[0]), QString::fromUtf8(op[1]), QString::fromUtf8(op[2])});

    const Result<QStringList> cleaners = attendantNames(hotel.main());
    EXPECT_TRUE(cleaners.ok()) << cleaners.error.toStdString();
    EXPECT_EQ(cleaners.value, QStringList({"钱红", "赵芳"}));
    EXPECT_EQ(staffNameByNumber(hotel.main(), QStringLiteral("0102")).value, std::optional<QString>(QStringLiteral("李明")));
    // Numbers compare as text: 102 without its zero, or 0102 with a trailing blank, finds nobody.
    EXPECT_EQ(staffNameByNumber(hotel.main(), QStringLiteral("102")).value, std::nullopt);
    EXPECT_EQ(staffNameByNumber(hotel.main(), QStringLiteral("0102 ")).value, std::nullopt);
}
