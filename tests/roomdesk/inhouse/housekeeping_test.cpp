// Housekeeping on the sample hotel: cleanings in both modes, the occupied-room record, the end
// of a repair, the inspection mark, each against a room another desk changed meanwhile and a
// failing statement.

#include "roomdesk/core/desk_session.h"
#include "roomdesk/inhouse/housekeeping.h"
#include "schema/date_time_text.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QString kCleaner = QStringLiteral("赵芳");

// The tests put rooms into a state with a direct update, as another desk's change would, call the
// housekeeping functions on the same connection and read the tables back. The time passed in is
// fixed, so stored stamps can be compared as text. The operator set at the start of a test reaches
// the records through the session's caption or tag.
class HousekeepingTest : public ::testing::Test {
protected:
    void SetUp() override { session.setOperator(QStringLiteral("王丽"), OperatorLevel::manager); }

    // Both columns are written on each call, so leaving out the mark resets it to one blank, the
    // value of a room not inspected. A null QVariant stores NULL instead, which the undo test
    // needs. A room number that does not exist changes no row and raises no error here.
    void setRoom(const QString& room, const QString& state, const QVariant& mark = QStringLiteral(" "))
    {
        execOrFail(hotel.main(),
                   QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = ?, "是否查房" = ? WHERE "客房号" = ?)"),
                   {state, mark, room});
    }
    // A column name cannot be bound as a parameter, so it is put into the statement as text; the
    // room is bound. NULL and an empty text both come back as an empty string.
    QString column(const QString& room, const char* name)
    {
        return scalarOrFail(hotel.main(),
                            QStringLiteral(R"(SELECT "%1" FROM "kfztk" WHERE "客房号" = ?)").arg(QString::fromUtf8(name)),
                            {room})
            .toString();
    }
    QString state(const QString& room) { return column(room, "客房状态"); }
    // Sorting by rid gives the rows in the order they were written, which lets a test check the
    // order in which the rooms were cleaned.
    std::vector<QVariantMap> cleanings()
    {
        return rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "bj" ORDER BY "rid")"));
    }
    // The note is a single blank, and it counts in the stored remark: see the four leading blanks
    // expected there.
    CleaningRequest request(CleaningMode mode, QStringList rooms)
    {
        return {mode, std::move(rooms), kCleaner, QStringLiteral(" "), session.operatorCaption()};
    }
    HousekeepingResult clean(CleaningMode mode, QStringList rooms)
    {
        return cleanRooms(hotel.main(), request(mode, std::move(rooms)), now);
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    DeskSession session;
    // The stamp the tests expect in the tables; the repair test also goes one day back from it.
    QDateTime now = *DateTimeText::parse(QStringLiteral("2024-03-01 15:30:00"));
};

}  // namespace

TEST_F(HousekeepingTest, AllRoomsAreCleanedInRoomOrderWithOneCleanerAndNoteAndThePicksReleased)
{
    // The rooms carry the mark 查 beforehand, so the blank expected at the end shows that cleaning
    // resets it. The request names 305 first, while the records must come in room order.
    for (const char* room : {"305", "201", "202"})
        setRoom(QString::fromLatin1(room), RoomState::cleaning, QStringLiteral("查"));
    // Room 203 is not in the request. It stands for a room picked at a desk, and the cleaning must
    // set it back to clean along the way.
    setRoom(QStringLiteral("203"), RoomState::opening);

    const HousekeepingResult result = clean(CleaningMode::AllRooms, {"305", "201", "202"});

    EXPECT_EQ(result.outcome, HousekeepingOutcome::Committed) << result.error.toStdString();
    EXPECT_EQ(result.text, HousekeepingText::cleaned);
    const std::vector<QVariantMap> rows = cleanings();
    // An assertion that stops the test, because the loop below uses the row index to reach into
    // the three expected rooms.
    ASSERT_EQ(rows.size(), 3u);
    const char* order[] = {"201", "202", "305"};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["房间号"].toString(), QString::fromLatin1(order[i]));
        EXPECT_EQ(rows[i]["保洁员"].toString(), kCleaner);
        EXPECT_EQ(rows[i]["清洁时间"].toString(), QStringLiteral("2024-03-01 15:30:00"));
        // The request holds no wage, yet each record must carry 5.
        EXPECT_EQ(rows[i]["保洁工费"].toDouble(), 5.0);
        // The remark is the note, three blanks, the label and the caption. The note is one blank,
        // which makes four in front; the caption is the name with four blanks after it.
        EXPECT_EQ(rows[i]["备注"].toString(), QStringLiteral("    登记人员：王丽    "));
        EXPECT_EQ(state(QString::fromLatin1(order[i])), RoomState::clean);
        EXPECT_EQ(column(QString::fromLatin1(order[i]), "是否查房"), QStringLiteral(" "));
    }
    EXPECT_EQ(state(QStringLiteral("203")), RoomState::clean) << "another desk's pick released";
}

