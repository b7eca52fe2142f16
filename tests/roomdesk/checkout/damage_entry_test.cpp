// The damage lines of one occupied room on a sample hotel: a line read back column by column,
// the refusals in their order and through their dialog kinds, vouchers, a stay gone meanwhile,
// a failure in the middle, and the deletes with OwnLinesRule.

#include "roomdesk/checkout/damage_entry.h"

#include "roomdesk/core/operator_tag.h"
#include "roomdesk/core/own_lines_rule.h"
#include "roomdesk/core/voucher.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

// Calls addDamage and deleteDamage directly, with no window or session, and judges them by the
// returned outcome, the texts the recording message service collected and the rows left in shlsk.
// The base fixture occupies room 201 under stay 10001 and adds two kinds of damage to kfyswpk. Two
// parameterized fixtures build on it, so each row of the refusal and delete tables starts from a
// fresh hotel. The operator reaches the code as a ready tag, and the time comes from a fake clock
// standing at 15:30.
const QString kLiming = OperatorTag(operatorCaption(QStringLiteral("李明")));  // 操作员
const QString kWangli = OperatorTag(operatorCaption(QStringLiteral("王丽")));  // 管理员

// Returns the new row's key, which the tests pass as the kind of a damage line. A failed insert is
// only recorded by EXPECT, because the ASSERT macros can't be used in a function that returns a
// value.
qint64 addKind(const QSqlDatabase& db, const QString& name, qint64 amount)
{
    SqlResult r = insertRow(db, DbFile::Main, QStringLiteral("kfyswpk"),
                            {{QStringLiteral("损坏现象"), name}, {QStringLiteral("参考赔偿金额"), amount}});
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    return r.query.lastInsertId().toLongLong();
}

class DamageEntryTest : public ::testing::Test {
protected:
    QSqlDatabase db() const { return hotel.main(); }

    // Adds a line as 李明 with the fixture's context and clock. A kind left out becomes mirror, so a
    // call without any kind can't be made through this helper; the refusal tests call addDamage
    // themselves for that reason.
    DamageResult add(qint64 amount, qint64 quantity, const QString& voucher = QString(),
                     std::optional<qint64> kindKey = std::nullopt)
    {
        return addDamage(db(), context, {kindKey ? kindKey : std::optional(mirror), amount, quantity, voucher},
                         {clock, kLiming, messages});
    }
    std::vector<QVariantMap> lines() const { return rowsOrFail(db(), QStringLiteral(R"(SELECT * FROM "shlsk")")); }

    // Members are initialized in the order they are declared. The occupied room and both kinds are
    // written through hotel, so it has to stay first.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 15:30:00")};
    RecordingMessageService messages;
    qint64 stayRoom = occupyRoom(hotel.main(), QStringLiteral("201"), 10001);
    // Names the same stay and room that occupyRoom wrote just before. The empty third member means
    // that no opener waits for a total.
    RoomOrderContext context{10001, QStringLiteral("201"), {}};
    qint64 sheet = addKind(hotel.main(), QStringLiteral("床单污损"), 30);
    qint64 mirror = addKind(hotel.main(), QStringLiteral("镜子破损"), 50);
};

TEST_F(DamageEntryTest, LineHoldsEveryColumnWithOrWithoutAVoucher)
{
    addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007590"), VoucherState::unused);
    // Entered as 45 although the kind's reference amount is 50: the line must keep the entered
    // amount, and the total is 45 × 2 = 90.
    EXPECT_EQ(add(45, 2).outcome, OperationOutcome::Committed);
    EXPECT_EQ(add(30, 1, QStringLiteral("KF0007590"), sheet).outcome, OperationOutcome::Committed);
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();

    const auto rows = lines();
    ASSERT_EQ(rows.size(), 2u);
    // The two times have different sources: 点单时间 is the fake clock's 15:30, while 开房时间 is the
    // 10:00 of the stay.
    const std::vector<std::pair<const char*, QVariant>> expected{
        {"业务单编号", 10001}, {"房间号", QStringLiteral("201")}, {"客人姓名", QStringLiteral("张三")},
        {"开房时间", QStringLiteral("2024-03-01 10:00:00")}, {"房间设施损坏现象", QStringLiteral("镜子破损")},
        {"赔偿金额", 45}, {"损坏数量", 2}, {"合计", 90}, {"单据编号", QStringLiteral("")}, {"点单员", kLiming},
        {"点单时间", QStringLiteral("2024-03-01 15:30:00")}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(rows[0].value(QString::fromUtf8(column)), value) << column;
    EXPECT_EQ(rows[1].value(QStringLiteral("房间设施损坏现象")).toString(), QStringLiteral("床单污损"));
    EXPECT_EQ(rows[1].value(QStringLiteral("单据编号")).toString(), QStringLiteral("KF0007590"));
    // The voucher travels with the line and is marked used only when the line becomes final.
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "单据状态" FROM "djbhk")")).toString(), VoucherState::unused);
}

