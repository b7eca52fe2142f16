/*
 * Checks roomStatusMap, which turns room and stay rows into coloured, labelled cells, and
 * roomCellRect, which places cell k of n on the map. The database tests seed kfztk and krrzk
 * through room() and stay(), then read the finished cells through cells(). One table of cases ties
 * each room state, payment kind and deposit to its colour, text and font; the others cover room
 * order, duplicate stays, the grid arithmetic and an empty hotel.
 */
#include "mgrdesk/room_status_map.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class RoomStatusMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* table : {"kfztk", "krrzk"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
    }

    void room(const QString& number, const QString& state)
    {
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"kfztk\" (\"客房号\", \"客房状态\") VALUES (?, ?)"),
                   {number, state});
    }
    void stay(const QString& number, const QString& guest, const QString& kind, double deposit)
    {
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"krrzk\" (\"业务单编号\", \"所开房间号\", \"客人姓名\", \"付款方式\", "
                                  "\"预收款\") VALUES (1, ?, ?, ?, ?)"),
                   {number, guest, kind, deposit});
    }
    std::vector<RoomCell> cells()
    {
        Result<std::vector<RoomCell>> map = roomStatusMap(hotel.main());
        // An error is reported but does not stop the test, so callers check the size with
        // ASSERT_EQ before they index the cells.
        EXPECT_TRUE(map.ok()) << map.error.toStdString();
        return map.value;
    }

    HotelFixture hotel;
};

TEST_F(RoomStatusMapTest, EachStateAndPaymentGivesItsCell)
{
    const QColor grey(128, 128, 128);
    const QColor blue(0, 0, 255);
    struct Case {
        QString state, kind;
        double deposit;
        bool hasStay;
        // A default QColor() is invalid and stands for a cell without a colour of its own.
        QColor colour;
        QString text;
        RoomLabelFont font;
    };
    const QString r = QStringLiteral("101");
    // The font depends on deposit first and payment second. Anything above 1000 is AquaBold, even
    // by card; exactly 1000 is not above it. Up to 1000 the two card kinds give RedBold, and cash
    // or 签单 gives Default. An occupied room without a stay row keeps its blue but has no text. The
    // deposit 0.1 + 0.2 checks that binary noise is not printed: the label says 0.3.
    const Case cases[] = {
        {QStringLiteral("清扫中"), {}, 0, false, grey, QStringLiteral("清扫\n\r101"), RoomLabelFont::Default},
        {QStringLiteral("清洁"), {}, 0, false, grey, QStringLiteral("清洁\n\r101"), RoomLabelFont::Default},
        {QStringLiteral("维修中"), {}, 0, false, grey, QStringLiteral("维修\n\r101"), RoomLabelFont::Default},
        {QStringLiteral("开房中"), {}, 0, false, QColor(), QString(), RoomLabelFont::Default},
        {QStringLiteral("空房"), {}, 0, false, QColor(), QString(), RoomLabelFont::Default},
        {QStringLiteral("有客"), {}, 0, false, blue, QString(), RoomLabelFont::Default},
        {QStringLiteral("有客"), QStringLiteral("现金"), 800, true, blue, QStringLiteral("101\n\r张三\n\r现金\n\r800\n\r"),
         RoomLabelFont::Default},
        {QStringLiteral("有客"), QStringLiteral("现金"), 1000, true, blue, QStringLiteral("101\n\r张三\n\r现金\n\r1000\n\r"),
         RoomLabelFont::Default},
        {QStringLiteral("有客"), QStringLiteral("现金"), 1000.5, true, blue,
         QStringLiteral("101\n\r张三\n\r现金\n\r1000.5\n\r"), RoomLabelFont::AquaBold},
        {QStringLiteral("有客"), QStringLiteral("储值卡"), 999, true, blue,
         QStringLiteral("101\n\r张三\n\r储值卡\n\r999\n\r"), RoomLabelFont::RedBold},
        {QStringLiteral("有客"), QStringLiteral("储值卡"), 1000, true, blue,
         QStringLiteral("101\n\r张三\n\r储值卡\n\r1000\n\r"), RoomLabelFont::RedBold},
        {QStringLiteral("有客"), QStringLiteral("积分卡"), 1000, true, blue,
         QStringLiteral("101\n\r张三\n\r积分卡\n\r1000\n\r"), RoomLabelFont::RedBold},
        {QStringLiteral("有客"), QStringLiteral("储值卡"), 1500, true, blue,
         QStringLiteral("101\n\r张三\n\r储值卡\n\r1500\n\r"), RoomLabelFont::AquaBold},
        {QStringLiteral("有客"), QStringLiteral("签单"), 0.1 + 0.2, true, blue,
         QStringLiteral("101\n\r张三\n\r签单\n\r0.3\n\r"), RoomLabelFont::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.state + c.kind + QString::number(c.deposit)).toStdString());
        // Empties both tables again, because all cases share one fixture and reuse room 101;
        // without it the second case would find two rooms.
        SetUp();
        room(r, c.state);
        if (c.hasStay)
            stay(r, QStringLiteral("张三"), c.kind, c.deposit);
        const std::vector<RoomCell> map = cells();
        ASSERT_EQ(map.size(), 1U);
        EXPECT_EQ(map[0].colour, c.colour);
        EXPECT_EQ(map[0].text, c.text);
        EXPECT_EQ(map[0].font, c.font);
    }
}

