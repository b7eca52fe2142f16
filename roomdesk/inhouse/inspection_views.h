#pragma once
// What the inspection window lists: the occupied rooms with their marks and pictures, and a
// room's pending goods, service and damage lines (filter value: the room number).

#include "platform/keyed_query_model.h"

KeyedQuery occupiedRoomsView();
KeyedQuery pendingGoodsView();
KeyedQuery pendingServicesView();
KeyedQuery pendingDamagesView();
