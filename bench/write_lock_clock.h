#pragma once
// The time a connection holds SQLite's write lock: from each BEGIN IMMEDIATE (or EXCLUSIVE)
// to the end of its COMMIT or ROLLBACK, read from the driver's statement trace, so that it
// measures any code without a hook of its own. Writes outside a transaction are not counted.

#include <QSqlDatabase>
#include <chrono>

class WriteLockClock {
public:
    // False when the connection's driver is not SQLite's.
    bool attach(const QSqlDatabase& db);
    ~WriteLockClock();

    // Total held time and transactions since the last reset.
    double heldMilliseconds() const { return std::chrono::duration<double, std::milli>(m_held).count(); }
    int transactions() const { return m_transactions; }
    void reset()
    {
        m_held = {};
        m_transactions = 0;
    }

    // The trace's callback.
    void statementStarted(const char* sql);
    void statementFinished(const char* sql);

private:
    void* m_handle = nullptr;
    bool m_open = false;
    std::chrono::steady_clock::time_point m_begun;
    std::chrono::steady_clock::duration m_held{};
    int m_transactions = 0;
};