TEST_F(HousekeepingTest, TheCurrentRoomAloneIsCleaned)
{
    setRoom(QStringLiteral("201"), RoomState::cleaning);
    setRoom(QStringLiteral("202"), RoomState::cleaning);
    // Both rooms could be cleaned, so 201 staying as it was shows that only the room named in the
    // request is touched.
    EXPECT_EQ(clean(CleaningMode::CurrentRoom, {"202"}).outcome, HousekeepingOutcome::Committed);
    ASSERT_EQ(cleanings().size(), 1u);
    EXPECT_EQ(cleanings()[0]["房间号"].toString(), QStringLiteral("202"));
    EXPECT_EQ(state(QStringLiteral("201")), RoomState::cleaning);
    EXPECT_EQ(state(QStringLiteral("202")), RoomState::clean);
}

TEST_F(HousekeepingTest, ARoomChangedMeanwhileIsRefusedAloneAndSkippedAmongAll)
{
    setRoom(QStringLiteral("201"), RoomState::occupied);  // let by another desk since the board read
    setRoom(QStringLiteral("202"), RoomState::cleaning);
    setRoom(QStringLiteral("203"), RoomState::opening);

    // With a single room there is nothing left to do once it is refused, so the release of 203 is
    // not kept either and committed stays false.
    HousekeepingResult alone = clean(CleaningMode::CurrentRoom, {"201"});
    EXPECT_EQ(alone.outcome, HousekeepingOutcome::ChangedElsewhere);
    EXPECT_EQ(alone.text, RoomStateText::changed);
    EXPECT_FALSE(alone.committed);
    EXPECT_TRUE(cleanings().empty());
    EXPECT_EQ(state(QStringLiteral("203")), RoomState::opening) << "nothing written";

    // Among several rooms the changed one is passed over: 201 gets no record and keeps its state,
    // 202 is cleaned, and the outcome is still Committed.
    EXPECT_EQ(clean(CleaningMode::AllRooms, {"201", "202"}).outcome, HousekeepingOutcome::Committed);
    ASSERT_EQ(cleanings().size(), 1u);
    EXPECT_EQ(cleanings()[0]["房间号"].toString(), QStringLiteral("202"));
    EXPECT_EQ(state(QStringLiteral("201")), RoomState::occupied);

    // Room 203 is put back to opening so that the next call has a pick to release.
    setRoom(QStringLiteral("203"), RoomState::opening);
    // By now 201 is occupied and 202 already clean, so no room can be cleaned. Unlike the
    // single-room case the transaction is kept, which is why the outcome says ChangedElsewhere
    // while committed is true. The one record left is from the call before.
    HousekeepingResult none = clean(CleaningMode::AllRooms, {"201", "202"});
    EXPECT_EQ(none.outcome, HousekeepingOutcome::ChangedElsewhere);
    EXPECT_EQ(none.text, RoomStateText::changed);
    EXPECT_TRUE(none.committed) << "the release stands";
    EXPECT_EQ(state(QStringLiteral("203")), RoomState::clean);
    EXPECT_EQ(cleanings().size(), 1u);
}

