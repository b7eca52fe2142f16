/*
 * Turns a stored folder setting into a path, resolved against the data folder unless it is
 * absolute.
 */
#include "hubdesk/setting_folder.h"

#include <QDir>

QString settingFolder(const QString& setting, const QString& dataFolder)
{
    QString folder = setting.trimmed();
    // Stops at one character, so "/" stays the root instead of becoming empty and meaning the data
    // folder.
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    if (folder.isEmpty())
        return dataFolder;
    return QDir(dataFolder).filePath(folder);
}
