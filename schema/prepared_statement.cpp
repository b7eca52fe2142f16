/*
 * Keeps one query prepared across runs and prepares it again only when the kept form is missing or
 * belongs to an earlier server link.
 */
#include "schema/prepared_statement.h"

#include "schema/database.h"
#include "schema/server_link.h"
#include "schema/sql_run.h"

#include <QSqlError>

Result<int> PreparedStatement::run(const QVariantList& values)
{
    // A statement the server prepared is gone with a link that broke and was opened again.
    if (onServer(m_db)) {
        if (!reopenIfLost(m_db))
            return Result<int>::failure(QString::fromLatin1(kNoServerConnection));
        // Prepared at count 2 and now at 3, the link was opened again in between, so the statement
        // is prepared anew below.
        if (m_prepared && m_reopenCount != reopenCount(m_db))
            m_prepared = false;
    }
    if (!m_prepared) {
        m_reopenCount = reopenCount(m_db);
        if (!m_query.prepare(m_sql))
            return failed();
        m_prepared = true;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        m_query.bindValue(int(i), boundValue(m_db, values[i]));
    if (!m_query.exec())
        return failed();
    return {m_query.numRowsAffected(), QString()};
}

Result<int> PreparedStatement::failed() const
{
    // Result takes an empty error for success, so a failure without driver text needs words of its
    // own.
    QString error = driverErrorText(m_query);
    if (error.isEmpty())
        error = QStringLiteral("cannot run: ") + m_sql;
    return Result<int>::failure(error);
}
