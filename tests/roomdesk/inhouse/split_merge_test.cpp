/*
 * Merges a room into another stay or splits it off into a new one, on a seeded hotel database, and
 * checks what moved. A stay is a row of zzkrk, a room in house a row of krrzk and a room's records
 * are rows of rzjl; a move has to keep the three in step, deposits included. A test queues the
 * clerk's answer first, then calls the move, then compares the outcome, the messages and the rows.
 * Where nothing may change, the text of the tables before and after is compared, with the stay
 * number counter among them.
 */
#include "roomdesk/core/counters.h"
#include "roomdesk/inhouse/split_merge.h"
#include "schema/database.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/inhouse/stay_seed.h"
#include "tests/support/fakes.h"

using namespace stay_seed;

namespace {

const QString kCheckIn = QStringLiteral("2024-03-01 09:00:00");
// What a move must never change.
const std::initializer_list<const char*> kAllTables = {"zzkrk", "krrzk", "rzjl", "lsrzkr", "tfzk", "ywdbh"};

class SplitMergeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 10018: room 101 in house and room 102's record, a credit-card stay with a deposit of 600.
        addStay(main(), 10018, QStringLiteral("赵六"), QStringLiteral("信用卡"), 600,
                {{QStringLiteral("合计预收款"), 650}, {QStringLiteral("信用卡号"), QStringLiteral("6222")}});
        // The first extra column list goes to the room row and the second to its record, so the
        // record's total is 800 while the stay row has 650. The differing totals let a test tell
        // which one a move copied.
        addRoom(main(), 10018, QStringLiteral("101"), QStringLiteral("赵六"), QStringLiteral("信用卡"), 600,
                {{QStringLiteral("信用卡号"), QStringLiteral("6222")}},
                {{QStringLiteral("合计预收款"), 800}, {QStringLiteral("打印位置"), 2}});
        // Inserted after the record of room 101 but with print place 1 against 2, so the first
        // record by print place is this one, with 900, and not the one with the lowest rid.
        insertOrFail(main(), "rzjl",
                     {{QStringLiteral("业务单编号"), 10018}, {QStringLiteral("所开房间号"), QStringLiteral("102")},
                      {QStringLiteral("预收款"), 600}, {QStringLiteral("合计预收款"), 900}, {QStringLiteral("打印位置"), 1},
                      {QStringLiteral("退房时间"), QStringLiteral("2024-03-02 08:00:00")}});
        // 10021: rooms 203 and 205, cash, 300. Room 203 was here before, hourly, from the same time.
        addStay(main(), 10021, QStringLiteral("张三"), QStringLiteral("现金"), 300,
                {{QStringLiteral("合计预收款"), 300}, {QStringLiteral("总预收款"), 300}});
        // Written before addRoom adds the open record, so it gets the lower rid and comes first in
        // records("203"). Stay, room and check-in time are the same in both; the check-out time
        // tells the closed record apart.
        insertOrFail(main(), "rzjl",
                     {{QStringLiteral("业务单编号"), 10021}, {QStringLiteral("所开房间号"), QStringLiteral("203")},
                      {QStringLiteral("开房时间"), kCheckIn}, {QStringLiteral("退房时间"), QStringLiteral("2024-03-01 10:00:00")}});
        // With 203 and 205 both in house, moving one of them leaves the stay a room and therefore
        // its deposit.
        addRoom(main(), 10021, QStringLiteral("203"), QStringLiteral("张三"), QStringLiteral("现金"), 300,
                {{QStringLiteral("合计预收款"), 300}}, {{QStringLiteral("打印位置"), 1}});
        addRoom(main(), 10021, QStringLiteral("205"), QStringLiteral("张三"), QStringLiteral("现金"), 300,
                {{QStringLiteral("合计预收款"), 300}}, {{QStringLiteral("打印位置"), 2}});
        addHistory(main(), 10021, QStringLiteral("张三"), QStringLiteral("ID-张三"));
        // 10030: a signed-bill stay; 10040: one cash room with 200.
        addStay(main(), 10030, QStringLiteral("钱七"), QStringLiteral("签单"), 0, {{QStringLiteral("签单单位"), QStringLiteral("A01")}});
        addRoom(main(), 10030, QStringLiteral("301"), QStringLiteral("钱七"), QStringLiteral("签单"), 0);
        addStay(main(), 10040, QStringLiteral("孙八"), QStringLiteral("现金"), 200);
        addRoom(main(), 10040, QStringLiteral("401"), QStringLiteral("孙八"), QStringLiteral("现金"), 200);
        addHistory(main(), 10040, QStringLiteral("孙八"), QStringLiteral("ID-孙八"));
        // The counter holds the last number used, so the next one offered is 10051, well clear of
        // the seeded stays.
        execOrFail(main(), QStringLiteral(R"(UPDATE "ywdbh" SET "业务单编号" = 10050)"));
    }

    QSqlDatabase main() const { return hotel.main(); }

    // Looks up the row id and the stay number at the time of the call, so a room that was moved
    // earlier in a test is described as it is now. The room must be in house: without a row, at(0)
    // throws.
    RoomToMove room(const char* number)
    {
        const auto rows = rowsOrFail(main(), QStringLiteral(R"(SELECT "rid", "业务单编号" FROM "krrzk" WHERE "所开房间号" = ?)"),
                                     {QString::fromLatin1(number)});
        EXPECT_EQ(rows.size(), 1u);
        return {rows.at(0).value(QStringLiteral("rid")).toLongLong(), rows.at(0).value(QStringLiteral("业务单编号")).toLongLong(),
                QString::fromLatin1(number)};
    }

    QVariantMap roomRow(const char* number)
    {
        return rowsOrFail(main(), QStringLiteral(R"(SELECT * FROM "krrzk" WHERE "所开房间号" = ?)"), {QString::fromLatin1(number)}).at(0);
    }
    // Ordered by rid, which is the order of insertion, so tests can address the earlier record as
    // 0 and the later one as 1.
    std::vector<QVariantMap> records(const char* room)
    {
        return rowsOrFail(main(), QStringLiteral(R"(SELECT * FROM "rzjl" WHERE "所开房间号" = ? ORDER BY "rid")"),
                          {QString::fromLatin1(room)});
    }
    std::vector<QVariantMap> stay(qint64 number)
    {
        return rowsOrFail(main(), QStringLiteral(R"(SELECT * FROM "zzkrk" WHERE "业务单编号" = ?)"), {number});
    }
    // The number stored in the table, which rises only when a number is taken for good.
    qint64 counter() { return readCounter(main(), Counter::StayNumber).value; }
    // The next free number, looked up without reserving it. With the counter at 10050 and no later
    // number in use it is 10051.
    qint64 next() { return peekStayNumber(main()).value; }

    // Passes the target's text in the form the list shows it, since the question to the clerk
    // repeats that text.
    MoveResult merge(const char* from, qint64 target, const QString& guest)
    {
        return mergeRoom(main(), room(from), target, SplitMergeText::targetItem(target, guest), messages);
    }

    // The stay row pays by 10018's credit card; its room rows keep paying cash until a move.
    void paysLikeTheCreditCardStay(qint64 number)
    {
        // Without this the merge would be refused for different payment ways. The room rows are
        // left on cash so that a test can see the move write the new way into them.
        execOrFail(main(), QStringLiteral(R"(UPDATE "zzkrk" SET "付款方式" = '信用卡', "信用卡号" = '6222'
                                             WHERE "业务单编号" = ?)"), {number});
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    RecordingMessageService messages;
};

TEST_F(SplitMergeTest, MergingOneOfTwoRoomsMovesItsRowAndOpenRecordOnly)
{
    paysLikeTheCreditCardStay(10021);
    // The answer has to be waiting before the call, because the question is asked inside it.
    messages.answerNext(MessageService::Yes);
    const MoveResult result = merge("203", 10018, QStringLiteral("赵六"));

    ASSERT_EQ(result.outcome, MoveOutcome::Committed) << result.error.toStdString();
    // Room 205 is still in house under 10021, so that stay must be kept.
    EXPECT_FALSE(result.sourceDeleted);
    EXPECT_EQ(messages.all, QStringList({QStringLiteral("确定将 10021   203 房间并入  10018   赵六 客人业务单下？   \n\r\n\r"),
                                         SplitMergeText::merged}));
    const QVariantMap row = roomRow("203");
    EXPECT_EQ(row["业务单编号"].toLongLong(), 10018);
    // The moved room drops its own 300 and takes the deposit of the stay it joins.
    EXPECT_EQ(row["预收款"].toDouble(), 600);
    EXPECT_EQ(row["合计预收款"].toDouble(), 650);  // the target stay row's
    // It pays as its new stay; the guest stays its own.
    EXPECT_EQ(row["付款方式"], QStringLiteral("信用卡"));
    EXPECT_EQ(row["信用卡号"], QStringLiteral("6222"));
    EXPECT_EQ(row["客人姓名"], QStringLiteral("张三"));
    // The room has two records under its old stay, and only the open one may follow it; moving by
    // stay and room number alone would take both.
    const auto recs = records("203");
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0]["业务单编号"].toLongLong(), 10021);  // the earlier, closed record
    EXPECT_EQ(recs[1]["业务单编号"].toLongLong(), 10018);
    EXPECT_EQ(recs[1]["预收款"].toDouble(), 600);
    EXPECT_EQ(recs[1]["合计预收款"].toDouble(), 900);  // the target's first record by print place
    EXPECT_EQ(recs[1]["付款方式"], QStringLiteral("信用卡"));
    EXPECT_EQ(stay(10021).size(), 1u);
    // No money changes stays while a room remains behind: 10021 keeps 300 and 10018 keeps 600.
    EXPECT_EQ(stay(10021)[0]["预收款"].toDouble(), 300);
    EXPECT_EQ(stay(10018)[0]["预收款"].toDouble(), 600);
    EXPECT_EQ(roomRow("205")["业务单编号"].toLongLong(), 10021);
    // The guest's history line also stays with 10021, where a room is still in house.
    EXPECT_EQ(tableText(main(), "lsrzkr").filter(QStringLiteral("业务单编号=10021")).size(), 1);
}

