#pragma once
// The desk's name for the platform's keyed query model: the board's views, the pickers' tiles
// and the windows' lists that keep a current row by key. Its definitions are the named
// queries of the rules that own the data.

#include "platform/keyed_query_model.h"

class BoardView : public KeyedQueryModel {
    Q_OBJECT
public:
    using KeyedQueryModel::KeyedQueryModel;
};
