/*
 * Reads a SELECT's rows by one of two paths, chosen once in the constructor: a raw SQLite
 * statement when the driver hands out its handle, else a QSqlQuery. While rows are read, a
 * non-null m_statement marks the native path, and next, text and appendKey branch on it. Callers
 * move with next before they read a row. A failure on either path lands in m_error, after which
 * next returns false.
 */
#include "schema/raw_row_read.h"

#include "schema/sql_run.h"

#include <QDataStream>
#include <QIODevice>
#include <QSqlDriver>
#include <QSqlError>
#include <cstring>
#include <sqlite3.h>

namespace {

// Null unless the driver's handle is a sqlite3*: the type name is compared first, since the cast
// below would misread the handle of another driver.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so constData() is the address of a pointer and is
    // dereferenced once to get it.
    return *static_cast<sqlite3* const*>(handle.constData());
}

int bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    // Tested before the type, since a null variant can still have one: a typed QString variant
    // without a value would otherwise be bound as ''.
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the local array is gone
        // before the statement is stepped.
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}

// Copies the bytes as they lie in memory, so the key follows the machine's byte order: fit for
// comparing in a running program, not for exchange between machines.
template <typename T>
void appendRaw(QByteArray& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

RawRowRead::RawRowRead(const QSqlDatabase& db, const char* sql, const QVariantList& values, Way way)
{
    sqlite3* sqlite = way == Way::Native ? sqliteHandle(db) : nullptr;
    if (sqlite) {
        // Blank or comment-only SQL prepares with SQLITE_OK but gives no statement; that counts as
        // a failure here.
        if (sqlite3_prepare_v2(sqlite, sql, -1, &m_statement, nullptr) != SQLITE_OK || !m_statement) {
            m_error = QString::fromUtf8(sqlite3_errmsg(sqlite));
            return;
        }
        // SQLite numbers parameters from 1, Qt from 0, hence i + 1 here and plain i in the
        // driver's loop.
        for (int i = 0; i < values.size(); ++i)
            if (bind(m_statement, i + 1, values[i]) != SQLITE_OK) {
                failNative();
                return;
            }
        return;
    }
    m_query.emplace(db);
    // Forward-only lets the driver drop rows already passed instead of keeping them, which matters
    // on a large read.
    m_query->setForwardOnly(true);
    if (!m_query->prepare(QString::fromUtf8(sql))) {
        m_error = driverErrorText(*m_query);
        return;
    }
    for (int i = 0; i < values.size(); ++i)
        m_query->bindValue(i, boundValue(db, values[i]));
    if (!m_query->exec())
        m_error = driverErrorText(*m_query);
}

RawRowRead::~RawRowRead()
{
    sqlite3_finalize(m_statement);
}

void RawRowRead::failNative()
{
    // The message comes first because the connection is reached through the statement. Clearing
    // the pointer afterwards keeps the destructor from finalizing it twice.
    m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

bool RawRowRead::next()
{
    if (!m_error.isEmpty())
        return false;
    if (m_statement) {
        const int step = sqlite3_step(m_statement);
        if (step == SQLITE_ROW)
            return true;
        // On an error failNative has already cleared the pointer, and finalizing null does
        // nothing.
        if (step != SQLITE_DONE)
            failNative();
        // Done: the read lock goes now, not when the reader does.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return false;
    }
    if (!m_query || !m_query->isActive())
        return false;
    if (m_query->next())
        return true;
    if (m_query->lastError().isValid())
        m_error = driverErrorText(*m_query);
    m_query->finish();
    return false;
}

QByteArrayView RawRowRead::text(int column)
{
    if (m_statement) {
        // The text is asked for before its length: this call may convert the value, and
        // sqlite3_column_bytes then counts the converted form.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return {bytes, bytes ? qsizetype(sqlite3_column_bytes(m_statement, column)) : 0};
    }
    // The returned view points into m_text, so the bytes must live in the member and not in a
    // local.
    m_text = m_query ? m_query->value(column).toString().toUtf8() : QByteArray();
    return m_text;
}

void RawRowRead::appendKey(QByteArray& key, int first, int last)
{
    if (!m_statement) {
        if (!m_query)
            return;
        // Append keeps what the key already holds; WriteOnly alone would empty it first.
        QDataStream stream(&key, QIODevice::WriteOnly | QIODevice::Append);
        for (int column = first; column <= last; ++column)
            stream << m_query->value(column);
        return;
    }
    // The type, then the content at its full width; a text or blob after its length.
    for (int column = first; column <= last; ++column) {
        // The integer 1 adds its type and eight bytes, the text "1" its type, a length and one
        // byte, so the two cannot give the same key.
        const int type = sqlite3_column_type(m_statement, column);
        key.append(char(type));
        switch (type) {
        case SQLITE_INTEGER: appendRaw(key, sqlite3_column_int64(m_statement, column)); break;
        case SQLITE_FLOAT: appendRaw(key, sqlite3_column_double(m_statement, column)); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* bytes = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(m_statement, column))
                                                    : sqlite3_column_blob(m_statement, column);
            const int size = sqlite3_column_bytes(m_statement, column);
            // The length marks where the content ends; without it, bytes inside a text could pass
            // for the next column's type.
            appendRaw(key, size);
            key.append(static_cast<const char*>(bytes), size);
            break;
        }
        default: break;  // NULL: the type says all
        }
    }
}
