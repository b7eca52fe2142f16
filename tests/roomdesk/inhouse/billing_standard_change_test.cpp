// ChangeBillingStandard on rooms checked in by the check-in's own confirm, and the rules of
// the window's boxes and descriptions.

#include "roomdesk/core/state_pictures.h"
#include "roomdesk/inhouse/billing_standard_change.h"
#include "tests/roomdesk/inhouse/in_house_stay_fixture.h"

namespace {

// The sample's 大床房 (rule 2): packages 2 h at 60, 6 h at 120, 12 h at 198. 标准间 is rule 1.
const QString kPackageType = QStringLiteral("大床房");

// Wraps the change and the reads that check it. A change touches the stay room in krrzk, its
// record in rzjl, the board row in kfztk and the log in bgjl, so the helpers read each of these
// directly by SQL rather than through the code under test.
class BillingStandardTest : public InHouseStayTest {
protected:
    // The desk time is passed in, so a test decides how many hours have been billed. The rooms are
    // checked in at 10:00, which makes the default two hours later.
    ChangeResult change(const QString& room, const BillingBoxes& boxes,
                        const QString& deskNow = QStringLiteral("2024-03-05 12:00:00"))
    {
        return changeBillingStandard(hotel.main(), room, boxes, deskNow, changeContext());
    }

    BillingRoom room(const QString& number)
    {
        const Result<BillingRoom> read = readBillingRoom(hotel.main(), number);
        // A gtest ASSERT can only be used in a function returning void, so a failed read is
        // reported here and the test goes on with the value as it is.
        EXPECT_TRUE(read.ok()) << read.error.toStdString();
        return read.value;
    }

    // Reads the same four columns from either table, so one expected map serves both. The table
    // name is put into the text because SQL cannot bind it; the room number is bound. Without a
    // row the map is empty.
    QVariantMap terms(const char* table, const QString& room)
    {
        const auto found = rows(QStringLiteral(R"(SELECT "开房价", "计费方式", "预住时间", "开房时间" FROM "%1"
                                                   WHERE "所开房间号" = ?)")
                                    .arg(QLatin1String(table)),
                                {room});
        return found.empty() ? QVariantMap() : found.front();
    }

    // The room must exist in kfztk, since front() needs at least one row.
    QVariantMap boardRow(const QString& room)
    {
        return rows(QStringLiteral(R"(SELECT "客房图1", "客房图3", "开关3" FROM "kfztk" WHERE "客房号" = ?)"), {room})
            .front();
    }

    // Takes the entry with the highest ID, because a test may make more than one change.
    QString lastLog()
    {
        return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "变更内容" FROM "bgjl" ORDER BY "ID" DESC LIMIT 1)"))
            .toString();
    }
};