TEST_F(SplitMergeTest, MergingALastRoomBringsItsDepositToEveryTargetRow)
{
    paysLikeTheCreditCardStay(10040);
    messages.answerNext(MessageService::Yes);
    const MoveResult result = merge("401", 10018, QStringLiteral("赵六"));

    ASSERT_EQ(result.outcome, MoveOutcome::Committed) << result.error.toStdString();
    // Room 401 was the only one of 10040, so the emptied stay row is removed and its deposit has
    // to go somewhere.
    EXPECT_TRUE(result.sourceDeleted);
    EXPECT_EQ(messages.all,
              QStringList({QStringLiteral("确定将 10040   401 房间并入  10018   赵六 客人业务单下？   \n\r\n\r"
                                          "原业务单已无其他在住房间，其预收款 200 元将并入目标业务单！\n\r\n\r"),
                           SplitMergeText::mergedLast}));
    EXPECT_TRUE(stay(10040).empty());
    // The target's 600 and the 200 brought along make 800.
    EXPECT_EQ(stay(10018)[0]["预收款"].toDouble(), 800);
    // Both the room already there and the one that arrived must show the new deposit, or the rows
    // of one stay would disagree.
    for (const char* r : {"101", "401"})
        EXPECT_EQ(roomRow(r)["预收款"].toDouble(), 800) << r;
    // Each record's total rises by the deposit once; the moved one starts from the first record's.
    EXPECT_EQ(records("101")[0]["预收款"].toDouble(), 800);
    // 800 and 200 make 1000 here, and 900 and 200 make 1100 for room 102. The moved record starts
    // from that same 900, so it also ends at 1100; adding the deposit a second time would give
    // 1300.
    EXPECT_EQ(records("101")[0]["合计预收款"].toDouble(), 1000);
    EXPECT_EQ(records("102")[0]["合计预收款"].toDouble(), 1100);
    EXPECT_EQ(records("401")[0]["预收款"].toDouble(), 800);
    EXPECT_EQ(records("401")[0]["合计预收款"].toDouble(), 1100);
    EXPECT_EQ(records("401")[0]["业务单编号"].toLongLong(), 10018);
    // The guest history follows its last room.
    EXPECT_EQ(tableText(main(), "lsrzkr").filter(QStringLiteral("业务单编号=10018")).size(), 1);
}

