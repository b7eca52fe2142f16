#pragma once
// A connection's view of whether a database file changed: the file's data version (moved by
// every commit of another connection, in this program or another) and the rows this
// connection has inserted, updated or deleted since it opened. Two equal stamps mean that no
// row of the file changed in between; unequal ones that some row may have.

#include "schema/result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

struct ChangeStamp {
    qint64 dataVersion = 0;  // other connections' commits
    qint64 ownChanges = 0;   // this connection's written rows
    bool operator==(const ChangeStamp&) const = default;
};

// None (a failure) while a transaction guard is open on the connection: what it wrote may
// still be rolled back.
Result<ChangeStamp> readChangeStamp(const QSqlDatabase& db);
// The same, right after this connection began a write transaction and before it wrote a row:
// equal to a stamp taken before some reads, it tells that they still hold under the lock.
Result<ChangeStamp> readChangeStampBeforeWriting(const QSqlDatabase& db);

// The change counts of the counted tables (catalogue.h) whose three triggers are in place, and
// the file's schema version. Read outside any transaction, a table whose count is the same
// under the same schema version had no row written in between.
struct TableChangeCounts {
    qint64 schemaVersion = 0;
    QHash<QString, qint64> counts;  // a table without its row or its triggers has none

    // True when the table is counted in both and no row of it was written since `earlier`.
    bool unchangedSince(const TableChangeCounts& earlier, const QString& table) const;
};

// None (a failure) while a transaction guard is open, as the stamp.
Result<TableChangeCounts> readTableChangeCounts(const QSqlDatabase& db);
