#pragma once
// The rows of a stay that several operations write alike: a room joining the stay, a room
// leaving it, and the deposit every row of the stay carries. Each function runs inside the
// caller's transaction and writes what the caller gives: which columns, which clock, which
// texts stay the caller's. A failed statement comes back with its step's label.

#include "roomdesk/core/operation_outcome.h"
#include "schema/result.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

// The statements, public so that the tests ask SQLite for their plans.
namespace StayLedgerSql {

// A room row the stay still has for the joining room, overwritten but for its 开房备注.
inline constexpr const char* kOverwriteRoomRow =
    R"(UPDATE "krrzk" SET "业务单编号" = ?, "客人姓名" = ?, "证件类型" = ?, "证件号码" = ?, "性别" = ?,
           "国籍" = ?, "性质" = ?, "付款方式" = ?, "预收款" = ?, "签单单位" = ?, "开户银行" = ?,
           "信用卡号" = ?, "支票账号" = ?, "地址" = ?, "会员卡号" = ?, "开房操作员" = ?, "开房时间" = ?,
           "所开房间号" = ?, "房间类型" = ?, "开房价" = ?, "计费方式" = ?, "出租方式" = ?, "预住时间" = ?,
           "凌晨房价" = ?, "是否查房" = ?
       WHERE "rid" = ?)";

inline constexpr const char* kCheckInRecord =
    R"(SELECT "rid", "打印位置" FROM "rzjl" WHERE "业务单编号" = ? AND "所开房间号" = ? AND "开房时间" = ?
       ORDER BY "rid" LIMIT 1)";
inline constexpr const char* kCloseCheckInRecord = R"(UPDATE "rzjl" SET "退房时间" = ? WHERE "rid" = ?)";

inline constexpr const char* kSetStayDeposit = R"(UPDATE "zzkrk" SET "预收款" = ? WHERE "业务单编号" = ?)";
inline constexpr const char* kSetStayDepositClearLatches =
    R"(UPDATE "zzkrk" SET "预收款" = ?, "开关1" = 0, "开关2" = 0, "开关3" = 0 WHERE "业务单编号" = ?)";
inline constexpr const char* kSetRoomDeposits = R"(UPDATE "krrzk" SET "预收款" = ? WHERE "业务单编号" = ?)";
inline constexpr const char* kSetRecordDeposits = R"(UPDATE "rzjl" SET "预收款" = ? WHERE "业务单编号" = ?)";
inline constexpr const char* kSetRecordDepositsAndTotals =
    R"(UPDATE "rzjl" SET "预收款" = ?, "合计预收款" = ? WHERE "业务单编号" = ?)";

inline constexpr const char* kStayRowDeposits =
    R"(SELECT "rid", "预收款" FROM "zzkrk" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kRoomRowDeposits =
    R"(SELECT "rid", "预收款" FROM "krrzk" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kRecordDeposits =
    R"(SELECT "rid", "预收款", "合计预收款" FROM "rzjl" WHERE "业务单编号" = ? ORDER BY "rid")";
inline constexpr const char* kSetStayRowDeposit = R"(UPDATE "zzkrk" SET "预收款" = ? WHERE "rid" = ?)";
inline constexpr const char* kSetRoomRowDeposit = R"(UPDATE "krrzk" SET "预收款" = ? WHERE "rid" = ?)";
inline constexpr const char* kSetRecordDeposit = R"(UPDATE "rzjl" SET "预收款" = ? WHERE "rid" = ?)";
inline constexpr const char* kSetRecordDepositAndTotal =
    R"(UPDATE "rzjl" SET "预收款" = ?, "合计预收款" = ? WHERE "rid" = ?)";

inline constexpr const char* kMoveRecord =
    R"(UPDATE "rzjl" SET "业务单编号" = ?, "预收款" = ?, "合计预收款" = ?, "付款方式" = ?, "签单单位" = ?,
           "开户银行" = ?, "信用卡号" = ?, "支票账号" = ?, "会员卡号" = ? WHERE "rid" = ?)";
inline constexpr const char* kMoveRoomRow =
    R"(UPDATE "krrzk" SET "业务单编号" = ?, "预收款" = ?, "合计预收款" = ?, "付款方式" = ?, "签单单位" = ?,
           "开户银行" = ?, "信用卡号" = ?, "支票账号" = ?, "会员卡号" = ? WHERE "rid" = ?)";
