#pragma once
// The backup folder's housekeeping: the nightly copy of today and the one of three days
// before are removed, each only when it is there. Missing files are no fault and say nothing.

#include "schema/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace BackupHousekeepingSql {
inline constexpr const char* kReadFolder = R"(SELECT "自动备份路径" FROM "sjk" ORDER BY "rid" LIMIT 1)";
inline constexpr const char* kReadTime = R"(SELECT "自动备份时间" FROM "sjk" ORDER BY "rid" LIMIT 1)";
}  // namespace BackupHousekeepingSql

namespace BackupHousekeeping {

// "2014-5-3.pkzq": no leading zeros, as the copies are named.
QString fileName(const QDate& day);

// Removes the copies of today and of today - 3 days from the folder; the paths removed.
QStringList removeOld(const QString& folder, const QDate& today);

// Reads sjk.自动备份路径 from the settings file and removes the old copies there.
Result<QStringList> run(const QSqlDatabase& settings, const QString& dataFolder, const QDate& today);

}  // namespace BackupHousekeeping
