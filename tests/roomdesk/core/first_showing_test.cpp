/*
 * Checks which steps runFirstShowing takes, in which order and with which values. The hooks from
 * tracingHooks() each append a line to trace, so a whole run can be compared as a list of strings,
 * while changes to the day counts are read back from yzytj. run() joins the fixture's database,
 * settings, clock and hooks and returns the error text, which is empty on success. SetUp prepares
 * the tables first, and a test then alters only the rows it is about.
 */
#include "roomdesk/core/first_showing.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class FirstShowingTest : public ::testing::Test {
protected:
    // Leaves each 占用房间数 in yzytj at the day number plus 100, so a day that was set to zero cannot
    // be mistaken for an untouched one.
    void SetUp() override { prepareStartTables(hotel.main()); }

    // The hooks capture the fixture and write to its trace, so they must not be used after the
    // test object is gone.
    FirstShowingHooks tracingHooks()
    {
        FirstShowingHooks h;
        // The inner lambda copies name, because the parameter is gone by the time the hook is
        // called; the literal it points to lives on.
        auto step = [this](const char* name) { return [this, name] { trace << QString::fromLatin1(name); }; };
        h.resetHandOverFlags = step("resetHandOverFlags");
        h.holdRoomFineRights = [this](const QString& r) { trace << QStringLiteral("holdRoomFineRights ") + r; };
        h.reopenBoardViews = step("reopenBoardViews");
        h.startDeskClock = step("startDeskClock");
        h.holdPrintCopies = [this](int a, int b, int c) {
            trace << QStringLiteral("holdPrintCopies %1 %2 %3").arg(a).arg(b).arg(c);
        };
        h.sortAndFilterBoardViews = step("sortAndFilterBoardViews");
        h.holdHotelHeader = [this](const QString& name, const QString& address, const QString& phone) {
            trace << QStringLiteral("holdHotelHeader ") + name + QLatin1Char('|') + address + QLatin1Char('|') + phone;
        };
        h.holdDoorLockValues = [this](const QString& code, int lockInterface, int cardKind) {
            trace << QStringLiteral("holdDoorLockValues %1 %2 %3").arg(code).arg(lockInterface).arg(cardKind);
        };
        h.showCashLabels = [this](const QString& a, const QString& b) {
            trace << QStringLiteral("showCashLabels ") + a + QLatin1Char('|') + b;
        };
        h.showOccupiedRoomsPage = step("showOccupiedRoomsPage");
        h.showOccupiedRoomsGroup = step("showOccupiedRoomsGroup");
        h.resetCashDisplayPhase = step("resetCashDisplayPhase");
        h.showMonth = [this](const QDate& today) { trace << QStringLiteral("showMonth ") + today.toString(Qt::ISODate); };
        h.hideLoginWindow = step("hideLoginWindow");
        h.enableMainWindow = step("enableMainWindow");
        h.filterReservations = step("filterReservations");
        h.focusCleanRoomSearch = step("focusCleanRoomSearch");
        h.createRoomMapTiles = step("createRoomMapTiles");
        h.showCustomerDisplay = step("showCustomerDisplay");
        h.runPrepaidFeeAudit = step("runPrepaidFeeAudit");
        h.sortBoardViews = step("sortBoardViews");
        return h;
    }

    QString run(const QString& rights)
    {
        // The hooks are made anew for each run but trace is not cleared, so a test that runs twice
        // finds both runs in it.
        return runFirstShowing(hotel.main(), hotel.db().settings(), rights, clock, tracingHooks());
    }

    // Sorted by day, so index 0 is day 1 and index 30 is day 31.
    QList<int> dayCounts()
    {
        QList<int> counts;
        QSqlQuery q = execOrFail(hotel.main(), QStringLiteral("SELECT \"占用房间数\" FROM \"yzytj\" ORDER BY \"日\""));
        while (q.next())
            counts << q.value(0).toInt();
        return counts;
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2008-10-15 09:30:00")};
    QStringList trace;
};

}  // namespace

