#include "schema/change_stamp.h"

#include "schema/row_reader.h"
#include "schema/transaction_guard.h"

namespace {

// SQLite's own counters: the file's data version and the connection's total of changed rows.
constexpr auto kChangeStamp = R"(SELECT "data_version", total_changes() AS "changes" FROM pragma_data_version())";

}  // namespace

Result<ChangeStamp> readChangeStamp(const QSqlDatabase& db)
{
    // Rows written inside an open transaction may yet be rolled back, which no counter undoes.
    if (TransactionGuard::isOpen(db))
        return Result<ChangeStamp>::failure(QStringLiteral("a transaction is open"));
    const auto read = readFirstRow(runSql(db, kChangeStamp), [](RowReader& row) {
        return ChangeStamp{row.integer("data_version"), row.integer("changes")};
    });
    if (!read.ok())
        return Result<ChangeStamp>::failure(read.error);
    if (!read.value)
        return Result<ChangeStamp>::failure(QStringLiteral("no change stamp"));
    return {*read.value, QString()};
}