TEST_F(HousekeepingTest, AnEmptyCleanerIsRefusedWithTheWindowsOwnText)
{
    // Each room is in the state its own function accepts, so the empty cleaner is the only reason
    // left for a refusal.
    setRoom(QStringLiteral("201"), RoomState::cleaning);
    setRoom(QStringLiteral("202"), RoomState::occupied);
    CleaningRequest noCleaner = request(CleaningMode::CurrentRoom, {"201"});
    noCleaner.cleaner.clear();
    const HousekeepingResult cleaning = cleanRooms(hotel.main(), noCleaner, now);
    const HousekeepingResult occupied =
        recordOccupiedCleaning(hotel.main(), QStringLiteral("202"), QString(), session.operatorCaption(), now);

    EXPECT_EQ(cleaning.outcome, HousekeepingOutcome::Refused);
    EXPECT_EQ(cleaning.text, QStringLiteral("请选择清洁该房间的保洁人员！             \n\r\n\r"));
    EXPECT_EQ(occupied.outcome, HousekeepingOutcome::Refused);
    // This text has one blank more before the line break than the one for ordinary cleaning. The
    // two are compared exactly and must not be merged into one constant.
    EXPECT_EQ(occupied.text, QStringLiteral("请选择清洁该房间的保洁人员！              \n\r\n\r"));
    EXPECT_TRUE(cleanings().empty());
    EXPECT_EQ(state(QStringLiteral("201")), RoomState::cleaning);
}

TEST_F(HousekeepingTest, AFailureRollsTheWholeCleaningBack)
{
    setRoom(QStringLiteral("201"), RoomState::cleaning);
    setRoom(QStringLiteral("202"), RoomState::cleaning);
    setRoom(QStringLiteral("203"), RoomState::opening);
    // The second room's row fails after the first room was written.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "fail_202" BEFORE INSERT ON "bj" WHEN NEW."房间号" = '202'
        BEGIN SELECT RAISE(ABORT, 'forced'); END)"));

    // Rooms are written in order, so 201 already has its record when the trigger stops 202.
    const HousekeepingResult result = clean(CleaningMode::AllRooms, {"201", "202"});

    EXPECT_EQ(result.outcome, HousekeepingOutcome::Failed);
    EXPECT_EQ(result.text, QStringLiteral("操作失败，数据已恢复！\n\r\n\r"));
    // The trigger's own word in the error shows that the call failed where the test meant it to.
    EXPECT_TRUE(result.error.contains(QStringLiteral("forced"))) << result.error.toStdString();
    // In SQLite, ABORT undoes only the statement that failed and leaves the transaction open. The
    // record of 201, its new state and the release of 203 therefore disappear only because
    // cleanRooms rolls everything back.
    EXPECT_TRUE(cleanings().empty());
    EXPECT_EQ(state(QStringLiteral("201")), RoomState::cleaning);
    EXPECT_EQ(state(QStringLiteral("203")), RoomState::opening);
}

