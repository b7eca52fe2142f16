#pragma once
// Creating and checking the databases of a data folder. One routine serves the tool's
// "create" and "check" and every program's start: it makes what is missing (files,
// tables, indexes, the pre-existing rows) and never changes an existing row.

#include "schema/database.h"

#include <QDateTime>
#include <QStringList>

struct SchemaReport {
    QStringList mends;   // what was missing and has been made, one line each
    QStringList errors;  // what cannot be mended (a table whose columns differ, a failed statement)
    bool ok() const { return errors.isEmpty(); }
};

// now: the creation time written into seeded rows.
SchemaReport ensureSchema(const HotelDb& db, const QDateTime& now);

// Opens every file of db's folder and runs ensureSchema; what the programs call at start.
SchemaReport openHotelDatabases(HotelDb& db, const QDateTime& now);
