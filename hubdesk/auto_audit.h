#pragma once
// The automatic audit hubdesk runs each night: a pre-pass over the check-in records, then
// the business audit of D - 1 and D in one transaction, D being the day before the due
// instant's date. Auditing the day before again catches what lands on it late: check-outs
// before 时间二, hourly stays that end before 时间一, early arrivals.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <optional>

namespace AutoAuditSql {

inline constexpr const char* kReadAuditTime = R"(SELECT "自动审核时间" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
// Records below 10000 are the old program's test stays.
inline constexpr const char* kDeleteTestRecords = R"(DELETE FROM "rzjl" WHERE "业务单编号" < 10000)";
// Each record takes the check-in time of its check-out row: the first (by rid) of the same
// stay, room and place in the stay's room list. Only 开房时间: the check-out row's 退房时间 is
// when the room was listed for check-out, not the settlement's instant. Only rows whose time
// differs are written (a nightly pass over every record), and an empty time is never copied.
inline constexpr const char* kCopyCheckInTimes =
    R"(UPDATE "rzjl" SET "开房时间" = (
           SELECT "t"."开房时间" FROM "tfzk" AS "t"
           WHERE "t"."业务单编号" = "rzjl"."业务单编号" AND "t"."房间号" = "rzjl"."所开房间号"
             AND "t"."打印位置" IS NOT DISTINCT FROM "rzjl"."打印位置"
           ORDER BY "t"."rid" LIMIT 1)
       WHERE "开房时间" IS DISTINCT FROM COALESCE((
           SELECT "t"."开房时间" FROM "tfzk" AS "t"
           WHERE "t"."业务单编号" = "rzjl"."业务单编号" AND "t"."房间号" = "rzjl"."所开房间号"
             AND "t"."打印位置" IS NOT DISTINCT FROM "rzjl"."打印位置"
           ORDER BY "t"."rid" LIMIT 1), "开房时间"))";

}  // namespace AutoAuditSql

namespace AutoAuditText {
inline const QString failed =
    QStringLiteral("数据有错,审核失败,请检查所进行的操作是否有误并重新选择审核!         \n\r\n\r");
// D as "yyyy-MM-dd" + this.
inline const QString doneSuffix = QStringLiteral("日营业数据自动审核完成！         \n\r\n\r");
}  // namespace AutoAuditText

namespace AutoAudit {

struct Outcome {
    bool ok = false;
    QString text;    // the report or the failure text, for the operator
    QString reason;  // the driver's or the rule's text on failure, for the log
};

// ywdbh.自动审核时间, its time of day; nullopt when unreadable or empty.
std::optional<QTime> readTime(const QSqlDatabase& main);

// The pre-pass in its own transaction: all of it or nothing. The error text; empty when done.
QString prePass(const QSqlDatabase& main);

// The day audited last for a due instant's date: the day before it.
QDate auditedDay(const QDate& dueDate);

// Pre-pass, then the audit of D - 1 .. D. A failed pre-pass skips the audit; a failed audit
// leaves the pre-pass done.
Outcome run(const QSqlDatabase& main, const QDate& dueDate);

}  // namespace AutoAudit
