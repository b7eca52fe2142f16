#pragma once
// One SELECT read row by row for its values as the database holds them, without the driver's
// per-value conversion and caching: a text comes as its UTF-8 bytes, and any run of a row's
// columns can be appended to a byte key that two reads give alike only when every value is
// alike (its type and its content). Made for a large read that only compares and counts rows;
// a read that keeps its values uses RowReader.
//
// On SQLite the statement runs through the connection's own handle (prepared for this read
// and finalized with it); on any other driver, or when asked, through QSqlQuery. The keys of
// the two ways differ: compare keys of one connection only.

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

struct sqlite3_stmt;

class RawRowRead {
public:
    enum class Way { Native, Driver };

    // Runs the statement (UTF-8) with the values bound in order; error() tells a failure.
    RawRowRead(const QSqlDatabase& db, const char* sql, const QVariantList& values, Way way = Way::Native);
    ~RawRowRead();
    RawRowRead(const RawRowRead&) = delete;
    RawRowRead& operator=(const RawRowRead&) = delete;

    // To the next row; false at the end or on a failure.
    bool next();
    // The column's text as UTF-8, valid until the next call; empty for NULL. Reading a number
    // as text changes how the row holds it: append a column to a key before reading its text.
    QByteArrayView text(int column);
    // Appends the values of the columns first to last to the key.
    void appendKey(QByteArray& key, int first, int last);

    const QString& error() const { return m_error; }

private:
    void failNative();

    sqlite3_stmt* m_statement = nullptr;
    std::optional<QSqlQuery> m_query;
    QByteArray m_text;  // the driver's text as UTF-8
    QString m_error;
};
