#pragma once
// A stay written straight into the main database, with only the columns a test names: the
// stay row (zzkrk), each room's row (krrzk) and check-in record (rzjl), its guests (lsrzkr)
// and lines (pending goods, services and damages; check-out lines). Every fixture that seeds a
// stay writes its rows through seedStay.

#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

struct StaySeedRoom {
    QString room{};                // 所开房间号
    ColumnValues columns{};        // on the room row and its record
    ColumnValues row{};            // on the room row only
    std::optional<ColumnValues> record = ColumnValues{};  // on the record only; none: no record
    bool occupied = true;          // the room set 有客
};

struct StaySeedLine {
    QString table{};  // splsk, fwlsk, shlsk, tfzk…
    ColumnValues columns{};
};

struct StaySeed {
    qint64 number = 10001;                               // 业务单编号 of every row but the lines
    ColumnValues shared{};                               // on the stay row and on every room row and record
    std::optional<ColumnValues> stay = ColumnValues{};   // on the stay row only; none: no stay row
    std::vector<StaySeedRoom> rooms{};
    std::vector<ColumnValues> guests{};                  // one lsrzkr row each
    std::vector<StaySeedLine> lines{};                   // written as given
};

// The rids written, in the plan's order.
struct SeededStay {
    std::vector<qint64> roomRows{};
    std::vector<qint64> lines{};
};

// Writes the plan's rows; a failed insert fails the test and stops the seed.
SeededStay seedStay(const QSqlDatabase& main, const StaySeed& plan);

// base with extra's columns: a column in both takes extra's value in base's place.
ColumnValues withColumns(ColumnValues base, const ColumnValues& extra);
