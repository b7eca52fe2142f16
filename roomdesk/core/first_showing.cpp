/*
 * Runs the fixed sequence that brings the main window up: optional caller-supplied hooks do the
 * window work, while the database reads and the one update are done here. Values read from the
 * base-data and header rows are passed on through hooks as soon as the steps before them have
 * succeeded. The first database failure or missing required row ends the sequence and its text is
 * returned, so later hooks don't run while the earlier ones keep their effect.
 */
#include "roomdesk/core/first_showing.h"

#include "roomdesk/core/hotel_header.h"
#include "roomdesk/core/room_fine_rights.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"

namespace {

constexpr auto kReadBaseData =
    R"(SELECT "现金入住单份数", "现金结账单份数", "签单票据打印份数", "厂商授权编码", "接口", "卡型")"
    R"( FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
constexpr auto kReadHotelHeader =
    R"(SELECT "酒店宾馆名称", "地址", "前台电话" FROM "dysz" ORDER BY "rid" LIMIT 1)";
// The bound value is a day of the month: on the 10th, rows with 日 from 10 up are set to 0 and rows
// 1 to 9 keep their counts.
constexpr auto kZeroDayCounts = R"(UPDATE "yzytj" SET "占用房间数" = 0 WHERE "日" >= ?)";
constexpr auto kReadCustomerDisplay =
    R"(SELECT "是否使用客显屏" FROM "sjk" ORDER BY "rid" LIMIT 1)";

constexpr int kPrepaidFeeAuditPosition = 7;

// A hook left unset is skipped, since calling an empty std::function would throw.
void run(const FirstShowingHooks::Step& step)
{
    if (step)
        step();
}

// Ties go to the even side, so 1.5 and 2.5 both give 2 copies.
int copies(double stored)
{
    // The counts are stored as numbers; a fraction goes to the even neighbour.
    return int(roundHalfEvenToInteger(stored));
}

struct BaseValues {
    int cashCheckInSlips;
    int cashBills;
    int signedBillSlips;
    QString lockVendorCode;
    int lockInterface;
    int cardKind;
};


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

    const auto base = readFirstRow(runSql(main, kReadBaseData), [](RowReader& row) {
        return BaseValues{copies(row.number("现金入住单份数")), copies(row.number("现金结账单份数")),
                          copies(row.number("签单票据打印份数")), row.text("厂商授权编码"),
                          int(row.integer("接口")), int(row.integer("卡型"))};
    });
    if (!base.ok())
        return databaseFailureText(base.error);
    // A query that succeeds but finds no row is told apart from a driver error, because base is
    // dereferenced from here on.
    if (!base.value)
        return databaseFailureText(QStringLiteral("ywdbh 表中没有基础数据记录"));
    if (hooks.holdPrintCopies)
        hooks.holdPrintCopies(base.value->cashCheckInSlips, base.value->cashBills, base.value->signedBillSlips);
    run(hooks.sortAndFilterBoardViews);

    const auto header = readFirstRow(runSql(main, kReadHotelHeader), [](RowReader& row) {
        return HotelHeader{row.text("酒店宾馆名称"), row.text("地址"), row.text("前台电话")};
    });
    if (!header.ok())
        return databaseFailureText(header.error);
    if (!header.value)
        return databaseFailureText(QStringLiteral("dysz 表中没有打印设置记录"));
    if (hooks.holdHotelHeader)
        hooks.holdHotelHeader(header.value->name, header.value->address, header.value->phone);
    if (hooks.holdDoorLockValues)
        hooks.holdDoorLockValues(base.value->lockVendorCode, base.value->lockInterface, base.value->cardKind);

    if (hooks.showCashLabels)
        hooks.showCashLabels(FirstShowingText::cashTitle, FirstShowingText::loggedIn);
    run(hooks.showOccupiedRoomsPage);
    run(hooks.showOccupiedRoomsGroup);
    run(hooks.resetCashDisplayPhase);
    // Read once, so the month shown and the day counts zeroed below agree even if midnight passes
    // in between.
    const QDate today = clock.now().date();
    if (hooks.showMonth)
        hooks.showMonth(today);
    run(hooks.hideLoginWindow);
    run(hooks.enableMainWindow);
    run(hooks.filterReservations);

    // A failure here is returned after the login window and main window hooks have already run.
    if (SqlResult zeroed = runSql(main, kZeroDayCounts, {today.day()}); !zeroed.ok())
        return databaseFailureText(zeroed.error);

    run(hooks.focusCleanRoomSearch);
    run(hooks.createRoomMapTiles);

    Result<QVariant> display = queryScalar(settings, kReadCustomerDisplay, "是否使用客显屏");
    if (!display.ok())
        return databaseFailureText(display.error);
    // A NULL or non-numeric setting converts to 0, which leaves the customer display off.
    if (display.value.toInt() == 1)
        run(hooks.showCustomerDisplay);

    if (RoomFineRights(roomFineRights).right(kPrepaidFeeAuditPosition))
        run(hooks.runPrepaidFeeAudit);
    run(hooks.sortBoardViews);
    // The null string tells the caller that every step was reached without a database failure.
    return QString();
}