TEST_F(BillingStandardTest, DayRoomToAPackageAndBackToDay)
{
    const qint64 stay = checkIn({QStringLiteral("205")}, PaymentKind::cash, 0, kPackageType, 198);
    // Set to 1 beforehand so that the 0 expected after the change can only come from the change
    // itself.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "开关3" = 1 WHERE "客房号" = '205')"));
    BillingBoxes boxes = billingBoxesOnMode(room("205"), BillingMode::byHour);
    EXPECT_TRUE(boxes.packagesShown);
    // Switching to hourly selects the first package, 2 h at 60. Index 1 below is then 6 h at 120.
    EXPECT_EQ(boxes.price, 60);
    boxes = billingBoxesOnPackage(room("205"), boxes, 1);
    // The answer has to be queued before the change, which asks its question while it runs.
    messages.answerNext(MessageService::Yes);

    ASSERT_EQ(change(QStringLiteral("205"), boxes).outcome, OperationOutcome::Committed);

    EXPECT_EQ(messages.all, QStringList({QStringLiteral("确定将在住房间 205 的计时计费方式调整为:         \n\r\n\r"
                                                        "120 元/6小时房 ？ \n\r\n\r"),
                                         BillingStandardText::succeeded}));
    // The planned stay becomes the 6 hours of the package while the opening time stays at
    // check-in. Whole maps are compared, so a change in any of the four columns shows.
    const QVariantMap changed{{"开房价", 120.0}, {"计费方式", "小时"}, {"预住时间", 6.0}, {"开房时间", "2024-03-05 10:00:00"}};
    EXPECT_EQ(terms("krrzk", QStringLiteral("205")), changed);
    EXPECT_EQ(terms("rzjl", QStringLiteral("205")), changed);
    EXPECT_EQ(boardRow(QStringLiteral("205")),
              (QVariantMap{{"客房图1", statePictureBytes(StatePicture::HourlyRoom)},
                           {"客房图3", statePictureBytes(StatePicture::DueToLeave)},
                           {"开关3", 0}}));
    const auto log = rows(QStringLiteral("SELECT * FROM \"bgjl\""));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["变更业务单"].toLongLong(), stay);
    // The new terms end in 房 for a package, but the description of current terms does not: the
    // same package reads 120 元/6小时 once it is the old side of the next entry.
    EXPECT_EQ(log[0]["变更内容"], QStringLiteral("房间号：205     计时计费方式：198 元/天  -->  120 元/6小时房"));
    // The remark is stored as one space, not as an empty string.
    EXPECT_EQ(log[0]["变更备注"], QStringLiteral(" "));

    // Back to the day: the hours stay, as the old description still names them.
    BillingBoxes day = billingBoxesOnMode(room("205"), BillingMode::byDay);
    EXPECT_FALSE(day.packagesShown);
    EXPECT_EQ(day.price, 120);  // 开房价, an hourly price until the operator types another
    day.price = 198;
    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(change(QStringLiteral("205"), day).outcome, OperationOutcome::Committed);
    EXPECT_EQ(terms("krrzk", QStringLiteral("205"))["预住时间"].toDouble(), 6);
    EXPECT_EQ(terms("krrzk", QStringLiteral("205"))["计费方式"], QStringLiteral("天"));
    EXPECT_EQ(lastLog(), QStringLiteral("房间号：205     计时计费方式：120 元/6小时  -->  198 元/天"));
    EXPECT_EQ(boardRow(QStringLiteral("205"))["客房图3"], statePictureBytes(StatePicture::NormalStay));
    EXPECT_EQ(boardRow(QStringLiteral("205"))["客房图1"], statePictureBytes(StatePicture::DailyRoom));
}

TEST_F(BillingStandardTest, RuleOneRoomGoesHourlyUntilItsBilledHoursReachTheCeiling)
{
    // Two like rooms share one set of boxes: 202 is refused at the ceiling, 201 is changed an hour
    // earlier.
    checkIn({QStringLiteral("201"), QStringLiteral("202")});
    BillingBoxes hourly = billingBoxesOnMode(room("201"), BillingMode::byHour);
    EXPECT_FALSE(hourly.packagesShown);
    // Without packages nothing prescribes the hourly price, so the test sets it as the operator
    // would.
    hourly.price = 30;

    // 10:00 to 16:00 is 6 billed hours, the base data's 最高时数.
    const auto before = everything();
    // Reaching the ceiling is already too much: 6 hours are refused, while the 5 hours at 15:00
    // below pass.
    EXPECT_EQ(change(QStringLiteral("202"), hourly, QStringLiteral("2024-03-05 16:00:00")).outcome,
              OperationOutcome::Refused);
    // This is the only message, so the refusal comes before the question and needs no queued
    // answer.
    EXPECT_EQ(messages.all, QStringList{BillingStandardText::pastHourlyCeiling});
    EXPECT_EQ(everything(), before);

    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(change(QStringLiteral("201"), hourly, QStringLiteral("2024-03-05 15:00:00")).outcome,
              OperationOutcome::Committed);
    // An hourly room without a package gets a planned stay of 1 hour, and its opening time is
    // kept.
    EXPECT_EQ(terms("krrzk", QStringLiteral("201")),
              (QVariantMap{{"开房价", 30.0}, {"计费方式", "小时"}, {"预住时间", 1.0}, {"开房时间", "2024-03-05 10:00:00"}}));
    EXPECT_EQ(lastLog(), QStringLiteral("房间号：201     计时计费方式：168 元/天  -->  30 元/小时"));
}

TEST_F(BillingStandardTest, ARoomWithoutItsRecordStillChangesItsStayRoom)
{
    checkIn({QStringLiteral("201")});
    // With rzjl emptied, the update of the record finds no row. That must not count as a failure
    // or undo the change to krrzk.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "rzjl")"));
    BillingBoxes boxes = billingBoxesOnPick(room("201"));
    boxes.price = 150;
    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(change(QStringLiteral("201"), boxes).outcome, OperationOutcome::Committed);
    EXPECT_EQ(terms("krrzk", QStringLiteral("201"))["开房价"].toDouble(), 150);
}

