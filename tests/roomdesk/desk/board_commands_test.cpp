/*
 * Drives BoardCommands against a temporary hotel database and checks what the board's views show,
 * what lands in the tables and which messages appear. Most tests change rows first, directly or
 * through a second connection, then call recountRoomStates, which brings the views up to date and
 * emits roomStatesRecounted; until that call the views still show the old rows. Re-reads are
 * observed through each view's modelReset signal and writes to the state counts through
 * countCountWrites and countWrites. Commands act on the current row of a view, so tests select a
 * row before calling them. The remaining tests cover searching by room code, selection that
 * follows between rooms and stays, and the month table.
 */
#include "platform/main_window_state.h"
#include "roomdesk/desk/board_commands.h"
#include "roomdesk/core/state_pictures.h"
#include "roomdesk/desk/board_views.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/board_test_support.h"
#include "tests/support/fakes.h"

#include <gtest/gtest.h>
#include <map>

using namespace board_test;

namespace {

// Returns one field of every row as text, in the order the view shows the rows, so a single
// comparison checks both content and order.
QStringList column(const BoardView& view, const char* field)
{
    QStringList values;
    for (int row = 0; row < view.rowCount(); ++row)
        values << view.value(row, QString::fromUtf8(field)).toString();
    return values;
}

// Members are built in declaration order: the database comes before the views that read it, and
// views, host, clock and messages come before the commands that receive them. Moving commands up
// would hand it objects not yet constructed.
class BoardTest : public ::testing::Test {
protected:
    explicit BoardTest(HotelFixture::Content content = HotelFixture::Content::SampleHotel) : hotel(content)
    {
        // Counts finished recounts. The tests use it to tell commands that refresh the board from
        // those that leave it alone.
        QObject::connect(&commands, &BoardCommands::roomStatesRecounted, [this] { ++recounts; });
    }
    QSqlDatabase db() { return hotel.main(); }
    BoardView& clean() { return views.rooms(BoardPage::Clean); }
    // Makes the row with this value current. The row must already be in the view, so a room just
    // moved to another page needs a recount first. A missing value fails the test, but the
    // assertion leaves only this helper and the test runs on.
    void select(BoardView& view, const char* field, const QString& value)
    {
        const int row = view.locate(QString::fromUtf8(field), value);
        ASSERT_GE(row, 0) << value.toStdString();
        view.setCurrentRow(row);
    }
    int repairRecords() { return scalarOrFail(db(), QStringLiteral("SELECT COUNT(*) FROM \"wxjl\"")).toInt(); }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    MainWindowState mainWindow;
    WindowHost host{mainWindow};
    BoardViews views{hotel.main()};
    BoardCommands commands{hotel.main(), views, host, clock, messages};
    int recounts = 0;
};

// TEST_F builds its fixture without arguments, so a hotel without sample content needs a class of
// its own.
class EmptyBoardTest : public BoardTest {
protected:
    EmptyBoardTest() : BoardTest(HotelFixture::Content::Empty) {}
};

}  // namespace

