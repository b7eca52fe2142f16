#include "schema/server_link.h"

#include "schema/database.h"
#include "schema/failure_cause.h"
#include "schema/transaction_guard.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <libpq-fe.h>
#include <map>

namespace {

// Between two failed attempts to reach the server.
constexpr qint64 kRetryAfterMs = 1000;

struct Link {
    int reopened = 0;
    QElapsedTimer lastFailedAttempt;  // invalid: none since the link was last good
};

// Connections belong to one thread, so their links' books do too.
thread_local std::map<QString, Link> links;

}  // namespace

bool isLostConnection(const QString& driverError)
{
    return databaseFailureCause(driverError) == QString::fromUtf8(kLostConnection);
}

bool serverLinkBroken(const QSqlDriver* driver)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return false;
    // The driver hands out its PGconn*; the type's name is as its build spelled it.
    const QVariant handle = driver->handle();
    const char* type = handle.typeName();
    if (!type || (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0))
        return false;
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    return !connection || PQstatus(connection) == CONNECTION_BAD;
}

bool reopenIfLost(QSqlDatabase db)
{
    if (!db.isValid() || !onServer(db))
        return db.isValid() && db.isOpen();
    if (db.isOpen() && !serverLinkBroken(db.driver()))
        return true;
    if (TransactionGuard::isOpen(db))
        return false;
    Link& link = links[db.connectionName()];
    if (link.lastFailedAttempt.isValid() && link.lastFailedAttempt.elapsed() < kRetryAfterMs)
        return false;
    db.close();
    if (!db.open()) {
        link.lastFailedAttempt.start();
        return false;
    }
    link.lastFailedAttempt.invalidate();
    ++link.reopened;
    return true;
}

int reopenCount(const QSqlDatabase& db)
{
    const auto it = links.find(db.connectionName());
    return it == links.end() ? 0 : it->second.reopened;
}

bool serverReachable(QSqlDatabase db)
{
    if (!db.isValid() || !onServer(db))
        return true;
    if (!reopenIfLost(db))
        return false;
    if (QSqlQuery(db).exec(QStringLiteral("SELECT 1")))
        return true;
    // A link that broke while idle shows only now; one more try opens it again at once.
    return reopenIfLost(db) && QSqlQuery(db).exec(QStringLiteral("SELECT 1"));
}
