#pragma once
// The division codes of sfz.db: six-digit code (BM) to full place name (DQ), shipped with
// the program as a CSV resource and loaded into an empty table.

#include "schema/database.h"

#include <QString>

struct RegionCodeLoad {
    int rows = 0;
    QString error;  // empty on success
};

// Inserts every shipped code into sfz, inside the caller's transaction (one commit for all rows).
RegionCodeLoad loadRegionCodes(const QSqlDatabase& region);

struct RegionLookup {
    bool found = false;
    QString name;   // the full place name when found
    QString error;  // the driver's text when the look-up failed
};

// The place of a code, matched whole and exactly: "3301" is not "330100".
RegionLookup regionName(const HotelDb& db, const QString& code);