TEST_F(FirstShowingTest, RunsEveryStepInOrderWithTheStoredValues)
{
    // The two halves show how copies are rounded: 2.5 becomes 2 and 3.5 becomes 4, where rounding
    // halves up would give 3 and 4.
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"ywdbh\" SET \"现金入住单份数\" = 2.5, \"现金结账单份数\" = 3.5, "
                                            "\"签单票据打印份数\" = 1, \"厂商授权编码\" = 'K-01', \"接口\" = 2, \"卡型\" = 3"));
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"dysz\" SET \"酒店宾馆名称\" = '湖畔宾馆', \"地址\" = '湖滨路1号', "
                                            "\"前台电话\" = '0571-1234'"));
    // The customer display step depends on this setting; the audit step depends on the seventh
    // character of the rights below.
    execOrFail(hotel.db().settings(), QStringLiteral("UPDATE \"sjk\" SET \"是否使用客显屏\" = 1"));

    ASSERT_EQ(run(QStringLiteral("0000001")), QString());

    // Comparing the whole list catches a missing, repeated or misplaced step as well as a wrong
    // value.
    EXPECT_EQ(trace, (QStringList{
        QStringLiteral("resetHandOverFlags"),
        QStringLiteral("holdRoomFineRights 0000001"),
        QStringLiteral("reopenBoardViews"),
        QStringLiteral("startDeskClock"),
        QStringLiteral("holdPrintCopies 2 4 1"),  // halves to the even neighbour
        QStringLiteral("sortAndFilterBoardViews"),
        QStringLiteral("holdHotelHeader 湖畔宾馆|湖滨路1号|0571-1234"),
        QStringLiteral("holdDoorLockValues K-01 2 3"),
        QStringLiteral("showCashLabels ☆酒店宾馆管理系统☆|登录成功!"),
        QStringLiteral("showOccupiedRoomsPage"),
        QStringLiteral("showOccupiedRoomsGroup"),
        QStringLiteral("resetCashDisplayPhase"),
        QStringLiteral("showMonth 2008-10-15"),
        QStringLiteral("hideLoginWindow"),
        QStringLiteral("enableMainWindow"),
        QStringLiteral("filterReservations"),
        QStringLiteral("focusCleanRoomSearch"),
        QStringLiteral("createRoomMapTiles"),
        QStringLiteral("showCustomerDisplay"),
        QStringLiteral("runPrepaidFeeAudit"),
        QStringLiteral("sortBoardViews"),
    })) << trace.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FirstShowingTest, NoDisplayAndNoAuditWithoutTheirSettingAndRight)
{
    // Each right but the seventh is granted, so only that character can be what keeps the audit
    // from running.
    QString rights(71, QLatin1Char('1'));
    rights[6] = QLatin1Char('0');
    ASSERT_EQ(run(rights), QString());
    EXPECT_FALSE(trace.contains(QStringLiteral("showCustomerDisplay")));
    EXPECT_FALSE(trace.contains(QStringLiteral("runPrepaidFeeAudit")));
    // A step left out does not end the run: the last one still follows.
    EXPECT_EQ(trace.last(), QStringLiteral("sortBoardViews"));
}

TEST_F(FirstShowingTest, ZeroesTheDayCountsFromTodayOn)
{
    struct Case {
        const char* now;
        int firstZeroed;
    };
    // The first, a middle and the last day of a 31-day month, with times at the very start and end
    // of a day to show that only the date counts.
    for (const Case c : {Case{"2024-03-01 08:00:00", 1}, Case{"2024-03-15 23:59:59", 15}, Case{"2024-03-31 00:00:00", 31}}) {
        // The run before has zeroed days, so the counts are put back for each case.
        prepareStartTables(hotel.main());
        clock.set(QString::fromLatin1(c.now));
        ASSERT_EQ(run(QString()), QString());
        const QList<int> counts = dayCounts();
        ASSERT_EQ(counts.size(), 31);
        // With today at the 15th, day 14 keeps 114 and day 15 reads 0; today itself is among the
        // zeroed days.
        for (int day = 1; day <= 31; ++day)
            EXPECT_EQ(counts[day - 1], day >= c.firstZeroed ? 0 : day + 100) << c.now << " day " << day;
    }
}

TEST_F(FirstShowingTest, AMissingBaseDataRowStopsBeforeItsStep)
{
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"ywdbh\""));
    const QString error = run(QString(71, QLatin1Char('1')));
    EXPECT_TRUE(error.startsWith(QStringLiteral("数据库操作失败："))) << error.toStdString();
    // ywdbh supplies the print copies, the step right after the desk clock. The steps before it
    // have already run and are not taken back; those after it never start.
    EXPECT_EQ(trace.last(), QStringLiteral("startDeskClock"));
    EXPECT_EQ(dayCounts().first(), 101);  // nothing zeroed
}
