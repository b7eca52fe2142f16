/*
 * Checks the room map on screen, its four state counts and its printed form. Pure functions are
 * tested with literal values: tile geometry, tile colours, percentage texts and the report layout.
 * The fixture tests then run BoardCommands on a sample hotel database with a fake clock and
 * recorded messages. There a build or refresh fills RoomMapTiles, writes the counts and emits
 * them, and a later print takes the counts from that earlier step and the time from the clock.
 * Printing therefore needs a build before it, and the last test follows that order.
 */
#include "platform/banded_report.h"
#include "platform/main_window_state.h"
#include "platform/print_output.h"
#include "roomdesk/desk/board_commands.h"
#include "roomdesk/desk/board_views.h"
#include "roomdesk/desk/printed_room_map.h"
#include "roomdesk/desk/room_map.h"
#include "tests/roomdesk/desk/board_test_support.h"
#include "tests/support/fakes.h"
#include "tests/support/print_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace board_test;

namespace {

// One room count with both heights expected for it. They are separate because the rows need not
// fill the content: 26 rows of 16 take 416, yet the content stays 440.
struct GeometryCase {
    int rooms;
    int tileHeight;
    int contentHeight;
};

}  // namespace

// The expected heights fit 440 / (rooms / 12 + 1) in whole numbers with a floor of 16. For 24
// rooms that is 440 / 3 = 146, for 323 it is 440 / 27 = 16. For 400 rooms the division would give
// 12, so the floor applies and 34 rows of 16 make 544.
TEST(RoomMapGeometry, TileHeightByRoomCount)
{
    const GeometryCase cases[] = {
        {0, 440, 440},   // no tile at all
        {12, 220, 440},  // one row used, two counted
        {13, 220, 440},
        {24, 146, 440},
        {301, 16, 440},  // 26 rows of 16
        {323, 16, 440},  // the last count the old geometry covers
        {400, 16, 544},  // not below 16: the map grows and scrolls
    };
    for (const GeometryCase& c : cases) {
        EXPECT_EQ(roomMapTileHeight(c.rooms), c.tileHeight) << c.rooms;
        EXPECT_EQ(roomMapContentHeight(c.rooms), c.contentHeight) << c.rooms;
    }
    // The index runs along a row of 12 tiles, each 62 wide. Index 11 ends the first row at x = 11
    // * 62 = 682, and index 13 is column 1 of row 1.
    EXPECT_EQ(roomMapTileRect(0, 146), QRect(0, 0, 62, 146));
    EXPECT_EQ(roomMapTileRect(11, 146), QRect(682, 0, 62, 146));
    EXPECT_EQ(roomMapTileRect(13, 146), QRect(62, 146, 62, 146));

    RoomMapTiles tiles;
    std::vector<RoomMapRoom> rooms(400, RoomMapRoom{QStringLiteral("1"), RoomState::clean});
    tiles.build(rooms);
    EXPECT_EQ(tiles.tiles().size(), 400u) << "every room gets a tile";
    // The last index is 399 = 33 * 12 + 3, so column 3 of row 33. Its bottom edge, 528 + 16, is
    // exactly the content height of 544, so the tile can be reached by scrolling.
    EXPECT_EQ(tiles.tiles().back().rect, QRect(3 * 62, 33 * 16, 62, 16));
    EXPECT_EQ(tiles.contentHeight(), 544);
}