TEST_F(HousekeepingTest, TheOccupiedRoomRecordLeavesTheStateAndNamesTheWholeCaption)
{
    // Longer than four characters: the caption (name and four blanks) is more than OperatorTag.
    session.setOperator(QStringLiteral("欧阳明月小姐"), OperatorLevel::manager);
    // The mark is set so that the test can see it survive: this record changes neither the state
    // nor the mark, while a normal cleaning resets both.
    setRoom(QStringLiteral("202"), RoomState::occupied, QStringLiteral("查"));

    const HousekeepingResult result =
        recordOccupiedCleaning(hotel.main(), QStringLiteral("202"), kCleaner, session.operatorCaption(), now);

    EXPECT_EQ(result.outcome, HousekeepingOutcome::Committed) << result.error.toStdString();
    ASSERT_EQ(cleanings().size(), 1u);
    // There is no note here, so three blanks stand in front and not four. The six-character name
    // must appear in full with its four blanks.
    EXPECT_EQ(cleanings()[0]["备注"].toString(), QStringLiteral("   登记人员：欧阳明月小姐    "));
    EXPECT_EQ(state(QStringLiteral("202")), RoomState::occupied);
    EXPECT_EQ(column(QStringLiteral("202"), "是否查房"), QStringLiteral("查"));

    setRoom(QStringLiteral("202"), RoomState::cleaning);  // settled meanwhile
    EXPECT_EQ(recordOccupiedCleaning(hotel.main(), QStringLiteral("202"), kCleaner, session.operatorCaption(), now).outcome,
              HousekeepingOutcome::ChangedElsewhere);
    // The refused second call adds nothing, so the count stays at the first record.
    EXPECT_EQ(cleanings().size(), 1u);
}

namespace {

// One way of ending a repair and what the room must look like afterwards. The name becomes part of
// the test's name, so it has to be unique and made of letters, digits or underscores.
struct RepairCase {
    const char* name;
    RepairEnd end;
    QString state;
    QString mark;  // after, from "查"
};

const RepairCase kRepairCases[] = {
    {"ToClean", RepairEnd::ToClean, RoomState::clean, QStringLiteral(" ")},
    {"ToCleaningKeepsTheMark", RepairEnd::ToCleaning, RoomState::cleaning, QStringLiteral("查")},
};

// Adds the parameter to the housekeeping fixture, so each test here runs once for each entry of
// kRepairCases and can still use the fixture's helpers.
class RepairEndTest : public HousekeepingTest, public ::testing::WithParamInterface<RepairCase> {
protected:
    // Uses EXPECT because gtest's ASSERT macros can only return from a void function. If no repair
    // is open the test is marked as failed and goes on with an empty record, so the missing value
    // is never dereferenced.
    OpenRepair openRepair(const QString& room)
    {
        const Result<std::optional<OpenRepair>> open = readOpenRepair(hotel.main(), room);
        EXPECT_TRUE(open.ok()) << open.error.toStdString();
        EXPECT_TRUE(open.value.has_value());
        return open.value.value_or(OpenRepair{});
    }
    // The request names the record by its rid as well as the room, so ending a repair from an
    // outdated view can be told apart from ending the current one.
    RepairEndRequest requestFor(const OpenRepair& open)
    {
        return {open.room, open.rid, QStringLiteral("空调漏水"), QStringLiteral("换管"), QStringLiteral("李明"), 35.5,
                GetParam().end};
    }
};

}  // namespace

TEST_P(RepairEndTest, ClosesTheOpenRecordAndMovesTheRoom)
{
    // The repair is reported one day before it is ended, so the two stamps in the record differ
    // and cannot be mistaken for each other.
    ASSERT_EQ(sendRoomToRepair(hotel.main(), QStringLiteral("201"), RoomState::clean, now.addDays(-1)).outcome,
              StateChangeOutcome::Changed);
    // A plain update of the mark, since setRoom would also overwrite the repair state just
    // reached.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "是否查房" = '查' WHERE "客房号" = '201')"));
    const OpenRepair open = openRepair(QStringLiteral("201"));
    // 2024 is a leap year, so one day before 1 March is 29 February.
    EXPECT_EQ(open.reportedAt, QStringLiteral("2024-02-29 15:30:00"));

    const HousekeepingResult result = endRepair(hotel.main(), requestFor(open), now);

    EXPECT_EQ(result.outcome, HousekeepingOutcome::Committed) << result.error.toStdString();
    EXPECT_EQ(result.text, QStringLiteral("维修登记成功！   \n\r\n\r"));
    EXPECT_EQ(state(QStringLiteral("201")), GetParam().state);
    // Ending to clean resets the mark to a blank, while ending to cleaning leaves the 查 set above.
    EXPECT_EQ(column(QStringLiteral("201"), "是否查房"), GetParam().mark);
    const std::vector<QVariantMap> records = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "wxjl")"));
    // Ending a repair fills in the row made when the room was sent there; it does not add a second
    // one.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["修复时间"].toString(), QStringLiteral("2024-03-01 15:30:00"));
    EXPECT_EQ(records[0]["报修故障"].toString(), QStringLiteral("空调漏水"));
    EXPECT_EQ(records[0]["维修备注"].toString(), QStringLiteral("换管"));
    EXPECT_EQ(records[0]["维修人员"].toString(), QStringLiteral("李明"));
    EXPECT_EQ(records[0]["维修费用"].toDouble(), 35.5);
    EXPECT_FALSE(readOpenRepair(hotel.main(), QStringLiteral("201")).value.has_value());
}

