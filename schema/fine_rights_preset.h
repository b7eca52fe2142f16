#pragma once
// The 客房细化权限 an operator row starts with, by its front-desk level: what staffdesk gives a
// new operator and what the sample hotel's operators hold, so the sample shows the rights a
// real operator of that level gets.

#include <QString>

// 71 × "0" for a level without a preset.
QString fineRightsPreset(const QString& roomLevel);