TEST_F(SplitMergeTest, RefusalsChangeNothingAndAskNothing)
{
    // A stored-value last room and a last room with a check-out line left.
    addStay(main(), 10060, QStringLiteral("周九"), QStringLiteral("储值卡"), 50);
    addRoom(main(), 10060, QStringLiteral("601"), QStringLiteral("周九"), QStringLiteral("储值卡"), 50);
    addStay(main(), 10070, QStringLiteral("吴十"), QStringLiteral("现金"), 0);
    addRoom(main(), 10070, QStringLiteral("701"), QStringLiteral("吴十"), QStringLiteral("现金"), 0);
    // The line names room 702, not 701, so it does not belong to the room being moved and would be
    // left under a stay that no longer exists.
    insertOrFail(main(), "tfzk", {{QStringLiteral("业务单编号"), 10070}, {QStringLiteral("房间号"), QStringLiteral("702")}});
    // Taken after the extra stays are added, so only the refused moves could make a difference.
    const QStringList before = tablesText(main(), kAllTables);
    struct Case {
        const char* room;
        qint64 target;
        QString text;
    };
    // Room 701 pays cash and its target pays by credit card, yet the text expected is the one
    // about rows left behind: that check comes before the comparison of payment ways. Room 203 is
    // sent to the stay it is already in.
    for (const Case& c : {Case{"401", 10030, SplitMergeText::differentPaymentWays},
                          Case{"601", 10018, SplitMergeText::differentPaymentWays},
                          Case{"203", 10021, SplitMergeText::sameStay}, Case{"701", 10018, SplitMergeText::rowsLeftBehind}}) {
        messages.all.clear();
        EXPECT_EQ(merge(c.room, c.target, QStringLiteral("某")).outcome, MoveOutcome::Refused) << c.room;
        // Questions are recorded in the same list, so a single entry also shows that the clerk was
        // asked nothing.
        EXPECT_EQ(messages.all, QStringList{c.text}) << c.room;
    }
    messages.all.clear();
    // A split empties the old stay just as a merge does, so it has to refuse for the same reason.
    EXPECT_EQ(splitRoom(main(), room("701"), next(), messages).outcome, MoveOutcome::Refused);
    EXPECT_EQ(messages.all, QStringList{SplitMergeText::rowsLeftBehind});
    EXPECT_EQ(tablesText(main(), kAllTables), before);
}

