#include "schema/transaction_guard.h"

#include "schema/database.h"
#include "schema/server_link.h"
#include "schema/sql_run.h"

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

// The server's stand-in for BEGIN IMMEDIATE: one lock per database (the connection's schema),
// taken at once and held to the transaction's end, so exactly the writers SQLite serialises
// wait for each other; readers take no part. The wait ends after the connection's lock_timeout.
constexpr const char* kServerWriteLock = "SELECT pg_advisory_xact_lock(hashtext(current_schema()))";

QString beginWriting(QSqlDatabase& db)
{
    if (!onServer(db))
        return execute(db, "BEGIN IMMEDIATE");
    QString begun = execute(db, "BEGIN");
    // A link that broke while the program stood idle shows only now: nothing was begun yet.
    if (!begun.isEmpty() && isLostConnection(begun) && reopenIfLost(db))
        begun = execute(db, "BEGIN");
    if (!begun.isEmpty())
        return begun;
    const QString error = execute(db, kServerWriteLock);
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
