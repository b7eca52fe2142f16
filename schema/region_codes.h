#pragma once
// The division codes of sfz.db: six-digit code (BM) to full place name (DQ), shipped with
// the program as a CSV resource and loaded into an empty table.

#include "schema/database.h"
#include "schema/result.h"

#include <QString>
#include <optional>

// Inserts every shipped code into sfz, inside the caller's transaction (one commit for all
// rows). The rows inserted.
Result<int> loadRegionCodes(const QSqlDatabase& region);

// The full place name of a code, matched whole and exactly: "3301" is not "330100". None for
// an unknown code.
Result<std::optional<QString>> regionName(const HotelDb& db, const QString& code);