TEST(RoomMapTiles, ColoursByStateAndTheRefreshRules)
{
    RoomMapTiles tiles;
    // Placeholders stand in before any room is known: they are captioned by index from 0 and carry
    // no colour.
    tiles.placeholders(3);
    ASSERT_EQ(tiles.tiles().size(), 3u);
    EXPECT_EQ(tiles.tiles()[2].caption, QStringLiteral("button2"));
    EXPECT_FALSE(tiles.tiles()[2].colour.has_value());

    tiles.build({{QStringLiteral("201"), RoomState::cleaning}, {QStringLiteral("202"), RoomState::clean},
                 {QStringLiteral("203"), RoomState::repair}, {QStringLiteral("204"), RoomState::occupied},
                 {QStringLiteral("205"), RoomState::opening}});
    // This reference is kept across the refresh below, and the later checks through t rely on
    // seeing the tiles as the refresh changed them. After the next build the tiles are fetched
    // afresh.
    const auto& t = tiles.tiles();
    EXPECT_EQ(t[0].colour, QColor(255, 0, 0));
    EXPECT_EQ(t[1].colour, QColor(0, 128, 0));
    EXPECT_EQ(t[2].colour, QColor(255, 255, 0));
    EXPECT_EQ(t[3].colour, QColor(0, 0, 255));
    EXPECT_FALSE(t[4].colour.has_value()) << "开房中 keeps the default colour";
    // Only the yellow repair tile turns its text black. The flag is checked apart from the colour
    // because the two part ways on a refresh.
    EXPECT_TRUE(t[2].blackText);
    EXPECT_FALSE(t[1].blackText);
    EXPECT_EQ(t[3].caption, QStringLiteral("204"));

    // The repair ended, 204 checked out and went to 开房中 again: a refresh recolours the four
    // states only and never sets the text back to white.
    tiles.refresh({{QStringLiteral("201"), RoomState::cleaning}, {QStringLiteral("202"), RoomState::clean},
                   {QStringLiteral("203"), RoomState::clean}, {QStringLiteral("204"), RoomState::opening},
                   {QStringLiteral("205"), RoomState::clean}, {QStringLiteral("206"), RoomState::clean}});
    // Six rooms are passed for five tiles; room 206 gets none.
    EXPECT_EQ(t.size(), 5u) << "an added room waits for the next build";
    EXPECT_EQ(t[2].colour, QColor(0, 128, 0));
    EXPECT_TRUE(t[2].blackText);
    // 204 was blue as occupied and is now in a state without a colour of its own, so the blue
    // remains. After a build the same state would leave the colour unset, as for t[4] above.
    EXPECT_EQ(t[3].colour, QColor(0, 0, 255)) << "another state keeps the colour";
    EXPECT_EQ(t[4].colour, QColor(0, 128, 0));

    tiles.build({{QStringLiteral("203"), RoomState::clean}});
    EXPECT_FALSE(tiles.tiles()[0].blackText) << "white text again after a build";

    tiles.build({{QStringLiteral("201"), RoomState::clean}, {QStringLiteral("202"), RoomState::clean}});
    // The list is now shorter than the tiles. The one left must carry the caption and colour of
    // 202, so dropping the last tile and keeping 201 would not pass.
    tiles.refresh({{QStringLiteral("202"), RoomState::occupied}});
    ASSERT_EQ(tiles.tiles().size(), 1u) << "the tiles of deleted rooms go";
    EXPECT_EQ(tiles.tiles()[0].caption, QStringLiteral("202"));
    EXPECT_EQ(tiles.tiles()[0].colour, QColor(0, 0, 255));
}

namespace {

// Runs the real commands against a sample hotel of 30 rooms. Messages and emitted counts are
// recorded, so a test can check both what was stored and what was announced.
class RoomMapCommandTest : public ::testing::Test {
protected:
    // The body runs after all members are constructed, so the lambda may use written although it
    // is declared after commands.
    RoomMapCommandTest()
    {
        QObject::connect(&commands, &BoardCommands::roomStateCountsWritten,
                         [this](const RoomStateCounts& counts) { written.push_back(counts); });
    }
    QSqlDatabase db() { return hotel.main(); }

    // Members are constructed in this order, and the later ones take the earlier ones: views and
    // commands need the open database, host needs mainWindow, and commands needs views, host,
    // clock and messages. Keep the order when adding a member.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    MainWindowState mainWindow;
    WindowHost host{mainWindow};
    BoardViews views{hotel.main()};
    BoardCommands commands{hotel.main(), views, host, clock, messages};
    std::vector<RoomStateCounts> written;
};

}  // namespace

