#pragma once
// A statement run many times with different values: prepared at its first run and kept, so a
// loop over the house's rooms parses the SQL once. A statement run once goes through runSql.

#include "schema/result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <utility>

class PreparedStatement {
public:
    // A named SQL constant (UTF-8), or a text made from catalogued names.
    PreparedStatement(const QSqlDatabase& db, const char* sql) : PreparedStatement(db, QString::fromUtf8(sql)) {}
    PreparedStatement(const QSqlDatabase& db, QString sql) : m_db(db), m_query(db), m_sql(std::move(sql)) {}

    // Binds the values in order and runs. The rows a write changed, or the driver's text.
    Result<int> run(const QVariantList& values = {});

    // The rows of the last run of a SELECT, for a RowReader.
    QSqlQuery& query() { return m_query; }

private:
    Result<int> failed() const;

    QSqlDatabase m_db;
    QSqlQuery m_query;
    QString m_sql;
    bool m_prepared = false;
    int m_reopenCount = 0;
};
