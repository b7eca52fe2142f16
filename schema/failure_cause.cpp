#include "schema/failure_cause.h"

#include "schema/database.h"
#include "schema/sql_run.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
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

const char* const kLoginRefused =
    "原因：数据库服务器拒绝登录，请检查 server.ini 中的用户名及密码文件（~/.pgpass 或 PGPASSFILE）中的密码";
const char* const kDatabaseMissing = "原因：server.ini 中指定的数据库在服务器上不存在";
const char* const kNoAnswer = "原因：数据库服务器无应答，请检查服务器地址、端口及防火墙";
const char* const kNoTls = "原因：server.ini 要求加密连接，但数据库服务器未开启 TLS";

// A server's error by the SQLSTATE codes its text carries ("(55P03)", driverErrorText); a failed
// connect, which comes with no code, by libpq's words.
QString serverFailureCause(const QString& driverError)
{
    static const std::pair<const char*, const char*> codes[] = {
        {"55P03", "原因：另一工作站或程序正在写入数据库，请稍后重试"},  // the write lock not had within lock_timeout
        {"53100", "原因：磁盘已满"},
        {"25006", "原因：数据库文件为只读"},  // a read-only transaction or standby server
        {"XX001", "原因：数据库文件已损坏"},
        {"XX002", "原因：数据库文件已损坏"},
        {"57P01", kLostConnection},  // the server shut down under the connection
        {"57P02", kLostConnection},
        {"57P03", kLostConnection},
        {"28P01", kLoginRefused},
        {"28000", kLoginRefused},
        {"3D000", kDatabaseMissing},
    };
    static const QRegularExpression sqlState(QStringLiteral(R"(\(([0-9A-Z]{5})\))"));
    QStringList found;
    for (const QRegularExpressionMatch& match : sqlState.globalMatch(driverError))
        found << match.captured(1);
    // A broken link (its class 08, also as the tag of a statement that met one) outranks the code
    // of the statement it broke.
    for (const QString& code : found)
        if (code.startsWith(QLatin1String("08")))
            return QString::fromUtf8(kLostConnection);
    const QString code = found.value(0);
    for (const auto& [state, cause] : codes)
        if (code == QLatin1String(state))
            return QString::fromUtf8(cause);
    static const std::pair<const char*, const char*> words[] = {
        {"password authentication failed", kLoginRefused},
        {"no password supplied", kLoginRefused},
        {"server does not support SSL, but SSL was required", kNoTls},
        {"Connection refused", kNoAnswer},
        {"timeout expired", kNoAnswer},
        {"could not translate host name", kNoAnswer},
        {"No route to host", kNoAnswer},
        {"Network is unreachable", kNoAnswer},
        // A socket folder where no server listens.
        {"failed: No such file or directory", kNoAnswer},
        // libpq's words when the connection is gone; the statements' texts say it by the code.
        {"server closed the connection unexpectedly", kLostConnection},
        {"no connection to the server", kLostConnection},
        {"connection to server was lost", kLostConnection},
        {"could not connect to server", kLostConnection},
    };
    static const QRegularExpression missingRole(QStringLiteral(R"(role ".*" does not exist)"));
    static const QRegularExpression missingDatabase(QStringLiteral(R"(database ".*" does not exist)"));
    if (driverError.contains(missingRole))
        return QString::fromUtf8(kLoginRefused);
    if (driverError.contains(missingDatabase))
        return QString::fromUtf8(kDatabaseMissing);
    for (const auto& [text, cause] : words)
        if (driverError.contains(QLatin1String(text), Qt::CaseInsensitive))
            return QString::fromUtf8(cause);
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