TEST_P(RepairEndTest, ARoomOrRecordChangedMeanwhileIsRefused)
{
    ASSERT_EQ(sendRoomToRepair(hotel.main(), QStringLiteral("201"), RoomState::clean, now).outcome,
              StateChangeOutcome::Changed);
    const OpenRepair shown = openRepair(QStringLiteral("201"));

    // Another desk ended the repair and a new one began: the shown record is closed.
    ASSERT_EQ(endRepair(hotel.main(), requestFor(shown), now).outcome, HousekeepingOutcome::Committed);
    // The first ending leaves the room clean or to be cleaned, depending on the parameter. It is
    // set to clean here because sendRoomToRepair is told to expect that state.
    setRoom(QStringLiteral("201"), RoomState::clean);
    ASSERT_EQ(sendRoomToRepair(hotel.main(), QStringLiteral("201"), RoomState::clean, now).outcome,
              StateChangeOutcome::Changed);
    // The room is under repair again and has an open record, so neither fact gives the outdated
    // request away. Only the rid of the closed record does.
    HousekeepingResult stale = endRepair(hotel.main(), requestFor(shown), now);
    EXPECT_EQ(stale.outcome, HousekeepingOutcome::ChangedElsewhere);
    EXPECT_EQ(stale.text, RoomStateText::changed);

    // The room left "维修中" without its record closed.
    setRoom(QStringLiteral("201"), RoomState::occupied);
    // Here the record is the current one and open, and the refusal comes from the room's state
    // alone.
    EXPECT_EQ(endRepair(hotel.main(), requestFor(openRepair(QStringLiteral("201"))), now).outcome,
              HousekeepingOutcome::ChangedElsewhere);
    EXPECT_TRUE(readOpenRepair(hotel.main(), QStringLiteral("201")).value.has_value()) << "still open";
    EXPECT_EQ(state(QStringLiteral("201")), RoomState::occupied);
}

// Takes the case's name in place of a running number, so a failing run ends in ToClean or
// ToCleaningKeepsTheMark.
INSTANTIATE_TEST_SUITE_P(Ends, RepairEndTest, ::testing::ValuesIn(kRepairCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HousekeepingTest, ARepairRoomWithoutAnOpenRecordHasNone)
{
    // The only record of room 201 already has a repair time, so it is closed. Finding none is a
    // normal answer: the result is ok and its value empty, which is not the same as a failed read.
    setRoom(QStringLiteral("201"), RoomState::repair);
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "wxjl" ("客房号", "报修时间", "修复时间")
        VALUES ('201', '2024-02-01 10:00:00', '2024-02-02 10:00:00'))"));
    const Result<std::optional<OpenRepair>> open = readOpenRepair(hotel.main(), QStringLiteral("201"));
    EXPECT_TRUE(open.ok());
    EXPECT_FALSE(open.value.has_value());
}

