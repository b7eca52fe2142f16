/*
 * Holds the desk's commands as two constant tables: kRows says what each command is, and kRoutes
 * lists the buttons, double clicks and popup items that also start one. The helper functions fill
 * a row's basic fields, and the calls chained after them add its shortcut, refusals, right and
 * hand-over. A route has no action of its own, only the key of a row, so looking that key up with
 * find() leads to the same row, with the same checks, as the menu item. Nothing here changes at
 * run time.
 */
#include "roomdesk/core/command_table.h"

namespace {

using enum CheckKind;

// These titles also serve as the menu tag of each item, so heading and items share one constant
// and cannot drift apart. In a Qt menu title the plain & marks the access letter, while the
// full-width ＆ in some titles is ordinary text. The ten letters all differ; a new menu needs one
// not yet taken.
constexpr const char* kFrontDesk = "前台接待 &A";
constexpr const char* kDailyWork = "日常业务 &R";
constexpr const char* kWriteOffs = "账务核销 &Z";
constexpr const char* kCash = "现金＆财务 &X";
constexpr const char* kAudit = "调整审核 &T";
constexpr const char* kQueries = "查询统计 &F";
constexpr const char* kSlipsAndCards = "票据＆房卡 &P";
constexpr const char* kOperationLog = "操作记录 &L";
constexpr const char* kSettings = "系统设置 &S";
constexpr const char* kSoftware = "软件相关 &Q";

// Each of these is used twice over: as the caption of a submenu row and, through in(), as the
// parent named by the items under it.
constexpr const char* kAverageRent = "均价统计";
constexpr const char* kOtherStats = "其他统计";

// The refusals several commands share.
constexpr const char* kNoStayGuests = "无在住客人，不可以执行此功能！              \n\r\n\r";
// Given with NoOccupiedRooms by both the billing standard and the room telephone commands.
constexpr const char* kNoOccupiedRoom = "无 在 住 房 间 ！      \n\r\n\r";
// Shared by plain check-in and check-in from a reservation, which need the same right, number 1.
constexpr const char* kNoCheckInRight = "您没有权限进行入住登记操作！        \n\r\n\r";
// This text and the next are used by both check-out rows, so the menu and the stay list refuse in
// the same words.
constexpr const char* kNoCheckOutRoom = "当前无在住客人，不能使用退房功能！\n\r\n\r";
constexpr const char* kNoCheckOutRight = "您没有权限进行退房登记操作！        \n\r\n\r";

// Makes the heading row of a top-level menu. The caption goes into both menu and caption, so the
// heading carries the same tag as its items. Key and position are left out for most menus; 操作记录
// gives both, because position 48 governs it as a whole.
constexpr CommandRow menu(const char* caption, const char* key = nullptr, int position = 0)
{
    CommandRow r;
    r.kind = CommandKind::Menu;
    r.menu = caption;
    r.caption = caption;
    r.key = key;
    r.position = position;
    return r;
}

// Makes a heading inside another menu: here menu names the parent and caption the submenu itself,
// unlike in menu(), where the two are the same. Key and position have no defaults, so each submenu
// must state them.
constexpr CommandRow submenu(const char* inMenu, const char* caption, const char* key, int position)
{
    CommandRow r;
    r.kind = CommandKind::Submenu;
    r.menu = inMenu;
    r.caption = caption;
    r.key = key;
    r.position = position;
    return r;
}

// A command that opens a window, keyed by the window's id.
constexpr CommandRow opens(const char* inMenu, const char* caption, int position, const char* window)
{
    // The kind is not set here or in runs(), so an ordinary command relies on the default that
    // CommandRow gives it.
    CommandRow r;
    r.menu = inMenu;
    r.caption = caption;
    // The window's id doubles as the key, which works as long as one row opens the window. A
    // second row for the same window needs keyed(): CheckInWindow is opened by the row of that key
    // and by CheckInFromReservation, and find() could reach only the first if both kept the same
    // key.
    r.key = window;
    r.position = position;
    r.run = CommandRun::OpenWindow;
    r.window = window;
    return r;
}

// Makes a command whose action is given by run instead of a window id. No window is set, so the
// key is only a name, even where it ends in Window, as RepairCompletionWindow does. Two commands
// may share an action: PrepaidFeeAudit and FeeShortfallGuests both run FeeMonitorPass and are told
// apart by key.
constexpr CommandRow runs(const char* inMenu, const char* caption, int position, const char* key, CommandRun run)
{
    CommandRow r;
    r.menu = inMenu;
    r.caption = caption;
    r.key = key;
    r.position = position;
    r.run = run;
    return r;
}

// A separator gets no key, position or action from here, so find() has nothing to match it by. Its
// caption is the dashed text itself.
constexpr CommandRow separator(const char* inMenu, const char* caption)
{
    CommandRow r;
    r.kind = CommandKind::Separator;
    r.menu = inMenu;
    r.caption = caption;
    return r;
}

// Each heading is followed by its own items, so a new command belongs in its menu's block, at the
// place it should be listed. Positions are not unique: 16, 24, 38 and 56 each stand on several
// rows, so a position cannot identify a command; the key does. The first number given to needing()
// need not be the row's position either: check-in from a reservation has position 57 but needs
// right 1, like plain check-in. Shortcuts F2 to F12 are each given once. Rows with a null menu
// belong to no menu and are started through kRoutes.
constexpr CommandRow kRows[] = {
    menu(kFrontDesk),
    opens(kFrontDesk, "  入  住    ", 1, "CheckInWindow")
        .withShortcut("F2")
        .refusing(NoCleanRooms, "当前系统中已无清洁房间，不能使用开房入住功能！\n\r\n\r")
        .needing(1, kNoCheckInRight),
    opens(kFrontDesk, "  退  房    ", 2, "CheckOutWindow")
        .withShortcut("F3")
        .refusing(NoOccupiedRooms, kNoCheckOutRoom)
        .needing(2, kNoCheckOutRight)
        .handing(CheckoutFromRoom),
    opens(kFrontDesk, "  换  房    ", 3, "RoomChangeWindow")
        .withShortcut("F4")
        .refusing(NoOccupiedOrNoCleanRooms, "当前无在住房间或清洁可开房间，不能使用换房功能！           \n\r\n\r"),
    opens(kFrontDesk, "  加  房    ", 4, "AddRoomWindow")
        .withShortcut("F5")
        .refusing(NoOccupiedOrNoCleanRooms, "当前无在住客人或无清洁房间，不能使用加房功能！  \n\r\n\r")
        .needing(4, "你没有权限进行加房登记操作！        \n\r\n\r"),
    opens(kFrontDesk, "  续  费    ", 5, "DepositTopUpWindow")
        .withShortcut("F6")
        .refusing(NoOccupiedRooms, "当前无在住客人，不能使用续费功能！  \n\r\n\r")
        .handing(CurrentStay),
    opens(kFrontDesk, "随住客人资料登记", 27, "CompanionGuestsWindow").refusing(NoStays, kNoStayGuests),
    opens(kFrontDesk, "在住客人资料修改", 49, "GuestDataEditWindow")
        .refusing(NoStays, "当前无在住客人！                \n\r\n\r"),

    menu(kDailyWork),
    opens(kDailyWork, "预订管理    ", 6, "ReservationWindow").withShortcut("F7").needing(6, nullptr),
    opens(kDailyWork, "今日抵店预订客人", 10, "ReservationReminderWindow"),
    opens(kDailyWork, "预订转入住登记", 57, "CheckInWindow")
        .keyed("CheckInFromReservation")
        .refusing(NoValidReservation, "没有预订客人！        \n\r\n\r")
        .needing(1, kNoCheckInRight)
        .handing(ReservationToCheckIn),
    runs(kDailyWork, "客人预付费审核", 7, "PrepaidFeeAudit", CommandRun::FeeMonitorPass),
    opens(kDailyWork, "客房商品服务消费点单", 8, "RoomOrderPickerWindow")
        .refusing(NoOccupiedRooms, "当前无在住客人，不能使用商品点单功能！      \n\r\n\r"),
    opens(kDailyWork, "房间物品损坏赔偿登记查看", 64, "DamageRoomPickerWindow")
        .refusing(NoOccupiedRooms, "当前无在住客人，不能使用赔偿登记功能！      \n\r\n\r"),
    opens(kDailyWork, "在住客人付款方式变更", 58, "PaymentKindChangeWindow").refusing(NoStays, kNoStayGuests),
    opens(kDailyWork, "在住房间计时计费标准变更", 65, "BillingStandardChangeWindow")
        .refusing(NoOccupiedRooms, kNoOccupiedRoom),
    opens(kDailyWork, "拆并业务单", 11, "SplitMergeDocumentWindow"),
    opens(kDailyWork, "客人实时账单预结打印", 59, "InterimBillWindow").refusing(NoStays, kNoStayGuests),
    opens(kDailyWork, "商品零售登记", 9, "GoodsRetailWindow"),
    opens(kDailyWork, "服务现金消费登记", 66, "CashServiceSaleWindow"),
    opens(kDailyWork, "查房登记", 70, "RoomInspectionWindow")
        .refusing(InspectionOff,
                  "您在客房基础数据中设置为不查房登记即可退房，所以无需进入客房登记！若需登记，请修改相关设置！    \n\r\n\r")
        .refusing(NoOccupiedRooms, "没有在住房间，不能进行查房登记操作！        \n\r\n\r"),
    // A built window that nothing else opens; no position drives it.
    opens(kDailyWork, "有客房间电话相关操作", 0, "RoomTelephoneWindow").refusing(NoOccupiedRooms, kNoOccupiedRoom),

    menu(kWriteOffs),
    opens(kWriteOffs, "呆账查询核销", 12, "BadDebtWriteOffWindow"),
    opens(kWriteOffs, "挂账查询核销", 13, "OnAccountWriteOffWindow"),
    opens(kWriteOffs, "签单查询核销", 14, "SignedBillWriteOffWindow"),

    menu(kCash),
    opens(kCash, "交接班    ", 15, "ShiftHandoverWindow").withShortcut("F8"),
    opens(kCash, " 缴 款 ", 16, "CashHandInWindow"),
    opens(kCash, "零散收现", 16, "SmallCashReceiptWindow"),
    opens(kCash, "费用追加", 17, "FeeAdditionWindow"),
    opens(kCash, "前台现金收支记录", 18, "CashBookQueryWindow")
        .needing(18, "您没有权限查看现金收支记录！        \n\r\n\r"),
    opens(kCash, "入住结算报表", 19, "SettlementListWindow"),
    opens(kCash, "签单呆账挂账核销统计报表", 20, "WriteOffListWindow"),
    opens(kCash, "前台代收费用列表", 21, "DeskCollectedChargesQueryWindow"),

    menu(kAudit),
    opens(kAudit, "营业审核", 22, "BusinessAuditWindow"),
    opens(kAudit, "营业性数据调整", 23, "DataAdjustmentWindow"),

    menu(kQueries),
    opens(kQueries, "业务单查询", 33, "DocumentHistoryWindow")
        .needing(33, "您没有权限进行业务单查询操作！        \n\r\n\r")
        .handing(CurrentStay),
    runs(kQueries, "费用不足客人", 28, "FeeShortfallGuests", CommandRun::FeeMonitorPass),
    opens(kQueries, "在住客人列表", 29, "InHouseListWindow")
        .refusing(NoOccupiedRooms, "当前无在住客人，不能使用在住客人查询功能！\n\r\n\r"),
    opens(kQueries, "入店离店客人记录", 63, "GuestArrivalDepartureQueryWindow"),
    opens(kQueries, "历史客人资料", 30, "GuestHistoryWindow"),
    opens(kQueries, "入住记录查询", 31, "CheckInRecordsQueryWindow"),
    opens(kQueries, "退房记录查询", 32, "CheckOutRecordsQueryWindow"),
    opens(kQueries, "房间商品消费查询", 34, "RoomGoodsQueryWindow"),
    opens(kQueries, "商品零售查询", 35, "GoodsRetailQueryWindow"),
    opens(kQueries, "房间服务消费查询", 67, "RoomServiceQueryWindow"),
    opens(kQueries, "服务现金消费查询", 68, "CashServiceQueryWindow"),
    opens(kQueries, "房间赔偿登记查询", 69, "DamageCompensationQueryWindow"),
    opens(kQueries, "清洁房间记录查询", 36, "CleaningRecordsQueryWindow"),
    opens(kQueries, "维修房间记录查询", 62, "RepairRecordsQueryWindow"),
    opens(kQueries, "商品入库记录查询", 37, "StockInQueryWindow"),
    opens(kQueries, "日营业统计", 38, "DailyBusinessStatsWindow"),
    opens(kQueries, "月营业统计", 39, "MonthlyBusinessStatsWindow"),
    opens(kQueries, "年度营业统计", 40, "YearlyBusinessStatsWindow"),
    opens(kQueries, "营业收入日报表", 38, "DailyRevenueReportWindow"),
    opens(kQueries, "费用查询汇总", 60, "FeeSummaryWindow"),
    submenu(kQueries, kAverageRent, "AverageRentMenu", 41),
    opens(kQueries, "日", 0, "DailyAverageRentWindow").in(kAverageRent),
    opens(kQueries, "月", 0, "MonthlyAverageRentWindow").in(kAverageRent),
    opens(kQueries, "年", 0, "YearlyAverageRentWindow").in(kAverageRent),
    submenu(kQueries, kOtherStats, "OtherStatsMenu", 42),
    opens(kQueries, "入住籍贯统计", 0, "GuestOriginStatsWindow").in(kOtherStats),
    opens(kQueries, "散客、团队、钟点房入住率", 0, "OccupancyRateStatsWindow").in(kOtherStats),

    menu(kSlipsAndCards),
    opens(kSlipsAndCards, "结账单  补打印", 43, "BillReprintWindow").withShortcut("F10"),
    opens(kSlipsAndCards, "入住单  补打印  ", 44, "CheckInSlipReprintWindow").withShortcut("F9"),
    separator(kSlipsAndCards, "---------------------------"),
    opens(kSlipsAndCards, "续住＆补刷卡", 45, "StayExtensionKeyCardWindow"),
    runs(kSlipsAndCards, "清空    卡", 46, "ClearKeyCard", CommandRun::Nothing).withShortcut("F11"),
    runs(kSlipsAndCards, "查看    卡", 47, "ReadKeyCard", CommandRun::Nothing).withShortcut("F12"),

    // The whole menu follows position 48; its items have none of their own.
    menu(kOperationLog, "OperationLogMenu", 48),
    opens(kOperationLog, "登录记录", 0, "LoginLogQueryWindow"),
    opens(kOperationLog, "预订历史记录", 0, "ReservationHistoryQueryWindow"),
    opens(kOperationLog, "交接班记录", 0, "ShiftHandoverQueryWindow"),
    opens(kOperationLog, "缴款记录", 0, "CashHandInQueryWindow"),
    opens(kOperationLog, "换房历史记录", 0, "RoomChangeHistoryQueryWindow"),
    opens(kOperationLog, "客人续费记录", 0, "DepositTopUpQueryWindow"),
    opens(kOperationLog, "票据补打印记录", 0, "ReprintLogQueryWindow"),
    opens(kOperationLog, "房间费用追加记录", 0, "FeeAdditionQueryWindow"),
    opens(kOperationLog, "付款方式、计时计费变更记录", 0, "PaymentKindChangeQueryWindow"),
    opens(kOperationLog, "退房房费改动记录", 0, "StayFeeChangeQueryWindow"),
    opens(kOperationLog, "数据调整记录", 0, "DataAdjustmentQueryWindow"),
    opens(kOperationLog, "时间调整记录", 0, "TimeAdjustmentQueryWindow"),
    opens(kOperationLog, "房卡补刷记录", 0, "KeyCardReissueQueryWindow"),

    menu(kSettings),
    opens(kSettings, "基础数据设置", 24, "BaseDataSettingsWindow"),
    opens(kSettings, "票据打印设置", 24, "SlipPrintSettingsWindow"),
    opens(kSettings, "房间类型设置", 26, "RoomTypeSettingsWindow"),
    opens(kSettings, "客房设置", 25, "RoomSettingsWindow"),
    opens(kSettings, "客房易损物品设置", 56, "DamagePriceListWindow"),
    opens(kSettings, "商品管理", 56, "GoodsListWindow"),
    opens(kSettings, "前台商品设置", 56, "DeskGoodsListWindow"),
    opens(kSettings, "签单单位设置", 52, "SigningUnitsWindow"),
    opens(kSettings, "电子门锁接口设置", 53, "DoorLockSettingsWindow"),
    opens(kSettings, "话费计费接口设置", 54, "PhoneBillingSettingsWindow"),
    opens(kSettings, "密码修改", 55, "PasswordChangeDialog"),
    opens(kSettings, "会员设置", 24, "LegacyMemberListWindow"),

    menu(kSoftware),
    runs(kSoftware, "访问主页", 0, "OpenHomePage", CommandRun::OpenHomePage),
    runs(kSoftware, "重新登录", 0, "Relogin", CommandRun::Relogin),
    runs(kSoftware, "关闭客房系统", 0, "CloseDesk", CommandRun::CloseDesk),

    // Reached from the board only.
    opens(nullptr, "退房登记", 2, "CheckOutWindow")
        .keyed("CheckOutFromStayList")
        .refusing(NoOccupiedRooms, kNoCheckOutRoom)
        .needing(2, kNoCheckOutRight)
        .handing(CheckoutFromStay),
    // Its menu twin follows position 11; this one no position drives.
    opens(nullptr, "拆并业务单", 0, "SplitMergeDocumentWindow").keyed("SplitMergeFromStayList"),
    runs(nullptr, "维修登记", 61, "RepairCompletionWindow", CommandRun::Board),
};

// Each entry gives the key of a row, the kind of control, the page it sits on and its text. The
// key must exist in kRows, spelled exactly the same, or find() returns null for it. Double clicks
// on a page or on the cash display have no text; the grid double click gives 开房时间. The same
// caption can lead to different rows: on the Stays page the 退房登记 button uses CheckOutWindow, which
// hands over CheckoutFromRoom, while the popup item uses CheckOutFromStayList, which hands over
// CheckoutFromStay. Texts differ in their spaces, so compare keys, not captions.
constexpr CommandRoute kRoutes[] = {
    {"CheckInWindow", RouteKind::QuickButton, RoutePage::None, "入  住"},
    {"CheckOutWindow", RouteKind::QuickButton, RoutePage::None, "退  房"},
    {"DepositTopUpWindow", RouteKind::QuickButton, RoutePage::None, "续  费"},
    {"ReservationWindow", RouteKind::QuickButton, RoutePage::None, "预  订"},
    {"RoomOrderPickerWindow", RouteKind::QuickButton, RoutePage::None, "点  单"},
    {"RoomInspectionWindow", RouteKind::QuickButton, RoutePage::None, "查  房"},
    {"ShiftHandoverWindow", RouteKind::QuickButton, RoutePage::None, "交接班"},
    {"GoodsRetailWindow", RouteKind::QuickButton, RoutePage::None, "商品零售登记"},

    {"CheckInWindow", RouteKind::DoubleClick, RoutePage::Clean, nullptr},
    {"CheckInWindow", RouteKind::PageButton, RoutePage::Clean, "入住登记"},
    {"CheckInWindow", RouteKind::PopupItem, RoutePage::Clean, "  入  住  "},

    {"CheckOutWindow", RouteKind::DoubleClick, RoutePage::Occupied, nullptr},
    {"CheckOutWindow", RouteKind::PageButton, RoutePage::Occupied, " 退房登记 "},
    {"CheckOutWindow", RouteKind::PopupItem, RoutePage::Occupied, "退  房"},
    {"RoomOrderPickerWindow", RouteKind::PageButton, RoutePage::Occupied, " 商品点单 "},
    {"RoomOrderPickerWindow", RouteKind::PopupItem, RoutePage::Occupied, "商品消费点单"},

    {"RepairCompletionWindow", RouteKind::DoubleClick, RoutePage::Repair, nullptr},
    {"RepairCompletionWindow", RouteKind::PageButton, RoutePage::Repair, "维修登记"},
    {"RepairCompletionWindow", RouteKind::PopupItem, RoutePage::Repair, "维修登记"},

    {"ReservationWindow", RouteKind::DoubleClick, RoutePage::Reservations, nullptr},
    {"ReservationWindow", RouteKind::PageButton, RoutePage::Reservations, "预订管理"},
    {"ReservationWindow", RouteKind::PopupItem, RoutePage::Reservations, "预订管理  "},
    {"ReservationReminderWindow", RouteKind::PageButton, RoutePage::Reservations, "预订提醒"},
    {"ReservationReminderWindow", RouteKind::PopupItem, RoutePage::Reservations, "预订提醒"},
    {"CheckInFromReservation", RouteKind::PopupItem, RoutePage::Reservations, "预订转入住登记"},

    {"DocumentHistoryWindow", RouteKind::DoubleClick, RoutePage::Stays, nullptr},
    {"DocumentHistoryWindow", RouteKind::PageButton, RoutePage::Stays, "业务单查询 "},
    {"DocumentHistoryWindow", RouteKind::PopupItem, RoutePage::Stays, "业务单查询"},
    {"AddRoomWindow", RouteKind::PopupItem, RoutePage::Stays, "加房登记"},
    {"AddRoomWindow", RouteKind::GridDoubleClick, RoutePage::Stays, "开房时间"},
    {"CheckOutWindow", RouteKind::PageButton, RoutePage::Stays, " 退房登记 "},
    {"CheckOutFromStayList", RouteKind::PopupItem, RoutePage::Stays, "退房登记"},
    {"DepositTopUpWindow", RouteKind::PageButton, RoutePage::Stays, " 续 费  "},
    {"DepositTopUpWindow", RouteKind::PopupItem, RoutePage::Stays, " 续 费"},
    {"SplitMergeFromStayList", RouteKind::PopupItem, RoutePage::Stays, "拆并业务单"},
    {"InterimBillWindow", RouteKind::PageButton, RoutePage::Stays, "账单预结"},
    {"CompanionGuestsWindow", RouteKind::PageButton, RoutePage::Stays, "随住客人资料登记 "},
    {"GuestDataEditWindow", RouteKind::PageButton, RoutePage::Stays, "在住客人资料修改 "},

    {"CashBookQueryWindow", RouteKind::CashDisplayDoubleClick, RoutePage::None, nullptr},
};

}  // namespace

namespace CommandTable {

// The span points into the constant table, so it stays valid for the whole run and copies nothing.
// Rows come in table order, with headings, separators and the rows of no menu mixed in; a caller
// that wants only real commands must look at kind.
std::span<const CommandRow> rows()
{
    return kRows;
}

// Returns a pointer into kRows that the caller must not delete and may keep, since the table never
// moves. An unknown key gives null, so test the result before using it.
const CommandRow* find(const QString& key)
{
    // A plain scan in table order, so the first row with the key wins. The null test matters
    // because QLatin1String of a null pointer is an empty string: without it, an empty key would
    // match the first heading, which has no key. Keys are plain ASCII, so Latin-1 is enough for
    // them; the Chinese captions could not be compared this way.
    for (const CommandRow& row : kRows)
        if (row.key && key == QLatin1String(row.key))
            return &row;
    return nullptr;
}

// One key may appear in many routes: CheckInWindow has a quick button and, on the Clean page, a
// double click, a page button and a popup item. To find the ways to start a command, go through
// the whole span and do not stop at the first match.
std::span<const CommandRoute> routes()
{
    return kRoutes;
}

}  // namespace CommandTable
