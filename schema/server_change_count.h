#pragma once
// The server has no data version of a database: there the main database's change stamp is its
// change counts, read together. Beside the counted tables' rows, a row "*" counts the
// transactions that wrote to any of its tables, kept by a trigger on each (catalogue.cpp makes
// them); on the server every count moves once per writing transaction, not once per row.

#include "schema/catalogue.h"

#include <vector>

inline constexpr const char* kWholeFileCount = "*";
// The function the triggers run (made or replaced before them).
QString wholeFileCountFunctionSql();
// One trigger after each row written to a table of the main file but the count table.
std::vector<IndexDef> wholeFileCountTriggers();
