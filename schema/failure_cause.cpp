#include "schema/failure_cause.h"

#include <utility>

QString databaseFailureCause(const QString& driverError)
{
    // SQLite's own messages (sqlite3_errstr), as the driver puts them at the head of its text.
    static const std::pair<const char*, const char*> causes[] = {
        {"database is locked", "原因：数据库文件正被其他程序使用"},
        {"database table is locked", "原因：数据库文件正被其他程序使用"},
        {"database schema is locked", "原因：数据库文件正被其他程序使用"},
        {"database or disk is full", "原因：磁盘已满"},
        {"database disk image is malformed", "原因：数据库文件已损坏"},
        {"file is not a database", "原因：数据库文件已损坏"},
        {"file is encrypted or is not a database", "原因：数据库文件已损坏"},
        {"attempt to write a readonly database", "原因：数据库文件为只读"},
    };
    for (const auto& [message, cause] : causes) {
        if (driverError.contains(QLatin1String(message), Qt::CaseInsensitive))
            return QString::fromUtf8(cause);
    }
    return QString();
}

QString withFailureCause(const QString& shown, const QString& driverError)
{
    const QString cause = databaseFailureCause(driverError);
    return cause.isEmpty() ? shown : shown + cause + QLatin1Char('\n') + driverError;
}
