#pragma once
// A small hotel for a first start and for tests: room types with day, early-morning and
// hourly tariffs, rooms on several floors, operators of several levels, two signing units
// (one with a discount), one member card of each kind, two stores with goods in stock, two
// service classes with their items, and three suppliers.

#include "schema/database.h"

#include <QString>

struct SampleResult {
    bool added = false;
    QString text;  // the printout of what was added, or why nothing was
};

// What the sample holds beside the rooms, types and operators (SigningUnitsAndCards: the units,
// the cards, the stores, goods, services and suppliers). Tests that make their own take the hotel without.
enum class SampleExtras { SigningUnitsAndCards, None };

// Refuses when the database already has rooms. Writes everything in one transaction.
SampleResult addSampleHotel(const HotelDb& db, SampleExtras extras = SampleExtras::SigningUnitsAndCards);