TEST_F(BoardTest, RecountReadsTheStateViewsAndWritesOnlyTheChangedCounts)
{
    // Room 1001 makes the order visible: as text it sorts before 205, as a number it would come
    // last. It also brings the hotel to 31 rooms.
    addRoom(db(), QStringLiteral("1001"), QStringLiteral("1001"), RoomState::clean);
    setState(db(), QStringLiteral("201"), RoomState::occupied);
    setState(db(), QStringLiteral("202"), RoomState::opening);
    setState(db(), QStringLiteral("203"), RoomState::repair);
    setState(db(), QStringLiteral("204"), RoomState::cleaning);
    // Counting starts after the setup and before the first recount, so that recount's writes form
    // the baseline for the later comparisons.
    countCountWrites(db());

    commands.recountRoomStates();
    EXPECT_EQ(recounts, 1);
    EXPECT_EQ(clean().rowCount(), 27);
    EXPECT_EQ(column(clean(), "客房号").first(), QStringLiteral("1001")) << "客房号 in text order";
    EXPECT_EQ(column(clean(), "客房号").at(1), QStringLiteral("205"));
    EXPECT_EQ(column(views.rooms(BoardPage::Occupied), "客房号"), QStringList{QStringLiteral("201")});
    EXPECT_EQ(column(views.rooms(BoardPage::Repair), "客房号"), QStringList{QStringLiteral("203")});
    EXPECT_EQ(column(views.rooms(BoardPage::Cleaning), "客房号"), QStringList{QStringLiteral("204")});
    EXPECT_EQ(views.allRooms().rowCount(), 31);
    const RoomStateCounts counts = readRoomStateCounts(db()).counts;
    // Of 31 rooms four leave the clean state, which gives 27 clean and one each for the other
    // three counts. The sum is 30, since room 202 is being opened.
    EXPECT_EQ(counts, (RoomStateCounts{1, 27, 1, 1})) << "开房中 counts nowhere";
    const int firstWrites = countWrites(db());
    EXPECT_GE(firstWrites, 3);

    commands.recountRoomStates();
    EXPECT_EQ(countWrites(db()), firstWrites) << "unchanged counts write nothing";

    setState(db(), QStringLiteral("203"), RoomState::cleaning);
    commands.recountRoomStates();
    // Room 203 moves from repair to cleaning: repair falls from 1 to 0 and cleaning rises from 1
    // to 2, while the clean and occupied counts stay as stored.
    EXPECT_EQ(countWrites(db()), firstWrites + 2) << "the repair and cleaning rows only";
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(BoardTest, RecountReadsARoomViewAgainOnlyWhenOneOfItsRowsChanged)
{
    setState(db(), QStringLiteral("201"), RoomState::occupied);
    // This recount comes before the signal is connected, so the move of 201 onto the occupied page
    // is not counted as a read.
    commands.recountRoomStates();
    BoardView& occupied = views.rooms(BoardPage::Occupied);
    int reads = 0;
    QObject::connect(&occupied, &QAbstractItemModel::modelReset, [&reads] { ++reads; });
    commands.recountRoomStates();
    EXPECT_EQ(reads, 0) << "nothing changed";

    // Each column the page shows, pictures included, written by another desk, brings the changed
    // row in.
    HotelDb otherDesk(hotel.folder(), HotelDb::uniqueTag(QStringLiteral("other desk")));
    ASSERT_TRUE(otherDesk.open().isEmpty());
    const QByteArray hourly = statePictureBytes(StatePicture::HourlyRoom);
    const struct {
        const char* column;
        QVariant value;
    } changes[] = {{"客房图1", hourly},
                   {"客房图1", QVariant(QMetaType(QMetaType::QByteArray))},
                   {"客房图2", statePictureBytes(StatePicture::DepositShort)},
                   {"客房图3", statePictureBytes(StatePicture::DueToLeave)},
                   {"客房图3", QByteArray("another picture")},
                   {"房间单价", 999.0},
                   {"钟点房价", 55.5},
                   {"房间类型", QStringLiteral("豪华间")},
                   {"是否查房", Mark::inspected},
                   {"是否预订", Mark::reserved},
                   {"客房代码", QStringLiteral("9201")},
                   {"客房号", QStringLiteral("2010")}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.column);
        // The row is chosen by its state and not by its number, so the statement still finds it
        // after the number changes. Room 201 is the only occupied one and therefore row 0 of the
        // view.
        execOrFail(otherDesk.main(), QStringLiteral(R"(UPDATE "kfztk" SET "%1" = ? WHERE "客房状态" = '%2')")
                                         .arg(QString::fromUtf8(change.column), RoomState::occupied),
                   {change.value});
        // The difference must be exactly 1: no read would miss the change, and two would mean that
        // the page is loaded twice in one recount.
        const int before = reads;
        commands.recountRoomStates();
        EXPECT_EQ(reads, before + 1);
        const QVariant shown = occupied.value(0, QString::fromUtf8(change.column));
        // A null is checked by isNull alone, so the type the driver gives its null does not
        // matter.
        if (change.value.isNull())
            EXPECT_TRUE(shown.isNull());
        else
            EXPECT_EQ(shown, change.value);
    }

    // A state no page shows changes the room map's row only.
    BoardView& allRooms = views.allRooms();
    int mapReads = 0;
    QObject::connect(&allRooms, &QAbstractItemModel::modelReset, [&mapReads] { ++mapReads; });
    // The room leaves the occupied page here, so that page is read too and ends up empty; its read
    // count is taken only afterwards.
    setState(otherDesk.main(), QStringLiteral("2010"), RoomState::opening);
    commands.recountRoomStates();
    EXPECT_EQ(mapReads, 1);
    EXPECT_EQ(occupied.rowCount(), 0);
    // Both the old and the new state are outside the occupied page, so now the map is read and
    // that page is not.
    setState(otherDesk.main(), QStringLiteral("2010"), QStringLiteral("停用"));
    const int occupiedReads = reads;
    commands.recountRoomStates();
    EXPECT_EQ(mapReads, 2);
    EXPECT_EQ(reads, occupiedReads);
    EXPECT_EQ(allRooms.value(allRooms.locate(QStringLiteral("客房号"), QStringLiteral("2010")), QStringLiteral("客房状态")),
              QStringLiteral("停用"));
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(BoardTest, RecountOverAnUnchangedFileReadsOnlyTheSortedViewsAndAnyChangeBringsItsRowsIn)
{
    addStay(db(), 10001, QStringLiteral("张三"), {QStringLiteral("301")});
    for (const char* room : {"201", "202"}) {
        const SqlResult r = insertRow(db(), DbFile::Main, QStringLiteral("fjsyb"),
                                      {{QStringLiteral("房间号"), QString::fromLatin1(room)},
                                       {QStringLiteral("年月"), QStringLiteral("2024-03")}});
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
    // The month is chosen and a first recount done before the signals are connected, so the counts
    // below start from views that are up to date.
    commands.showMonth(QStringLiteral("2024-03"));
    commands.recountRoomStates();
    std::map<BoardView*, int> reads;
    // The map gains an entry only when a view is reset, so an empty map proves that none was read,
    // and a comparison of whole maps also catches a view read without need.
    for (BoardView* view : {&views.allRooms(), &clean(), &views.stays(), &views.stayRooms(), &views.monthTable(),
                            &views.reservations()})
        QObject::connect(view, &QAbstractItemModel::modelReset, [&reads, view] { ++reads[view]; });
    commands.recountRoomStates();
    EXPECT_TRUE(reads.empty()) << "nothing changed";

    bool ascending = true;
    // A sort by title click is the one reason to read a view whose rows did not change: the next
    // recount has to restore the default order.
    ASSERT_TRUE(clean().sortBy(titleClickSort(QStringLiteral("客房代码"), ascending)).isEmpty());
    // Cleared after the sort, so that a reset caused by sorting is not taken for one caused by the
    // recount.
    reads.clear();
    commands.recountRoomStates();
    EXPECT_EQ(reads, (std::map<BoardView*, int>{{&clean(), 1}})) << "the sort ends";
    EXPECT_EQ(column(clean(), "客房号").first(), QStringLiteral("201"));

    // Another desk's commit and this desk's own write, each to a view the room read does not cover.
    HotelDb otherDesk(hotel.folder(), HotelDb::uniqueTag(QStringLiteral("other desk")));
    ASSERT_TRUE(otherDesk.open().isEmpty());
    // Both writers are tried because a change can reach the board in two ways, through another
    // connection's commit or through the board's own connection. The stay's figure goes to 123.5
    // and then to 99, so a missed second read would still show 123.5.
    const struct {
        const char* name;
        QSqlDatabase writer;
        const char* sql;
        BoardView* view;
        const char* field;
        QVariant value;
    } changes[] = {
        {"another desk", otherDesk.main(), R"(UPDATE "zzkrk" SET "当前房费" = 123.5)", &views.stays(), "当前房费", 123.5},
        {"this desk", db(), R"(UPDATE "zzkrk" SET "当前房费" = 99)", &views.stays(), "当前房费", 99.0},
        {"another desk", otherDesk.main(), R"(UPDATE "fjsyb" SET "12" = 1 WHERE "房间号" = '201')", &views.monthTable(), "12", 1},
        {"this desk", db(), R"(UPDATE "krrzk" SET "开房价" = 77)", &views.stayRooms(), "开房价", 77.0},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        execOrFail(change.writer, QString::fromUtf8(change.sql));
        commands.recountRoomStates();
        EXPECT_EQ(change.view->value(0, QString::fromUtf8(change.field)), change.value) << change.sql;
    }
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(BoardTest, RowsReadInsideATransactionAreReadAgainAfterItsRollback)
{
    addStay(db(), 10001, QStringLiteral("张三"), {QStringLiteral("301")});
    commands.recountRoomStates();
    {
        // The guard is never committed, so leaving this block rolls the update back. Within the
        // block the board reads through the same connection and sees 55.
        TransactionGuard tx(db());
        ASSERT_TRUE(tx.begun());
        execOrFail(db(), QStringLiteral(R"(UPDATE "zzkrk" SET "当前房费" = 55)"));
        commands.recountRoomStates();
        EXPECT_EQ(views.stays().value(0, QStringLiteral("当前房费")), 55.0);
    }
    // The rollback also undoes anything triggers wrote along with the update, so the stored data
    // looks as it did before the transaction. The view must still be read again, or it would go on
    // showing 55.
    commands.recountRoomStates();
    EXPECT_EQ(views.stays().value(0, QStringLiteral("当前房费")), 0.0) << "the rolled-back figure is gone";
}

TEST_F(BoardTest, AfterAnotherDesksWriteOnlyTheViewsOfTheTableWrittenAreReadAgain)
{
    addStay(db(), 10001, QStringLiteral("张三"), {QStringLiteral("301")});
    addReservation(db(), 5001, QStringLiteral("李四"), true, {QStringLiteral("205")});
    const SqlResult month = insertRow(db(), DbFile::Main, QStringLiteral("fjsyb"),
                                      {{QStringLiteral("房间号"), QStringLiteral("201")},
                                       {QStringLiteral("年月"), QStringLiteral("2024-03")}});
    ASSERT_TRUE(month.ok()) << month.error.toStdString();
    commands.showMonth(QStringLiteral("2024-03"));
    commands.recountRoomStates();
    BoardView& occupied = views.rooms(BoardPage::Occupied);
    // Both current rows are confirmed first, since the detail views read for a stay or a
    // reservation hang on them.
    ASSERT_EQ(views.currentOccupiedRoomStay(), 10001);
    ASSERT_EQ(views.currentReservation(), 5001);
    std::map<BoardView*, int> reads;
    for (BoardView* view : {&views.allRooms(), &clean(), &occupied, &views.occupiedStay(), &views.stays(),
                            &views.stayRooms(), &views.reservations(), &views.reservationRooms(),
                            &views.roomReservations(BoardPage::Clean), &views.monthTable()})
        QObject::connect(view, &QAbstractItemModel::modelReset, [&reads, view] { ++reads[view]; });

    HotelDb otherDesk(hotel.folder(), HotelDb::uniqueTag(QStringLiteral("other desk")));
    ASSERT_TRUE(otherDesk.open().isEmpty());
    // Each entry names the exact set of views expected to be read. An empty set marks a table that
    // none of the watched views shows, and a null view means that the value is not checked in the
    // loop.
    const struct {
        const char* sql;
        std::map<BoardView*, int> read;
        BoardView* shows;  // the first row of this view shows the value written
        const char* field;
        QVariant value;
    } writes[] = {
        {R"(INSERT INTO "dqxjk" ("时间", "类别", "收支现金数") VALUES ('2024-03-01 15:00:00', '押金', 100))", {}, nullptr, "", {}},
        {R"(INSERT INTO "tfzk" ("业务单编号", "房间号") VALUES (9, '201'))", {}, nullptr, "", {}},
        {R"(UPDATE "zzkrk" SET "当前房费" = 123.5)", {{&views.stays(), 1}}, &views.stays(), "当前房费", 123.5},
        {R"(UPDATE "krrzk" SET "开房价" = 77)", {{&views.stayRooms(), 1}, {&views.occupiedStay(), 1}},
         &views.stayRooms(), "开房价", 77.0},
        {R"(UPDATE "ydk" SET "联系电话" = '139')", {{&views.reservations(), 1}}, &views.reservations(), "联系电话",
         QStringLiteral("139")},
        {R"(UPDATE "ydfxk" SET "单价" = 188)",
         {{&views.reservationRooms(), 1}, {&views.roomReservations(BoardPage::Clean), 1}}, &views.reservationRooms(),
         "单价", 188.0},
        {R"(UPDATE "fjsyb" SET "12" = 1)", {{&views.monthTable(), 1}}, &views.monthTable(), "12", 1},
        // A room's price: its page only; the all-rooms view shows no price.
        {R"(UPDATE "kfztk" SET "房间单价" = 999 WHERE "客房号" = '205')", {{&clean(), 1}}, nullptr, "", {}},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.sql);
        reads.clear();
        execOrFail(otherDesk.main(), QString::fromUtf8(write.sql));
        commands.recountRoomStates();
        EXPECT_EQ(reads, write.read);
        if (write.shows) {
            EXPECT_EQ(write.shows->value(0, QString::fromUtf8(write.field)), write.value);
        }
    }
    // Room 205 is not the first row of its page, so its new price is looked up by room number here
    // and not inside the loop.
    EXPECT_EQ(clean().value(clean().locate(QStringLiteral("客房号"), QStringLiteral("205")), QStringLiteral("房间单价")),
              999.0);

    // Without its counting trigger a table's views are read after any write, so that none is missed.
    execOrFail(db(), QStringLiteral(R"(DROP TRIGGER "bd_zzkrk_update")"));
    // An unrelated write and a recount come after the drop, so the next recount already starts
    // with the trigger gone. The update that follows is then not counted, and 55 instead of the
    // earlier 123.5 shows that the view was read all the same.
    execOrFail(otherDesk.main(), QString::fromUtf8(writes[0].sql));
    commands.recountRoomStates();
    execOrFail(otherDesk.main(), QStringLiteral(R"(UPDATE "zzkrk" SET "当前房费" = 55)"));
    commands.recountRoomStates();
    EXPECT_EQ(views.stays().value(0, QStringLiteral("当前房费")), 55.0);
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(BoardTest, RecountKeepsTheCurrentRowByKeyElseThePosition)
{
    commands.recountRoomStates();
    select(clean(), "客房号", QStringLiteral("205"));
    // Positions count from zero: 201 to 204 come before it.
    EXPECT_EQ(clean().currentRow(), 4);

    setState(db(), QStringLiteral("201"), RoomState::occupied);  // another desk, before it in the view
    commands.recountRoomStates();
    EXPECT_EQ(views.currentRoom(BoardPage::Clean), QStringLiteral("205"));
    // With 201 gone the same room moves up from position 4 to 3; keeping the position alone would
    // have selected 206.
    EXPECT_EQ(clean().currentRow(), 3);

    setState(db(), QStringLiteral("205"), RoomState::occupied);
    commands.recountRoomStates();
    // Now the key itself has left the page. The rows are 202, 203, 204, 206, so position 3 holds
    // 206.
    EXPECT_EQ(clean().currentRow(), 3) << "the row now at its position";
    EXPECT_EQ(views.currentRoom(BoardPage::Clean), QStringLiteral("206"));
}

TEST_F(BoardTest, TitleClickSortHoldsUntilTheNextRecount)
{
    // The rooms are given as 208 and then 203, so the stored order differs from the sorted one and
    // each order can be recognised.
    addReservation(db(), 1, QStringLiteral("甲"), true, {QStringLiteral("208"), QStringLiteral("203")});
    commands.recountRoomStates();
    BoardView& rooms = views.reservationRooms();
    EXPECT_EQ(column(rooms, "房间号"), (QStringList{QStringLiteral("208"), QStringLiteral("203")}));
    bool ascending = true;
    ASSERT_TRUE(rooms.sortBy(titleClickSort(QStringLiteral("房间号"), ascending)).isEmpty());
    EXPECT_EQ(column(rooms, "房间号"), (QStringList{QStringLiteral("203"), QStringLiteral("208")}));
    EXPECT_EQ(views.currentReservation(), 1);
    commands.recountRoomStates();
    EXPECT_EQ(column(rooms, "房间号"), (QStringList{QStringLiteral("208"), QStringLiteral("203")}));
}

TEST_F(BoardTest, DetailViewsFollowTheirMasterRows)
{
    // Reservation 7 is not valid and must stay out of the reservation list, yet its room row still
    // counts in the view of the clean room's reservations.
    addReservation(db(), 7, QStringLiteral("甲"), false, {QStringLiteral("201")});
    addReservation(db(), 8, QStringLiteral("乙"), true, {QStringLiteral("205"), QStringLiteral("206")});
    addReservation(db(), 9, QStringLiteral("丙"), true, {QStringLiteral("201")});
    commands.recountRoomStates();
    EXPECT_EQ(column(views.reservations(), "预订单号"), (QStringList{QStringLiteral("8"), QStringLiteral("9")}));
    // The first row is current after a recount, which is reservation 8 with its two rooms.
    EXPECT_EQ(views.reservationRoomCount(), 2);
    // Moving the current row is enough to reload the detail view; no recount is needed between the
    // two.
    views.reservations().setCurrentRow(1);
    EXPECT_EQ(column(views.reservationRooms(), "房间号"), QStringList{QStringLiteral("201")});

    BoardView& reserved = views.roomReservations(BoardPage::Clean);
    EXPECT_EQ(views.currentRoom(BoardPage::Clean), QStringLiteral("201"));
    // Room 201 is held by reservation 7, which is not valid, and by 9, which is. That makes two
    // rows.
    EXPECT_EQ(reserved.rowCount(), 2) << "every ydfxk row of the room, valid or not";
    EXPECT_EQ(reserved.headerData(1, Qt::Horizontal).toString(), QStringLiteral("抵店时间"));
    EXPECT_EQ(reserved.headerData(2, Qt::Horizontal).toString(), QStringLiteral("预住时长"));
    EXPECT_EQ(reserved.headerData(3, Qt::Horizontal).toString(), QStringLiteral("单位"));
    select(clean(), "客房号", QStringLiteral("202"));
    EXPECT_EQ(reserved.rowCount(), 0);
}

TEST_F(BoardTest, StateCommandsChangeTheShownRoomAndRecount)
{
    commands.recountRoomStates();
    select(clean(), "客房号", QStringLiteral("202"));
    commands.toCleaning();
    EXPECT_EQ(stateOf(db(), QStringLiteral("202")), RoomState::cleaning);
    EXPECT_EQ(views.currentRoom(BoardPage::Cleaning), QStringLiteral("202"));

    select(clean(), "客房号", QStringLiteral("203"));
    // The clock moves on before the command, so the report time in the record proves that the time
    // is taken when the command runs.
    clock.set(QStringLiteral("2024-03-01 15:30:00"));
    commands.toRepair(BoardPage::Clean);
    EXPECT_EQ(stateOf(db(), QStringLiteral("203")), RoomState::repair);
    QSqlQuery row = execOrFail(db(), QStringLiteral(
        "SELECT \"客房号\", \"报修时间\", \"修复时间\", \"报修故障\", \"维修备注\", \"维修人员\", \"维修费用\" FROM \"wxjl\""));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("203"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("2024-03-01 15:30:00"));
    // A repair still open gets a far-off end time, a single space in each text column and a cost
    // of 0.
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("2049-12-31 23:59:59"));
    EXPECT_EQ(row.value(3).toString(), QStringLiteral(" "));
    EXPECT_EQ(row.value(4).toString(), QStringLiteral(" "));
    EXPECT_EQ(row.value(5).toString(), QStringLiteral(" "));
    EXPECT_EQ(row.value(6).toDouble(), 0.0);
    // Exactly one record per command; a second row would mean that the repair was entered twice.
    EXPECT_FALSE(row.next());

    commands.toRepair(BoardPage::Cleaning);  // 202, the room being cleaned
    EXPECT_EQ(stateOf(db(), QStringLiteral("202")), RoomState::repair);
    EXPECT_EQ(repairRecords(), 2);
    EXPECT_EQ(views.rowCount(BoardPage::Repair), 2);
    // Of the sample hotel's 30 rooms, 202 and 203 are in repair and 28 remain clean. Room 202 went
    // through cleaning on its way, and that count is back at 0.
    EXPECT_EQ(readRoomStateCounts(db()).counts, (RoomStateCounts{0, 28, 2, 0}));
    // One recount from the start of the test and one from each of the three commands.
    EXPECT_EQ(recounts, 4);
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(BoardTest, ARoomChangedByAnotherProgramIsRefusedAndTheBoardRecounts)
{
    commands.recountRoomStates();
    select(clean(), "客房号", QStringLiteral("201"));
    // There is no recount after this write, so the clean page still offers 201. The command has to
    // compare with the stored state and not with the row shown.
    setState(db(), QStringLiteral("201"), RoomState::occupied);  // another desk checked it in

    commands.toCleaning();
    EXPECT_EQ(stateOf(db(), QStringLiteral("201")), RoomState::occupied);
    // The refusal is the only message so far, and its text is compared whole, line ends included.
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("此房间状态已改变，请重新选择房间！\n\r\n\r")});
    EXPECT_EQ(views.rowCount(BoardPage::Occupied), 1) << "the recount ran as always";

    // The recount after the refusal has taken 201 off the clean page, so another room is selected
    // to test the repair command in the same way.
    select(clean(), "客房号", QStringLiteral("202"));
    setState(db(), QStringLiteral("202"), RoomState::cleaning);
    commands.toRepair(BoardPage::Clean);
    EXPECT_EQ(stateOf(db(), QStringLiteral("202")), RoomState::cleaning);
    EXPECT_EQ(repairRecords(), 0);
    EXPECT_EQ(messages.infos.size(), 2);
    // One room is occupied and one is being cleaned, both set directly; neither refused command
    // added a change.
    EXPECT_EQ(readRoomStateCounts(db()).counts, (RoomStateCounts{1, 28, 0, 1}));
}

TEST_F(BoardTest, AFailedRepairRecordLeavesNeitherTheRecordNorTheState)
{
    commands.recountRoomStates();
    // The trigger makes the insert of the repair record fail, which stands in for a database error
    // in the middle of the command.
    execOrFail(db(), QStringLiteral("CREATE TRIGGER \"refuse_repair\" BEFORE INSERT ON \"wxjl\" "
                                    "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    select(clean(), "客房号", QStringLiteral("201"));
    commands.toRepair(BoardPage::Clean);
    // State and record belong together: if the insert fails, the room must remain clean, or it
    // would be in repair without a record to complete.
    EXPECT_EQ(stateOf(db(), QStringLiteral("201")), RoomState::clean);
    EXPECT_EQ(repairRecords(), 0);
    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_TRUE(messages.infos.first().startsWith(QStringLiteral("数据库操作失败："))) << messages.infos.first().toStdString();
    EXPECT_TRUE(messages.infos.first().contains(QStringLiteral("forced failure")));
    // The first recount and the one after the failed command: the board is refreshed on failure
    // too.
    EXPECT_EQ(recounts, 2);
}

TEST_F(EmptyBoardTest, EmptyViewsWriteNothingButStillRecount)
{
    // Counting starts before the first recount, so the zero expected below covers that recount as
    // well: in an empty hotel the stored counts already agree.
    countCountWrites(db());
    FakeBoardWindow* cleaning = registerFake(host, BoardWindow::roomCleaning);
    FakeBoardWindow* repairEnd = registerFake(host, BoardWindow::repairCompletion);
    FakeBoardWindow* occupiedCleaning = registerFake(host, BoardWindow::occupiedRoomCleaning);
    // Every right is refused. The repair window must nevertheless report that there is no room in
    // repair, which shows the order of its two checks.
    commands.setRightTest([](int) { return false; });
    commands.recountRoomStates();
    recounts = 0;

    // Without a current room these commands have nothing to change and say nothing, but each still
    // recounts once.
    commands.toCleaning();
    commands.toRepair(BoardPage::Clean);
    commands.toRepair(BoardPage::Cleaning);
    EXPECT_EQ(recounts, 3);
    commands.switchLongDistance(true);
    EXPECT_EQ(recounts, 3) << "the long-distance switch never recounts";
    EXPECT_TRUE(messages.all.isEmpty());
    EXPECT_EQ(repairRecords(), 0);
    EXPECT_EQ(countWrites(db()), 0);

    commands.openRoomCleaning(CleaningMode::AllRooms);
    commands.openRepairCompletion();  // the empty view is told before the missing right
    commands.openOccupiedRoomCleaning();
    EXPECT_EQ(messages.infos, (QStringList{QStringLiteral("无清扫房间！        \n\r\n\r"),
                                           QStringLiteral("当前无维修房，不能使用维修登记功能！\n\r\n\r"),
                                           QStringLiteral("无在住房间！              \n\r\n\r")}));
    // No window may open after its message, and the main window must stay enabled, since disabling
    // it belongs to opening.
    EXPECT_EQ(cleaning->opened + repairEnd->opened + occupiedCleaning->opened, 0);
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(BoardTest, HousekeepingWindowsOpenWithTheirChecks)
{
    setState(db(), QStringLiteral("204"), RoomState::cleaning);
    setState(db(), QStringLiteral("205"), RoomState::repair);
    addStay(db(), 10001, QStringLiteral("张三"), {QStringLiteral("301")});
    commands.recountRoomStates();

    FakeBoardWindow* cleaning = registerFake(host, BoardWindow::roomCleaning);
    // The mode is handed over to the window, and its text form is 1 for the current room and 2 for
    // all rooms.
    commands.openRoomCleaning(CleaningMode::CurrentRoom);
    EXPECT_EQ(cleaning->mode, CleaningMode::CurrentRoom);
    EXPECT_EQ(cleaningModeText(*cleaning->mode), QStringLiteral("1"));
    EXPECT_EQ(cleaning->opened, 1);
    EXPECT_FALSE(mainWindow.isEnabled()) << "opened with hand-made modality";
    // The main window is disabled while a window is open, so each one is closed before the next is
    // tried.
    host.close(*cleaning);
    commands.openRoomCleaning(CleaningMode::AllRooms);
    EXPECT_EQ(cleaningModeText(*cleaning->mode), QStringLiteral("2"));
    host.close(*cleaning);

    std::vector<int> positionsAsked;
    bool granted = false;
    // The lambda holds granted by reference, so setting it to true below changes the answer
    // without a new right test. Each position asked about is kept, to show which right the command
    // needs.
    commands.setRightTest([&](int position) {
        positionsAsked.push_back(position);
        return granted;
    });
    FakeBoardWindow* repairEnd = registerFake(host, BoardWindow::repairCompletion);
    commands.openRepairCompletion();
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("您没有权限进行维修登记操作！        \n\r\n\r")});
    EXPECT_EQ(repairEnd->opened, 0);
    granted = true;
    commands.openRepairCompletion();
    EXPECT_EQ(repairEnd->opened, 1);
    // Position 61 is asked once per attempt, refused and granted alike, so the answer is not
    // remembered between calls.
    EXPECT_EQ(positionsAsked, (std::vector<int>{61, 61}));
    host.close(*repairEnd);

    FakeBoardWindow* occupiedCleaning = registerFake(host, BoardWindow::occupiedRoomCleaning);
    commands.openOccupiedRoomCleaning();
    EXPECT_EQ(occupiedCleaning->opened, 1);
    // Still only the earlier refusal: a room is occupied, so this window opens without a message.
    EXPECT_EQ(messages.infos.size(), 1);
}

TEST_F(BoardTest, LongDistanceSwitchesTheCurrentOccupiedRoomOnly)
{
    addStay(db(), 10001, QStringLiteral("张三"), {QStringLiteral("301"), QStringLiteral("302")});
    commands.recountRoomStates();
    // Counting starts after the recount and recounts is set to 0, so whatever shows up later comes
    // from the switch itself.
    countCountWrites(db());
    recounts = 0;
    // The stay has two rooms and the second is chosen, so a command that took the first row or the
    // whole stay would change 301 and fail.
    select(views.rooms(BoardPage::Occupied), "客房号", QStringLiteral("302"));
    auto longDistance = [this](const char* room) {
        return scalarOrFail(db(), QStringLiteral("SELECT \"长途开通\" FROM \"kfztk\" WHERE \"客房号\" = ?"),
                            {QString::fromLatin1(room)}).toString();
    };
    // Switched on twice in a row: the repeat must leave the value as it is and raise no message.
    commands.switchLongDistance(true);
    commands.switchLongDistance(true);
    EXPECT_EQ(longDistance("302"), Mark::yes);
    EXPECT_EQ(longDistance("301"), Mark::no);
    commands.switchLongDistance(false);
    EXPECT_EQ(longDistance("302"), Mark::no);
    EXPECT_EQ(recounts, 0);
    EXPECT_EQ(countWrites(db()), 0);
    EXPECT_TRUE(messages.all.isEmpty());
}

namespace {

// The emptied field is what search returns: true once the text has the length that starts a
// search, even if no room matches.
struct SearchCase {
    const char* name;
    BoardPage page;
    QString text;
    QString currentAfter;  // the page's current room after the search
    bool emptied;
};

// Test output shows the case name instead of the bytes of the struct. The function has to be in
// the struct's own namespace to be found.
void PrintTo(const SearchCase& c, std::ostream* out)
{
    *out << c.name;
}

class RoomSearch : public BoardTest, public ::testing::WithParamInterface<SearchCase> {};

// A search runs at exactly four bytes, a Chinese character counting as two: 贵宾 is searched, 贵
// alone is not, and neither are three or five digits. It matches the room code with its case,
// within the given page only. Room 1001 has the code 9999, so typing 1001 finds nothing, and 8301
// is found on the occupied page but not on the clean one.
const SearchCase kSearchCases[] = {
    {"OneCharacter", BoardPage::Clean, QStringLiteral("8"), QStringLiteral("206"), false},
    {"ThreeCharacters", BoardPage::Clean, QStringLiteral("820"), QStringLiteral("206"), false},
    {"FourCharactersFindTheCode", BoardPage::Clean, QStringLiteral("8203"), QStringLiteral("203"), true},
    {"FiveCharactersDoNothing", BoardPage::Clean, QStringLiteral("82011"), QStringLiteral("206"), false},
    {"RoomNumberIsNotTheCode", BoardPage::Clean, QStringLiteral("1001"), QStringLiteral("206"), true},
    {"CodeOfRoom1001", BoardPage::Clean, QStringLiteral("9999"), QStringLiteral("1001"), true},
    {"TwoChineseCharacters", BoardPage::Clean, QStringLiteral("贵宾"), QStringLiteral("1002"), true},
    {"OneChineseCharacterIsTwoBytes", BoardPage::Clean, QStringLiteral("贵"), QStringLiteral("206"), false},
    {"CaseCounts", BoardPage::Clean, QStringLiteral("AB01"), QStringLiteral("206"), true},
    {"ExactCase", BoardPage::Clean, QStringLiteral("Ab01"), QStringLiteral("1003"), true},
    {"RoomOfAnotherPage", BoardPage::Clean, QStringLiteral("8301"), QStringLiteral("206"), true},
    {"OnItsOwnPage", BoardPage::Occupied, QStringLiteral("8301"), QStringLiteral("301"), true},
};

}  // namespace

TEST_P(RoomSearch, MatchesTheRoomCodeAtFourBytes)
{
    const SearchCase& c = GetParam();
    addRoom(db(), QStringLiteral("1001"), QStringLiteral("9999"), RoomState::clean);
    addRoom(db(), QStringLiteral("1002"), QStringLiteral("贵宾"), RoomState::clean);
    addRoom(db(), QStringLiteral("1003"), QStringLiteral("Ab01"), RoomState::clean);
    addStay(db(), 10001, QStringLiteral("张三"), {QStringLiteral("302"), QStringLiteral("301")});
    commands.recountRoomStates();
    // The start row is neither the first of its page nor a match of any case, so an unchanged
    // selection differs both from a hit and from a jump to the top. On the occupied page 302 is
    // current, because the hit there is 301.
    select(clean(), "客房号", QStringLiteral("206"));
    select(views.rooms(BoardPage::Occupied), "客房号", QStringLiteral("302"));

    EXPECT_EQ(commands.search(c.page, c.text), c.emptied);
    EXPECT_EQ(views.currentRoom(c.page == BoardPage::Occupied ? BoardPage::Occupied : BoardPage::Clean), c.currentAfter);
    EXPECT_TRUE(messages.all.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Texts, RoomSearch, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, SelectionFollowsBetweenOccupiedRoomsAndStays)
{
    addStay(db(), 10001, QStringLiteral("张三"), {QStringLiteral("302"), QStringLiteral("301")});
    addStay(db(), 10002, QStringLiteral("李四"), {QStringLiteral("201")});
    addStay(db(), 10003, QStringLiteral("王五"), {});
    // Stay 10003 gets a room row naming 999, a room no occupied page lists, to try what happens
    // when the lookup fails.
    execOrFail(db(), QStringLiteral("INSERT INTO \"krrzk\" (\"业务单编号\", \"所开房间号\") VALUES (10003, '999')"));
    commands.recountRoomStates();
    BoardView& occupied = views.rooms(BoardPage::Occupied);
    EXPECT_EQ(column(occupied, "客房号"), (QStringList{QStringLiteral("201"), QStringLiteral("301"), QStringLiteral("302")}));

    select(occupied, "客房号", QStringLiteral("301"));
    // From room to stay: the room's row leads to stay 10001, although 301 is the second room that
    // stay was given.
    commands.followOccupiedRoom();
    EXPECT_EQ(views.currentStay(), 10001);

    views.stays().setCurrentRow(1);
    commands.followStay();
    EXPECT_EQ(views.currentRoom(BoardPage::Occupied), QStringLiteral("201"));

    views.stays().setCurrentRow(0);
    commands.followStay();
    // The occupied page sorts 301 before 302, but the stay was given 302 first, and following a
    // stay goes by its own order.
    EXPECT_EQ(views.currentRoom(BoardPage::Occupied), QStringLiteral("302")) << "the stay's first room in krrzk order";
    EXPECT_EQ(views.stayRoomCount(), 2);

    views.stays().setCurrentRow(2);
    commands.followStay();
    EXPECT_EQ(views.currentRoom(BoardPage::Occupied), QStringLiteral("302")) << "not found: nothing moves";
}

TEST_F(BoardTest, MonthTableShowsTheKeyAsTyped)
{
    // Room 202 is inserted before 201 so that table order and sorted order differ.
    for (const char* room : {"202", "201"}) {
        const SqlResult r = insertRow(db(), DbFile::Main, QStringLiteral("fjsyb"),
                                      {{QStringLiteral("房间号"), QString::fromLatin1(room)},
                                       {QStringLiteral("年月"), QStringLiteral("2024-010")},
                                       {QStringLiteral("1"), room == std::string("201") ? 1 : 0}});
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
    }
    // The stored key is 2024-010 and is not normalised, so the tidier 2024-10 finds no rows.
    commands.showMonth(QStringLiteral("2024-10"));
    EXPECT_EQ(views.monthTable().rowCount(), 0);
    // Put into the SQL text, this key would match every row; as a bound value it is one string
    // that equals no stored month.
    commands.showMonth(QStringLiteral("2024-010' OR '1'='1"));
    EXPECT_EQ(views.monthTable().rowCount(), 0) << "the key is bound";
    commands.showMonth(QStringLiteral("2024-010"));
    EXPECT_EQ(column(views.monthTable(), "房间号"), (QStringList{QStringLiteral("202"), QStringLiteral("201")}));

    // Starting from false sorts downwards: 201 with its 1 comes before 202 with its 0.
    bool ascending = false;
    ASSERT_TRUE(views.monthTable().sortBy(titleClickSort(QStringLiteral("1"), ascending)).isEmpty());
    EXPECT_EQ(column(views.monthTable(), "房间号"), (QStringList{QStringLiteral("201"), QStringLiteral("202")}));
    commands.recountRoomStates();
    EXPECT_EQ(column(views.monthTable(), "房间号"), (QStringList{QStringLiteral("202"), QStringLiteral("201")}))
        << "table order again, still on the month";
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(EmptyBoardTest, ViewsReadEveryRowPastTheDriversBatch)
{
    {
        // One transaction spares SQLite a separate commit for each of the 300 inserts, and
        // committing makes the rows final before the board reads.
        TransactionGuard tx(db());
        // Rooms 1000 to 1279 are clean and 1280 to 1299 occupied. All numbers and codes have four
        // digits, so text order equals number order and any code is long enough to search.
        for (int i = 0; i < 300; ++i)
            addRoom(db(), QString::number(1000 + i), QString::number(5000 + i), i < 280 ? RoomState::clean : RoomState::occupied);
        ASSERT_TRUE(tx.commit());
    }
    commands.recountRoomStates();
    // The full list and the clean page are both long enough to need more than one batch; a view
    // that stopped after the first would show fewer rows.
    EXPECT_EQ(views.allRooms().rowCount(), 300);
    EXPECT_EQ(views.rowCount(BoardPage::Clean), 280);
    // The last count holds the 20 occupied rooms and the second the 280 clean ones.
    EXPECT_EQ(readRoomStateCounts(db()).counts, (RoomStateCounts{0, 280, 0, 20}));
    // Code 5279 belongs to room 1279, the last clean row, so the search has to reach the end of
    // the page to find it.
    EXPECT_TRUE(commands.search(BoardPage::Clean, QStringLiteral("5279")));
    EXPECT_EQ(views.currentRoom(BoardPage::Clean), QStringLiteral("1279"));
}
