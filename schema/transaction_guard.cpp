#include "schema/transaction_guard.h"

#include "schema/database.h"
#include "schema/server_link.h"
#include "schema/sql_run.h"
#include "schema/write_lock_wait.h"

#include <QSqlError>
#include <QSqlQuery>
#include <map>

namespace {

struct OpenTransaction {
    int depth = 0;
    bool doomed = false;
};

// Connections belong to one thread, so the book of open transactions does too.
thread_local std::map<QString, OpenTransaction> openTransactions;

QString execute(QSqlDatabase& db, const char* statement)
{
    QSqlQuery query(db);
    if (query.exec(QString::fromLatin1(statement)))
        return QString();
    const QString error = driverErrorText(query);
    return error.isEmpty() ? QStringLiteral("%1 failed").arg(QLatin1String(statement)) : error;
}

WriteLockWaitNotice& waitNotice()
{
    static WriteLockWaitNotice notice;
    return notice;
}

// Tells the wait's start and end around it.
QString waitingFor(QSqlDatabase& db, const char* statement)
{
    const WriteLockWaitNotice& notice = waitNotice();
    notice(true);
    const QString error = execute(db, statement);
    notice(false);
    return error;
}

// The server's stand-in for BEGIN IMMEDIATE: one lock per database (the connection's schema),
// taken at once and held to the transaction's end, so exactly the writers SQLite serialises
// wait for each other; readers take no part. The wait ends after the connection's lock_timeout.
constexpr const char* kServerWriteLock = "SELECT pg_advisory_xact_lock(hashtext(current_schema()))";
// The same lock if it is free, without waiting: a wait is told first.
constexpr const char* kServerTryWriteLock = "SELECT pg_try_advisory_xact_lock(hashtext(current_schema())) AS \"taken\"";

QString lockOnServer(QSqlDatabase& db)
{
    if (!waitNotice())
        return execute(db, kServerWriteLock);
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(kServerTryWriteLock)) || !query.next()) {
        const QString error = driverErrorText(query.lastError());
        return error.isEmpty() ? QStringLiteral("the write lock could not be asked for") : error;
    }
    if (query.value(0).toBool())
        return QString();
    return waitingFor(db, kServerWriteLock);
}

// SQLite's lock, asked for without waiting first when a wait is to be told: a BUSY answer
// means another program holds it, and the wait then runs for the connection's own timeout.
QString lockFile(QSqlDatabase& db)
{
    if (!waitNotice())
        return execute(db, "BEGIN IMMEDIATE");
    QSqlQuery timeout(db);
    if (!timeout.exec(QStringLiteral("PRAGMA busy_timeout")) || !timeout.next())
        return execute(db, "BEGIN IMMEDIATE");
    const int wait = timeout.value(0).toInt();
    timeout.finish();
    const QString restore = QStringLiteral("PRAGMA busy_timeout=%1").arg(wait);
    QSqlQuery set(db);
    set.exec(QStringLiteral("PRAGMA busy_timeout=0"));
    QSqlQuery begin(db);
    const bool begun = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const QSqlError refused = begin.lastError();
    set.exec(restore);
    if (begun)
        return QString();
    // SQLITE_BUSY, with or without an extended code.
    if ((refused.nativeErrorCode().toInt() & 0xff) != 5) {
        const QString error = driverErrorText(refused);
        return error.isEmpty() ? QStringLiteral("BEGIN IMMEDIATE failed") : error;
    }
    return waitingFor(db, "BEGIN IMMEDIATE");
}

QString beginWriting(QSqlDatabase& db)
{
    if (!onServer(db))
        return lockFile(db);
    QString begun = execute(db, "BEGIN");
    // A link that broke while the program stood idle shows only now: nothing was begun yet.
    if (!begun.isEmpty() && isLostConnection(begun) && reopenIfLost(db))
        begun = execute(db, "BEGIN");
    if (!begun.isEmpty())
        return begun;
    const QString error = lockOnServer(db);
    if (!error.isEmpty())
        execute(db, "ROLLBACK");
    return error;
}

// On the server a connection is closed only by a broken link, which the clerk is told as such.
QString notOpenText(const QSqlDatabase& db)
{
    if (db.isValid() && onServer(db))
        return QString::fromLatin1(kNoServerConnection);
    return QStringLiteral("the database is not open");
}

}  // namespace

TransactionGuard::TransactionGuard(QSqlDatabase db) : m_db(std::move(db)), m_name(m_db.connectionName())
{
    auto it = openTransactions.find(m_name);
    if (it != openTransactions.end() && it->second.depth > 0) {
        ++it->second.depth;
        m_begun = true;
        m_joined = true;
        return;
    }
    if (!m_db.isValid() || !reopenIfLost(m_db)) {
        m_error = notOpenText(m_db);
        return;
    }
    m_error = beginWriting(m_db);
    if (!m_error.isEmpty())
        return;
    openTransactions[m_name] = OpenTransaction{1, false};
    m_begun = true;
}

TransactionGuard::~TransactionGuard()
{
    rollback();
}

bool TransactionGuard::isOpen(const QSqlDatabase& db)
{
    auto it = openTransactions.find(db.connectionName());
    return it != openTransactions.end() && it->second.depth > 0;
}

bool TransactionGuard::commit()
{
    if (!m_begun || m_finished) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("no transaction to commit");
        return false;
    }
    OpenTransaction& state = openTransactions[m_name];
    if (m_joined) {
        --state.depth;
        m_finished = true;
        return true;
    }
    if (state.doomed) {
        m_error = QStringLiteral("a step of the transaction failed");
        rollback();
        return false;
    }
    m_error = execute(m_db, "COMMIT");
    if (!m_error.isEmpty()) {
        rollback();
        return false;
    }
    openTransactions.erase(m_name);
    m_finished = true;
    return true;
}

void TransactionGuard::rollback()
{
    if (!m_begun || m_finished)
        return;
    m_finished = true;
    auto it = openTransactions.find(m_name);
    if (m_joined) {
        if (it != openTransactions.end()) {
            --it->second.depth;
            it->second.doomed = true;
        }
        return;
    }
    // After some errors SQLite has already rolled back; a failing ROLLBACK then says so.
    execute(m_db, "ROLLBACK");
    if (it != openTransactions.end())
        openTransactions.erase(it);
}

void setWriteLockWaitNotice(WriteLockWaitNotice notice)
{
    waitNotice() = std::move(notice);
}
