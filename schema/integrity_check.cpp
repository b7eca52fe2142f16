#include "schema/integrity_check.h"

#include "schema/row_reader.h"
#include "schema/sql_run.h"

#include <QDir>
#include <QFileInfo>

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
        // The server keeps its own storage sound; its tables, indexes and triggers are what
        // ensureSchema checks.
        if (isServerFile(db.engine(), file))
            continue;
        const QString lead = dbFileName(file) + QStringLiteral(": ");
        const auto lines = readRows(runSql(db.connection(file), pragma),
                                    [column](RowReader& row) { return row.text(column); });
        // A check that could not run is listed as a problem too, so an unread file is not taken
        // for a sound one.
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

QStringList findDamagedFiles(const QString& folder)
{
    // An error that tells of damage; another (a lock held past the timeout) says nothing of it.
    const auto tellsOfDamage = [](const QString& error) {
        return error.contains(QLatin1String("malformed")) || error.contains(QLatin1String("not a database"));
    };
    QStringList damaged;
    for (DbFile file : kAllDbFiles) {
        const QString path = QDir(folder).filePath(dbFileName(file));
        if (!QFileInfo::exists(path))
            continue;
        // Qt finds connections by name in one process-wide list, so a name of its own keeps this
        // one apart from those already open.
        const QString name = HotelDb::uniqueTag(QStringLiteral("file-check"));
        bool isDamaged = false;
        const QString openError = openSqliteConnection(path, name);
        if (openError.isEmpty()) {
            // Only the texts outlive this statement; the query is gone before the connection is
            // closed below.
            const auto lines = readRows(runSql(QSqlDatabase::database(name, false), kQuickCheck),
                                        [](RowReader& row) { return row.text("quick_check"); });
            // Sound means exactly one row reading "ok"; no rows at all count as damage.
            isDamaged = lines.ok() ? !(lines.value.size() == 1 && lines.value.front() == QLatin1String("ok"))
                                   : tellsOfDamage(lines.error);
            closeSqliteConnection(name);
        } else {
            isDamaged = tellsOfDamage(openError);
        }
        if (isDamaged)
            damaged << dbFileName(file);
    }
    return damaged;
}
