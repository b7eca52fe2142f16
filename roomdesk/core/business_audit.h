#pragma once
// The business audit: for each day of a range, the day's rows of the daily ledger ywk built
// again from the check-in records (rzjl) and the check-out rows (tfzk), the room-use calendar
// fjsyb marked and the day's occupied-room count stored in yzytj. Plain rules on Qt Core and
// Qt Sql: the front desk's window and hubdesk's automatic audit both run it.

#include "schema/date_time_text.h"
#include "schema/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

struct KeyedQuery;

// The four instants of an audited day D, in seconds on the wall clock (day x 86400 + second):
// A = D at 时间一, B = D + 1 at 时间一, E = D at 时间二, C = D at 时间三.
struct AuditDay {
    QDate day;
    qint64 a = 0;
    qint64 b = 0;
    qint64 e = 0;
    qint64 c = 0;
};

// The hours of the base-data row (ywdbh) the audit reads.
struct AuditBase {
    int earlyMorningHour = 6;   // 时间一
    int noonHour = 12;          // 时间二
    int afternoonHour = 18;     // 时间三
    double roundingHours = 0;   // 取舍时数: a fraction of an hour
    double minimumHours = 0;    // 最低时数
};

// One room of a stay as the rule sees it.
struct AuditStay {
    QString billingMode;   // 计费方式
    qint64 checkIn = 0;    // I, wall-clock seconds
    qint64 checkOut = 0;   // O; the open end for a room still in house
};

namespace AuditDayRule {

// A wall-clock value in seconds, for comparing and subtracting instants.
qint64 seconds(const DateTimeText::WallClock& value);

AuditDay dayOf(const QDate& day, const AuditBase& base);

// Whole hours from in to out, plus one when the seconds left over exceed roundingHours hours.
// The time adjustments count an hourly stay the same way.
double hourCount(qint64 checkIn, qint64 checkOut, double roundingHours);

// The share of day D the room uses: 0, 0.5 or 1 for a day room ("天"), the stay's hours
// (raised to 最低时数, and at least 1) on the one day an hourly room ("小时") leaves, 0 for any
// other mode.
double units(const AuditStay& stay, const AuditDay& day, const AuditBase& base);

}  // namespace AuditDayRule

// The audit's reads, each by an index.
namespace BusinessAuditSql {

// Every room that left after the start of the day before the first day, or is still in house
// (the open end sorts last). A room that arrives after the last day's B has no share of any of
// the days: left out here. Read by the 退房时间 index; table order is restored in memory.
inline constexpr const char* kSelectRecords =
    R"(SELECT "rid", "业务单编号", "所开房间号", "房间类型", "计费方式", "客人姓名", "付款方式",
              "开房时间", "退房时间", "开房价", "凌晨房价", "打印位置"
       FROM "rzjl" WHERE "退房时间" > ? AND "开房时间" <= ?)";
// The check-out rows of the stays of those records, a few hundred stays a read (%1: one "?"
// for each): the audit writes none of them. A record's own row is chosen in memory: the same
// place in the stay's room list first (a room moved away and back keeps its check-in time),
// then the same check-in time, then the first.
inline constexpr const char* kSelectCheckOuts =
    R"(SELECT "rid", "业务单编号", "房间号", "打印位置", "开房时间", "在住时间", "房费", "系统计时",
              "房间消费商品价", "服务费", "房间设施损坏赔偿", "电话费"
       FROM "tfzk" WHERE "业务单编号" IN (%1))";

}  // namespace BusinessAuditSql

namespace BusinessAudit {

// How far a run is: days done of the range, and rows done of the current day's selection.
struct Progress {
    int daysDone = 0;
    int dayCount = 0;
    int rowsDone = 0;
    int rowCount = 0;
};
using ProgressCallback = std::function<void(const Progress&)>;

struct Failure {
    QDate day;       // the day being audited when it failed
    QString reason;  // the driver's or the rule's text, for the log and the cause line
};

// Audits min(first, last) .. max(first, last) in one write transaction on the main connection:
// all days land or none. No message box; the caller reports. nullopt when done.
std::optional<Failure> run(const QSqlDatabase& main, const QDate& first, const QDate& last,
                           const ProgressCallback& progress = {});

// The base-data hours the rule reads (ywdbh); a missing row is an error.
Result<AuditBase> readBase(const QSqlDatabase& main);

// 审核日期 as stored and filtered on.
QString dayText(const QDate& day);

// The ywk rows with 审核日期 from .. to (filter values: two dayText), in table order, keyed by
// rid: the audit window's grid.
KeyedQuery auditedRowsView();

}  // namespace BusinessAudit
