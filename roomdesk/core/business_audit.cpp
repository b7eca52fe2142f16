#include "roomdesk/core/business_audit.h"

#include "platform/keyed_query_model.h"
#include "roomdesk/core/operator_tag.h"
#include "schema/prepared_statement.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kSecondsPerDay = 86400;
// Days audited from one read of the check-in records.
constexpr int kDaysPerRead = 31;

constexpr auto kReadBase =
    R"(SELECT "时间一", "时间二", "时间三", "取舍时数", "最低时数" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
constexpr auto kDeleteDay = R"(DELETE FROM "ywk" WHERE "审核日期" = ?)";
constexpr auto kAppendRow =
    R"(INSERT INTO "ywk" ("业务单编号", "房间号", "房间类型", "计费方式", "客人姓名", "付款方式",
                          "入住时间", "退房时间", "房费", "商品费", "电话费", "赔偿费", "服务费",
                          "合计金额", "审核日期")
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))";
// %1: the day column of the month, "1" .. "31".
constexpr auto kMarkRoomUse = R"(UPDATE "fjsyb" SET %1 = 1 WHERE "房间号" = ? AND "年月" = ?)";
constexpr auto kAppendRoomUse = R"(INSERT INTO "fjsyb" ("房间号", "年月", %1) VALUES (?, ?, 1))";
constexpr auto kAuditedRows =
    R"(SELECT "rid", "业务单编号", "房间号", "客人姓名", "入住时间", "退房时间", "付款方式", "房费",
              "商品费", "电话费", "赔偿费", "合计金额", "审核日期"
       FROM "ywk" WHERE "审核日期" >= ? AND "审核日期" <= ?)";
constexpr auto kStoreOccupied = R"(UPDATE "yzytj" SET "占用房间数" = ? WHERE "日" = ?)";

struct AuditRecord {
    qint64 rid = 0;
    qint64 stayNumber = 0;
    QString room;
    QString roomType;
    QString billingMode;
    QString guestName;
    QString paymentKind;
    QString checkInText;
    QString checkOutText;
    double openingPrice = 0;
    double earlyMorningPrice = 0;
    qint64 place = 0;
};

struct CheckOutRow {
    double daysInHouse = 0;   // 在住时间
    double roomFee = 0;       // 房费
    double systemDays = 0;    // 系统计时
    double goods = 0;
    double service = 0;
    double damage = 0;
    double phone = 0;
};

struct DayMoney {
    double roomFee = 0;
    double goods = 0;
    double service = 0;
    double damage = 0;
    double phone = 0;
    double total() const { return roundMoney(roomFee + goods + damage + phone + service); }
};

// The day price of a checked-out day room: the fee spread over its counted days, to the fen.
// A count that leaves nothing to divide by gives no price rather than an infinite one.
double dayPrice(double fee, double days)
{
    return days > 0 ? roundToFen(fee / days) : 0.0;
}

double checkedOutRoomFee(const AuditRecord& record, const CheckOutRow& out, double units,
                         bool earlyDay)
{
    if (record.billingMode == BillingMode::byHour)
        return out.roomFee;
    if (out.daysInHouse <= 0)
        return 0;
    const double early = record.earlyMorningPrice;
    if (early > 0 && earlyDay)
        return early;
    // The early day is paid at the early price: the rest of the fee over the other days. A
    // stay of one counted day has no other day, so the whole fee is spread as if no early
    // price were set.
    if (early > 0 && out.systemDays - 1 > 0)
        return roundMoney(dayPrice(out.roomFee - early, out.systemDays - 1) * units);
    return roundMoney(dayPrice(out.roomFee, out.systemDays) * units);
}

// The day at a whole hour, as text: no time zone in between.
QString hourText(const QDate& day, int hour)
{
    return BusinessAudit::dayText(day) + QStringLiteral(" %1:00:00").arg(hour, 2, 10, QLatin1Char('0'));
}

