/*
 * Writes the rows that operations on a stay have in common, in zzkrk, krrzk and rzjl, plus the
 * tfzk line of a room that leaves. The writing functions run their statements in a fixed order and
 * stop at the first failure, so earlier writes stand until the caller rolls its transaction back.
 * An empty result means that every statement ran; the number of rows matched is not examined.
 * Deposits change in two ways: setStayDeposit puts one value on all rows by stay number, while
 * changeStayDeposit reads each row and writes it back by rid.
 */
#include "roomdesk/core/stay_ledger.h"

#include "schema/prepared_statement.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"

#include <algorithm>
#include <vector>

namespace {

// Shared by setStayDeposit and changeStayDeposit, so a failure on the same table carries the same
// label in both.
constexpr const char* kRoomRowsStep = "room rows";
constexpr const char* kStayRowStep = "stay row";
constexpr const char* kRecordsStep = "check-in records";

// Labels are read as Latin-1, so a step text must stay plain ASCII; Chinese in it would come out
// garbled.
std::optional<StepFailure> failure(const char* step, const QString& driverText)
{
    return StepFailure{QString::fromLatin1(step), driverText};
}

// The columns of kOverwriteRoomRow, in its order.
constexpr const char* kOverwrittenColumns[] = {
    "业务单编号", "客人姓名", "证件类型", "证件号码", "性别", "国籍", "性质", "付款方式", "预收款",
    "签单单位", "开户银行", "信用卡号", "支票账号", "地址", "会员卡号", "开房操作员", "开房时间",
    "所开房间号", "房间类型", "开房价", "计费方式", "出租方式", "预住时间", "凌晨房价", "是否查房"};

// Bound as a new row's values are: the room row reads the same whichever way it was written
// (an empty card number '' either way, which the stay's readers compare with).
SqlResult overwriteRoomRow(const QSqlDatabase& main, const ColumnValues& roomRow, qint64 rid)
{
    ColumnValues ordered;
    // Placeholders bind by position, so the caller's columns are picked by name into statement
    // order. Columns outside the list are dropped, and of a repeated name the first value counts.
    for (const char* name : kOverwrittenColumns) {
        const QString column = QString::fromUtf8(name);
        const auto given = std::find_if(roomRow.begin(), roomRow.end(),
                                        [&column](const auto& value) { return value.first == column; });
        // Stops before any SQL runs; skipping the column would shift each later value onto the
        // wrong placeholder.
        if (given == roomRow.end())
            return {QSqlQuery(), QStringLiteral("no value for krrzk.%1").arg(column)};
        ordered.push_back(*given);
    }
    Result<QVariantList> values = columnBindings(DbFile::Main, QStringLiteral("krrzk"), ordered);
    if (!values.ok())
        return {QSqlQuery(), values.error};
    // The rid fills the last placeholder, the one in WHERE, so it must follow the column values.
    values.value << rid;
    return runSql(main, StayLedgerSql::kOverwriteRoomRow, values.value);
}

// Each row selected by the stay number, from its own value: 预收款 (and a second money column
// when the statements read and write two) moved by delta.
std::optional<StepFailure> addToRows(const QSqlDatabase& main, const char* step, const char* read, const char* write,
                                     qint64 stayNumber, double delta, bool withTotal)
{
    struct Row {
        qint64 rid;
        double deposit, total;
    };
    // The rows are collected before the first update, so no select is still open on the table
    // being written. 合计预收款 is read only on request, since the krrzk and zzkrk statements do not
    // select it.
    const auto rows = readRows(runSql(main, read, {stayNumber}), [withTotal](RowReader& row) {
        return Row{row.integer("rid"), row.number("预收款"), withTotal ? row.number("合计预收款") : 0.0};
    });
    if (!rows.ok())
        return failure(step, rows.error);
    PreparedStatement update(main, write);
    for (const Row& row : rows.value) {
        // Deposit, optional total, rid: the order of the placeholders, so withTotal must agree
        // with the write statement. A delta of -50 turns deposits of 200 and 80 into 150 and 30.
        QVariantList values{roundMoney(row.deposit + delta)};
        if (withTotal)
            values << roundMoney(row.total + delta);
        values << row.rid;
        if (const Result<int> r = update.run(values); !r.ok())
            return failure(step, r.error);
    }
    return std::nullopt;
}

}  // namespace

std::optional<StepFailure> joinStay(const QSqlDatabase& main, const StayJoin& join)
{
    // Only the source of the room row differs: a rid overwrites that row, no rid inserts a new
    // one. The check-in record is a new row either way.
    const SqlResult row = join.overwrittenRoomRow
        ? overwriteRoomRow(main, join.roomRow, *join.overwrittenRoomRow)
        : insertRow(main, DbFile::Main, QStringLiteral("krrzk"), join.roomRow);
    if (!row.ok())
        return failure(join.roomRowStep, row.error);
    if (SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("rzjl"), join.record); !r.ok())
        return failure(join.recordStep, r.error);
    return std::nullopt;
}

