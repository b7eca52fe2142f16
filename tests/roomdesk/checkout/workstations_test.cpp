// Two workstations as two processes on one hotel: on files both open the one data folder, on a
// server each has a folder of its own (the server's name and its own settings file). They run
// the desk's operations interleaved, die in the middle of a settlement, and settle one stay at
// once; the hotel's books must come out whole each time.

#include "schema/catalogue.h"
#include "schema/server_config.h"
#include "tests/roomdesk/checkout/pending_line_rows.h"
#include "tests/roomdesk/checkout/settlement_fixture.h"
#include "tests/support/cash_chain.h"
#include "tests/support/desk_rows.h"
#include "tests/support/workstation_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <map>
#include <memory>
#include <set>

namespace {

// One workstation process on a data folder of its own.
class Workstation : public WorkstationProcess {
public:
    Workstation(const QString& folder, const QStringList& args)
        : WorkstationProcess(QStringLiteral(WORKSTATION_CLIENT), QStringList{args.front(), folder} + args.mid(1))
    {
    }
};

class WorkstationsTest : public SettlementTest {
public:
    // The data folder of one more workstation: on files the hotel's own; on a server a folder
    // of its own naming the same database, with a copy of the workstation settings.
    QString workstationFolder()
    {
        if (!testsOnServer())
            return hotel.folder();
        folders.push_back(std::make_unique<QTemporaryDir>());
        const QDir own(folders.back()->path());
        const QString ini = QString::fromLatin1(kServerConfigFile);
        EXPECT_TRUE(QFile::copy(QDir(hotel.folder()).filePath(ini), own.filePath(ini)));
        execOrFail(hotel.db().settings(), QStringLiteral("VACUUM INTO ?"), {own.filePath(dbFileName(DbFile::Settings))});
        return own.path();
    }

    std::unique_ptr<Workstation> start(const QStringList& args)
    {
        return std::make_unique<Workstation>(workstationFolder(), args);
    }

    qint64 rowsOf(const char* table, qint64 stay) const
    {
        const QString sql = QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "业务单编号" = ?)").arg(QLatin1String(table));
        return scalarOrFail(db(), sql, {stay}).toLongLong();
    }
    double sumOf(const char* table, const char* column, qint64 stay) const
    {
        const QString sql = QStringLiteral(R"(SELECT COALESCE(SUM("%2"), 0) FROM "%1" WHERE "业务单编号" = ?)")
                                .arg(QLatin1String(table), QString::fromUtf8(column));
        return scalarOrFail(db(), sql, {stay}).toDouble();
    }

    void expectChainWhole() const
    {
        const auto broken = firstBrokenCashRow(db());
        EXPECT_FALSE(broken) << broken->id << " " << broken->why.toStdString();
    }

    std::vector<std::unique_ptr<QTemporaryDir>> folders;
};

// The lines of one kind ("checkin", "settle"…), split into their words after the kind.
std::vector<QStringList> acknowledged(const QStringList& lines, const char* kind)
{
    std::vector<QStringList> found;
    for (const QString& line : lines) {
        QStringList words = line.split(QLatin1Char(' '));
        if (words.takeFirst() == QLatin1String(kind))
            found.push_back(words);
    }
    return found;
}

