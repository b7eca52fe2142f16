#pragma once
// Creating and checking the databases of a data folder. One routine serves the tool's
// "create" and "check" and every program's start: it makes what is missing (files,
// tables, indexes, the pre-existing rows) and never changes an existing row. Only "create"
// makes a main database; the others need one that is there.

#include "schema/database.h"

#include <QDateTime>
#include <QStringList>

namespace SchemaText {
// A program's start that finds no hotel in its data folder says so and stops.
inline const QString mainDatabaseMissing =
    QStringLiteral("数据库文件 roomdesk0615.db 不存在或为空，请检查数据文件夹！");
}  // namespace SchemaText

struct SchemaReport {
    QStringList mends;     // what was missing and has been made, one line each
    QStringList findings;  // what is wrong but left for a person to mend; the programs still run
    QStringList errors;    // what cannot be mended (a table whose columns differ, a failed statement)
    bool ok() const { return errors.isEmpty(); }
};

// now: the creation time written into seeded rows.
SchemaReport ensureSchema(const HotelDb& db, const QDateTime& now);

// Opens every file of an existing hotel and runs ensureSchema; what the programs call at
// start. A missing or empty main database is an error and db.mainDatabaseMissing() tells it.
SchemaReport openHotelDatabases(HotelDb& db, const QDateTime& now);
// Makes a hotel in the folder (or mends the one there): the tool's "create" only.
SchemaReport createHotelDatabases(HotelDb& db, const QDateTime& now);
