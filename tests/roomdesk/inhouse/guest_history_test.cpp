/*
 * Checks the lookup of returning guests by name, the marks saved on them, their earlier stay
 * records and their photo. Three seeded guests, two of whom share a name, run through the tests: a
 * name can lead to several people, while marks and photos go by rid. The list models are first
 * read with reread and then narrowed with refilter, and both return an empty string on success.
 */
#include "roomdesk/inhouse/guest_history.h"
#include "tests/roomdesk/inhouse/stay_seed.h"
#include "tests/support/fakes.h"

using namespace stay_seed;

namespace {

class GuestHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order fixes the rids that later tests use as plain numbers: 1 and 3 are the two
        // namesakes, and 2 is O'Brien. New guests belong at the end.
        for (const auto& [name, id] : {std::pair{"王五", "A1"}, std::pair{"O'Brien", "B2"}, std::pair{"王五", "C3"}})
            insertOrFail(main(), "lskr",
                         {{QStringLiteral("姓名"), QString::fromUtf8(name)}, {QStringLiteral("证件号码"), QString::fromUtf8(id)},
                          {QStringLiteral("类别"), QStringLiteral("普通")}});
    }
    QSqlDatabase main() const { return hotel.main(); }

    // The guests' list reads as it shows, the stay records whole: the same calls.
    template <typename View>
    QStringList column(View& view, const char* field)
    {
        QStringList out;
        for (int row = 0; row < view.rowCount(); ++row)
            out << view.value(row, QString::fromUtf8(field)).toString();
        return out;
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    RecordingMessageService messages;
};

TEST_F(GuestHistoryTest, TheSearchIsExactAndBound)
{
    struct Case {
        const char* name;
        bool known;
    };
    // Part of a name, a trailing blank or another case must not match. The apostrophe and the SQL
    // fragment show that the name is bound as a value and not pasted into the statement.
    for (const Case& c : {Case{"王五", true}, Case{"O'Brien", true}, Case{"王", false}, Case{"王五 ", false},
                          Case{"o'brien", false}, Case{"' OR 1=1 --", false}}) {
        const Result<bool> known = guestNameKnown(main(), QString::fromUtf8(c.name));
        ASSERT_TRUE(known.ok());
        EXPECT_EQ(known.value, c.known) << c.name;
    }

    KeyedLedgerModel guests(main(), guestMasterView(), allGuests());
    ASSERT_TRUE(guests.reread().isEmpty());
    EXPECT_EQ(guests.rowCount(), 3);
    // Both guests of one name, with their own document numbers.
    ASSERT_TRUE(guests.refilter(guestsNamed(QStringLiteral("王五"))).isEmpty());
    EXPECT_EQ(column(guests, "证件号码"), QStringList({QStringLiteral("A1"), QStringLiteral("C3")}));
    ASSERT_TRUE(guests.refilter(guestsNamed(QStringLiteral("O'Brien"))).isEmpty());
    EXPECT_EQ(column(guests, "证件号码"), QStringList{QStringLiteral("B2")});
}

TEST_F(GuestHistoryTest, MarksAreSavedAsTypedOnTheOneGuest)
{
    // Guest 3 shares a name with guest 1, so finding the mark once, on rid 3, proves that the
    // update goes by rid.
    ASSERT_TRUE(saveGuestMarks(main(), 3, QStringLiteral("常住VIP"), QStringLiteral("高楼层，无烟"), messages));
    EXPECT_EQ(messages.all, QStringList{GuestHistoryText::marked});
    EXPECT_EQ(tableText(main(), "lskr").filter(QStringLiteral("常住VIP")).size(), 1);
    EXPECT_EQ(tableText(main(), "lskr").filter(QStringLiteral("习惯=高楼层，无烟|")).size(), 1);
    EXPECT_EQ(tableText(main(), "lskr").filter(QStringLiteral("rid=3|")).filter(QStringLiteral("常住VIP")).size(), 1);

    // A guest removed meanwhile is no success.
    EXPECT_FALSE(saveGuestMarks(main(), 99, QStringLiteral("黑名单"), QString(), messages));
    EXPECT_EQ(messages.all.last(), GuestHistoryText::markFailed);
}

TEST_F(GuestHistoryTest, TheLowerGridShowsTheFirstStayUnderTheName)
{
    // Another person of the same name stayed first.
    addHistory(main(), 10001, QStringLiteral("王五"), QStringLiteral("C3"));
    // This stay belongs to the other namesake. The search knows only the name, so it stops at stay
    // 10001 with rooms 101 and 102 and leaves out room 305.
    addHistory(main(), 10005, QStringLiteral("王五"), QStringLiteral("A1"));
    addRoom(main(), 10001, QStringLiteral("101"), QStringLiteral("王五"), QStringLiteral("现金"), 0);
    addRoom(main(), 10001, QStringLiteral("102"), QStringLiteral("王五"), QStringLiteral("现金"), 0);
    addRoom(main(), 10005, QStringLiteral("305"), QStringLiteral("王五"), QStringLiteral("现金"), 0);

    KeyedQueryModel records(main(), firstStayRecordsView(), firstStayOf(QStringLiteral("王五")));
    ASSERT_TRUE(records.reread().isEmpty());
    EXPECT_EQ(column(records, "所开房间号"), QStringList({QStringLiteral("101"), QStringLiteral("102")}));
    // A guest without any stay gives an empty list and no error.
    ASSERT_TRUE(records.refilter(firstStayOf(QStringLiteral("O'Brien"))).isEmpty());
    EXPECT_EQ(records.rowCount(), 0);
}

TEST_F(GuestHistoryTest, APhotoIsItsBytesOrNothing)
{
    EXPECT_TRUE(guestPhoto(main(), 1).value.isEmpty());
    // The length is given so that exactly four bytes are stored. The first, 0x89, is not valid
    // UTF-8 on its own, so any detour through text would alter the photo.
    execOrFail(main(), QStringLiteral(R"(UPDATE "lskr" SET "身份证头像" = ? WHERE "rid" = 2)"), {QByteArray("\x89PNG", 4)});
    EXPECT_EQ(guestPhoto(main(), 2).value, QByteArray("\x89PNG", 4));
}

}  // namespace