TEST_F(WorkstationsTest, TwoWorkstationsInterleavingTheDesksWorkKeepEveryNumberAndEveryYuan)
{
    openCashBook(1000);
    addCard(QStringLiteral("A00001"), PaymentKind::storedValueCard, 100);
    const QString card = scalarOrFail(db(), QStringLiteral(R"(SELECT "rid" FROM "hyzl")")).toString();
    const int rounds = 12;
    const QString n = QString::number(rounds);
    // Every shift is handed to this operator, by one workstation or the other.
    const QString user = QStringLiteral("jieban");
    const QString password = QStringLiteral("8866");
    addOperator(db(), user, QStringLiteral("赵敏"), password, QStringLiteral("操作员"));
    auto first = start({QStringLiteral("rounds"), n, QStringLiteral("201"), QStringLiteral("202"), card, user, password});
    auto second = start({QStringLiteral("rounds"), n, QStringLiteral("203"), QStringLiteral("204"), card, user, password});
    const QStringList linesA = first->finish();
    const QStringList linesB = second->finish();
    const QStringList lines = linesA + linesB;

    for (const char* kind : {"checkin", "topup", "change", "card", "settle", "handover"})
        EXPECT_EQ(int(acknowledged(lines, kind).size()), 2 * rounds) << kind;
    std::set<qint64> stays;
    for (const QStringList& checkIn : acknowledged(lines, "checkin"))
        EXPECT_TRUE(stays.insert(checkIn.value(0).toLongLong()).second) << "stay number twice: " << checkIn.value(0).toStdString();
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT "业务单编号" FROM "ywdbh")")).toLongLong(), *stays.rbegin());
    // The two really worked at once: each took a number while the other was between two of its own.
    const auto firstNumbers = acknowledged(linesA, "checkin");
    const auto secondNumbers = acknowledged(linesB, "checkin");
    ASSERT_FALSE(firstNumbers.empty() || secondNumbers.empty());
    EXPECT_LT(firstNumbers.front().value(0).toLongLong(), secondNumbers.back().value(0).toLongLong());
    EXPECT_LT(secondNumbers.front().value(0).toLongLong(), firstNumbers.back().value(0).toLongLong());

    // Each stay: 300 at the check-in, 50 topped up, the room change's charges taken off the
    // deposit, the rest refunded (or made up) at the settlement. The cash book holds exactly
    // what the check-out lines charged, and the stay left the house whole.
    for (const QStringList& settled : acknowledged(lines, "settle")) {
        const qint64 stay = settled.value(0).toLongLong();
        SCOPED_TRACE(stay);
        ASSERT_TRUE(stays.count(stay));
        const double receivable = settled.value(1).toDouble();
        const double deposit = settled.value(2).toDouble();
        EXPECT_EQ(rowsOf("rzjl", stay), 2);
        EXPECT_EQ(rowsOf("hflsk", stay), 1);
        EXPECT_EQ(rowsOf("tfzk", stay), 2);
        EXPECT_EQ(rowsOf("ywdzk", stay), 1);
        EXPECT_EQ(rowsOf("zzkrk", stay) + rowsOf("krrzk", stay) + rowsOf("tflsk", stay), 0);
        EXPECT_EQ(rowsOf("dqxjk", stay), 3);
        const double charged = sumOf("tfzk", "应收款", stay);
        const double changeCharges = charged - receivable;
        EXPECT_NEAR(deposit, 350 - changeCharges, kHalfFen);
        EXPECT_NEAR(sumOf("dqxjk", "收支现金数", stay), charged, kHalfFen);
        // The settled document: all the guest paid in, and what the settlement charged.
        EXPECT_NEAR(sumOf("ywdzk", "合计预收款", stay), 350, kHalfFen);
        EXPECT_NEAR(sumOf("ywdzk", "应收金额", stay), receivable, kHalfFen);
    }
    expectChainWhole();
    const double moved = scalarOrFail(db(), QStringLiteral(R"(SELECT SUM("收支现金数") FROM "dqxjk")")).toDouble();
    EXPECT_NEAR(lastCashEntry(db()).balance(), moved, kHalfFen);
    EXPECT_NEAR(scalarOrFail(db(), QStringLiteral(R"(SELECT "储值金额" FROM "hyzl")")).toDouble(), 100 + 2 * rounds * 10,
                kHalfFen);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT COUNT(*) FROM "czjl")")).toInt(), 2 * rounds);
    EXPECT_EQ(count("kflsk"), 0);
    // Each handover: its row, its 交班交款 row in the cash book, and the next shift started.
    EXPECT_EQ(count("jjb"), 2 * rounds);
    EXPECT_EQ(scalarOrFail(db(), QStringLiteral(R"(SELECT COUNT(*) FROM "dqxjk" WHERE "类别" = ?)"),
                           {CashCategory::shiftHandIn}).toInt(), 2 * rounds);
    // The shift running now started with the last handover, from the cash it left.
    const auto last = rowsOrFail(db(), QStringLiteral(R"(SELECT "当前现金", "时间" FROM "dqxjk" WHERE "类别" = ?
                                                        ORDER BY "ID" DESC LIMIT 1)"), {CashCategory::shiftHandIn});
    ASSERT_EQ(last.size(), 1u);
    const auto shift = rowsOrFail(db(), QStringLiteral(R"(SELECT "交接班金额", "交接班时间" FROM "ywdbh")"));
    ASSERT_EQ(shift.size(), 1u);
    EXPECT_NEAR(shift[0].value(QStringLiteral("交接班金额")).toDouble(), last[0].value(QStringLiteral("当前现金")).toDouble(),
                kHalfFen);
    EXPECT_EQ(shift[0].value(QStringLiteral("交接班时间")).toString(), last[0].value(QStringLiteral("时间")).toString());
}

