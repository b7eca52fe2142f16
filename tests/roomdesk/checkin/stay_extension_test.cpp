// Extension and key-card re-issue on rooms checked in by the check-in's own confirm.

#include "roomdesk/checkin/key_card_validity.h"
#include "roomdesk/checkin/stay_extension.h"
#include "roomdesk/core/state_pictures.h"
#include "tests/roomdesk/checkin/check_in_fixture.h"

namespace {

// Builds on rooms that a real confirm has checked in, so the room row in krrzk and the record in
// rzjl exist and match as they do in use.
class StayExtensionTest : public CheckInTest {
protected:
    // Room 201 (and any others) checked in at 2024-03-05 10:00:00 under one stay.
    void SetUp() override
    {
        CheckInTest::SetUp();
        pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
        pick(QStringLiteral("205"), QStringLiteral("大床房"), 60, BillingMode::byHour, 3);
        // Answers are queued before confirm runs, because it asks while it works and takes them in
        // this order.
        messages.answerNext(MessageService::Yes);
        messages.answerNext(MessageService::No);
        ASSERT_EQ(confirm(cashRequest()).outcome, OperationOutcome::Committed);
        stay = stayNumber;
        // Drops what the check-in itself said, so that the tests can compare the message list as a
        // whole.
        messages.all.clear();
        messages.infos.clear();
        messages.questions.clear();
        // Sets both switches and a one-byte dummy picture on every room, so a test can tell that
        // the extension really rewrote them.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "开关3" = 1, "开关4" = 1, "客房图3" = X'00')"));
    }

    // Puts the same stay into the room row and the record, past the code under test, so odd values
    // such as 2.5 or -0.5 can be the starting point.
    void setPlanned(const QString& room, double planned)
    {
        for (const char* table : {"krrzk", "rzjl"})
            execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "%1" SET "预住时间" = ? WHERE "所开房间号" = ?)")
                                         .arg(QLatin1String(table)),
                       {planned, room});
    }

    double planned(const char* table, const QString& room)
    {
        return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "预住时间" FROM "%1" WHERE "所开房间号" = ?)")
                                              .arg(QLatin1String(table)),
                            {room})
            .toDouble();
    }

    // Takes the first row unchecked, so the room must exist in the sample hotel.
    QVariantMap roomState(const QString& room)
    {
        return rows(QStringLiteral(R"(SELECT "开关3", "开关4", "客房图3" FROM "kfztk" WHERE "客房号" = ?)"), {room})[0];
    }

    void setCardWriter(int on)
    {
        execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "是否有刷卡机" = ?)"), {on});
    }

    // The operator's name carries trailing spaces on purpose; the log is expected to keep them.
    RoomServiceResult reissue(const QString& room, const QString& reason = StayExtensionText::reasons[0])
    {
        return reissueKeyCard(hotel.db(), {room, reason, QStringLiteral("王丽    ")}, clock, messages);
    }

    // Number of the stay made in SetUp, against which the re-issue log is checked.
    qint64 stay = 0;
};

// One extension: the stay before it, the number added, the stay after it and the picture the room
// must then show. For the hourly room 205 the numbers are hours.
struct ExtensionCase {
    const char* name;
    const char* room;
    double planned;
    int extension;
    double after;
    StatePicture due;
};

// The old stay is rounded, halves to even, before the extension is added. 2.5 becomes 2 and gives
// 3, and 3.5 becomes 4 and gives 5. Adding first would give 3.5 and 4.5, which both round to 4.
const ExtensionCase kExtensionCases[] = {
    {"WholeDays", "201", 2, 3, 5, StatePicture::NormalStay},
    {"HalfRoundsToEvenBelow", "201", 2.5, 1, 3, StatePicture::NormalStay},
    {"HalfRoundsToEvenAbove", "201", 3.5, 1, 5, StatePicture::NormalStay},
    {"NegativeHalfRoundsToZero", "201", -0.5, 1, 1, StatePicture::NormalStay},
    {"HourlyRoomCountsHours", "205", 3, 2, 5, StatePicture::DueToLeave},
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Extensions : public StayExtensionTest, public ::testing::WithParamInterface<ExtensionCase> {};

}  // namespace

