#include "schema/seed_rows.h"

#include "schema/date_time_text.h"
#include "schema/password.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <algorithm>

namespace {

// Runs one rule's check-and-mend under the write lock.
template <typename Body>
QString underLock(const QSqlDatabase& db, QStringList& mends, Body body)
{
    TransactionGuard tx(db);
    if (!tx.begun())
        return tx.error();
    QStringList made;
    const QString error = body(made);
    if (!error.isEmpty())
        return error;  // the guard rolls back
    if (!tx.commit())
        return tx.error();
    mends << made;
    return QString();
}

qint64 countRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QString& error)
{
    ScalarResult count = queryScalar(db, sql, values);
    if (!count.ok())
        error = count.error;
    return count.value.toLongLong();
}

qint64 largest(const QSqlDatabase& db, const char* table, const char* column, QString& error)
{
    ScalarResult max = queryScalar(db, QStringLiteral("SELECT MAX(%1) FROM %2")
                                           .arg(quoteIdentifier(QString::fromUtf8(column)),
                                                quoteIdentifier(QString::fromUtf8(table))));
    if (!max.ok())
        error = max.error;
    return max.value.toLongLong();
}

QString ensureBaseDataRow(const HotelDb& db, const QDateTime& now, QStringList& mends)
{
    const QSqlDatabase main = db.main();
    return underLock(main, mends, [&](QStringList& made) {
        QString error;
        if (countRows(main, QStringLiteral("SELECT COUNT(*) FROM \"ywdbh\""), {}, error) > 0
            || !error.isEmpty())
            return error;
        error = insertBaseDataRow(main, now);
        if (error.isEmpty())
            made << QStringLiteral("roomdesk0615.db:ywdbh: base-data row made");
        return error;
    });
}

QString ensureSettingsRow(const HotelDb& db, const QDateTime&, QStringList& mends)
{
    const QSqlDatabase settings = db.settings();
    return underLock(settings, mends, [&](QStringList& made) {
        QString error;
        if (countRows(settings, QStringLiteral("SELECT COUNT(*) FROM \"sjk\""), {}, error) > 0
            || !error.isEmpty())
            return error;
        SqlResult inserted = insertRow(settings, DbFile::Settings, QStringLiteral("sjk"),
            {{QStringLiteral("计费系统路径"), QString()},
             {QStringLiteral("系统时间"), QStringLiteral("2000-01-01 00:00:00")},
             {QStringLiteral("自动备份时间"), DateTimeText::timeOfDay(QTime(2, 0, 0))},
             {QStringLiteral("自动备份路径"), QString()}});
        if (inserted.ok())
            made << QStringLiteral("sj.db:sjk: workstation row made");
        return inserted.error;
    });
}

// The board's four counts carry no state column; their meaning is the row order.
QString ensureStateCountRows(const HotelDb& db, const QDateTime&, QStringList& mends)
{
    const QSqlDatabase main = db.main();
    return underLock(main, mends, [&](QStringList& made) {
        QString error;
        const qint64 rows = countRows(main, QStringLiteral("SELECT COUNT(*) FROM \"kfztktj\""), {}, error);
        if (rows == 4 || !error.isEmpty())
            return error;
        if (SqlResult cleared = runSql(main, QStringLiteral("DELETE FROM \"kfztktj\"")); !cleared.ok())
            return cleared.error;
        for (int i = 0; i < 4; ++i) {
            SqlResult inserted = insertRow(main, DbFile::Main, QStringLiteral("kfztktj"),
                                           {{QStringLiteral("房间数"), 0}});
            if (!inserted.ok())
                return inserted.error;
        }
        made << QStringLiteral("roomdesk0615.db:kfztktj: four count rows made (%1 found)").arg(rows);
        return QString();
    });
}

