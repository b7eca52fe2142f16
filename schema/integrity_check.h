#pragma once
// SQLite's own check of the hotel's files. Too slow on years of data for a program's start:
// the tool runs it.

#include "schema/database.h"

#include <QStringList>

// Every problem found, one line each, led by its file's name; empty when every file is sound.
// full: integrity_check, which also compares each index with its table; else quick_check.
QStringList findFileDamage(const HotelDb& db, bool full);
