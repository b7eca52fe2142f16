#pragma once
// Rows the login and start-up tests set up.

#include <QSqlDatabase>
#include <QString>

// The password is hashed once per text and process: tests stay quick at the full iteration count.
void addOperator(const QSqlDatabase& main, const QString& user, const QString& name, const QString& password,
                 const QString& level, const QString& fineRights = QString(70, QLatin1Char('1')));
// A stored password as an older build wrote it: the same text with a smaller iteration count.
QString passwordHashWithIterations(const QString& plain, int iterations);
void setClockMark(const QSqlDatabase& settings, const QString& mark);
QString clockMark(const QSqlDatabase& settings);
int loginLogRows(const QSqlDatabase& main);
// The slip settings row and the 31 day counts (占用房间数 = 日 + 100), made when missing.
void prepareStartTables(const QSqlDatabase& main);
