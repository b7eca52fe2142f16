#pragma once
// The look-ups of the check-in confirm. Each one is served by an index at hotel scale; the
// tests ask SQLite for their plans.

#include "roomdesk/core/stored_value_adjustment.h"

namespace CheckInSql {

// Check 1: a stay number is taken once any of the three tables has a row for it.
inline constexpr const char* kRoomRowsOfStay = R"(SELECT 1 FROM "krrzk" WHERE "业务单编号" = ? LIMIT 1)";
inline constexpr const char* kRecordsOfStay = R"(SELECT 1 FROM "rzjl" WHERE "业务单编号" = ? LIMIT 1)";
inline constexpr const char* kStayRow = R"(SELECT 1 FROM "zzkrk" WHERE "业务单编号" = ? LIMIT 1)";

// Member card numbers are unique per kind only: the stored-value card is looked up by both.
inline constexpr const char* kStoredValueCard = StoredValueCardSql::kCard;

inline constexpr const char* kGuest =
    R"(SELECT "rid" FROM "lskr" WHERE "姓名" = ? AND "证件号码" = ? ORDER BY "rid" LIMIT 1)";

}  // namespace CheckInSql