TEST_P(Extensions, RoomRowAndRecordTakeTheRoundedStayPlusNAndTheDueMarkGoes)
{
    const ExtensionCase& c = GetParam();
    const QString room = QString::fromLatin1(c.room);
    setPlanned(room, c.planned);

    EXPECT_EQ(extendStay(hotel.db(), room, c.extension, messages).outcome, RoomServiceOutcome::Done);

    EXPECT_EQ(planned("krrzk", room), c.after);
    EXPECT_EQ(planned("rzjl", room), c.after);
    const QVariantMap state = roomState(room);
    EXPECT_EQ(state["开关3"].toInt(), 0);
    EXPECT_EQ(state["开关4"].toInt(), 0);
    // A daily room returns to the normal picture, while an hourly room gets the due-to-leave one
    // even right after an extension.
    EXPECT_EQ(state["客房图3"].toByteArray(), statePictureBytes(c.due));
    EXPECT_TRUE(messages.all.isEmpty());
    // Extending alone issues no card, so the re-issue log stays empty.
    EXPECT_EQ(count("bkjl"), 0);
}

INSTANTIATE_TEST_SUITE_P(Stays, Extensions, ::testing::ValuesIn(kExtensionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StayExtensionTest, ExtensionBelowOneOrOnNoRoomWritesNothing)
{
    const auto before = rows(QStringLiteral(R"(SELECT * FROM "kfztk", "krrzk", "rzjl")"));

    // Zero is refused with a text, while a missing room in the next call is skipped without one;
    // that is why the message count stays at 1.
    EXPECT_EQ(extendStay(hotel.db(), QStringLiteral("201"), 0, messages).outcome, RoomServiceOutcome::Refused);
    EXPECT_EQ(messages.all, QStringList{StayExtensionText::tooShort});
    EXPECT_EQ(extendStay(hotel.db(), QString(), 1, messages).outcome, RoomServiceOutcome::Skipped);
    EXPECT_EQ(messages.all.size(), 1);
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT * FROM "kfztk", "krrzk", "rzjl")")), before);
}

TEST_F(StayExtensionTest, MissingRecordLeavesTheRoomRowChangedAlone)
{
    // Moves the record's check-in time one second away from the room row's, so the extension no
    // longer finds a record that matches.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "rzjl" SET "开房时间" = '2024-03-05 10:00:01')"));

    EXPECT_EQ(extendStay(hotel.db(), QStringLiteral("201"), 2, messages).outcome, RoomServiceOutcome::Done);

    // The room row goes from 1 to 1 + 2 = 3 and the record keeps its 1; a missing record is no
    // failure.
    EXPECT_EQ(planned("krrzk", QStringLiteral("201")), 3);
    EXPECT_EQ(planned("rzjl", QStringLiteral("201")), 1);
}

TEST_F(StayExtensionTest, ForcedFailureLeavesAllThreeRowsAsTheyWere)
{
    const auto before = rows(QStringLiteral(R"(SELECT * FROM "kfztk", "krrzk", "rzjl")"));
    // Makes the update of the record fail inside the database. Changes already made to the other
    // two tables must then be rolled back with it.
    execOrFail(hotel.main(),
               QStringLiteral(R"(CREATE TRIGGER "fail" BEFORE UPDATE ON "rzjl" BEGIN SELECT RAISE(ABORT, 'forced'); END)"));

    const RoomServiceResult result = extendStay(hotel.db(), QStringLiteral("201"), 1, messages);

    EXPECT_EQ(result.outcome, RoomServiceOutcome::Failed);
    // The driver's own text is handed back in the result, while the user sees only the general
    // message.
    EXPECT_TRUE(result.driverError.contains(QStringLiteral("forced")));
    EXPECT_EQ(messages.all, QStringList{StayExtensionText::failed});
    EXPECT_EQ(rows(QStringLiteral(R"(SELECT * FROM "kfztk", "krrzk", "rzjl")")), before);
}