// Each pair of kinds, and two accounts of one kind, is refused before the question; one way
// (kind and account alike) merges.
TEST_F(SplitMergeTest, OnlyStaysThatPayTheSameWayMerge)
{
    // A way to pay is the kind together with its account. The stored-value and points cards share
    // one column, so the account column alone does not tell the kinds apart.
    struct Way {
        QString kind;
        const char* column;  // the kind's account, none for cash
        const char* account;
    };
    const Way ways[] = {
        {PaymentKind::cash, nullptr, nullptr},
        {PaymentKind::creditCard, "信用卡号", "6222"},
        {PaymentKind::cheque, "支票账号", "C-01"},
        {PaymentKind::storedValueCard, "会员卡号", "A001"},
        {PaymentKind::pointsCard, "会员卡号", "P001"},
        {PaymentKind::signedBill, "签单单位", "A01"},
    };
    // Gives the account as extra columns for the seed functions; cash has no column and gives an
    // empty list.
    auto columnsOf = [](const Way& way, const char* account) {
        ColumnValues columns;
        if (way.column)
            columns.emplace_back(QString::fromUtf8(way.column), QString::fromUtf8(account));
        return columns;
    };
    // Goes up by two with each try and also names the rooms, so stays and rooms of earlier tries
    // never collide with new ones.
    qint64 number = 20000;
    // A stay of two rooms (so that no deposit moves) and a one-room target; true when merged.
    auto tryMerge = [&](const Way& from, const char* fromAccount, const Way& to, const char* toAccount) {
        const qint64 source = ++number;
        const qint64 target = ++number;
        const QString roomA = QString::number(source);
        addStay(main(), source, QStringLiteral("甲"), from.kind, 150, columnsOf(from, fromAccount));
        addRoom(main(), source, roomA, QStringLiteral("甲"), from.kind, 150, columnsOf(from, fromAccount));
        addRoom(main(), source, roomA + QLatin1Char('b'), QStringLiteral("甲"), from.kind, 150,
                columnsOf(from, fromAccount));
        addStay(main(), target, QStringLiteral("乙"), to.kind, 100, columnsOf(to, toAccount));
        addRoom(main(), target, QString::number(target), QStringLiteral("乙"), to.kind, 100, columnsOf(to, toAccount));
        const QStringList before = tablesText(main(), kAllTables);
        messages.all.clear();
        // A missing account is compared as an empty text, so cash against cash counts as the same
        // way and no null pointer is read.
        const bool sameWay = from.kind == to.kind && QByteArray(fromAccount ? fromAccount : "")
                                                        == QByteArray(toAccount ? toAccount : "");
        // An answer is queued only where a question is expected; one left unused could be taken by
        // a later try.
        if (sameWay)
            messages.answerNext(MessageService::Yes);
        const auto rows = rowsOrFail(main(), QStringLiteral(R"(SELECT "rid" FROM "krrzk" WHERE "所开房间号" = ?)"),
                                     {roomA});
        const MoveResult result = mergeRoom(main(), RoomToMove{rows.at(0).value(QStringLiteral("rid")).toLongLong(),
                                                              source, roomA},
                                            target, SplitMergeText::targetItem(target, QStringLiteral("乙")), messages);
        if (!sameWay) {
            EXPECT_EQ(result.outcome, MoveOutcome::Refused);
            EXPECT_EQ(messages.all, QStringList{SplitMergeText::differentPaymentWays});
            // The snapshot was made after this try's own stays were added, so equality means the
            // refused merge wrote nothing.
            EXPECT_EQ(tablesText(main(), kAllTables), before);
        }
        return result.outcome == MoveOutcome::Committed;
    };
    // Six ways against six give 36 tries, of which the six on the diagonal merge.
    for (const Way& from : ways) {
        for (const Way& to : ways) {
            const bool merged = tryMerge(from, from.account, to, to.account);
            // Comparing the kind is enough here, because a kind paired with itself also brings the
            // same account.
            EXPECT_EQ(merged, from.kind == to.kind) << from.kind.toStdString() << " -> " << to.kind.toStdString();
        }
        // The same kind with another account must be refused as well. Cash is left out, having no
        // account that could differ.
        if (from.column) {
            EXPECT_FALSE(tryMerge(from, from.account, from, "OTHER")) << from.kind.toStdString();
        }
    }
}

