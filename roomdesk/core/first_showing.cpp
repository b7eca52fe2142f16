#include "roomdesk/core/first_showing.h"

#include "roomdesk/core/room_fine_rights.h"
#include "schema/rounding.h"
#include "schema/sql_run.h"

namespace {

constexpr auto kReadBaseData =
    R"(SELECT "现金入住单份数", "现金结账单份数", "签单票据打印份数", "厂商授权编码", "接口", "卡型")"
    R"( FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
constexpr auto kReadHotelHeader =
    R"(SELECT "酒店宾馆名称", "地址", "前台电话" FROM "dysz" ORDER BY "rid" LIMIT 1)";
constexpr auto kZeroDayCounts = R"(UPDATE "yzytj" SET "占用房间数" = 0 WHERE "日" >= ?)";
constexpr auto kReadCustomerDisplay =
    R"(SELECT "是否使用客显屏" FROM "sjk" ORDER BY "rid" LIMIT 1)";

constexpr int kPrepaidFeeAuditPosition = 7;

void run(const FirstShowingHooks::Step& step)
{
    if (step)
        step();
}

int copies(const QVariant& stored)
{
    // The counts are stored as numbers; a fraction goes to the even neighbour.
    return int(roundHalfEvenToInteger(stored.toDouble()));
}

}  // namespace

QString runFirstShowing(const QSqlDatabase& main, const QSqlDatabase& settings,
                        const QString& roomFineRights, const SystemClock& clock,
                        const FirstShowingHooks& hooks)
{
    run(hooks.resetHandOverFlags);
    // Date and time texts need no setting: DateTimeText writes the one format everywhere.
    if (hooks.holdRoomFineRights)
        hooks.holdRoomFineRights(roomFineRights);
    run(hooks.reopenBoardViews);
    run(hooks.startDeskClock);

    SqlResult base = runSql(main, QString::fromUtf8(kReadBaseData));
    if (!base.ok())
        return databaseFailureText(base.error);
    if (!base.query.next())
        return databaseFailureText(QStringLiteral("ywdbh 表中没有基础数据记录"));
    const int cashCheckInSlips = copies(base.query.value(0));
    const int cashBills = copies(base.query.value(1));
    const int signedBillSlips = copies(base.query.value(2));
    const QString lockVendorCode = base.query.value(3).toString();
    const int lockInterface = base.query.value(4).toInt();
    const int cardKind = base.query.value(5).toInt();
    base.query.finish();
    if (hooks.holdPrintCopies)
        hooks.holdPrintCopies(cashCheckInSlips, cashBills, signedBillSlips);
    run(hooks.sortAndFilterBoardViews);

    SqlResult header = runSql(main, QString::fromUtf8(kReadHotelHeader));
    if (!header.ok())
        return databaseFailureText(header.error);
    if (!header.query.next())
        return databaseFailureText(QStringLiteral("dysz 表中没有打印设置记录"));
    const QString hotelName = header.query.value(0).toString();
    const QString address = header.query.value(1).toString();
    const QString phone = header.query.value(2).toString();
    header.query.finish();
    if (hooks.holdHotelHeader)
        hooks.holdHotelHeader(hotelName, address, phone);
    if (hooks.holdDoorLockValues)
        hooks.holdDoorLockValues(lockVendorCode, lockInterface, cardKind);

    if (hooks.showCashLabels)
        hooks.showCashLabels(FirstShowingText::cashTitle, FirstShowingText::loggedIn);
    run(hooks.showOccupiedRoomsPage);
    run(hooks.showOccupiedRoomsGroup);
    run(hooks.resetCashDisplayPhase);
    const QDate today = clock.now().date();
    if (hooks.showMonth)
        hooks.showMonth(today);
    run(hooks.hideLoginWindow);
    run(hooks.enableMainWindow);
    run(hooks.filterReservations);

    if (SqlResult zeroed = runSql(main, QString::fromUtf8(kZeroDayCounts), {today.day()}); !zeroed.ok())
        return databaseFailureText(zeroed.error);

    run(hooks.focusCleanRoomSearch);
    run(hooks.createRoomMapTiles);

    ScalarResult display = queryScalar(settings, QString::fromUtf8(kReadCustomerDisplay));
    if (!display.ok())
        return databaseFailureText(display.error);
    if (display.value.toInt() == 1)
        run(hooks.showCustomerDisplay);

    if (RoomFineRights(roomFineRights).right(kPrepaidFeeAuditPosition))
        run(hooks.runPrepaidFeeAudit);
    run(hooks.sortBoardViews);
    return QString();
}