// The records that may count on a day of first .. last: left after the start of the day
// before first (or still in house) and arrived by the next day's 时间一 after last. One read for
// a stretch of days rather than one a day: a day deep in the history walks the index over
// every later stay. In table order.
Result<std::vector<AuditRecord>> readRecords(const QSqlDatabase& main, const QDate& first, const QDate& last,
                                             const AuditBase& base)
{
    auto records = readRows(runSql(main, BusinessAuditSql::kSelectRecords,
                                   {DateTimeText::dateOnly(first.addDays(-1)),
                                    hourText(last.addDays(1), base.earlyMorningHour)}),
                            [](RowReader& row) {
                                AuditRecord r;
                                r.rid = row.integer("rid");
                                r.stayNumber = row.integer("业务单编号");
                                r.room = row.text("所开房间号");
                                r.roomType = row.text("房间类型");
                                r.billingMode = row.text("计费方式");
                                r.guestName = row.text("客人姓名");
                                r.paymentKind = row.text("付款方式");
                                r.checkInText = row.text("开房时间");
                                r.checkOutText = row.text("退房时间");
                                r.openingPrice = row.number("开房价");
                                r.earlyMorningPrice = row.number("凌晨房价");
                                r.place = row.integer("打印位置");
                                return r;
                            });
    std::sort(records.value.begin(), records.value.end(),
              [](const AuditRecord& x, const AuditRecord& y) { return x.rid < y.rid; });
    return records;
}

class DayAudit {
public:
    DayAudit(const QSqlDatabase& main, const QDate& day, const AuditBase& base)
        : m_main(main), m_day(AuditDayRule::dayOf(day, base)),
          m_nextDay(AuditDayRule::dayOf(day.addDays(1), base)), m_base(base),
          m_dayText(BusinessAudit::dayText(day)),
          m_monthKey(roomUseMonthKey(day)),
          m_readCheckOut(main, BusinessAuditSql::kReadCheckOut), m_appendRow(main, kAppendRow),
          m_markRoomUse(main, sqlText(kMarkRoomUse, dayColumn())),
          m_appendRoomUse(main, sqlText(kAppendRoomUse, dayColumn()))
    {
    }

    // The rows of the day from the records read for its stretch of days; nullopt when done,
    // else the reason.
    std::optional<QString> run(const std::vector<AuditRecord>& records,
                               const std::function<void(int, int)>& rowsDone)
    {
        if (const SqlResult deleted = runSql(m_main, kDeleteDay, {m_dayText}); !deleted.ok())
            return deleted.error;
        // The selection of the day, as the stretch's read made it for its whole range.
        const QString dayBefore = DateTimeText::dateOnly(m_day.day.addDays(-1));
        const QString nextStart = hourText(m_day.day.addDays(1), m_base.earlyMorningHour);
        std::vector<const AuditRecord*> selected;
        for (const AuditRecord& record : records)
            if (record.checkOutText > dayBefore && record.checkInText <= nextStart)
                selected.push_back(&record);
        const int count = int(selected.size());
        int done = 0;
        int appended = 0;
        for (const AuditRecord* record : selected) {
            rowsDone(++done, count);
            const auto wrote = audit(*record);
            if (!wrote.ok())
                return wrote.error;
            appended += wrote.value ? 1 : 0;
        }
        if (const SqlResult stored = runSql(m_main, kStoreOccupied, {appended, m_day.day.day()}); !stored.ok())
            return stored.error;
        return std::nullopt;
    }

private:
    QString dayColumn() const { return quoteIdentifier(QString::number(m_day.day.day())); }

