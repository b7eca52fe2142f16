#include "schema/failure_cause.h"

#include "schema/database.h"
#include "schema/sql_run.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <utility>

namespace {

const char* const kReadOnly = "原因：数据库文件为只读";

// The folder (where SQLite makes a file's -wal and -shm) or a file of it that this program
// cannot write.
bool dataFolderReadOnly(const HotelDb& db)
{
    if (!QFileInfo(db.folder()).isWritable())
        return true;
    for (DbFile file : kAllDbFiles) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const QFileInfo info(db.filePath(file) + QLatin1String(suffix));
            if (info.exists() && !info.isWritable())
                return true;
        }
    }
    return false;
}

// Read-only, where the driver's text names no cause of its own and the folder cannot be written.
QString folderCause(const HotelDb& db, const QString& driverError)
{
    if (!databaseFailureCause(driverError).isEmpty() || !dataFolderReadOnly(db))
        return QString();
    return QString::fromUtf8(kReadOnly);
}

QString withCause(const QString& shown, const QString& cause, const QString& driverError)
{
    return cause.isEmpty() ? shown : shown + cause + QLatin1Char('\n') + driverError;
}

// A server's error by the SQLSTATE code its text carries ("(55P03)", driverErrorText).
QString serverFailureCause(const QString& driverError)
{
    static const std::pair<const char*, const char*> codes[] = {
        {"55P03", "原因：数据库文件正被其他程序使用"},  // the write lock not had within lock_timeout
        {"53100", "原因：磁盘已满"},
        {"25006", "原因：数据库文件为只读"},  // a read-only transaction or standby server
        {"XX001", "原因：数据库文件已损坏"},
        {"XX002", "原因：数据库文件已损坏"},
        {"57P01", kLostConnection},  // the server shut down under the connection
        {"57P02", kLostConnection},
        {"57P03", kLostConnection},
    };
    static const QRegularExpression sqlState(QStringLiteral(R"(\(([0-9A-Z]{5})\))"));
    const QString code = sqlState.match(driverError).captured(1);
    for (const auto& [state, cause] : codes)
        if (code == QLatin1String(state))
            return QString::fromUtf8(cause);
    if (code.startsWith(QLatin1String("08")))
        return QString::fromUtf8(kLostConnection);
    // libpq's own words when the connection is gone; no code comes with them.
    static const char* const lost[] = {"server closed the connection unexpectedly", "no connection to the server",
                                       "connection to server", "could not connect to server"};
    for (const char* text : lost)
        if (driverError.contains(QLatin1String(text), Qt::CaseInsensitive))
            return QString::fromUtf8(kLostConnection);
    return QString();
}

}  // namespace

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
        {"attempt to write a readonly database", kReadOnly},
    };
    for (const auto& [message, cause] : causes) {
        if (driverError.contains(QLatin1String(message), Qt::CaseInsensitive))
            return QString::fromUtf8(cause);
    }
    return serverFailureCause(driverError);
}

QString withFailureCause(const QString& shown, const QString& driverError)
{
    return withCause(shown, databaseFailureCause(driverError), driverError);
}

QString dataFolderFailureText(const HotelDb& db, const QString& driverError)
{
    const QString text = databaseFailureText(driverError);
    const QString cause = folderCause(db, driverError);
    return cause.isEmpty() ? text : text + QLatin1Char('\n') + cause;
}

QString withDataFolderFailureCause(const HotelDb& db, const QString& shown, const QString& driverError)
{
    const QString cause = folderCause(db, driverError);
    return cause.isEmpty() ? withFailureCause(shown, driverError) : withCause(shown, cause, driverError);
}
