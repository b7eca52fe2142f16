#pragma once
// A connection's view of whether a database file changed: the file's data version (moved by
// every commit of another connection, in this program or another) and the rows this
// connection has inserted, updated or deleted since it opened. Two equal stamps mean that no
// row of the file changed in between; unequal ones that some row may have.

#include "schema/result.h"

#include <QSqlDatabase>

struct ChangeStamp {
    qint64 dataVersion = 0;  // other connections' commits
    qint64 ownChanges = 0;   // this connection's written rows
    bool operator==(const ChangeStamp&) const = default;
};

// None (a failure) while a transaction guard is open on the connection: what it wrote may
// still be rolled back.
Result<ChangeStamp> readChangeStamp(const QSqlDatabase& db);
