#pragma once
// SQLite's own check of the hotel's files. Too slow on years of data for a program's start:
// the tool runs it, and the programs run the quick check on a thread of their own.

#include "schema/database.h"

#include <QStringList>

// Every problem found, one line each, led by its file's name; empty when every file is sound.
// full: integrity_check, which also compares each index with its table; else quick_check.
QStringList findFileDamage(const HotelDb& db, bool full);

// The database files of folder that SQLite's quick check finds damaged, or that cannot be read
// as a database, by name ("fk.db"). Each file is opened on a connection of its own for the
// check, so the call may run on any thread; files not there are skipped.
QStringList findDamagedFiles(const QString& folder);