// With several matches the lowest rid wins. The time is compared as given, so callers pass the
// stored text, not a reformatted one.
Result<std::optional<CheckInRecord>> readCheckInRecord(const QSqlDatabase& main, qint64 stayNumber,
                                                       const QString& room, const QString& checkInTime)
{
    return readFirstRow(runSql(main, StayLedgerSql::kCheckInRecord, {stayNumber, room, checkInTime}),
                        [](RowReader& row) { return CheckInRecord{row.integer("rid"), row.integer("打印位置")}; });
}

std::optional<StepFailure> leaveStay(const QSqlDatabase& main, const StayLeave& leave)
{
    // Works on a copy because the record supplies 打印位置; a line that already had it would name the
    // column twice.
    ColumnValues line = leave.line;
    if (leave.record)
        line.emplace_back(QStringLiteral("打印位置"), leave.record->printPlace);
    if (SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("tfzk"), line); !r.ok())
        return failure(leave.lineStep, r.error);
    // Closes by rid, so just the record read earlier is touched. Without a record the check-out
    // line alone is written.
    if (leave.record) {
        if (SqlResult r = runSql(main, StayLedgerSql::kCloseCheckInRecord, {leave.closedAt, leave.record->rid});
            !r.ok())
            return failure(leave.recordStep, r.error);
    }
    return std::nullopt;
}

std::optional<StepFailure> moveRoomToStay(const QSqlDatabase& main, const StayMove& move)
{
    using namespace StayLedgerSql;
    // One routine serves both tables because their statements take the same bindings. Taken
    // figures win over clearDeposit; with neither, only the stay number changes and total is
    // ignored.
    auto run = [&](const char* step, const char* withTaken, const char* cleared, const char* renumbered, qint64 rid,
                   double total) -> std::optional<StepFailure> {
        // Appending payment adds its elements one by one, so it must hold exactly six values in
        // column order: number, deposit, total, six payment values and rid make the ten
        // placeholders.
        QVariantList values{move.stayNumber};
        if (move.taken)
            values << move.taken->deposit << total << move.taken->payment;
        values << rid;
        const SqlResult r = runSql(main, move.taken ? withTaken : move.clearDeposit ? cleared : renumbered, values);
        return r.ok() ? std::nullopt : failure(step, r.error);
    };
    if (move.record) {
        if (auto failed = run("record", kMoveRecord, kMoveRecordClearDeposit, kRenumberRecord, *move.record,
                              move.taken ? move.taken->recordTotal : 0))
            return failed;
    }
    return run("room row", kMoveRoomRow, kMoveRoomRowClearDeposit, kRenumberRoomRow, move.roomRow,
               move.taken ? move.taken->roomTotal : 0);
}

std::optional<StepFailure> setStayDeposit(const QSqlDatabase& main, qint64 stayNumber, const StayDeposit& deposit)
{
    using namespace StayLedgerSql;
    if (SqlResult r = runSql(main, kSetRoomDeposits, {deposit.deposit, stayNumber}); !r.ok())
        return failure(kRoomRowsStep, r.error);
    // The latches are reset in the same statement as the deposit, so one cannot be written without
    // the other.
    if (SqlResult r = runSql(main, deposit.clearStayLatches ? kSetStayDepositClearLatches : kSetStayDeposit,
                             {deposit.deposit, stayNumber});
        !r.ok())
        return failure(kStayRowStep, r.error);
    if (!deposit.records)
        return std::nullopt;
    // An absent recordTotal leaves 合计预收款 alone, whereas a given 0 overwrites it with 0.
    const SqlResult r = deposit.recordTotal
        ? runSql(main, kSetRecordDepositsAndTotals, {deposit.deposit, *deposit.recordTotal, stayNumber})
        : runSql(main, kSetRecordDeposits, {deposit.deposit, stayNumber});
    if (!r.ok())
        return failure(kRecordsStep, r.error);
    return std::nullopt;
}

std::optional<StepFailure> changeStayDeposit(const QSqlDatabase& main, qint64 stayNumber,
                                             const StayDepositChange& change)
{
    using namespace StayLedgerSql;
    if (change.stayAndRoomRows) {
        // Only 预收款 moves here; the 合计预收款 of the room rows is left as it is.
        if (auto failed = addToRows(main, kRoomRowsStep, kRoomRowDeposits, kSetRoomRowDeposit, stayNumber,
                                    change.delta, false))
            return failed;
        if (auto failed = addToRows(main, kStayRowStep, kStayRowDeposits, kSetStayRowDeposit, stayNumber,
                                    change.delta, false))
            return failed;
    }
    // Statement and flag switch together: with totals three values are bound, without them two.
    return addToRows(main, kRecordsStep, kRecordDeposits,
                     change.recordTotals ? kSetRecordDepositAndTotal : kSetRecordDeposit, stayNumber, change.delta,
                     change.recordTotals);
}
