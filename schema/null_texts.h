#pragma once
// Text columns that queries compare with the empty text: a NULL there is missed by "= ''", so
// the writers store '' (insertRow does) and hoteldb check names any NULL a file still holds.

#include "schema/database.h"

#include <QStringList>

// One line for each such column holding NULL ("tfzk.备注: 2 rows hold NULL"); a failed
// read goes to errors.
QStringList findNullTexts(const HotelDb& db, QStringList& errors);