TEST_F(WorkstationsTest, AWorkstationKilledInsideItsSettlementLeavesTheStayWholeAndTheOtherGoesOn)
{
    openCashBook(1000);
    StayPlan killed;
    killed.rooms = {StayRoomPlan{.room = "201"}};
    addStay(killed);
    addPendingGoods(db(), {});  // the settlement's clock reading at this line is where it stops
    StayPlan other;
    other.rooms = {StayRoomPlan{.room = "203"}};
    addStay(other, 10002);
    const auto leftAt = [&] {
        return scalarOrFail(db(), QStringLiteral(R"(SELECT "离店时间" FROM "lsrzkr" WHERE "业务单编号" = ?)"), {kStay})
            .toString().toStdString();
    };
    const std::string before = leftAt();

    auto dying = start({QStringLiteral("settle"), QString::number(kStay), QStringLiteral("pause")});
    ASSERT_TRUE(dying->waitForLine(QStringLiteral("paused")));
    // The other workstation's desk waits for the write lock the first one holds; once that
    // one is gone it loads and settles its stay within its lock timeout (a longer wait fails it).
    auto going = start({QStringLiteral("settle"), QStringLiteral("10002")});
    EXPECT_FALSE(going->waitForLine(QStringLiteral("ready"), 300));
    dying->killHard();
    EXPECT_EQ(going->finish(), (QStringList{QStringLiteral("ready"), QStringLiteral("committed 10002")}));

    EXPECT_EQ(rowsOf("tfzk", kStay) + rowsOf("ywdzk", kStay) + rowsOf("dqxjk", kStay), 0);
    EXPECT_EQ(rowsOf("zzkrk", kStay), 1);
    EXPECT_EQ(rowsOf("krrzk", kStay), 1);
    EXPECT_EQ(rowsOf("splsk", kStay), 1);
    EXPECT_EQ(count("spxfzk"), 0);
    EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::occupied);
    EXPECT_EQ(leftAt(), before);
    EXPECT_EQ(rowsOf("ywdzk", 10002), 1);
    EXPECT_EQ(rowsOf("dqxjk", 10002), 1);
    expectChainWhole();
}

TEST_F(WorkstationsTest, TwoWorkstationsSettlingOneStayAtOnceSettleItOnce)
{
    openCashBook(1000);
    const std::map<qint64, std::pair<const char*, const char*>> stays{
        {10001, {"201", "202"}}, {10002, {"203", "204"}}, {10003, {"205", "206"}}};
    for (const auto& [stay, rooms] : stays) {
        StayPlan plan;
        plan.rooms = {StayRoomPlan{.room = rooms.first}, StayRoomPlan{.room = rooms.second}};
        addStay(plan, stay);
    }
    QTemporaryDir goes;
    for (const auto& [stay, rooms] : stays) {
        SCOPED_TRACE(stay);
        // Both desks hold the stay's rooms on their lists, then both press the settle button.
        const QString go = goes.filePath(QString::number(stay));
        const QStringList args{QStringLiteral("settle"), QString::number(stay), QStringLiteral("wait"), go};
        auto first = start(args);
        ASSERT_TRUE(first->waitForLine(QStringLiteral("ready")));
        auto second = start(args);
        ASSERT_TRUE(second->waitForLine(QStringLiteral("ready")));
        QFile(go).open(QIODevice::WriteOnly);
        const QStringList outcomes = QStringList{first->finish().last(), second->finish().last()};

        // The later one finds the list gone (empty) or its figures changed (stale).
        const QString committed = QStringLiteral("committed %1").arg(stay);
        const QString refused = QStringLiteral("refused %1 ").arg(stay);
        const QStringList refusals{refused + SettlementText::emptyList.trimmed(), refused + SettlementText::stale.trimmed()};
        EXPECT_EQ(outcomes.count(committed), 1) << outcomes.join(u'|').toStdString();
        EXPECT_EQ(int(std::count_if(outcomes.begin(), outcomes.end(), [&](const QString& o) { return refusals.contains(o); })),
                  1) << outcomes.join(u'|').toStdString();
        EXPECT_EQ(rowsOf("ywdzk", stay), 1);
        EXPECT_EQ(rowsOf("dqxjk", stay), 1);
        EXPECT_EQ(rowsOf("zzkrk", stay) + rowsOf("krrzk", stay) + rowsOf("tflsk", stay), 0);
        const auto lines = rowsOrFail(db(), QStringLiteral(R"(SELECT "房间号" FROM "tfzk" WHERE "业务单编号" = ?
                                                            ORDER BY "房间号")"), {stay});
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].value(QStringLiteral("房间号")).toString(), QString::fromLatin1(rooms.first));
        EXPECT_EQ(lines[1].value(QStringLiteral("房间号")).toString(), QString::fromLatin1(rooms.second));
        EXPECT_NEAR(sumOf("dqxjk", "收支现金数", stay), sumOf("tfzk", "应收款", stay) - 500, kHalfFen);
    }
    expectChainWhole();
}

}  // namespace