TEST_F(DamageEntryTest, VoucherOnAnotherPendingLineIsRefusedAndCleared)
{
    addVoucher(db(), QStringLiteral("KF"), QStringLiteral("0007590"), VoucherState::unused);
    ASSERT_EQ(add(50, 1, QStringLiteral("KF0007590")).outcome, OperationOutcome::Committed);
    // The first line left the voucher unused in its own table, so its state there can't cause this
    // refusal. It has to come from finding the number on a line already in shlsk.
    const DamageResult again = add(50, 1, QStringLiteral("KF0007590"));
    EXPECT_EQ(again.outcome, OperationOutcome::Refused);
    EXPECT_TRUE(again.clearVoucher);
    EXPECT_EQ(messages.infos, QStringList{VoucherText::used});
    EXPECT_EQ(lines().size(), 1u);
}

// One row of the refusal table. At most one of info and plain is filled, and an empty one means
// that its box must stay silent. emptyList both clears the price list and leaves the kind out of
// the request.
struct RefusalCase {
    const char* name;
    qint64 amount;
    qint64 quantity;
    const char* voucher;
    bool emptyList;
    QString info;   // through the information box
    QString plain;  // through the plain box
};

// The rows with several faults at once fix the order of the checks. VoucherFirst has a short
// voucher, an empty list, amount -1 and quantity 0, yet only the voucher text may appear. With -1
// and 0 but no voucher, the amount is reported before the quantity.
const RefusalCase kRefusals[] = {
    {"EmptyPriceListStopsSilently", 50, 1, "", true, {}, {}},
    {"NegativeAmount", -1, 1, "", false, {}, DamageText::negativeAmount},
    {"QuantityZero", 50, 0, "", false, {}, DamageText::quantityBelowOne},
    {"NegativeAmountBeforeQuantity", -1, 0, "", false, {}, DamageText::negativeAmount},
    {"VoucherFirst", -1, 0, "KF12", true, VoucherText::wrongLength, {}},
    {"VoucherNotIssued", 50, 1, "KF0000001", false, VoucherText::notIssued, {}},
};

class DamageRefusalTest : public DamageEntryTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DamageRefusalTest, ShowsItsTextThroughItsBoxAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    if (c.emptyList)
        execOrFail(db(), QStringLiteral(R"(DELETE FROM "kfyswpk")"));
    // Goes past add(), which would put mirror in place of the missing kind.
    const DamageResult result = addDamage(db(), context,
                                          {c.emptyList ? std::nullopt : std::optional(mirror), c.amount, c.quantity,
                                           QString::fromLatin1(c.voucher)},
                                          {clock, kLiming, messages});
    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_EQ(messages.infos, c.info.isEmpty() ? QStringList{} : QStringList{c.info});
    EXPECT_EQ(messages.plains, c.plain.isEmpty() ? QStringList{} : QStringList{c.plain});
    // In this table the information box carries voucher refusals only, so its text and
    // clearVoucher go together. That isn't a general rule: a stay that is gone also uses this box
    // but leaves the voucher alone.
    EXPECT_EQ(result.clearVoucher, !c.info.isEmpty());
    EXPECT_TRUE(lines().empty());
}

// The case names become part of the test names, and GoogleTest wants those unique and made of
// letters and digits, hence no spaces in them.
INSTANTIATE_TEST_SUITE_P(Refusals, DamageRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The lower edge of the amount: -1 is refused above, 0 is taken, and 0 × 3 gives a total of 0.
TEST_F(DamageEntryTest, AmountZeroIsTakenWithTotalZero)
{
    EXPECT_EQ(add(0, 3).outcome, OperationOutcome::Committed);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].value(QStringLiteral("合计")).toLongLong(), 0);
}