    // Whether the record has a row on the day.
    Result<bool> audit(const AuditRecord& record)
    {
        const auto in = DateTimeText::wallClock(record.checkInText);
        const auto out = DateTimeText::wallClock(record.checkOutText);
        if (!in || !out)
            return Result<bool>::failure(QStringLiteral("rzjl row %1: malformed time").arg(record.rid));
        const AuditStay stay{record.billingMode, AuditDayRule::seconds(*in), AuditDayRule::seconds(*out)};
        const double units = AuditDayRule::units(stay, m_day, m_base);
        if (units == 0)
            return {false, QString()};
        const bool earlyDay = QDate::fromJulianDay(in->day) == m_day.day.addDays(1);
        const bool inHouse = record.checkOutText == DateTimeText::kOpenEndTime;
        DayMoney money;
        if (inHouse) {
            money.roomFee = earlyDay && record.earlyMorningPrice > 0
                                ? record.earlyMorningPrice
                                : roundMoney(record.openingPrice * units);
        } else {
            const auto row = checkOutRow(record);
            if (!row.ok())
                return Result<bool>::failure(row.error);
            money.roomFee = checkedOutRoomFee(record, row.value, units, earlyDay);
            // The last day the room counts carries its charges.
            if (AuditDayRule::units(stay, m_nextDay, m_base) == 0) {
                money.goods = row.value.goods;
                money.service = row.value.service;
                money.damage = row.value.damage;
                money.phone = row.value.phone;
            }
        }
        if (!std::isfinite(money.total()))
            return Result<bool>::failure(QStringLiteral("rzjl row %1: amount out of range").arg(record.rid));
        const Result<int> appended = m_appendRow.run(
            {record.stayNumber, record.room, record.roomType, record.billingMode, record.guestName,
             record.paymentKind, record.checkInText, record.checkOutText, money.roomFee, money.goods,
             money.phone, money.damage, money.service, money.total(), m_dayText});
        if (!appended.ok())
            return Result<bool>::failure(appended.error);
        const Result<int> marked = m_markRoomUse.run({record.room, m_monthKey});
        if (!marked.ok())
            return Result<bool>::failure(marked.error);
        if (marked.value == 0) {
            if (const Result<int> added = m_appendRoomUse.run({record.room, m_monthKey}); !added.ok())
                return Result<bool>::failure(added.error);
        }
        return {true, QString()};
    }

    // No check-out row reads as a row of zeros.
    Result<CheckOutRow> checkOutRow(const AuditRecord& record)
    {
        const auto read = readFirstRow(
            m_readCheckOut, {record.stayNumber, record.room, record.place, record.checkInText},
            [](RowReader& row) {
                CheckOutRow out;
                out.daysInHouse = row.number("在住时间");
                out.roomFee = row.number("房费");
                out.systemDays = row.number("系统计时");
                out.goods = row.number("房间消费商品价");
                out.service = row.number("服务费");
                out.damage = row.number("房间设施损坏赔偿");
                out.phone = row.number("电话费");
                return out;
            });
        if (!read.ok())
            return Result<CheckOutRow>::failure(read.error);
        return {read.value.value_or(CheckOutRow{}), QString()};
    }

    QSqlDatabase m_main;
    AuditDay m_day;
    AuditDay m_nextDay;
    AuditBase m_base;
    QString m_dayText;
    QString m_monthKey;
    PreparedStatement m_readCheckOut;
    PreparedStatement m_appendRow;
    PreparedStatement m_markRoomUse;
    PreparedStatement m_appendRoomUse;
};

}  // namespace

