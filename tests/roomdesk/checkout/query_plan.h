#pragma once
// Asks SQLite how it would run a statement: a look-up must search an index, never scan a table.

#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

inline void expectIndexedPlan(const QSqlDatabase& db, const char* sql)
{
    // SQLite's own plan; a server picks its plan by the tables' statistics.
    if (onServer(db))
        return;
    SCOPED_TRACE(sql);
    const QString statement = QString::fromUtf8(sql);
    QVariantList values;
    for (qsizetype i = 0; i < statement.count(QLatin1Char('?')); ++i)
        values << QStringLiteral("1");
    QSqlQuery plan = execOrFail(db, QStringLiteral("EXPLAIN QUERY PLAN ") + statement, values);
    QStringList steps;
    while (plan.next())
        steps << plan.value(3).toString();
    const QString text = steps.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("SEARCH "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SCAN "))) << text.toStdString();
}