TEST_F(HousekeepingTest, InspectionAndItsUndoTestTheStoredMark)
{
    setRoom(QStringLiteral("201"), RoomState::occupied);
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "krrzk" ("业务单编号", "所开房间号", "是否查房")
        VALUES (10000, '201', ' '), (10001, '201', ' '))"));
    session.setOperator(QStringLiteral("欧阳明月小姐"), OperatorLevel::manager);
    // Reads the marks anew on each call, in rid order, so the first entry is the stay row inserted
    // first.
    auto stayMarks = [&] {
        QStringList marks;
        for (const QVariantMap& row : rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT "是否查房" FROM "krrzk" ORDER BY "rid")")))
            marks << row["是否查房"].toString();
        return marks;
    };
    const QString room = QStringLiteral("201");

    HousekeepingResult first = inspect(hotel.main(), room, session.operatorTag());
    EXPECT_EQ(first.text, QStringLiteral("查房登记成功！        \n\r\n\r"));
    EXPECT_EQ(column(room, "是否查房"), QStringLiteral("查"));
    // The tag stored with the room is the full name and two blanks, whereas the caption used in
    // remarks ends in four.
    EXPECT_EQ(column(room, "查房人员"), QStringLiteral("欧阳明月小姐  "));
    EXPECT_EQ(stayMarks(), QStringList({"查", " "})) << "the first stay row only";

    // The room is still occupied, so the stored 查 alone leads to this refusal.
    HousekeepingResult again = inspect(hotel.main(), room, session.operatorTag());
    EXPECT_EQ(again.outcome, HousekeepingOutcome::Refused);
    EXPECT_EQ(again.text, QStringLiteral("该房间已查房登记，不能再进行查房登记操作！        \n\r\n\r"));

    // The undo writes a single blank to the mark and to the inspector, and clears the stay row
    // marked before.
    EXPECT_EQ(undoInspection(hotel.main(), room).text, QStringLiteral("撤消查房登记成功！        \n\r\n\r"));
    EXPECT_EQ(column(room, "是否查房"), QStringLiteral(" "));
    EXPECT_EQ(column(room, "查房人员"), QStringLiteral(" "));
    EXPECT_EQ(stayMarks(), QStringList({" ", " "}));
    HousekeepingResult undoAgain = undoInspection(hotel.main(), room);
    EXPECT_EQ(undoAgain.outcome, HousekeepingOutcome::Refused);
    EXPECT_EQ(undoAgain.text, QStringLiteral("该房间尚未查房登记，不能进行撤消登记操作！        \n\r\n\r"));

    // An unset mark is no blank: it can be undone.
    setRoom(room, RoomState::occupied, QVariant(QMetaType::fromType<QString>()));
    EXPECT_EQ(undoInspection(hotel.main(), room).outcome, HousekeepingOutcome::Committed);
    // The undo replaces the NULL with the usual blank.
    EXPECT_EQ(column(room, "是否查房"), QStringLiteral(" "));
}

TEST_F(HousekeepingTest, InspectionOfARoomWithoutAStayRowOrSettledMeanwhile)
{
    setRoom(QStringLiteral("202"), RoomState::occupied);
    EXPECT_EQ(inspect(hotel.main(), QStringLiteral("202"), session.operatorTag()).outcome, HousekeepingOutcome::Committed);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "krrzk")")).toInt(), 0) << "none made";

    // The room is marked but no longer occupied. The state counts before the mark: otherwise
    // inspect would answer Refused for a room already marked, and the undo would go through.
    setRoom(QStringLiteral("202"), RoomState::cleaning, QStringLiteral("查"));
    // Both calls run, in this order, before the loop body checks the first result.
    for (const HousekeepingResult& result : {inspect(hotel.main(), QStringLiteral("202"), session.operatorTag()),
                                             undoInspection(hotel.main(), QStringLiteral("202"))}) {
        EXPECT_EQ(result.outcome, HousekeepingOutcome::ChangedElsewhere);
        EXPECT_EQ(result.text, RoomStateText::changed);
    }
    EXPECT_EQ(column(QStringLiteral("202"), "是否查房"), QStringLiteral("查"));
}
