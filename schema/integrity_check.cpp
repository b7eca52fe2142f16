#include "schema/integrity_check.h"

#include "schema/row_reader.h"
#include "schema/sql_run.h"

namespace {

// The check's one column is named after the pragma.
constexpr auto kQuickCheck = R"(PRAGMA quick_check)";
constexpr auto kIntegrityCheck = R"(PRAGMA integrity_check)";

}  // namespace

QStringList findFileDamage(const HotelDb& db, bool full)
{
    const char* pragma = full ? kIntegrityCheck : kQuickCheck;
    const char* column = full ? "integrity_check" : "quick_check";
    QStringList problems;
    for (DbFile file : kAllDbFiles) {
        const QString lead = dbFileName(file) + QStringLiteral(": ");
        const auto lines = readRows(runSql(db.connection(file), pragma),
                                    [column](RowReader& row) { return row.text(column); });
        if (!lines.ok()) {
            problems << lead + lines.error;
            continue;
        }
        for (const QString& line : lines.value)
            if (line != QLatin1String("ok"))
                problems << lead + line;
    }
    return problems;
}
