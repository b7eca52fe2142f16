#pragma once
// Rows the login and start-up tests set up.

#include <QSqlDatabase>
#include <QString>

void addOperator(const QSqlDatabase& main, const QString& user, const QString& name, const QString& password,
                 const QString& level, const QString& fineRights = QString(70, QLatin1Char('1')));
void setClockMark(const QSqlDatabase& settings, const QString& mark);
QString clockMark(const QSqlDatabase& settings);
int loginLogRows(const QSqlDatabase& main);
// The slip settings row and the 31 day counts (占用房间数 = 日 + 100), made when missing.
void prepareStartTables(const QSqlDatabase& main);
