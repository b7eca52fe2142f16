#pragma once
// Moving a hotel that has outgrown one machine: every row of its SQLite files into the empty
// server named by another folder's server.ini, keys, counters and the cash book's chain kept.

#include "schema/database.h"

#include <QDateTime>
#include <QStringList>

struct CopyReport {
    QStringList lines;   // per table: its rows and money sums, equal on both sides
    QStringList errors;  // what stopped the copy, or a table whose figures differ after it
    bool ok() const { return errors.isEmpty(); }
};

// from: an open hotel of SQLite files, only read. to: an open server hotel made for the copy
// (create), whose rows the copy replaces; each database is copied in one transaction.
CopyReport copyHotel(const HotelDb& from, const HotelDb& to);
