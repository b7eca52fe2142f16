#pragma once
// A folder as the settings row stores it (自动备份路径, 计费系统路径): written on the old platform
// as a prefix, "\" ending included. Taken here as a folder: relative to the data folder, the
// data folder itself when empty, and the same folder with or without a trailing separator.

#include <QString>

QString settingFolder(const QString& setting, const QString& dataFolder);
