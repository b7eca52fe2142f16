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
constexpr auto kCountRecordsOfStay = R"(SELECT COUNT(*) AS "records" FROM "rzjl" WHERE "业务单编号" = ?)";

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

Result<qint64> reserveStayNumber(const QSqlDatabase& main)
{
    return underLock(main, Counter::StayNumber, [&](const BaseRow& row, qint64& handedOut, std::optional<qint64>& posted) {
        // Numbers below 10000 belong to the fixed document numbers, never to a stay.
        qint64 number = std::max<qint64>(row.value, StayNumberRule::first) + 1;
        // A counter set back by hand must not hand out a number that has check-in records.
        PreparedStatement records(main, kCountRecordsOfStay);
        for (;;) {
            const auto used = readFirstRow(records, {number}, [](RowReader& row) { return row.integer("records"); });
            if (!used.ok())
                return used.error;
            if (used.value.value_or(0) == 0)
                break;
            ++number;
        }
        handedOut = number;
        posted = number;
        return QString();
    });
}

QString commitStayNumber(const QSqlDatabase& main, qint64 stayNumber)
{
    return underLock(main, Counter::StayNumber, [&](const BaseRow& row, qint64&, std::optional<qint64>& posted) {
               if (row.skipNumbers == Mark::no)
                   posted = stayNumber + 1;
               return QString();
           })
        .error;
}

QString releaseStayNumber(const QSqlDatabase& main)
{
    return underLock(main, Counter::StayNumber, [&](const BaseRow& row, qint64&, std::optional<qint64>& posted) {
               if (row.skipNumbers == Mark::no)
                   posted = row.value - 1;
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