QString ensureAdminOperator(const HotelDb& db, const QDateTime&, QStringList& mends)
{
    const QSqlDatabase main = db.main();
    return underLock(main, mends, [&](QStringList& made) {
        QString error;
        if (countRows(main, QStringLiteral("SELECT COUNT(*) FROM \"czyglk\" WHERE \"用户名\" = ?"),
                      {QStringLiteral("admin")}, error) > 0
            || !error.isEmpty())
            return error;
        SqlResult inserted = insertRow(main, DbFile::Main, QStringLiteral("czyglk"),
            {{QStringLiteral("用户名"), QStringLiteral("admin")},
             {QStringLiteral("姓名"), QStringLiteral("admin")},
             {QStringLiteral("工号"), QStringLiteral("0000")},
             {QStringLiteral("密码"), hashPassword(QStringLiteral("794"))},
             {QStringLiteral("客房管理级别"), OperatorLevel::systemAdministrator},
             {QStringLiteral("会员管理"), ModuleRight::granted},
             {QStringLiteral("库房管理"), ModuleRight::granted},
             {QStringLiteral("服务管理"), ModuleRight::granted},
             {QStringLiteral("单据管理"), ModuleRight::granted},
             {QStringLiteral("客房细化权限"), QString(kRoomFineRightsLength, QLatin1Char('1'))}});
        if (inserted.ok())
            made << QStringLiteral("roomdesk0615.db:czyglk: operator admin made");
        return inserted.error;
    });
}

}  // namespace

QString insertBaseDataRow(const QSqlDatabase& main, const QDateTime& now)
{
    // A re-made row must not hand out a number that is already in use.
    QString error;
    const qint64 lastStay = std::max<qint64>(
        {qint64(StayNumberRule::first), largest(main, "rzjl", "业务单编号", error),
         largest(main, "zzkrk", "业务单编号", error)});
    const qint64 nextReservation = largest(main, "ydk", "预订单号", error) + 1;
    if (!error.isEmpty())
        return error;
    ColumnValues values{
        {QStringLiteral("业务单编号"), lastStay},
        {QStringLiteral("跳单"), Mark::no},
        {QStringLiteral("预订单号"), nextReservation},
        {QStringLiteral("时间一"), 6},
        {QStringLiteral("时间二"), 12},
        {QStringLiteral("时间三"), 18},
        {QStringLiteral("计费天数"), 0.5},
        {QStringLiteral("凌晨房价"), 0},
        {QStringLiteral("最高时数"), 6.0},
        {QStringLiteral("取舍时数"), 0.25},
        {QStringLiteral("最低时数"), 1.0},
        {QStringLiteral("默认押金"), 100.0},
        {QStringLiteral("酒店所在地"), QString()},
        {QStringLiteral("使用查房功能"), 0},
        {QStringLiteral("票据打印预览"), 1},
        {QStringLiteral("现金入住单份数"), 1.0},
        {QStringLiteral("现金结账单份数"), 1.0},
        {QStringLiteral("签单票据打印份数"), 1.0},
        {QStringLiteral("票据打印样式"), 1},
        {QStringLiteral("退房提醒分钟数"), 100.0},
        {QStringLiteral("自动审核时间"), DateTimeText::timeOfDay(QTime(3, 0, 0))},
        {QStringLiteral("交接班时间"), DateTimeText::format(now)},
        {QStringLiteral("交接班金额"), 0.0},
        {QStringLiteral("厂商授权编码"), QString()},
        {QStringLiteral("接口"), 0},
        {QStringLiteral("卡型"), 0},
        {QStringLiteral("话费IP"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("计费端口"), QStringLiteral("5000")},
        {QStringLiteral("采购单编号"), 1},
        {QStringLiteral("退货单编号"), 1},
        {QStringLiteral("报损报溢单编号"), 1},
        {QStringLiteral("调拨单编号"), 1},
        {QStringLiteral("领料单编号"), 1},
    };
    return insertRow(main, DbFile::Main, QStringLiteral("ywdbh"), values).error;
}

const std::vector<SeedRule>& seedRules()
{
    static const std::vector<SeedRule> rules{
        {"base data", ensureBaseDataRow},
        {"workstation settings", ensureSettingsRow},
        {"room-state counts", ensureStateCountRows},
        {"operator admin", ensureAdminOperator},
    };
    return rules;
}
