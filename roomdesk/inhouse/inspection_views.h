#pragma once
// What the inspection window lists: the occupied rooms with their marks and pictures, and a
// room's pending goods, service and damage lines (filter value: the room number).

#include "roomdesk/desk/board_view.h"

BoardViewDefinition occupiedRoomsView();
BoardViewDefinition pendingGoodsView();
BoardViewDefinition pendingServicesView();
BoardViewDefinition pendingDamagesView();
