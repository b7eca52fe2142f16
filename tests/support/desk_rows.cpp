/*
 * Seeds and reads the rows that login and start-up depend on: operators, the clock mark in the
 * settings database, the login log and the start tables. Failed SQL becomes a test failure, either
 * by the assertion here or inside execOrFail and scalarOrFail.
 */
#include "tests/support/desk_rows.h"

#include "schema/password.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"

#include <QCryptographicHash>
#include <QHash>
#include <QPasswordDigestor>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Operators given the same password hold the same 密码 text, byte for byte. The static map has no
// lock, so callers must stay on one thread.
QString cachedHash(const QString& password)
{
    static QHash<QString, QString> hashes;
    auto it = hashes.find(password);
    if (it == hashes.end())
        it = hashes.insert(password, hashPassword(password));
    return *it;
}

}  // namespace

QString passwordHashWithIterations(const QString& plain, int iterations)
{
    // With a fixed salt, the same password and count give the same text on each call. The derived
    // key is 32 bytes, a full SHA-256 length.
    const QByteArray salt = QByteArrayLiteral("older-build-salt");
    const QByteArray key =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt, iterations, 32);
    // Base64 contains no $, so the fields split cleanly; 1000 iterations begin with
    // pbkdf2-sha256$1000$.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

void addOperator(const QSqlDatabase& main, const QString& user, const QString& name, const QString& password,
                 const QString& level, const QString& fineRights)
{
    const SqlResult r = insertRow(main, DbFile::Main, QStringLiteral("czyglk"),
                                  {{QStringLiteral("用户名"), user},
                                   {QStringLiteral("姓名"), name},
                                   {QStringLiteral("密码"), cachedHash(password)},
                                   {QStringLiteral("客房管理级别"), level},
                                   {QStringLiteral("客房细化权限"), fineRights}});
    // ASSERT_TRUE leaves only this helper; the calling test runs on.
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
}

void setClockMark(const QSqlDatabase& settings, const QString& mark)
{
    // There is no WHERE, so each row of sjk takes the mark. An empty table is left empty without
    // an error, and clockMark() then fails for want of a row.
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
    // Emptying the table first keeps a second call from doubling the days. Day 1 then holds 101
    // and day 31 holds 131.
    execOrFail(main, QStringLiteral("DELETE FROM \"yzytj\""));
    for (int day = 1; day <= 31; ++day)
        execOrFail(main, QStringLiteral("INSERT INTO \"yzytj\" (\"日\", \"占用房间数\") VALUES (?, ?)"),
                   {day, day + 100});
    // An existing slip settings row keeps its texts.
    if (scalarOrFail(main, QStringLiteral("SELECT COUNT(*) FROM \"dysz\"")).toInt() == 0)
        execOrFail(main, QStringLiteral("INSERT INTO \"dysz\" (\"酒店宾馆名称\", \"地址\", \"前台电话\") VALUES ('', '', '')"));
}
