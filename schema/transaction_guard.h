#pragma once
// RAII write transaction. BEGIN IMMEDIATE takes the write lock at once: under WAL a
// deferred transaction that reads, then writes, can fail with SQLITE_BUSY that the busy
// timeout does not cure. On a server the guard takes the database's write lock (an advisory
// lock per schema) right after BEGIN, the one place that knows it. A guard opened while another is open on the same connection
// joins it; only the outermost guard commits. A joined guard that ends without commit
// dooms the whole transaction, so a half-done change never lands.

#include <QSqlDatabase>
#include <QString>

class TransactionGuard {
public:
    explicit TransactionGuard(QSqlDatabase db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    bool begun() const { return m_begun; }
    bool joined() const { return m_joined; }
    const QString& error() const { return m_error; }

    // Outermost: COMMIT (rolls back and returns false on failure). Joined: marks this
    // part done; the outermost guard commits.
    bool commit();
    // Ends now without committing.
    void rollback();

    // True while a guard is open on the connection (in this thread).
    static bool isOpen(const QSqlDatabase& db);

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_begun = false;
    bool m_joined = false;
    bool m_finished = false;
    QString m_error;
};