namespace AuditDayRule {

qint64 seconds(const DateTimeText::WallClock& value)
{
    return value.day * kSecondsPerDay + value.second;
}

AuditDay dayOf(const QDate& day, const AuditBase& base)
{
    const qint64 start = day.toJulianDay() * kSecondsPerDay;
    return {day, start + base.earlyMorningHour * kSecondsPerHour,
            start + kSecondsPerDay + base.earlyMorningHour * kSecondsPerHour,
            start + base.noonHour * kSecondsPerHour, start + base.afternoonHour * kSecondsPerHour};
}

double hourCount(qint64 checkIn, qint64 checkOut, double roundingHours)
{
    const qint64 length = checkOut - checkIn;
    qint64 hours = length / kSecondsPerHour;
    if (double(length - hours * kSecondsPerHour) > roundingHours * kSecondsPerHour)
        ++hours;
    return double(hours);
}

double units(const AuditStay& stay, const AuditDay& day, const AuditBase& base)
{
    const qint64 in = stay.checkIn;
    const qint64 out = stay.checkOut;
    if (stay.billingMode == BillingMode::byDay) {
        if (in >= day.b || out < day.a)
            return 0;
        if (in < day.a && out <= day.e)
            return 0;
        if (in <= day.a)
            return day.e < out && out < day.c ? 0.5 : 1.0;
        return out <= day.c ? 0.5 : 1.0;
    }
    if (stay.billingMode == BillingMode::byHour) {
        if (!(day.a < out && out <= day.b))
            return 0;
        // A stay shorter than the fraction limit (with no minimum) still counts once: its fee
        // and charges belong to the day's revenue.
        const double hours = std::max(hourCount(in, out, base.roundingHours), base.minimumHours);
        return hours > 0 ? hours : 1.0;
    }
    return 0;
}

}  // namespace AuditDayRule

namespace BusinessAudit {

Result<AuditBase> readBase(const QSqlDatabase& main)
{
    const auto read = readFirstRow(runSql(main, kReadBase), [](RowReader& row) {
        AuditBase base;
        base.earlyMorningHour = int(row.integer("时间一"));
        base.noonHour = int(row.integer("时间二"));
        base.afternoonHour = int(row.integer("时间三"));
        base.roundingHours = row.number("取舍时数");
        base.minimumHours = row.number("最低时数");
        return base;
    });
    if (!read.ok())
        return Result<AuditBase>::failure(read.error);
    if (!read.value)
        return Result<AuditBase>::failure(QStringLiteral("no base-data row in ywdbh"));
    return {*read.value, QString()};
}

QString dayText(const QDate& day)
{
    return day.toString(QString::fromLatin1(DateTimeText::kDateFormat));
}

KeyedQuery auditedRowsView()
{
    return {kAuditedRows, QString(), QStringLiteral("rid"), {}};
}

std::optional<Failure> run(const QSqlDatabase& main, const QDate& first, const QDate& last,
                           const ProgressCallback& progress)
{
    const QDate from = std::min(first, last);
    const QDate to = std::max(first, last);
    const int dayCount = int(from.daysTo(to)) + 1;
    const auto report = [&](int daysDone, int rowsDone, int rowCount) {
        if (progress)
            progress({daysDone, dayCount, rowsDone, rowCount});
    };
    TransactionGuard guard(main);
    if (!guard.begun())
        return Failure{from, guard.error()};
    for (int stretch = 0; stretch < dayCount; stretch += kDaysPerRead) {
        const QDate stretchFirst = from.addDays(stretch);
        const int stretchDays = std::min(kDaysPerRead, dayCount - stretch);
        const Result<AuditBase> stretchBase = readBase(main);
        if (!stretchBase.ok())
            return Failure{stretchFirst, stretchBase.error};
        const auto records = readRecords(main, stretchFirst, stretchFirst.addDays(stretchDays - 1), stretchBase.value);
        if (!records.ok())
            return Failure{stretchFirst, records.error};
        for (int i = stretch; i < stretch + stretchDays; ++i) {
            const QDate day = from.addDays(i);
            report(i, 0, 0);
            const Result<AuditBase> base = readBase(main);
            if (!base.ok())
                return Failure{day, base.error};
            DayAudit audit(main, day, base.value);
            if (const auto failed = audit.run(records.value, [&](int done, int count) { report(i, done, count); }))
                return Failure{day, *failed};
            report(i + 1, 0, 0);
        }
    }
    if (!guard.commit())
        return Failure{to, guard.error()};
    return std::nullopt;
}

}  // namespace BusinessAudit
