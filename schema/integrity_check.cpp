#include "schema/integrity_check.h"

#include "schema/sql_run.h"

QStringList findFileDamage(const HotelDb& db, bool full)
{
    const QString pragma = full ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check");
    QStringList problems;
    for (DbFile file : kAllDbFiles) {
        const QString lead = dbFileName(file) + QStringLiteral(": ");
        SqlResult checked = runSql(db.connection(file), pragma);
        if (!checked.ok()) {
            problems << lead + checked.error;
            continue;
        }
        while (checked.query.next()) {
            const QString line = checked.query.value(0).toString();
            if (line != QLatin1String("ok"))
                problems << lead + line;
        }
    }
    return problems;
}