TEST_F(SplitMergeTest, ANoAVanishedTargetOrNoChoiceChangeNothing)
{
    const QStringList before = tablesText(main(), kAllTables);
    messages.answerNext(MessageService::No);
    EXPECT_EQ(merge("203", 10040, QStringLiteral("孙八")).outcome, MoveOutcome::Declined);
    messages.answerNext(MessageService::No);
    EXPECT_EQ(splitRoom(main(), room("203"), next(), messages).outcome, MoveOutcome::Declined);
    // The target settled after the list was filled: looked up after the Yes.
    messages.answerNext(MessageService::Yes);
    // There is no stay 10099. Seeing the refusal only after a Yes shows that the target is read
    // again at that point and not trusted from the list.
    EXPECT_EQ(merge("203", 10099, QStringLiteral("旧客")).outcome, MoveOutcome::Refused);
    EXPECT_EQ(messages.all.last(), SplitMergeText::targetMissing);
    // Counted before the calls without a room, target or number, which must return without any
    // message at all.
    const int shown = int(messages.all.size());
    EXPECT_EQ(mergeRoom(main(), std::nullopt, 10018, QString(), messages).outcome, MoveOutcome::Nothing);
    EXPECT_EQ(mergeRoom(main(), room("203"), std::nullopt, QString(), messages).outcome, MoveOutcome::Nothing);
    // Without a room there is nothing to split, even though a number is offered.
    EXPECT_EQ(splitRoom(main(), std::nullopt, next(), messages).outcome, MoveOutcome::Nothing);
    EXPECT_EQ(messages.all.size(), shown);
    EXPECT_EQ(tablesText(main(), kAllTables), before);
}