TEST_F(BillingStandardTest, ARoomCheckedOutMeanwhileAndAForcedFailureWriteNothing)
{
    checkIn({QStringLiteral("201")});
    const BillingBoxes boxes = billingBoxesOnPick(room("201"));
    // Runs while the question is open, so the room changes state after the window has read it and
    // before anything is written. The change must look at the state again after the Yes and
    // refuse.
    messages.onQuestion = [this](const QString&) {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '清扫中' WHERE "客房号" = '201')"));
    };
    messages.answerNext(MessageService::Yes);
    const auto before = everything();
    EXPECT_EQ(change(QStringLiteral("201"), boxes).outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("此房间状态已改变，请重新选择房间！\n\r\n\r")});
    // The hook is removed and the state put back, otherwise the second attempt would be refused
    // too and never reach the trigger.
    messages.onQuestion = nullptr;
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '有客' WHERE "客房号" = '201')"));

    // Makes the log insert fail. The price must still be 168 and the log empty afterwards, so the
    // terms and the log entry are saved together or not at all.
    execOrFail(hotel.main(),
               QStringLiteral(R"(CREATE TRIGGER "fail" BEFORE INSERT ON "bgjl" BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    // The refusal is still recorded; it has to go, as the next check compares the whole list.
    forgetMessages();
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(change(QStringLiteral("201"), boxes).outcome, OperationOutcome::Failed);
    EXPECT_EQ(messages.infos, QStringList{BillingStandardText::failed});
    auto after = everything();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(terms("krrzk", QStringLiteral("201"))["开房价"].toDouble(), 168);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM \"bgjl\"")).empty());
}

TEST_F(BillingStandardTest, BoxesFollowTheShowingThePickAndThePackage)
{
    // The price of 100 differs on purpose from the 120 of the 6 h package, to tell the room's own
    // price from the package's.
    checkIn({QStringLiteral("205")}, PaymentKind::cash, 0, kPackageType, 100, BillingMode::byHour, 6);
    const BillingRoom picked = room("205");

    const BillingBoxes shown = billingBoxesOnShow(picked);
    // Showing the window starts at the first package whatever the room has. Picking the room
    // instead finds the package by its 6 hours but keeps the agreed price of 100. Choosing a
    // package then takes that package's price, 198 for 12 h.
    EXPECT_EQ(shown.package, 0);
    EXPECT_EQ(shown.price, 60);
    const BillingBoxes onPick = billingBoxesOnPick(picked);
    EXPECT_EQ(onPick.package, 1);
    EXPECT_EQ(onPick.price, 100);
    EXPECT_EQ(billingBoxesOnPackage(picked, onPick, 2).price, 198);
    EXPECT_EQ(currentBillingDescription(picked), QStringLiteral("100 元/6小时"));
    EXPECT_EQ(newBillingDescription(picked, billingBoxesOnPackage(picked, onPick, 2)), QStringLiteral("198 元/12小时房"));
}

// One stay and the text expected for it; name only labels a failure.
struct DescriptionCase {
    const char* name;
    QString mode;
    std::optional<int> rule;  // none: no type row
    double plannedStay;
    QString text;
};

TEST(BillingDescriptions, OldUnitsByModeAndRule)
{
    // For rule 2 the planned hours must be one of bandEnds: 12 is and is shown, 5 is not and the
    // text falls back to 2, the first of them. Rule 3 shows the planned hours as they are, and a
    // room without a type shows 0. By day the rule and the hours play no part.
    const DescriptionCase cases[] = {
        {"day", BillingMode::byDay, 2, 6, QStringLiteral("90.5 元/天")},
        {"rule 1", BillingMode::byHour, 1, 6, QStringLiteral("90.5 元/小时")},
        {"rule 2, a package", BillingMode::byHour, 2, 12, QStringLiteral("90.5 元/12小时")},
        {"rule 2, no package of those hours", BillingMode::byHour, 2, 5, QStringLiteral("90.5 元/2小时")},
        {"another rule", BillingMode::byHour, 3, 6, QStringLiteral("90.5 元/6小时")},
        {"no type", BillingMode::byHour, std::nullopt, 6, QStringLiteral("90.5 元/0小时")},
    };
    for (const DescriptionCase& c : cases) {
        // A new room for each case, so the type set by one case cannot carry over to the one
        // without a type.
        BillingRoom room;
        room.inStay = true;
        room.billingMode = c.mode;
        room.openingPrice = 90.5;
        room.plannedStay = c.plannedStay;
        if (c.rule) {
            StayFeeRoomType type;
            type.rule = *c.rule;
            type.bandEnds = {2, 4, 6, 8, 12};
            room.type = type;
        }
        EXPECT_EQ(currentBillingDescription(room), c.text) << c.name;
    }
}

}  // namespace
