/*
 * Puts back rows that a database has to hold from the start, one rule per table. A rule runs its
 * check and its inserts inside one transaction of underLock, which passes the mend lines on after
 * the commit, and returns an empty text unless it failed. seedRules lists the rules for
 * ensureSchema. insertBaseDataRow works out its counters from documents already stored, reading
 * several tables before it writes, and opens no transaction itself, so its caller supplies one.
 */
#include "schema/seed_rows.h"

#include "schema/admin_operator.h"
#include "schema/date_time_text.h"
#include "schema/password.h"
#include "schema/region_codes.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QSet>
#include <algorithm>

namespace {

constexpr auto kCountBaseDataRows = R"(SELECT COUNT(*) AS "rows" FROM "ywdbh")";
constexpr auto kCountWorkstationRows = R"(SELECT COUNT(*) AS "rows" FROM "sjk")";
constexpr auto kCountStateCountRows = R"(SELECT COUNT(*) AS "rows" FROM "kfztktj")";
constexpr auto kClearStateCountRows = R"(DELETE FROM "kfztktj")";
constexpr auto kCountOperators = R"(SELECT COUNT(*) AS "rows" FROM "czyglk")";
constexpr auto kCountPrintSettingsRows = R"(SELECT COUNT(*) AS "rows" FROM "dysz")";
// The same text as kCountWorkstationRows, for a table of the same name in another file; the
// connection passed along decides which is counted.
constexpr auto kCountTargetsRows = R"(SELECT COUNT(*) AS "rows" FROM "sjk")";
constexpr auto kCountRegionCodes = R"(SELECT COUNT(*) AS "rows" FROM "sfz")";
// Templates over catalogued names: %1 the column, %2 the table, both quoted.
constexpr auto kLargestOf = R"(SELECT MAX(%1) AS "largest" FROM %2)";
constexpr auto kNumbersIn = R"(SELECT DISTINCT %1 AS "number" FROM %2)";

// Runs one rule's check-and-mend under the write lock.
template <typename Body>
QString underLock(const QSqlDatabase& db, QStringList& mends, Body body)
{
    // Begun before body counts, so a check and the inserts that rest on it form one unit.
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

// A failure is told by error and not by the number returned. Success leaves error as it was, so
// the caller has to start with an empty one.
qint64 countRows(const QSqlDatabase& db, const char* sql, const QVariantList& values, QString& error)
{
    const Result<QVariant> count = queryScalar(db, sql, "rows", values);
    if (!count.ok())
        error = count.error;
    return count.value.toLongLong();
}

// MAX over an empty table is NULL, which toLongLong turns into 0. An error from an earlier call is
// not cleared, so several calls can share one error and check it at the end.
qint64 largest(const QSqlDatabase& db, const char* table, const char* column, QString& error)
{
    const QString sql =
        sqlText(kLargestOf, quoteIdentifier(QString::fromUtf8(column)), quoteIdentifier(QString::fromUtf8(table)));
    const Result<QVariant> max = queryScalar(db, sql, "largest");
    if (!max.ok())
        error = max.error;
    return max.value.toLongLong();
}

QString ensureBaseDataRow(const HotelDb& db, const QDateTime& now, QStringList& mends)
{
    const QSqlDatabase main = db.main();
    return underLock(main, mends, [&](QStringList& made) {
        QString error;
        // countRows runs first and may set error, which the right side then reads. If a row is
        // there, the error returned is empty and underLock takes the rule as done; a failed count
        // returns its text. Several rules below use the same test.
        if (countRows(main, kCountBaseDataRows, {}, error) > 0
            || !error.isEmpty())
            return error;
        error = insertBaseDataRow(main, now);
        if (error.isEmpty())
            made << QStringLiteral("roomdesk0615.db:ywdbh: base-data row made");
        return error;
    });
}

// The date has no name because it is not used; the parameter is there for the signature that the
// rules share.
QString ensureSettingsRow(const HotelDb& db, const QDateTime&, QStringList& mends)
{
    const QSqlDatabase settings = db.settings();
    return underLock(settings, mends, [&](QStringList& made) {
        QString error;
        if (countRows(settings, kCountWorkstationRows, {}, error) > 0
            || !error.isEmpty())
            return error;
        SqlResult inserted = insertRow(settings, DbFile::Settings, QStringLiteral("sjk"),
            {{QStringLiteral("计费系统路径"), QStringLiteral("")},
             {QStringLiteral("系统时间"), QStringLiteral("2000-01-01 00:00:00")},
             {QStringLiteral("自动备份时间"), DateTimeText::timeOfDay(QTime(2, 0, 0))},
             {QStringLiteral("自动备份路径"), QStringLiteral("")}});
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
        const qint64 rows = countRows(main, kCountStateCountRows, {}, error);
        // Exactly four rows pass, where most rules accept any number above zero. With three found
        // it cannot be told which state lost its row, so they are cleared and four zeros inserted;
        // five found are treated alike.
        if (rows == 4 || !error.isEmpty())
            return error;
        // In the same transaction as the inserts: if one of those fails, the old rows come back.
        if (SqlResult cleared = runSql(main, kClearStateCountRows); !cleared.ok())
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

// Only a table without any operator gets admin back with the published password: then
// nobody could log in. When admin alone is gone, ensureSchema reports it instead.
QString ensureAdminOperator(const HotelDb& db, const QDateTime&, QStringList& mends)
{
    const QSqlDatabase main = db.main();
    return underLock(main, mends, [&](QStringList& made) {
        QString error;
        if (countRows(main, kCountOperators, {}, error) > 0
            || !error.isEmpty())
            return error;
        error = insertAdminOperator(main, defaultPasswordHash());
        if (error.isEmpty())
            made << QStringLiteral("roomdesk0615.db:czyglk: no operator at all; operator admin made with password 794");
        return error;
    });
}

// The statistics tables hold one row per day or month, edited in place and found by that
// number: a missing number gets its row back with zeros; other rows are left as they are.
QString ensureNumberedRows(const HotelDb& db, const char* table, const char* column, int last,
                           QStringList& mends)
{
    const QSqlDatabase main = db.main();
    const QString tableName = QString::fromUtf8(table);
    const QString columnName = QString::fromUtf8(column);
    return underLock(main, mends, [&](QStringList& made) {
        SqlResult present = runSql(main, sqlText(kNumbersIn, quoteIdentifier(columnName), quoteIdentifier(tableName)));
        if (!present.ok())
            return present.error;
        QSet<qint64> numbers;
        RowReader row(present.query);
        while (row.next())
            numbers.insert(row.integer("number"));
        // A read that broke off would make numbers look missing that are there, and they would get
        // a second row.
        if (!row.ok())
            return row.error();
        // Closes the SELECT before the same connection writes to the table it was reading.
        present.query.finish();
        QStringList added;
        // Looks at 1 to last alone: if last is 12 and only 3 and 7 are missing, those two are
        // inserted, while a stray 40 is neither used nor removed.
        for (int n = 1; n <= last; ++n) {
            if (numbers.contains(n))
                continue;
            SqlResult inserted = insertRow(main, DbFile::Main, tableName, {{columnName, n}});
            if (!inserted.ok())
                return inserted.error;
            added << QString::number(n);
        }
        // When as many rows were added as last, none of the numbers was there and a range says it:
        // 31 rows for last 31 give 1 to 31. Otherwise the numbers are listed, as in 3, 7; a
        // complete table adds no line.
        if (added.size() == last)
            made << QStringLiteral("roomdesk0615.db:%1: rows made for %2 1 to %3").arg(tableName, columnName).arg(last);
        else if (!added.isEmpty())
            made << QStringLiteral("roomdesk0615.db:%1: rows made for %2 %3")
                        .arg(tableName, columnName, added.join(QStringLiteral(", ")));
        return QString();
    });
}

// Asks for 31 days whatever the current month, since the rows are numbered by day and have to
// serve the longest one.
QString ensureOccupancyDays(const HotelDb& db, const QDateTime&, QStringList& mends)
{
    return ensureNumberedRows(db, "yzytj", "日", 31, mends);
}

QString ensureRevenueDays(const HotelDb& db, const QDateTime&, QStringList& mends)
{
    return ensureNumberedRows(db, "yyytj", "日", 31, mends);
}

QString ensureRevenueMonths(const HotelDb& db, const QDateTime&, QStringList& mends)
{
    return ensureNumberedRows(db, "ndyytj", "月", 12, mends);
}

QString ensurePrintSettingsRow(const HotelDb& db, const QDateTime&, QStringList& mends)
{
    const QSqlDatabase main = db.main();
    return underLock(main, mends, [&](QStringList& made) {
        QString error;
        if (countRows(main, kCountPrintSettingsRows, {}, error) > 0
            || !error.isEmpty())
            return error;
        // Slip paper 210 x 99 mm on printer kind 1, one copy of everything; the hotel's
        // own name, address and phone are typed in later.
        const QString empty = QStringLiteral("");  // an empty text, not NULL
        SqlResult inserted = insertRow(main, DbFile::Main, QStringLiteral("dysz"),
            {{QStringLiteral("酒店宾馆名称"), empty},
             {QStringLiteral("地址"), empty},
             {QStringLiteral("前台电话"), empty},
             {QStringLiteral("打印机类别"), 1},
             {QStringLiteral("票据宽度"), 210},
             {QStringLiteral("票据高度"), 99},
             {QStringLiteral("现金入住打印份数"), 1},
             {QStringLiteral("签单入住打印份数"), 1},
             {QStringLiteral("现金结账打印份数"), 1},
             {QStringLiteral("签单结账打印份数"), 1},
             {QStringLiteral("消费清单打印份数"), 1}});
        if (inserted.ok())
            made << QStringLiteral("roomdesk0615.db:dysz: print settings row made");
        return inserted.error;
    });
}

QString ensureTargetsRow(const HotelDb& db, const QDateTime&, QStringList& mends)
{
    const QSqlDatabase targets = db.connection(DbFile::Targets);
    return underLock(targets, mends, [&](QStringList& made) {
        QString error;
        if (countRows(targets, kCountTargetsRows, {}, error) > 0
            || !error.isEmpty())
            return error;
        SqlResult inserted = insertRow(targets, DbFile::Targets, QStringLiteral("sjk"),
            {{QStringLiteral("客房月度任务"), 0.0},
             {QStringLiteral("客房年度任务"), 0.0},
             {QStringLiteral("餐饮月度任务"), 0.0},
             {QStringLiteral("餐饮年度任务"), 0.0}});
        if (inserted.ok())
            made << QStringLiteral("zbk.db:sjk: targets row made");
        return inserted.error;
    });
}

QString ensureRegionCodes(const HotelDb& db, const QDateTime&, QStringList& mends)
{
    const QSqlDatabase region = db.connection(DbFile::Region);
    return underLock(region, mends, [&](QStringList& made) {
        QString error;
        if (countRows(region, kCountRegionCodes, {}, error) > 0
            || !error.isEmpty())
            return error;
        // Reached for an empty table alone; one that is partly filled passes the count above and
        // is not topped up. An error returned here makes underLock leave without a commit.
        const Result<int> load = loadRegionCodes(region);
        if (load.ok())
            made << QStringLiteral("sfz.db:sfz: %1 region codes loaded").arg(load.value);
        return load.error;
    });
}

}  // namespace

// ensureBaseDataRow calls this inside its transaction, so the numbers read and the row written
// agree. Whether a row is already there is for the caller to check.
QString insertBaseDataRow(const QSqlDatabase& main, const QDateTime& now)
{
    // A re-made row must not hand out a number that is already in use.
    QString error;
    // Stored without + 1, so it is the last number in use and not the next. With 20531 in rzjl,
    // 20498 in zzkrk and a lower StayNumberRule::first it is 20531. Empty tables count as 0, so a
    // positive StayNumberRule::first wins over them.
    const qint64 lastStay = std::max<qint64>(
        {qint64(StayNumberRule::first), largest(main, "rzjl", "业务单编号", error),
         largest(main, "zzkrk", "业务单编号", error)});
    const qint64 nextReservation = largest(main, "ydk", "预订单号", error) + 1;
    // Stock counters hold the next number; registered documents keep theirs in cgd.
    auto nextDocument = [&](const char* column) {
        // With 41 the largest in the column the next is 42, and an empty column gives 0 + 1 = 1.
        // The outer max holds the counter at 1 or more even if the stored numbers are negative.
        return std::max<qint64>(1, largest(main, "cgd", column, error) + 1);
    };
    // The kinds of document share cgd but have a column each, so their counters run independently.
    const qint64 nextPurchase = nextDocument("采购单号");
    const qint64 nextReturn = nextDocument("退货单号");
    const qint64 nextLossOverflow = nextDocument("报损报溢单号");
    const qint64 nextTransfer = nextDocument("调拨单号");
    const qint64 nextIssue = nextDocument("领料单号");
    // One check for the lookups above. It has to come before the insert, because a failed lookup
    // can look like a small number, and the counter would then hand out numbers in use.
    if (!error.isEmpty())
        return error;
    // The counters go from a column of one table to a similarly named one of another: 采购单号 is read
    // in cgd, 采购单编号 is written in ywdbh. now is used for 交接班时间 alone.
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
        {QStringLiteral("酒店所在地"), QStringLiteral("")},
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
        {QStringLiteral("厂商授权编码"), QStringLiteral("")},
        {QStringLiteral("接口"), 0},
        {QStringLiteral("卡型"), 0},
        {QStringLiteral("话费IP"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("计费端口"), QStringLiteral("5000")},
        {QStringLiteral("采购单编号"), nextPurchase},
        {QStringLiteral("退货单编号"), nextReturn},
        {QStringLiteral("报损报溢单编号"), nextLossOverflow},
        {QStringLiteral("调拨单编号"), nextTransfer},
        {QStringLiteral("领料单编号"), nextIssue},
    };
    return insertRow(main, DbFile::Main, QStringLiteral("ywdbh"), values).error;
}

// Built at the first call and shared from then on. ensureSchema runs the rules in this order on
// each run and goes on after a failure, putting the rule's text before the error. A new rule must
// therefore recognise its own work on the next run and write nothing.
const std::vector<SeedRule>& seedRules()
{
    static const std::vector<SeedRule> rules{
        {"base data", ensureBaseDataRow},
        {"workstation settings", ensureSettingsRow},
        {"room-state counts", ensureStateCountRows},
        {"operator admin", ensureAdminOperator},
        {"occupancy days", ensureOccupancyDays},
        {"revenue days", ensureRevenueDays},
        {"revenue months", ensureRevenueMonths},
        {"print settings", ensurePrintSettingsRow},
        {"targets", ensureTargetsRow},
        {"region codes", ensureRegionCodes},
    };
    return rules;
}