TEST_F(SplitMergeTest, ASixDigitTargetIsTakenWhole)
{
    // Pays cash as 10021 does, so the payment check does not stand in the way.
    addStay(main(), 100001, QStringLiteral("郑一"), QStringLiteral("现金"), 0);
    messages.answerNext(MessageService::Yes);
    ASSERT_EQ(merge("203", 100001, QStringLiteral("郑一")).outcome, MoveOutcome::Committed);
    EXPECT_EQ(messages.questions.at(0), QStringLiteral("确定将 10021   203 房间并入  100001   郑一 客人业务单下？   \n\r\n\r"));
    // Cut to five digits the target would be 10000, which is no stay here.
    EXPECT_EQ(roomRow("203")["业务单编号"].toLongLong(), 100001);
}

TEST_F(SplitMergeTest, ASplitStepsPastUsedNumbersAndConsecutiveSplitsFollow)
{
    addRoom(main(), 10051, QStringLiteral("999"), QStringLiteral("旧"), QStringLiteral("现金"), 0);  // a record number
    // Removing the room row leaves its record behind, so 10051 is in use by a record alone, and
    // 10052 below by a stay row alone.
    execOrFail(main(), QStringLiteral(R"(DELETE FROM "krrzk" WHERE "所开房间号" = '999')"));
    addStay(main(), 10052, QStringLiteral("旧"), QStringLiteral("现金"), 0);
    // From 10050 the search passes 10051 and 10052; looking at only one of the two tables would
    // stop too early.
    ASSERT_EQ(next(), 10053);

    messages.answerNext(MessageService::Yes);
    const MoveResult first = splitRoom(main(), room("203"), 10053, messages);
    ASSERT_EQ(first.outcome, MoveOutcome::Committed) << first.error.toStdString();
    EXPECT_EQ(messages.all, QStringList({QStringLiteral("确定将 10021   203 房间拆分至新业务单  10053 里？   \n\r\n\r"),
                                         SplitMergeText::split}));
    // The counter jumps from 10050 to the number taken, not just one up, so the next split
    // continues at 10054.
    EXPECT_EQ(counter(), 10053);
    EXPECT_EQ(next(), 10054);
    EXPECT_EQ(roomRow("203")["业务单编号"].toLongLong(), 10053);
    // Room 205 keeps the old stay and its deposit alive, so the split-off room begins with nothing
    // paid, on its row and on its record.
    EXPECT_EQ(roomRow("203")["预收款"].toDouble(), 0);
    EXPECT_EQ(records("203")[1]["业务单编号"].toLongLong(), 10053);
    EXPECT_EQ(records("203")[1]["合计预收款"].toDouble(), 0);
    // The closed record belongs to the time before the split and stays under the old number.
    EXPECT_EQ(records("203")[0]["业务单编号"].toLongLong(), 10021);
    const auto created = stay(10053);
    ASSERT_EQ(created.size(), 1u);
    const QVariantMap& s = created[0];
    EXPECT_EQ(s["客人姓名"], QStringLiteral("张三"));
    EXPECT_EQ(s["证件号码"], QStringLiteral("ID-张三"));
    EXPECT_EQ(s["付款方式"], QStringLiteral("现金"));
    // The new stay takes over the original check-in time instead of starting at the time of the
    // split.
    EXPECT_EQ(s["开房时间"], kCheckIn);
    EXPECT_EQ(s["费用不足"], QStringLiteral("是"));
    EXPECT_EQ(s["预收款"].toDouble(), 0);
    EXPECT_EQ(s["总预收款"].toDouble(), 0);
    EXPECT_EQ(s["团队名称"], QString());
    EXPECT_EQ(s["开房日期"], QString());

    // Another stay's last room: its stay row's deposits move to the new row, the room keeps its own.
    execOrFail(main(), QStringLiteral(R"(UPDATE "zzkrk" SET "合计预收款" = 210, "总预收款" = 250 WHERE "业务单编号" = 10040)"));
    messages.answerNext(MessageService::Yes);
    const MoveResult second = splitRoom(main(), room("401"), next(), messages);
    ASSERT_EQ(second.outcome, MoveOutcome::Committed) << second.error.toStdString();
    // Room 401 was alone in its stay, so the old row goes and its money moves to the new one,
    // unlike the first split.
    EXPECT_TRUE(second.sourceDeleted);
    EXPECT_EQ(messages.questions.last(), QStringLiteral("确定将 10040   401 房间拆分至新业务单  10054 里？   \n\r\n\r"
                                                        "原业务单已无其他在住房间，其预收款 200 元将转入新业务单！\n\r\n\r"));
    EXPECT_EQ(messages.all.last(), SplitMergeText::splitLast);
    EXPECT_EQ(counter(), 10054);
    EXPECT_TRUE(stay(10040).empty());
    EXPECT_EQ(stay(10054)[0]["预收款"].toDouble(), 200);
    EXPECT_EQ(stay(10054)[0]["合计预收款"].toDouble(), 210);
    EXPECT_EQ(stay(10054)[0]["总预收款"].toDouble(), 250);
    EXPECT_EQ(roomRow("401")["预收款"].toDouble(), 200);
    EXPECT_EQ(records("401")[0]["预收款"].toDouble(), 200);
    EXPECT_EQ(records("401")[0]["业务单编号"].toLongLong(), 10054);
    // The guest history is renumbered along with the last room.
    EXPECT_EQ(tableText(main(), "lsrzkr").filter(QStringLiteral("业务单编号=10054")).size(), 1);

    // Room 205 is now its stay's last room, but the closed record of 203 would be left behind.
    EXPECT_EQ(splitRoom(main(), room("205"), next(), messages).outcome, MoveOutcome::Refused);
    EXPECT_EQ(messages.all.last(), SplitMergeText::rowsLeftBehind);
}

