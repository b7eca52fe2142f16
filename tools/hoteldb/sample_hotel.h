#pragma once
// A small hotel for a first start and for tests: room types with day, early-morning and
// hourly tariffs, rooms on several floors, operators of several levels.

#include "schema/database.h"

#include <QString>

struct SampleResult {
    bool added = false;
    QString text;  // the printout of what was added, or why nothing was
};

// Refuses when the database already has rooms. Writes everything in one transaction.
SampleResult addSampleHotel(const HotelDb& db);
