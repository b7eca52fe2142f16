#include "roomdesk/core/business_audit.h"

#include "platform/keyed_query_model.h"
#include "roomdesk/core/operator_tag.h"
#include "schema/rounding.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <cmath>
#include <vector>

namespace {

constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kSecondsPerDay = 86400;
// Days audited from one read of the check-in records.
constexpr int kDaysPerRead = 31;
// Rows one statement writes, and keys (stays, rooms) one statement names: a day's rows in a
// few dozen round trips to a server rather than three a row. SQLite's driver names each bound
// value, and SQLite looks every name up in a list: a cost that grows with the square of the
// values a statement binds, so a statement binds a few hundred at most.
constexpr int kRowsPerStatement = 25;
constexpr int kKeysPerStatement = 200;

constexpr auto kReadBase =
    R"(SELECT "时间一", "时间二", "时间三", "取舍时数", "最低时数" FROM "ywdbh" ORDER BY "rid" LIMIT 1)";
constexpr auto kDeleteDay = R"(DELETE FROM "ywk" WHERE "审核日期" = ?)";
// %1: one "(?, …)" of 15 values for each row.
constexpr auto kAppendRows =
    R"(INSERT INTO "ywk" ("业务单编号", "房间号", "房间类型", "计费方式", "客人姓名", "付款方式",
                          "入住时间", "退房时间", "房费", "商品费", "电话费", "赔偿费", "服务费",
                          "合计金额", "审核日期")
       VALUES %1)";
constexpr int kAppendedColumns = 15;
// %1: one "?" for each room.
constexpr auto kReadRoomUse = R"(SELECT DISTINCT "房间号" FROM "fjsyb" WHERE "年月" = ? AND "房间号" IN (%1))";
// %1: the day column of the month, "1" .. "31"; %2: one "?" for each room.
constexpr auto kMarkRoomUse = R"(UPDATE "fjsyb" SET %1 = 1 WHERE "年月" = ? AND "房间号" IN (%2))";
// %1: the day column; %2: one "(?, ?, 1)" for each room.
constexpr auto kAppendRoomUse = R"(INSERT INTO "fjsyb" ("房间号", "年月", %1) VALUES %2)";
constexpr auto kAuditedRows =
    R"(SELECT "rid", "业务单编号", "房间号", "客人姓名", "入住时间", "退房时间", "付款方式", "房费",
              "商品费", "电话费", "赔偿费", "合计金额", "审核日期"
       FROM "ywk" WHERE "审核日期" >= ? AND "审核日期" <= ?)";
constexpr auto kStoreOccupied = R"(UPDATE "yzytj" SET "占用房间数" = ? WHERE "日" = ?)";

struct CheckOutRow {
    qint64 stayNumber = 0;
    QString room;
    double daysInHouse = 0;   // 在住时间
    double roomFee = 0;       // 房费
    double systemDays = 0;    // 系统计时
    double goods = 0;
    double service = 0;
    double damage = 0;
    double phone = 0;
};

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
    CheckOutRow out;  // zeros without a check-out row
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

// The part, count times, comma-separated: "?, ?, …", or the rows of one multi-row statement.
QString repeated(const QString& part, qsizetype count)
{
    QStringList all;
    all.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        all << part;
    return all.join(QStringLiteral(", "));
}

// A check-out row as read, with what chooses it for a record.
struct CheckOutCandidate {
    qint64 rid = 0;
    QVariant place;        // 打印位置
    QVariant checkInText;  // 开房时间
    CheckOutRow row;
};

// How a candidate's column compares with the record's, in the order the choice prefers: equal,
// then different, then no value (as SQL sorts a comparison with NULL after false, descending).
int match(const QVariant& value, bool equal)
{
    if (value.isNull())
        return 0;
    return equal ? 2 : 1;
}