TEST_F(SplitMergeTest, AFailureAfterTheFirstWriteRollsBackTheCounterToo)
{
    const QStringList before = tablesText(main(), kAllTables);
    // The trigger stops only the insert of the new stay row, so anything written before it, such
    // as the raised counter, must be undone along with it.
    execOrFail(main(), QStringLiteral(R"(CREATE TRIGGER "fail" BEFORE INSERT ON "zzkrk" BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    messages.answerNext(MessageService::Yes);
    const MoveResult result = splitRoom(main(), room("203"), next(), messages);
    EXPECT_EQ(result.outcome, MoveOutcome::Failed);
    EXPECT_EQ(messages.all.last(), SplitMergeText::failed);
    EXPECT_EQ(tablesText(main(), kAllTables), before);
    // If the counter kept its new value, the failed split would have used up a number that no stay
    // has.
    EXPECT_EQ(counter(), 10050);
}

TEST_F(SplitMergeTest, ALockHeldElsewhereWhileTheNumberIsTakenIsNamed)
{
    SQLITE_ONLY_TEST("the other program holds SQLite's write lock; the server's lock cause has its own test");
    const QStringList before = tablesText(main(), kAllTables);
    const QString other = QStringLiteral("split-lock-holder");
    // A second connection to the same file plays the other program; an empty text means it opened
    // without an error.
    ASSERT_EQ(openSqliteConnection(hotel.db().filePath(DbFile::Main), other), QString());
    // SQLite now waits at most 100 ms for the lock before it gives up, which keeps the test short.
    execOrFail(main(), QStringLiteral("PRAGMA busy_timeout = 100"));
    // Another program takes the write lock while the clerk answers.
    messages.onQuestion = [&](const QString&) {
        EXPECT_TRUE(runSql(QSqlDatabase::database(other, false), QStringLiteral("BEGIN IMMEDIATE")).ok());
    };
    messages.answerNext(MessageService::Yes);
    const MoveResult result = splitRoom(main(), room("203"), next(), messages);
    // The lock is released and the connection closed before the tables are compared.
    runSql(QSqlDatabase::database(other, false), QStringLiteral("ROLLBACK"));
    closeSqliteConnection(other);

    EXPECT_EQ(result.outcome, MoveOutcome::Failed);
    // The message joins the general failure, the named cause and the error text from the database,
    // in this order.
    EXPECT_EQ(messages.all.last(), SplitMergeText::failed + QStringLiteral("原因：数据库文件正被其他程序使用\n") + result.error);
    EXPECT_EQ(tablesText(main(), kAllTables), before);
}

TEST_F(SplitMergeTest, ThreeOpenCheckInWindowsKeepTheirNumbers)
{
    // Three check-in windows hold 10051-10053; one reserves while the question is open.
    std::vector<qint64> held;
    // Takes 10051 and 10052, which leaves 10053 as the next number to be shown.
    for (int i = 0; i < 2; ++i)
        held.push_back(reserveStayNumber(main()).value);
    const qint64 shown = next();
    EXPECT_EQ(shown, 10053);
    // Reserves the very number the clerk is being asked about, between the display and the Yes.
    messages.onQuestion = [&](const QString&) { held.push_back(reserveStayNumber(main()).value); };
    messages.answerNext(MessageService::Yes);
    // The clerk agreed to 10053, so the split must fail and not quietly take 10054 in its place.
    EXPECT_EQ(splitRoom(main(), room("203"), shown, messages).outcome, MoveOutcome::Failed);
    EXPECT_EQ(roomRow("203")["业务单编号"].toLongLong(), 10021);
    EXPECT_EQ(held, (std::vector<qint64>{10051, 10052, 10053}));

    // The box shows the next free number again; the split takes it, past every held one.
    messages.onQuestion = nullptr;
    messages.answerNext(MessageService::Yes);
    EXPECT_EQ(splitRoom(main(), room("203"), next(), messages).outcome, MoveOutcome::Committed);
    EXPECT_EQ(roomRow("203")["业务单编号"].toLongLong(), 10054);
    // The windows commit their numbers after the split has used a higher one. All three must still
    // be accepted, and the counter must stay at 10054 and not fall back to 10053.
    for (qint64 number : held)
        EXPECT_TRUE(commitStayNumber(main(), number).isEmpty());
    EXPECT_EQ(counter(), 10054);
}

TEST_F(SplitMergeTest, TheTargetListIsTheOpenStaysInTableOrder)
{
    // No order is imposed here: the seed adds the stays in this sequence, and the list is expected
    // to give them back so.
    const auto stays = openStays(main());
    ASSERT_TRUE(stays.ok());
    QStringList items;
    for (const OpenStay& s : stays.value)
        items << SplitMergeText::targetItem(s.stayNumber, s.guestName);
    // Each entry is the number, three blanks and the guest's name, the same text the merge
    // question repeats.
    EXPECT_EQ(items, QStringList({QStringLiteral("10018   赵六"), QStringLiteral("10021   张三"), QStringLiteral("10030   钱七"),
                                  QStringLiteral("10040   孙八")}));
}

}  // namespace
