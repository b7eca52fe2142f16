#pragma once
// What the room-change window lists: every room of an open stay (krrzk, keyed by rid), and
// the clean rooms by 客房号 descending under the type filter (filter values: cleanRoomFilter).

#include "platform/keyed_query_model.h"

KeyedQuery roomChangeOccupiedView();
KeyedQuery roomChangeCleanView();
// "所有可开房型房间" lists the clean rooms of every type, never the rooms a check-in in progress
// holds ("开房中"): occupying one would put two stays in one room.
QVariantList cleanRoomFilter(const QString& typeEntry);