inline constexpr const char* kMoveRecordClearDeposit =
    R"(UPDATE "rzjl" SET "业务单编号" = ?, "预收款" = 0, "合计预收款" = 0 WHERE "rid" = ?)";
inline constexpr const char* kMoveRoomRowClearDeposit =
    R"(UPDATE "krrzk" SET "业务单编号" = ?, "预收款" = 0, "合计预收款" = 0 WHERE "rid" = ?)";
inline constexpr const char* kRenumberRecord = R"(UPDATE "rzjl" SET "业务单编号" = ? WHERE "rid" = ?)";
inline constexpr const char* kRenumberRoomRow = R"(UPDATE "krrzk" SET "业务单编号" = ? WHERE "rid" = ?)";

}  // namespace StayLedgerSql

// A room joins a stay: its room row (krrzk) and its check-in record (rzjl), each with the
// columns the caller gives. The record's 退房时间 is left to its open-end default.
struct StayJoin {
    ColumnValues roomRow{};
    ColumnValues record{};
    const char* roomRowStep = "room row";
    const char* recordStep = "check-in record";
    // A row the stay still has for the room (add room finds one): it takes the room row's
    // columns of kOverwriteRoomRow in place of a new row.
    std::optional<qint64> overwrittenRoomRow{};
};
std::optional<StepFailure> joinStay(const QSqlDatabase& main, const StayJoin& join);

// A room's open check-in record: the one of its stay, room and check-in time.
struct CheckInRecord {
    qint64 rid = 0;
    qint64 printPlace = 0;  // 打印位置
};
Result<std::optional<CheckInRecord>> readCheckInRecord(const QSqlDatabase& main, qint64 stayNumber,
                                                       const QString& room, const QString& checkInTime);

// A room leaves a stay: its check-out line (tfzk) with the caller's columns, and its check-in
// record, when it has one, closed at closedAt. The line takes the record's 打印位置.
struct StayLeave {
    ColumnValues line{};
    std::optional<CheckInRecord> record{};
    QString closedAt{};  // the record's 退房时间
    const char* lineStep = "check-out line";
    const char* recordStep = "close check-in record";
};
std::optional<StepFailure> leaveStay(const QSqlDatabase& main, const StayLeave& leave);

// A room moves to another stay with its rows: its open record (when it has one) and its room
// row take the stay's number, and the deposit columns as the caller decides. Labels: "record",
// "room row".
struct TakenDeposit {        // the new stay's deposit and payment columns (a merge)
    double deposit = 0;      // 预收款 of both rows
    double recordTotal = 0;  // 合计预收款 of the record
    double roomTotal = 0;    // 合计预收款 of the room row
    QVariantList payment{};  // 付款方式, 签单单位, 开户银行, 信用卡号, 支票账号, 会员卡号
};
struct StayMove {
    qint64 stayNumber = 0;
    std::optional<qint64> record{};  // rid
    qint64 roomRow = 0;              // rid
    std::optional<TakenDeposit> taken{};
    bool clearDeposit = false;  // without taken: 预收款 and 合计预收款 0, else the rows keep theirs
};
std::optional<StepFailure> moveRoomToStay(const QSqlDatabase& main, const StayMove& move);

// One deposit on every row of a stay: its stay row (zzkrk), its room rows (krrzk) and its
// check-in records (rzjl), checked-out rooms' records included. Labels: "room rows",
// "stay row", "check-in records".
struct StayDeposit {
    double deposit = 0;                   // 预收款
    std::optional<double> recordTotal{};  // 合计预收款 of the records too, when the caller sets it
    bool clearStayLatches = false;        // 开关1..3 of the stay row back to 0 with it
    bool records = true;                  // false: the caller moves its records' deposits itself
};
std::optional<StepFailure> setStayDeposit(const QSqlDatabase& main, qint64 stayNumber, const StayDeposit& deposit);

// delta added to the deposit of every row of a stay, each row from its own value, the sum
// rounded as every computed money figure is (roundMoney). Labels as above.
struct StayDepositChange {
    double delta = 0;
    bool stayAndRoomRows = true;  // false: the records only
    bool recordTotals = false;    // the records' 合计预收款 moves by delta too
};
std::optional<StepFailure> changeStayDeposit(const QSqlDatabase& main, qint64 stayNumber,
                                             const StayDepositChange& change);
