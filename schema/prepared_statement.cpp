#include "schema/prepared_statement.h"

#include "schema/sql_run.h"

#include <QSqlError>

Result<int> PreparedStatement::run(const QVariantList& values)
{
    if (!m_prepared) {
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
    QString error = driverErrorText(m_query.lastError());
    if (error.isEmpty())
        error = QStringLiteral("cannot run: ") + m_sql;
    return Result<int>::failure(error);
}