TEST_F(DamageEntryTest, StayGoneMeanwhileTakesNoLine)
{
    // The context still names stay 10001, as it would in a window left open while the stay ended
    // elsewhere. The add therefore has to look the stay up again and not rely on its context.
    execOrFail(db(), QStringLiteral(R"(DELETE FROM "krrzk")"));
    const DamageResult result = add(50, 1);
    EXPECT_EQ(result.outcome, OperationOutcome::Refused);
    EXPECT_FALSE(result.clearVoucher);
    EXPECT_EQ(messages.infos, QStringList{RoomOrderText::stayGone});
    EXPECT_TRUE(lines().empty());
}

TEST_F(DamageEntryTest, FailureIsShownAfterTheRollback)
{
    // The trigger lets every check pass and breaks only the insert itself, which is how Failed is
    // told apart from Refused.
    execOrFail(db(), QStringLiteral(R"(CREATE TRIGGER "forced" BEFORE INSERT ON "shlsk"
                                       BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    EXPECT_EQ(add(50, 1).outcome, OperationOutcome::Failed);
    EXPECT_EQ(messages.infos, QStringList{DamageText::failed});
    // A transaction still open here would hold the database while the message box waits for the
    // user.
    EXPECT_FALSE(TransactionGuard::isOpen(db()));
}

// Only exact halves go to the even neighbour: 2.5 gives 2, where rounding half up would give 3,
// and 3.5 gives 4. Other values go to the nearest whole number, so -7.6 gives -8.
TEST_F(DamageEntryTest, ReferenceAmountBecomesWholeYuanHalvesToEven)
{
    EXPECT_EQ(wholeDamageAmount(2.5), 2);
    EXPECT_EQ(wholeDamageAmount(3.5), 4);
    EXPECT_EQ(wholeDamageAmount(-7.6), -8);
}

// One row of the delete table: user is the login that deletes, orderedBy the name whose tag the
// line carries. No answer means that the rule must refuse before the question is put.
struct DeleteCase {
    const char* name;
    const char* user;
    const char* orderedBy;
    bool hasLine;
    std::optional<MessageService::Answer> answer;
    QString refusal;
    bool deleted;
};

const DeleteCase kDeletes[] = {
    {"OwnLineAsOperator", "liming", "李明", true, MessageService::Yes, {}, true},
    {"OtherLineAsOperator", "liming", "王丽", true, std::nullopt, OwnLinesText::othersLine, false},
    {"AnyLineAsManager", "wangli", "李明", true, MessageService::Yes, {}, true},
    {"OperatorNotFound", "nobody", "李明", true, std::nullopt, OwnLinesText::unknownOperator, false},
    {"NothingToDelete", "liming", "李明", false, std::nullopt, OwnLinesText::nothingToDelete, false},
    {"No", "wangli", "李明", true, MessageService::No, {}, false},
};

class DamageDeleteTest : public DamageEntryTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DamageDeleteTest, FollowsOwnLinesRuleAndTheAnswer)
{
    const DeleteCase& c = GetParam();
    std::optional<qint64> line;
    // The line is added with the tag of orderedBy, which add() can't do because it signs as 李明.
    // Without a line the key stays empty, and that is the NothingToDelete case.
    if (c.hasLine) {
        const QString by = OperatorTag(operatorCaption(QString::fromUtf8(c.orderedBy)));
        EXPECT_EQ(addDamage(db(), context, {mirror, 50, 1, {}}, {clock, by, messages}).outcome,
                  OperationOutcome::Committed);
        line = lines().at(0).value(QStringLiteral("rid")).toLongLong();
    }
    if (c.answer)
        messages.answerNext(*c.answer);
    // Logins other than liming get the manager's tag, "nobody" included. That case is still
    // refused, so the right to delete hangs on the login being found and not on the tag.
    const QString tag = QString::fromLatin1(c.user) == QLatin1String("liming") ? kLiming : kWangli;
    deleteDamage(db(), {line, QString::fromLatin1(c.user), tag}, messages);
    EXPECT_EQ(messages.infos, c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
    if (c.answer) {
        // The text is compared to the last space and line break, so a change in the padding fails
        // here as well.
        EXPECT_EQ(messages.questions,
                  QStringList{QStringLiteral("确定删除 201 房间 镜子破损  赔偿点单？       \n\r\n\r")});
    }
    // Nothing is left after a deletion or when there was no line to begin with; a refusal or the
    // answer No leaves the one line in place.
    EXPECT_EQ(lines().size(), c.deleted || !c.hasLine ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Deletes, DamageDeleteTest, ::testing::ValuesIn(kDeletes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