// The records that may count on a day of first .. last: left after the start of the day
// before first (or still in house) and arrived by the next day's 时间一 after last, each with its
// check-out row. One read of each table for a stretch of days rather than one a day, or a
// statement a record: a day deep in the history walks the index over every later stay, and a
// statement a record is a round trip each to a server. In table order.
Result<std::vector<AuditRecord>> readRecords(const QSqlDatabase& main, const QDate& first, const QDate& last,
                                             const AuditBase& base)
{
    const QVariantList range{DateTimeText::dateOnly(first.addDays(-1)), hourText(last.addDays(1), base.earlyMorningHour)};
    auto records = readRows(runSql(main, BusinessAuditSql::kSelectRecords, range), [](RowReader& row) {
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
    if (!records.ok())
        return records;
    std::vector<qint64> stays;
    for (const AuditRecord& record : records.value)
        stays.push_back(record.stayNumber);
    std::sort(stays.begin(), stays.end());
    stays.erase(std::unique(stays.begin(), stays.end()), stays.end());
    std::vector<CheckOutCandidate> checkOuts;
    for (size_t from = 0; from < stays.size(); from += kKeysPerStatement) {
        const size_t to = std::min(stays.size(), from + kKeysPerStatement);
        QVariantList values;
        for (size_t i = from; i < to; ++i)
            values << stays[i];
        const QString sql = sqlText(BusinessAuditSql::kSelectCheckOuts, repeated(QStringLiteral("?"), qsizetype(to - from)));
        auto part = readRows(runSql(main, sql, values), [](RowReader& row) {
            CheckOutCandidate c;
            c.rid = row.integer("rid");
            c.row.stayNumber = row.integer("业务单编号");
            c.row.room = row.text("房间号");
            c.place = row.value("打印位置");
            c.checkInText = row.value("开房时间");
            c.row.daysInHouse = row.number("在住时间");
            c.row.roomFee = row.number("房费");
            c.row.systemDays = row.number("系统计时");
            c.row.goods = row.number("房间消费商品价");
            c.row.service = row.number("服务费");
            c.row.damage = row.number("房间设施损坏赔偿");
            c.row.phone = row.number("电话费");
            return c;
        });
        if (!part.ok())
            return Result<std::vector<AuditRecord>>::failure(part.error);
        checkOuts.insert(checkOuts.end(), part.value.begin(), part.value.end());
    }
    std::map<std::pair<qint64, QString>, std::vector<const CheckOutCandidate*>> byRoom;
    for (const CheckOutCandidate& c : checkOuts)
        byRoom[{c.row.stayNumber, c.row.room}].push_back(&c);
    for (AuditRecord& record : records.value) {
        const auto found = byRoom.find({record.stayNumber, record.room});
        if (found == byRoom.end())
            continue;
        const CheckOutCandidate* best = nullptr;
        std::tuple<int, int, qint64> bestKey;
        for (const CheckOutCandidate* c : found->second) {
            const std::tuple<int, int, qint64> key{
                match(c->place, c->place.toDouble() == double(record.place)),
                match(c->checkInText, c->checkInText.toString() == record.checkInText), -c->rid};
            if (!best || key > bestKey) {
                best = c;
                bestKey = key;
            }
        }
        record.out = best->row;
    }
    std::sort(records.value.begin(), records.value.end(),
              [](const AuditRecord& x, const AuditRecord& y) { return x.rid < y.rid; });
    return records;
}

// One day: its rows worked out in memory, then written a few hundred to a statement. On a
// server each statement is a round trip, and a statement a row made the audit of a month of a
// large hotel hold the write lock for seconds. The statements are run once each (runSql), so a
// failed audit leaves no prepared statement on the server to be freed in an aborted transaction.
class DayAudit {
public:
    DayAudit(const QSqlDatabase& main, const QDate& day, const AuditBase& base)
        : m_main(main), m_day(AuditDayRule::dayOf(day, base)),
          m_nextDay(AuditDayRule::dayOf(day.addDays(1), base)), m_base(base),
          m_dayText(BusinessAudit::dayText(day)),
          m_monthKey(roomUseMonthKey(day))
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
        std::vector<QVariantList> rows;
        QStringList rooms;  // the rooms of the rows, each once, in the rows' order
        QSet<QString> seen;
        for (const AuditRecord* record : selected) {
            rowsDone(++done, count);
            const auto row = audit(*record);
            if (!row.ok())
                return row.error;
            if (!row.value)
                continue;
            rows.push_back(*row.value);
            if (!seen.contains(record->room)) {
                seen.insert(record->room);
                rooms << record->room;
            }
        }
        if (const auto failed = append(rows))
            return failed;
        if (const auto failed = markRoomUse(rooms))
            return failed;
        if (const SqlResult stored = runSql(m_main, kStoreOccupied, {int(rows.size()), m_day.day.day()}); !stored.ok())
            return stored.error;
        return std::nullopt;
    }

private:
    QString dayColumn() const { return quoteIdentifier(QString::number(m_day.day.day())); }

    // The ywk row of the record on the day; nullopt when it has none.
    Result<std::optional<QVariantList>> audit(const AuditRecord& record) const
    {
        using Row = Result<std::optional<QVariantList>>;
        const auto in = DateTimeText::wallClock(record.checkInText);
        const auto out = DateTimeText::wallClock(record.checkOutText);
        if (!in || !out)
            return Row::failure(QStringLiteral("rzjl row %1: malformed time").arg(record.rid));
        const AuditStay stay{record.billingMode, AuditDayRule::seconds(*in), AuditDayRule::seconds(*out)};
        const double units = AuditDayRule::units(stay, m_day, m_base);
        if (units == 0)
            return {std::nullopt, QString()};
        const bool earlyDay = QDate::fromJulianDay(in->day) == m_day.day.addDays(1);
        const bool inHouse = record.checkOutText == DateTimeText::kOpenEndTime;
        DayMoney money;
        if (inHouse) {
            money.roomFee = earlyDay && record.earlyMorningPrice > 0
                                ? record.earlyMorningPrice
                                : roundMoney(record.openingPrice * units);
        } else {
            money.roomFee = checkedOutRoomFee(record, record.out, units, earlyDay);
            // The last day the room counts carries its charges.
            if (AuditDayRule::units(stay, m_nextDay, m_base) == 0) {
                money.goods = record.out.goods;
                money.service = record.out.service;
                money.damage = record.out.damage;
                money.phone = record.out.phone;
            }
        }
        if (!std::isfinite(money.total()))
            return Row::failure(QStringLiteral("rzjl row %1: amount out of range").arg(record.rid));
        return {QVariantList{record.stayNumber, record.room, record.roomType, record.billingMode, record.guestName,
                             record.paymentKind, record.checkInText, record.checkOutText, money.roomFee, money.goods,
                             money.phone, money.damage, money.service, money.total(), m_dayText},
                QString()};
    }

    // The day's rows in order, so that they take their rids as one at a time would.
    std::optional<QString> append(const std::vector<QVariantList>& rows)
    {
        const QString rowPlaces = QLatin1Char('(') + repeated(QStringLiteral("?"), kAppendedColumns) + QLatin1Char(')');
        for (size_t from = 0; from < rows.size(); from += kRowsPerStatement) {
            const size_t to = std::min(rows.size(), from + kRowsPerStatement);
            QVariantList values;
            values.reserve(qsizetype((to - from) * kAppendedColumns));
            for (size_t i = from; i < to; ++i)
                values += rows[i];
            const SqlResult appended =
                runSql(m_main, sqlText(kAppendRows, repeated(rowPlaces, qsizetype(to - from))), values);
            if (!appended.ok())
                return appended.error;
        }
        return std::nullopt;
    }

    // The day's mark in each room's row of the month; a room without one gets it, in the order
    // the rooms first appear among the day's rows.
    std::optional<QString> markRoomUse(const QStringList& rooms)
    {
        for (qsizetype from = 0; from < rooms.size(); from += kKeysPerStatement) {
            const QStringList part = rooms.mid(from, kKeysPerStatement);
            QVariantList keyed{m_monthKey};
            for (const QString& room : part)
                keyed << room;
            const QString roomList = repeated(QStringLiteral("?"), part.size());
            const auto had = readRows(runSql(m_main, sqlText(kReadRoomUse, roomList), keyed),
                                      [](RowReader& row) { return row.text("房间号"); });
            if (!had.ok())
                return had.error;
            if (const SqlResult marked = runSql(m_main, sqlText(kMarkRoomUse, dayColumn(), roomList), keyed);
                !marked.ok())
                return marked.error;
            const QSet<QString> withRow(had.value.begin(), had.value.end());
            QVariantList added;
            for (const QString& room : part)
                if (!withRow.contains(room))
                    added << room << m_monthKey;
            if (added.isEmpty())
                continue;
            const QString newRows = repeated(QStringLiteral("(?, ?, 1)"), added.size() / 2);
            if (const SqlResult appended = runSql(m_main, sqlText(kAppendRoomUse, dayColumn(), newRows), added);
                !appended.ok())
                return appended.error;
        }
        return std::nullopt;
    }

    QSqlDatabase m_main;
    AuditDay m_day;
    AuditDay m_nextDay;
    AuditBase m_base;
    QString m_dayText;
    QString m_monthKey;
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
