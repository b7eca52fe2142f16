#include "tests/support/desk_rows.h"

#include "schema/password.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

void addOperator(const QSqlDatabase& main, const QString& user, const QString& name, const QString& password,
                 const QString& level, const QString& fineRights)
{
    const SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("czyglk"),
                                  {{QStringLiteral("用户名"), user},
                                   {QStringLiteral("姓名"), name},
                                   {QStringLiteral("密码"), hashPassword(password)},
                                   {QStringLiteral("客房管理级别"), level},
                                   {QStringLiteral("客房细化权限"), fineRights}});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
}

void setClockMark(const QSqlDatabase& settings, const QString& mark)
{
    execOrFail(settings, QStringLiteral("UPDATE \"sjk\" SET \"系统时间\" = ?"), {mark});
}

QString clockMark(const QSqlDatabase& settings)
{
    return scalarOrFail(settings, QStringLiteral("SELECT \"系统时间\" FROM \"sjk\"")).toString();
}

int loginLogRows(const QSqlDatabase& main)
{
    return scalarOrFail(main, QStringLiteral("SELECT COUNT(*) FROM \"dljl\"")).toInt();
}

void prepareStartTables(const QSqlDatabase& main)
{
    execOrFail(main, QStringLiteral("CREATE TABLE IF NOT EXISTS \"yzytj\" (\"rid\" INTEGER PRIMARY KEY, "
                                    "\"日\" INTEGER NOT NULL DEFAULT 0, \"占用房间数\" INTEGER NOT NULL DEFAULT 0)"));
    execOrFail(main, QStringLiteral("CREATE TABLE IF NOT EXISTS \"dysz\" (\"rid\" INTEGER PRIMARY KEY, "
                                    "\"酒店宾馆名称\" TEXT, \"地址\" TEXT, \"前台电话\" TEXT)"));
    execOrFail(main, QStringLiteral("DELETE FROM \"yzytj\""));
    for (int day = 1; day <= 31; ++day)
        execOrFail(main, QStringLiteral("INSERT INTO \"yzytj\" (\"日\", \"占用房间数\") VALUES (?, ?)"),
                   {day, day + 100});
    if (scalarOrFail(main, QStringLiteral("SELECT COUNT(*) FROM \"dysz\"")).toInt() == 0)
        execOrFail(main, QStringLiteral("INSERT INTO \"dysz\" (\"酒店宾馆名称\", \"地址\", \"前台电话\") VALUES ('', '', '')"));
}
