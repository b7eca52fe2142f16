/*
 * Finds the backup folder through the settings database and deletes two dated copies from it. run
 * reads the configured path, settingFolder resolves it with the data folder, and removeOld does
 * the deleting.
 */
#include "hubdesk/backup_housekeeping.h"

#include "hubdesk/setting_folder.h"
#include "schema/sql_run.h"

#include <QDir>
#include <QFile>

namespace BackupHousekeeping {

QString fileName(const QDate& day)
{
    return QStringLiteral("%1-%2-%3.pkzq").arg(day.year()).arg(day.month()).arg(day.day());
}

QStringList removeOld(const QString& folder, const QDate& today)
{
    QStringList removed;
    const QDir dir(folder);
    // For 2014-5-3 the names are 2014-4-30.pkzq and 2014-5-3.pkzq.
    for (const QDate& day : {today.addDays(-3), today}) {
        const QString path = dir.filePath(fileName(day));
        // A copy that cannot be removed is left out of the list.
        if (QFile::exists(path) && QFile::remove(path))
            removed << path;
    }
    return removed;
}

Result<QStringList> run(const QSqlDatabase& settings, const QString& dataFolder, const QDate& today)
{
    const Result<QVariant> setting = queryScalar(settings, BackupHousekeepingSql::kReadFolder, "自动备份路径");
    if (!setting.ok())
        return Result<QStringList>::failure(setting.error);
    return {removeOld(settingFolder(setting.value.toString(), dataFolder), today), {}};
}

}  // namespace BackupHousekeeping
