#include "roomdesk/core/counters.h"

#include "schema/catalogue.h"
#include "schema/prepared_statement.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <algorithm>
#include <optional>

namespace {

const QString kMissingRow = QStringLiteral("the base-data row (ywdbh) is missing");

// %1: the counter's quoted column.
constexpr auto kReadBaseRow = R"(SELECT "rid", %1 AS "counter", "跳单" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
constexpr auto kWriteCounter = R"(UPDATE "ywdbh" SET %1 = ? WHERE "rid" = ?)";
// A stay, its check-in records and its guest history all carry the number.
constexpr auto kStayNumberInUse = R"(SELECT
    EXISTS (SELECT 1 FROM "rzjl" WHERE "业务单编号" = ?)
    OR EXISTS (SELECT 1 FROM "zzkrk" WHERE "业务单编号" = ?)
    OR EXISTS (SELECT 1 FROM "lsrzkr" WHERE "业务单编号" = ?) AS "used")";

struct BaseRow {
    qint64 rid = 0;
    qint64 value = 0;
    QString skipNumbers;  // 跳单
};

// The counters live in the first base-data row: update that row by rid, never every row.
Result<BaseRow> readBaseRow(const QSqlDatabase& main, Counter counter)
{
    const auto read = readFirstRow(
        runSql(main, sqlText(kReadBaseRow, quoteIdentifier(counterColumn(counter)))),
        [](RowReader& row) { return BaseRow{row.integer("rid"), row.integer("counter"), row.text("跳单")}; });
    if (!read.ok())
        return Result<BaseRow>::failure(read.error);
    if (!read.value)
        return Result<BaseRow>::failure(kMissingRow);
    return {*read.value, QString()};
}

QString writeCounter(const QSqlDatabase& main, Counter counter, qint64 rid, qint64 value)
{
    return runSql(main, sqlText(kWriteCounter, quoteIdentifier(counterColumn(counter))), {value, rid}).error;
}

// Reads, changes and posts one counter under the write lock; change returns the new value
// and the number to hand back.
template <typename Change>
Result<qint64> underLock(const QSqlDatabase& main, Counter counter, Change change)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return {0, tx.error()};
    const Result<BaseRow> read = readBaseRow(main, counter);
    if (!read.ok())
        return {0, read.error};
    const BaseRow& row = read.value;
    qint64 handedOut = 0;
    std::optional<qint64> posted;
    if (QString error = change(row, handedOut, posted); !error.isEmpty())
        return {0, error};
    if (posted) {
        if (QString error = writeCounter(main, counter, row.rid, *posted); !error.isEmpty())
            return {0, error};
    }
    if (!tx.commit())
        return {0, tx.error()};
    return {handedOut, QString()};
}

}  // namespace

QString counterColumn(Counter counter)
{
    switch (counter) {
    case Counter::StayNumber: return QStringLiteral("业务单编号");
    case Counter::Reservation: return QStringLiteral("预订单号");
    case Counter::Purchase: return QStringLiteral("采购单编号");
    case Counter::Return: return QStringLiteral("退货单编号");
    case Counter::LossOverflow: return QStringLiteral("报损报溢单编号");
    case Counter::Transfer: return QStringLiteral("调拨单编号");
    case Counter::Issue: return QStringLiteral("领料单编号");
    }
    return QString();
}

Result<qint64> readCounter(const QSqlDatabase& main, Counter counter)
{
    const Result<BaseRow> row = readBaseRow(main, counter);
    return {row.value.value, row.error};
}

Result<bool> stayNumberInUse(const QSqlDatabase& main, qint64 stayNumber)
{
    const Result<QVariant> used = queryScalar(main, kStayNumberInUse, "used", {stayNumber, stayNumber, stayNumber});
    if (!used.ok())
        return Result<bool>::failure(used.error);
    return {used.value.toLongLong() != 0, QString()};
}

namespace {

// The number after the counter, stepping past every number a stay already uses.
Result<qint64> stayNumberAfter(const QSqlDatabase& main, qint64 counter)
{
    // Numbers below 10000 belong to the fixed document numbers, never to a stay.
    qint64 number = std::max<qint64>(counter, StayNumberRule::first) + 1;
    // A counter set back by hand must not hand out a number a stay already uses.
    for (;;) {
        const Result<bool> use = stayNumberInUse(main, number);
        if (!use.ok())
            return Result<qint64>::failure(use.error);
        if (!use.value)
            return {number, QString()};
        ++number;
    }
}

}  // namespace

Result<qint64> reserveStayNumber(const QSqlDatabase& main)
{
    return underLock(main, Counter::StayNumber, [&](const BaseRow& row, qint64& handedOut, std::optional<qint64>& posted) {
        const Result<qint64> number = stayNumberAfter(main, row.value);
        if (!number.ok())
            return number.error;
        handedOut = number.value;
        posted = number.value;
        return QString();
    });
}

Result<qint64> peekStayNumber(const QSqlDatabase& main)
{
    const Result<BaseRow> row = readBaseRow(main, Counter::StayNumber);
    if (!row.ok())
        return Result<qint64>::failure(row.error);
    return stayNumberAfter(main, row.value.value);
}

QString commitStayNumber(const QSqlDatabase& main, qint64 stayNumber)
{
    return underLock(main, Counter::StayNumber, [&](const BaseRow& row, qint64&, std::optional<qint64>& posted) {
               // Never lower: numbers above this one may be held by other open windows.
               if (row.value < stayNumber)
                   posted = stayNumber;
               return QString();
           })
        .error;
}

QString releaseStayNumber(const QSqlDatabase& main, qint64 stayNumber)
{
    return underLock(main, Counter::StayNumber, [&](const BaseRow& row, qint64&, std::optional<qint64>& posted) {
               // Only the last number handed out goes back: lowering the counter under a
               // number another window was handed since would hand that number out twice.
               if (row.skipNumbers != Mark::no || row.value != stayNumber)
                   return QString();
               const Result<bool> use = stayNumberInUse(main, stayNumber);
               if (!use.ok())
                   return use.error;
               if (!use.value)
                   posted = stayNumber - 1;
               return QString();
           })
        .error;
}

Result<qint64> takeNextNumber(const QSqlDatabase& main, Counter counter)
{
    return underLock(main, counter, [&](const BaseRow& row, qint64& handedOut, std::optional<qint64>& posted) {
        handedOut = row.value;
        posted = row.value + 1;
        return QString();
    });
}
