#pragma once
// The wait for another program's write lock (TransactionGuard), the same on both engines.

#include <functional>

// How long a write waits (SQLite's busy timeout, the server's lock_timeout): longer than the
// longest business audit holds the lock (31 days of a hotel of 2,000 rooms,
// bench/business_audit_bench), with a wide margin for a busy machine, so that no desk's write
// fails because another desk audits.
inline constexpr int kWriteLockWaitMs = 30000;

// Told true when a write finds the lock held by another program and starts to wait for it,
// false when the wait ends (the lock had or the wait given up): a program shows its wait
// cursor meanwhile. Called on the thread of the waiting write; none by default.
using WriteLockWaitNotice = std::function<void(bool waiting)>;
void setWriteLockWaitNotice(WriteLockWaitNotice notice);