TEST_F(RoomStatusMapTest, RoomsInTextOrderWithTheFirstStayRow)
{
    for (const char* number : {"201", "1001", "102"})
        room(QString::fromUtf8(number), QStringLiteral("有客"));
    stay(QStringLiteral("201"), QStringLiteral("甲"), QStringLiteral("现金"), 100);
    // The second stay for room 201 would give the AquaBold font with its 2000. The cell must show
    // the first row instead: 甲, 100 and the default font.
    stay(QStringLiteral("201"), QStringLiteral("乙"), QStringLiteral("储值卡"), 2000);
    const std::vector<RoomCell> map = cells();
    ASSERT_EQ(map.size(), 3U);
    // Numbers are compared as text, so 1001 precedes 102: the first difference is 0 against 2 in
    // the third place.
    EXPECT_EQ(map[0].room, QStringLiteral("1001"));
    EXPECT_EQ(map[1].room, QStringLiteral("102"));
    EXPECT_EQ(map[2].room, QStringLiteral("201"));
    EXPECT_EQ(map[2].text, QStringLiteral("201\n\r甲\n\r现金\n\r100\n\r"));
    EXPECT_EQ(map[2].font, RoomLabelFont::Default);
    EXPECT_EQ(map[0].rect, QRect(0, 0, 90, 586));
    EXPECT_EQ(map[2].rect, QRect(180, 0, 90, 586));
}

// The map has ten columns of 90 and n / 10 + 1 rows in integer division, and a row is 586 divided
// by that count, rounded down. For cell 299 of 300 this gives 31 rows of 18, so row 29 starts at
// 522 and column 9 at 810. A full ten already adds a row: 9 rooms get the height 586, 10 rooms get
// 293.
TEST(RoomCellRect, PitchFollowsTheRoomCount)
{
    struct Case {
        int k, n;
        QRect rect;
    };
    const Case cases[] = {
        {8, 9, QRect(720, 0, 90, 586)},   {9, 10, QRect(810, 0, 90, 293)},  {10, 11, QRect(0, 293, 90, 293)},
        {299, 300, QRect(810, 522, 90, 18)}, {300, 301, QRect(0, 540, 90, 18)}, {450, 451, QRect(0, 540, 90, 12)},
        {0, 1000, QRect(0, 0, 90, 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roomCellRect(c.k, c.n), c.rect) << c.k << " of " << c.n;
}

TEST_F(RoomStatusMapTest, NoRoomsNoCells)
{
    // cells() also expects ok(), so a hotel without rooms has to be a successful empty result and
    // not an error.
    EXPECT_TRUE(cells().empty());
}

}  // namespace
