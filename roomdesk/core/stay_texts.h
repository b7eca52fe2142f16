#pragma once
// Texts about an open stay that windows of several folders show.

#include <QString>

namespace StayText {
// The stay the clerk picked was settled (or moved away) at another desk since the list was read.
inline const QString left = QStringLiteral("该客人已不在店，请重新选择在店客人！\n\r\n\r");
}  // namespace StayText
