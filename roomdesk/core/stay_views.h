#pragma once
// The in-house stays (zzkrk) as the windows of several folders list them: one named query
// each, keyed by the stay number.

#include "platform/keyed_query_model.h"

// The stays as guest tiles (number, name, pictures, check-in time), in table order.
KeyedQuery stayTilesView();
// The same tiles by stay number.
KeyedQuery stayTilesByNumberView();
// The stays with their identity, payment and fee figures, as the board's stay page lists them.
KeyedQuery stayFiguresView();
// The in-house list: the figures of a stay in the order the list prints them.
KeyedQuery inHouseListView();
