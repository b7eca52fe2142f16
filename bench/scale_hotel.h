#pragma once
// Hotels at scale for the benchmarks: rooms, 70% of them occupied by open stays (every fourth
// stay with two rooms) with pending goods, service and damage lines and a few calls, and
// years of history before the fixed day kScaleToday: a month-use row per room per month,
// check-in records, check-out lines, settled documents (every 25th with an amount on account
// written off) and cash rows of past stays that filled 70% of the nights.
//
// A hotel is generated once per size and kept in the system's temporary folder across runs
// (a finished mark names a complete one); the benchmarks open the kept folder, or a copy of it
// when they write.

#include "bench/bench_support.h"

#include <QString>

// The desk day every generated hotel is seen on; its current stays began one to three days earlier.
inline const QString kScaleToday = QStringLiteral("2024-03-12");

// The kept data folder of a hotel of rooms × years, generated at the first call. Exits on failure.
QString scaleHotelFolder(int rooms, int years);

// On the server: the kept hotel copied into a database of the server at the first call and
// kept there for the server's life (minutes for years of history). Exits on failure.
QString scaleHotelServerDatabase(int rooms, int years);

// The kept hotel opened as the programs open it at start (for benchmarks that write nothing of
// consequence).
BenchDatabase openScaleHotel(int rooms, int years, BenchEngine engine = BenchEngine::Sqlite);
// A copy in a new bench folder (makeBenchFolder), or a new database of the server, for
// benchmarks that write.
BenchDatabase copyScaleHotel(int rooms, int years, BenchEngine engine = BenchEngine::Sqlite);

// The room number of the i-th room.
QString scaleRoomNumber(int i);
