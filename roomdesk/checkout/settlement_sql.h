#pragma once
// The settlement's statements, public so that the tests ask SQLite for their plans: every
// look-up of a stay, a room or a card searches an index. The settlement reads and deletes only
// its own stay's rows of the check-out list (tflsk): another desk may be listing another stay.
// A leaving room's rows and the deposit carried forward are written by the stay ledger
// (roomdesk/core/stay_ledger.h).

namespace SettlementSql {

inline constexpr const char* kListCount = R"(SELECT COUNT(*) AS "rooms" FROM "tflsk" WHERE "业务单编号" = ?)";
inline constexpr const char* kList =
    R"(SELECT "rid", "业务单编号", "房间号", "客人姓名", "开房操作员", "房间类型", "付款方式", "计费方式", "备注",
              "开房价", "在住时间", "房费", "房间消费商品价", "服务费", "电话费", "房间设施损坏赔偿", "应收款",
              "预收款", "预住时间", "开房时间", "退房时间"
       FROM "tflsk" WHERE "业务单编号" = ? ORDER BY "rid")";

inline constexpr const char* kStayRooms =
    R"(SELECT "rid", "所开房间号", "预收款", "付款方式", "客人姓名", "证件类型", "证件号码", "性别", "国籍", "地址",
              "信用卡号", "支票账号", "开户银行", "会员卡号"
       FROM "krrzk" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kStayRowDeposits = R"(SELECT "预收款" FROM "zzkrk" WHERE "业务单编号" = ?)";

inline constexpr const char* kGuestsLeave = R"(UPDATE "lsrzkr" SET "离店时间" = ? WHERE "业务单编号" = ?)";

inline constexpr const char* kStayReceivable =
    R"(SELECT SUM("应收款") AS "total" FROM "tfzk" WHERE "业务单编号" = ?)";
inline constexpr const char* kFirstCheckInRecord =
    R"(SELECT "合计预收款" FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "打印位置", "rid" LIMIT 1)";
inline constexpr const char* kFirstGuest =
    R"(SELECT "团队名称" FROM "lsrzkr" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
inline constexpr const char* kCardsOfNumber =
    R"(SELECT "rid", "性质" FROM "hyzl" WHERE "会员卡号" = ? ORDER BY "rid")";
inline constexpr const char* kAddPoints = R"(UPDATE "hyzl" SET "积分" = "积分" + ? WHERE "rid" = ?)";

inline constexpr const char* kDeleteStayRow = R"(DELETE FROM "zzkrk" WHERE "业务单编号" = ?)";
inline constexpr const char* kRemoveStayRoom =
    R"(DELETE FROM "krrzk" WHERE "所开房间号" = ? AND "业务单编号" = ?)";
inline constexpr const char* kDeleteList = R"(DELETE FROM "tflsk" WHERE "业务单编号" = ?)";

}  // namespace SettlementSql