TEST_F(StayExtensionTest, ReissueShowsTheValidityAfterAnExtensionAndLogsIt)
{
    setCardWriter(1);
    // Sets the hour at which a daily card runs out; it returns below as 9:00 on the last day.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "时间二" = 9)"));
    setPlanned(QStringLiteral("201"), 2);
    ASSERT_EQ(extendStay(hotel.db(), QStringLiteral("201"), 1, messages).outcome, RoomServiceOutcome::Done);
    // The clock moves to the next evening to show that the validity still counts from the
    // check-in; this time appears only as the time of the re-issue.
    clock.set(QStringLiteral("2024-03-06 20:15:00"));

    EXPECT_EQ(reissue(QStringLiteral("201"), QStringLiteral("房卡被水泡坏")).outcome, RoomServiceOutcome::Done);

    // The stay is now 2 + 1 = 3 days. The card starts one day before the check-in of 03-05 10:00,
    // and it ends three days after that date, on 03-08, at the hour set above.
    const KeyCardValidity validity =
        keyCardValidity(QStringLiteral("2024-03-05 10:00:00"), BillingMode::byDay, 3, 6, 9);
    EXPECT_EQ(validity.text, QStringLiteral("2024-03-04  10:00:00 到 2024-03-08  9:00:00"));
    EXPECT_EQ(messages.all, QStringList{KeyCardPrompt::insertCard(QStringLiteral("201"), validity)});
    const auto log = rows(QStringLiteral(R"(SELECT * FROM "bkjl")"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["业务单编号"].toLongLong(), stay);
    EXPECT_EQ(log[0]["房间号"], QStringLiteral("201"));
    EXPECT_EQ(log[0]["补刷卡原因"], QStringLiteral("房卡被水泡坏"));
    EXPECT_EQ(log[0]["补刷卡时间"], QStringLiteral("2024-03-06 20:15:00"));
    EXPECT_EQ(log[0]["补刷卡操作员"], QStringLiteral("王丽    "));
    // The log stores the same moments as the prompt, but with one space and a two-digit hour where
    // the prompt has two spaces and 9:00.
    EXPECT_EQ(log[0]["卡起始时间"], QStringLiteral("2024-03-04 10:00:00"));
    EXPECT_EQ(log[0]["卡失效时间"], QStringLiteral("2024-03-08 09:00:00"));
}

TEST_F(StayExtensionTest, ReissueOfAnHourlyRoomEndsAfterItsHours)
{
    setCardWriter(1);
    // Only the room row is changed and not the record, so the result shows that the re-issue reads
    // the stay from krrzk. 22:00 plus 30 hours passes two midnights and ends at 04:00 on 03-07.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "krrzk" SET "开房时间" = '2024-03-05 22:00:00', "预住时间" = 30
                                               WHERE "所开房间号" = '205')"));

    ASSERT_EQ(reissue(QStringLiteral("205")).outcome, RoomServiceOutcome::Done);

    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "卡失效时间" FROM "bkjl")")),
              QStringLiteral("2024-03-07 04:00:00"));
}

TEST_F(StayExtensionTest, ReissueWithoutACardWriterOrARoomIsSilent)
{
    // Each call lacks one thing: first the card writer with a valid room, then the room with the
    // writer on.
    setCardWriter(0);
    EXPECT_EQ(reissue(QStringLiteral("201")).outcome, RoomServiceOutcome::Skipped);
    setCardWriter(1);
    EXPECT_EQ(reissue(QString()).outcome, RoomServiceOutcome::Skipped);

    EXPECT_TRUE(messages.all.isEmpty());
    EXPECT_EQ(count("bkjl"), 0);
}
