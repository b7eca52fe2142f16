#pragma once
// Reads the rows of a SELECT by column name. Each name is looked up in the result's columns
// once per statement: the reader remembers the order in which a row's columns are asked for,
// so from the second row on a getter compares one short name, not a search. Column names are
// the SQL's own (UTF-8); a computed column needs an AS name.
//
// A name the result lacks is a fault of the statement, not of the data: the getter returns an
// empty value, the reader stops (next() is false from then on) and error() names the column.
// A reader checks ok() once its rows are read; readRows and readFirstRow below do that for
// the common shapes.

#include "schema/prepared_statement.h"
#include "schema/result.h"
#include "schema/sql_run.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class RowReader {
public:
    // The query has run; the reader moves it through its rows.
    explicit RowReader(QSqlQuery& query) : m_query(query) {}

    // To the next row; false at the end or after a missing column.
    bool next();

    qint64 integer(const char* column) { return value(column).toLongLong(); }
    double number(const char* column) { return value(column).toDouble(); }
    QString text(const char* column) { return value(column).toString(); }
    QByteArray bytes(const char* column) { return value(column).toByteArray(); }
    // A stored date-time text; nullopt when the column holds anything else (an empty text).
    std::optional<QDateTime> dateTime(const char* column);
    // The value as the driver gave it, for values handed on unchanged.
    QVariant value(const char* column);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    struct Column {
        QByteArray name;  // a copy: a caller's temporary text may be gone, or reused, by the next row
        int index;
    };
    int indexOf(const char* column);
    int resolve(const char* column);

    QSqlQuery& m_query;
    QSqlRecord m_record;            // the result's columns, fetched at the first name looked up
    std::vector<Column> m_columns;  // in the order a row asks for them
    size_t m_cursor = 0;            // the column the next getter is expected to ask for
    QString m_error;
};

template <typename MakeRow>
using RowOf = std::invoke_result_t<MakeRow&, RowReader&>;

namespace RowReading {
template <typename MakeRow>
Result<std::optional<RowOf<MakeRow>>> firstRow(QSqlQuery& query, MakeRow& makeRow)
{
    using First = Result<std::optional<RowOf<MakeRow>>>;
    RowReader row(query);
    if (!row.next())
        return {};
    First first{makeRow(row), QString()};
    query.finish();
    if (!row.ok())
        return First::failure(row.error());
    return first;
}
}  // namespace RowReading

// Every row of a statement that ran, each made by makeRow(RowReader&), in the statement's
// order; the statement's or the reader's failure text.
template <typename MakeRow>
Result<std::vector<RowOf<MakeRow>>> readRows(SqlResult read, MakeRow makeRow)
{
    using Rows = Result<std::vector<RowOf<MakeRow>>>;
    if (!read.ok())
        return Rows::failure(read.error);
    RowReader row(read.query);
    std::vector<RowOf<MakeRow>> rows;
    while (row.next())
        rows.push_back(makeRow(row));
    if (!row.ok())
        return Rows::failure(row.error());
    return {std::move(rows), QString()};
}

// The first row of a statement that ran, made by makeRow(RowReader&); none when it found no
// row. The statement is finished, so that a transaction can go on to write.
template <typename MakeRow>
Result<std::optional<RowOf<MakeRow>>> readFirstRow(SqlResult read, MakeRow makeRow)
{
    if (!read.ok())
        return Result<std::optional<RowOf<MakeRow>>>::failure(read.error);
    return RowReading::firstRow(read.query, makeRow);
}

// The same for a statement run again and again.
template <typename MakeRow>
Result<std::optional<RowOf<MakeRow>>> readFirstRow(PreparedStatement& statement, const QVariantList& values,
                                                  MakeRow makeRow)
{
    if (const Result<int> run = statement.run(values); !run.ok())
        return Result<std::optional<RowOf<MakeRow>>>::failure(run.error);
    return RowReading::firstRow(statement.query(), makeRow);
}

// One text column of every row, in the statement's order: the names of a choice list.
Result<QStringList> readTexts(SqlResult read, const char* column);