TEST_F(RoomMapCommandTest, BuildAndRefreshWriteAllFourCounts)
{
    // Counting must start before the first build. The tally is never reset, so it reads 4 after
    // the build and 8 after the refresh: four writes each time, even for counts that did not
    // change.
    countCountWrites(db());
    setState(db(), QStringLiteral("201"), RoomState::repair);
    setState(db(), QStringLiteral("202"), RoomState::opening);
    RoomMapTiles tiles;
    commands.buildRoomMap(tiles);
    EXPECT_EQ(tiles.tiles().size(), 30u);
    EXPECT_EQ(tiles.tiles()[0].caption, QStringLiteral("201"));
    EXPECT_EQ(countWrites(db()), 4);
    ASSERT_EQ(written.size(), 1u);
    // The order is cleaning, clean, repair, occupied. Of 30 rooms, 201 is in repair and 202 is in
    // 开房中, which none of the four counts includes, so they add up to 29.
    EXPECT_EQ(written.back(), (RoomStateCounts{0, 28, 1, 0}));

    setState(db(), QStringLiteral("201"), RoomState::clean);
    execOrFail(db(), QStringLiteral("DELETE FROM \"kfztk\" WHERE \"客房号\" = '806'"));
    addRoom(db(), QStringLiteral("901"), QStringLiteral("8901"), RoomState::occupied);
    commands.refreshRoomMap(tiles);
    // The list passed to the refresh keeps its length, and so does the number of tiles. A shorter
    // list makes them fewer, as the RoomMapTiles test shows.
    EXPECT_EQ(tiles.tiles().size(), 30u) << "one room deleted, one added: 30 rooms, the added one not yet shown";
    EXPECT_EQ(tiles.tiles()[0].colour, QColor(0, 128, 0));
    // 201 was in repair at the build, so its text stays black on green until the next build.
    EXPECT_TRUE(tiles.tiles()[0].blackText);
    EXPECT_EQ(countWrites(db()), 8);
    // 201 came back to clean and 806, a clean room, went, so clean stays at 28. The 1 is room 901,
    // which shows that the counts come from the database and not from the tiles.
    EXPECT_EQ(readRoomStateCounts(db()).counts, (RoomStateCounts{0, 28, 0, 1})) << "the added room is counted";
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST(PrintedRoomMapText, SharesRoundHalfToEven)
{
    struct ShareCase {
        int count;
        int total;
        const char* share;
    };
    // The cases at the half decide the rule: 1/32 is 3.125 and goes down to the even 3.12, 3/32 is
    // 9.375 and goes up to the even 9.38. Trailing zeros are dropped, and a total of 0 gives "0"
    // instead of a division by zero.
    const ShareCase cases[] = {{1, 3, "33.33"}, {0, 3, "0"}, {1, 8, "12.5"}, {1, 32, "3.12"},
                               {3, 32, "9.38"}, {28, 32, "87.5"}, {4, 4, "100"}, {0, 0, "0"}};
    for (const ShareCase& c : cases)
        EXPECT_EQ(roomShareText(c.count, c.total), QString::fromLatin1(c.share)) << c.count << "/" << c.total;
    // The escapes are the full-width percent sign and the ideographic space, which are hard to
    // tell from their ASCII forms in an editor. The label ends with that space.
    EXPECT_EQ(roomCountLabel(1, 32), QStringLiteral("1  间  占: 3.12 \uFF05\u3000"));
    EXPECT_EQ(roomTotalLabel(0), QStringLiteral("  总:  0  间  "));
}

namespace {

// Captions count up from 101, so the room at index i is 101 + i and a cell's position can be read
// from its text.
std::vector<RoomMapRoom> numberedRooms(int n, const QString& state)
{
    std::vector<RoomMapRoom> rooms;
    for (int i = 0; i < n; ++i)
        rooms.push_back({QString::number(101 + i), state});
    return rooms;
}

}  // namespace

TEST(PrintedRoomMapLayout, TitleBandTextsAndCountLabels)
{
    // The counts add up to 32 but only 20 rooms are listed. The title must therefore take its
    // total and shares from the counts, not from the length of the list.
    const PrintedRoomMap map{QStringLiteral("2024-03-01 14:00:00"), RoomStateCounts{1, 3, 0, 28},
                             numberedRooms(20, RoomState::clean)};
    const BandedReport report = printedRoomMapReport(map);
    ASSERT_TRUE(report.title.has_value());
    const PageContent& title = report.title->content;
    EXPECT_EQ(report.title->height, 46.5);
    // textAt takes the top first and the left second, the reverse of the x, y order in QRectF.
    ASSERT_NE(title.textAt(4.0, 71.0), nullptr);
    EXPECT_EQ(title.textAt(4.0, 71.0)->text, QStringLiteral("实  时  房  态  图"));
    EXPECT_EQ(title.textAt(4.0, 71.0)->font.family, QStringLiteral("黑体"));
    EXPECT_EQ(title.textAt(14.6, 5.7)->text, QStringLiteral("打印时间：  2024-03-01 14:00:00"));
    EXPECT_EQ(title.textAt(14.6, 109.8)->text, QStringLiteral("  总:  32  间  "));
    EXPECT_EQ(title.textAt(25.1, 19.9)->text, QStringLiteral("清洁房"));
    EXPECT_EQ(title.textAt(25.1, 37.5)->text, QStringLiteral("3  间  占: 9.38 ％　"));
    EXPECT_EQ(title.textAt(25.1, 90.4)->text, QStringLiteral("有客房"));
    EXPECT_EQ(title.textAt(25.1, 108.0)->text, QStringLiteral("28  间  占: 87.5 ％　"));
    EXPECT_EQ(title.textAt(35.7, 19.9)->text, QStringLiteral("清扫房"));
    EXPECT_EQ(title.textAt(35.7, 37.5)->text, QStringLiteral("1  间  占: 3.12 ％　")) << "312.5 goes to 312";
    EXPECT_EQ(title.textAt(35.7, 90.4)->text, QStringLiteral("维修房"));
    EXPECT_EQ(title.textAt(35.7, 108.0)->text, QStringLiteral("0  间  占: 0 ％　"));
    ASSERT_EQ(title.shapes.size(), 4u);
    // The rectangle spans 15.9 to 33.1 across and 22.9 to 30.2 down, so the label at left 19.9,
    // top 25.1 starts inside it.
    EXPECT_EQ(title.shapes[0].rect, QRectF(15.9, 22.9, 17.2, 7.3));
    // A dotted ellipse is also what the rows draw for a room in repair; legend and rows have to
    // change together.
    EXPECT_EQ(title.shapes[3].kind, PrintShape::Kind::Ellipse);
    EXPECT_EQ(title.shapes[3].style, PenStyle::Dotted);
    ASSERT_EQ(title.lines.size(), 2u);
    EXPECT_EQ(title.lines[1].from.y(), 42.3);

    const PrintedRoomMap empty{QStringLiteral("2024-03-01 14:00:00"), RoomStateCounts{}, {}};
    const BandedReport zero = printedRoomMapReport(empty);
    EXPECT_EQ(zero.title->content.textAt(14.6, 109.8)->text, QStringLiteral("  总:  0  间  "));
    EXPECT_EQ(zero.title->content.textAt(25.1, 37.5)->text, QStringLiteral("0  间  占: 0 ％　"));
    EXPECT_TRUE(zero.details.empty()) << "no room, no row";
}

TEST(PrintedRoomMapLayout, RowsOfEightCellsWithAShapePerState)
{
    // The first five cells each get a different state, so one row shows all the outlines. The
    // other rooms stay clean.
    std::vector<RoomMapRoom> rooms = numberedRooms(20, RoomState::clean);
    rooms[1].state = RoomState::occupied;
    rooms[2].state = RoomState::cleaning;
    rooms[3].state = RoomState::repair;
    rooms[4].state = RoomState::opening;
    const BandedReport report = printedRoomMapReport({QStringLiteral("x"), RoomStateCounts{}, rooms});
    ASSERT_EQ(report.details.size(), 3u) << "8, 8 and 4 rooms";
    // A multiple of eight adds no empty row: 32 rooms make 4 rows, 36 make 5. The screen map
    // differs, counting a second row at exactly 12 rooms.
    EXPECT_EQ(printedRoomMapReport({QString(), {}, numberedRooms(32, RoomState::clean)}).details.size(), 4u);
    EXPECT_EQ(printedRoomMapReport({QString(), {}, numberedRooms(36, RoomState::clean)}).details.size(), 5u);

    const PageContent& first = report.details[0].content;
    EXPECT_EQ(report.details[0].height, 10.6);
    ASSERT_EQ(first.shapes.size(), 8u);
    EXPECT_EQ(first.textAt(3.5, 6.2)->text, QStringLiteral("101"));
    // Cells repeat every 21.17. With a shape 17.2 wide, that leaves 3.97 between neighbours.
    EXPECT_EQ(first.textAt(3.5, 6.2 + 21.17 * 7)->text, QStringLiteral("108"));
    EXPECT_EQ(first.shapes[0].kind, PrintShape::Kind::Rectangle);
    EXPECT_EQ(first.shapes[0].style, PenStyle::Solid);
    EXPECT_EQ(first.shapes[1].kind, PrintShape::Kind::Ellipse);
    EXPECT_EQ(first.shapes[1].style, PenStyle::Solid);
    EXPECT_EQ(first.shapes[2].kind, PrintShape::Kind::Rectangle);
    EXPECT_EQ(first.shapes[2].style, PenStyle::Dotted);
    EXPECT_EQ(first.shapes[3].kind, PrintShape::Kind::Ellipse);
    EXPECT_EQ(first.shapes[3].style, PenStyle::Dotted);
    EXPECT_EQ(first.shapes[4].penColour, kGreyPen) << "another state: an empty grey outline";
    EXPECT_EQ(first.shapes[4].style, PenStyle::Solid);
    EXPECT_EQ(first.shapes[0].penColour, kBlackPen);
    EXPECT_EQ(first.textAt(3.5, 6.2 + 21.17 * 4)->text, QStringLiteral("105"));
    EXPECT_EQ(first.shapes[5].rect, QRectF(3.5 + 21.17 * 5, 1.8, 17.2, 7.3));

    const PageContent& last = report.details[2].content;
    EXPECT_EQ(last.shapes.size(), 4u);
    EXPECT_EQ(last.texts.size(), 4u) << "an empty cell prints no label";
    ASSERT_EQ(last.lines.size(), 4u) << "and a solid horizontal line";
    // Rooms 117 to 120 fill cells 0 to 3, so the first empty cell is 4. Its line runs at half the
    // shape height, y = 5.45, from x = 88.18 to 105.38, the full width of the missing shape.
    EXPECT_EQ(last.lines[0].from, QPointF(3.5 + 21.17 * 4, 1.8 + 7.3 / 2));
    EXPECT_EQ(last.lines[0].to, QPointF(3.5 + 21.17 * 4 + 17.2, 1.8 + 7.3 / 2));
}

TEST_F(RoomMapCommandTest, PrintsStraightToAPdfOnAnA4Page)
{
    setState(db(), QStringLiteral("201"), RoomState::occupied);
    RoomMapTiles tiles;
    commands.buildRoomMap(tiles);
    setState(db(), QStringLiteral("202"), RoomState::occupied);  // not counted again by the print
    // The clock moves on after the build, so the time expected in the PDF proves that it is read
    // when printing.
    clock.set(QStringLiteral("2024-03-02 09:15:30"));

    QTemporaryDir pdfs;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    PrintOutput output(printers, preview, messages, clock, pdfs.path());
    commands.printRoomMap(output);
    EXPECT_TRUE(preview.shown.empty()) << "always straight away";
    // The test does not fix the file name. It finds the one PDF in the folder and then requires
    // the message to name that same path.
    const QStringList files = QDir(pdfs.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(files.size(), 1);
    const QString path = QDir(pdfs.path()).filePath(files.first());
    EXPECT_EQ(messages.infos, QStringList{savedPdfMessage({path})});

    // The temporary folder is deleted at the end of the test, so a copy is kept when the variable
    // names a folder. QFile::copy does not overwrite, so an older copy there stays.
    if (const QString folder = qEnvironmentVariable("HOTEL_SCREENSHOTS"); !folder.isEmpty())
        QFile::copy(path, QDir(folder).filePath(QStringLiteral("printed_room_map.pdf")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.widthPt, mmToPt(210), 1.0);
    EXPECT_NEAR(info.heightPt, mmToPt(297), 1.0);
    const QString text = pdfText(path);
    // The labels contain double spaces, but the extracted text is compared with single ones. The
    // 29 and 1 are the counts of the build: 29/30 is 96.67 and 1/30 is 3.33. Thirty rooms give
    // rows of 8, 8, 8 and 6.
    for (const QString& expected :
         {QStringLiteral("实 时 房 态 图"), QStringLiteral("打印时间： 2024-03-02 09:15:30"), QStringLiteral("总: 30 间"),
          QStringLiteral("清洁房 29 间 占: 96.67 ％"), QStringLiteral("有客房 1 间 占: 3.33 ％"),
          QStringLiteral("清扫房 0 间 占: 0 ％"), QStringLiteral("201 202 203 204 205 206 207 208"),
          QStringLiteral("801 802 803 804 805 806")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n in: " << text.toStdString();

    // With a printer available the job goes there, and its failure is the only message: no PDF is
    // reported as saved in its place. The list is cleared first because the whole of it is
    // compared.
    printers.available = true;
    printers.failWith = QStringLiteral("out of paper");
    messages.infos.clear();
    commands.printRoomMap(output);
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("票据打印失败，请检查打印机！\n\r\n\r")});
}
