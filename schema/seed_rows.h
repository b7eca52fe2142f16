#pragma once
// The rows a database holds from its creation on. Each rule checks its rows inside one
// immediate transaction and mends them there, so two programs starting together mend once.

#include "schema/database.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

struct SeedRule {
    const char* what;  // short description used in error texts
    // Returns the error text; appends a line to mends for each row made.
    QString (*ensure)(const HotelDb& db, const QDateTime& now, QStringList& mends);
};

const std::vector<SeedRule>& seedRules();

// The base-data row of a new database, with its counters above any number in use
// (stays, reservations, stock documents).
QString insertBaseDataRow(const QSqlDatabase& main, const QDateTime& now);

// The operator every database starts with: admin / 794, system administrator, all rights.
inline constexpr int kRoomFineRightsLength = 71;
