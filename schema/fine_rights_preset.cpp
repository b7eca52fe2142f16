/*
 * Matches the level against three names in turn and returns the fixed string of '0' and '1' held
 * for it. A level that matches none gets kRoomFineRightsLength zeros, so an unknown or empty text
 * yields no '1' at all.
 */
#include "schema/fine_rights_preset.h"

#include "schema/seed_rows.h"
#include "schema/vocabulary.h"

namespace {

// Position 1 first.
const QString kOperatorPreset = QStringLiteral("11111111111111111100100000111111111110000011111110000010111111111111111");
const QString kManagerPreset = QStringLiteral("00000100011111001111111111111111111111111111000111111111111111111111111");
const QString kAttendantPreset = QStringLiteral("00000000000000000000000000000000000000000000000000000000000000000000011");

}  // namespace

QString fineRightsPreset(const QString& roomLevel)
{
    if (roomLevel == OperatorLevel::operatorLevel)
        return kOperatorPreset;
    if (roomLevel == OperatorLevel::manager)
        return kManagerPreset;
    if (roomLevel == OperatorLevel::attendant)
        return kAttendantPreset;
    return QString(kRoomFineRightsLength, QLatin1Char('0'));
}
