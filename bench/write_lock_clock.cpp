/*
 * Times SQLite transactions from the driver's own trace events. attach takes the raw sqlite3
 * handle out of the Qt connection and registers trace with the clock as its context. trace then
 * passes the text of a starting statement to statementStarted, which opens an interval, and that
 * of a finished one to statementFinished, which closes it and adds it to the total.
 */
#include "bench/write_lock_clock.h"

#include <QSqlDriver>
#include <QVariant>
#include <cstring>
#include <sqlite3.h>

namespace {

bool startsWith(const char* sql, const char* word)
{
    return sql && strncasecmp(sql, word, std::strlen(word)) == 0;
}

int trace(unsigned event, void* context, void* statement, void* detail)
{
    auto* clock = static_cast<WriteLockClock*>(context);
    if (event == SQLITE_TRACE_STMT)
        clock->statementStarted(static_cast<const char*>(detail));
    else if (event == SQLITE_TRACE_PROFILE)
        clock->statementFinished(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

}  // namespace

bool WriteLockClock::attach(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    // The cast below reads the QVariant's bytes as a sqlite3*, which holds only for this type
    // name.
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    auto* sqlite = *static_cast<sqlite3* const*>(handle.constData());
    if (!sqlite)
        return false;
    m_handle = sqlite;
    return sqlite3_trace_v2(sqlite, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, trace, this) == SQLITE_OK;
}

WriteLockClock::~WriteLockClock()
{
    // Mask 0 with no callback takes the trace off, as it holds this object's address; the
    // connection must still be open here.
    if (m_handle)
        sqlite3_trace_v2(static_cast<sqlite3*>(m_handle), 0, nullptr, nullptr);
}

void WriteLockClock::statementStarted(const char* sql)
{
    if (!m_open && (startsWith(sql, "BEGIN IMMEDIATE") || startsWith(sql, "BEGIN EXCLUSIVE"))) {
        m_open = true;
        m_begun = std::chrono::steady_clock::now();
    }
}

void WriteLockClock::statementFinished(const char* sql)
{
    if (m_open && (startsWith(sql, "COMMIT") || startsWith(sql, "ROLLBACK") || startsWith(sql, "END"))) {
        m_open = false;
        m_held += std::chrono::steady_clock::now() - m_begun;
        ++m_transactions;
    }
}
