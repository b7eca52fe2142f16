/*
 * Totals room income per room type, split into day rooms and hourly rooms, and stores the result
 * in the table jjtj. averageRent() counts the check-ins of a period, while feeSummary() counts
 * ledger rows found by audit date, guest or document. Both read the room types, add each amount to
 * its type with count(), and finish in committed(), which replaces the table's content in one
 * transaction. jjtj holds one result at a time, shared by both, and rentStatisticsView() describes
 * how to show it. feeSummary() empties the table before it searches, whereas averageRent() leaves
 * the old result in place until its reads have succeeded.
 */
#include "roomdesk/reports/rent_statistics.h"

#include "platform/keyed_query_model.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/transaction_guard.h"

#include <QRegularExpression>

namespace {

// This order becomes the order of run.rows and so the order in which the jjtj rows are inserted.
constexpr const char* kReadRoomTypes = R"(SELECT "房型" FROM "fjlx" ORDER BY "rid")";
constexpr const char* kClearRows = R"(DELETE FROM "jjtj")";
// The %1 takes one of the three conditions below, so the ledger view and the fee summary select by
// identical rules.
constexpr const char* kLedgerColumns =
    R"(SELECT "rid", "业务单编号", "房间号", "客人姓名", "入住时间", "退房时间", "付款方式", "房费", "商品费",
              "电话费", "赔偿费", "合计金额", "审核日期", "房间类型", "计费方式" FROM "ywk" WHERE %1)";
// Both ends are included, so equal dates select that single day.
constexpr const char* kByAuditDates = R"("审核日期" >= ? AND "审核日期" <= ?)";
constexpr const char* kByGuestName = R"("客人姓名" = ?)";
constexpr const char* kByDocument = R"("业务单编号" = ?)";
// An average whose count is 0 is stored as 0 and shown empty.
constexpr const char* kSelectRows =
    R"(SELECT "rid", "房型", "日租房总额",
              CASE WHEN "日租房数量" > 0 THEN "日租房均价" END AS "日租房均价", "日租房数量",
              "钟点房总额", CASE WHEN "钟点房数量" > 0 THEN "钟点房均价" END AS "钟点房均价", "钟点房数量",
              "总额合计", CASE WHEN "数量合计" > 0 THEN "总均价" END AS "总均价", "数量合计"
       FROM "jjtj")";

const QString kDayRoom = QStringLiteral("天");

// A count of 0 gives 0.0 instead of a division by zero; kSelectRows relies on the stored count to
// show such an average as empty.
double average(double sum, qint64 count)
{
    return count > 0 ? sum / double(count) : 0.0;
}

// Starts from a fresh run, so rows or ledger entries gathered before the failure do not reach the
// caller.
RentStatisticsRun failedRun(const QString& step, const QString& driverText)
{
    RentStatisticsRun run;
    run.outcome = OperationOutcome::Failed;
    run.text = RentStatisticsText::failed;
    run.error = StepFailure{step, driverText}.text();
    return run;
}

// Each room type yields a row before anything is counted, so a type without income still appears
// in the result.
Result<std::vector<RentTypeRow>> readRoomTypes(const QSqlDatabase& main)
{
    return readRows(runSql(main, kReadRoomTypes), [](RowReader& row) { return RentTypeRow{row.text("房型")}; });
}

// Adds an amount to every row of its room type (a type listed twice gets it twice).
void count(std::vector<RentTypeRow>& rows, const QString& roomType, const QString& billingMode, double amount)
{
    // An amount whose room type matches no row is added nowhere, so the totals cover only the
    // types listed in fjlx.
    for (RentTypeRow& row : rows)
        if (row.roomType == roomType)
            row.add(billingMode, amount);
}

// Deletes every jjtj row and writes the new ones, all or nothing.
std::optional<StepFailure> writeRows(const QSqlDatabase& main, const QString& period,
                                     const std::vector<RentTypeRow>& rows)
{
    // Each early return below leaves without a commit, so a failed insert also undoes the delete
    // and the previous rows remain.
    TransactionGuard guard(main);
    if (!guard.begun())
        return StepFailure{QStringLiteral("begin"), guard.error()};
    if (const SqlResult cleared = runSql(main, kClearRows); !cleared.ok())
        return StepFailure{QStringLiteral("clear jjtj"), cleared.error};
    for (const RentTypeRow& row : rows) {
        const SqlResult written = insertRow(main, DbFile::Main, QStringLiteral("jjtj"),
            {{QStringLiteral("日期"), period},
             {QStringLiteral("房型"), row.roomType},
             {QStringLiteral("日租房数量"), row.dayCount},
             {QStringLiteral("日租房总额"), row.daySum},
             {QStringLiteral("日租房均价"), row.dayAverage()},
             {QStringLiteral("钟点房数量"), row.hourCount},
             {QStringLiteral("钟点房总额"), row.hourSum},
             {QStringLiteral("钟点房均价"), row.hourAverage()},
             {QStringLiteral("数量合计"), row.dayCount + row.hourCount},
             {QStringLiteral("总额合计"), row.daySum + row.hourSum},
             {QStringLiteral("总均价"), row.totalAverage()}});
        if (!written.ok())
            return StepFailure{QStringLiteral("append jjtj"), written.error};
    }
    if (!guard.commit())
        return StepFailure{QStringLiteral("commit"), guard.error()};
    return std::nullopt;
}

// Marks the run as committed only once the rows are stored. On failure the run passed in is
// dropped and one without rows is returned.
RentStatisticsRun committed(const QSqlDatabase& main, const QString& period, RentStatisticsRun run)
{
    if (const auto failure = writeRows(main, period, run.rows))
        return failedRun(failure->step, failure->driverText);
    run.outcome = OperationOutcome::Committed;
    return run;
}

// The outcome keeps its default, which separates a refusal from both a commit and a failure; the
// text tells the user why.
RentStatisticsRun refused(const QString& text)
{
    RentStatisticsRun run;
    run.text = text;
    return run;
}

QString startOf(const QDate& day)
{
    return DateTimeText::dateOnly(day);
}

}  // namespace

namespace RentPeriods {

// A period holds its label, its first day and the first day after it. For 31 March 2024, from is
// 31 March and to is 1 April.
RentPeriod day(const QDate& day)
{
    return {day.toString(QString::fromLatin1(DateTimeText::kDateFormat)), startOf(day), startOf(day.addDays(1))};
}

// Accepts 2024-3 as well as 2024-03 and keeps the label as typed. For 2024-12 the period runs from
// 1 December 2024 to 1 January 2025.
std::optional<RentPeriod> month(const QString& typed)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = shape.match(typed);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate first(match.captured(1).toInt(), match.captured(2).toInt(), 1);
    // The pattern checks digits only: 2024-13 passes it and is turned away here.
    if (!first.isValid())
        return std::nullopt;
    return RentPeriod{typed, startOf(first), startOf(first.addMonths(1))};
}

// Needs exactly four digits; 2024 gives 1 January 2024 to 1 January 2025.
std::optional<RentPeriod> year(const QString& typed)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}$"));
    if (!shape.match(typed).hasMatch())
        return std::nullopt;
    const QDate first(typed.toInt(), 1, 1);
    // 0000 fits the pattern, but QDate has no year 0.
    if (!first.isValid())
        return std::nullopt;
    return RentPeriod{typed, startOf(first), startOf(first.addYears(1))};
}

}  // namespace RentPeriods

// Any billing mode other than the day-room text, an empty one included, counts as hourly. An
// amount of 0 still raises the count and so lowers the average.
void RentTypeRow::add(const QString& billingMode, double amount)
{
    if (billingMode == kDayRoom) {
        ++dayCount;
        daySum += amount;
    } else {
        ++hourCount;
        hourSum += amount;
    }
}

double RentTypeRow::dayAverage() const
{
    return average(daySum, dayCount);
}

double RentTypeRow::hourAverage() const
{
    return average(hourSum, hourCount);
}

// Divides the joint sum by the joint count and does not average the two averages. Two day rooms
// totalling 300 and one hourly room at 60 give 360 / 3 = 120, not (150 + 60) / 2 = 105.
double RentTypeRow::totalAverage() const
{
    return average(daySum + hourSum, dayCount + hourCount);
}

// Both reads come before any write, so a failed read leaves the previous statistics in jjtj
// untouched.
RentStatisticsRun averageRent(const QSqlDatabase& main, const RentPeriod& period)
{
    auto types = readRoomTypes(main);
    if (!types.ok())
        return failedRun(QStringLiteral("read fjlx"), types.error);
    RentStatisticsRun run;
    run.rows = std::move(types.value);
    struct CheckIn {
        QString roomType, billingMode;
        double price = 0;
    };
    // The two values fill the statement's placeholders in order, from and then to.
    const auto checkIns = readRows(runSql(main, RentStatisticsSql::kReadCheckIns, {period.from, period.to}), [](RowReader& row) {
        return CheckIn{row.text("房间类型"), row.text("计费方式"), row.number("开房价")};
    });
    if (!checkIns.ok())
        return failedRun(QStringLiteral("read rzjl"), checkIns.error);
    for (const CheckIn& checkIn : checkIns.value)
        count(run.rows, checkIn.roomType, checkIn.billingMode, checkIn.price);
    // The period's label is written into the date column of every row.
    return committed(main, period.label, std::move(run));
}

// Text that is not a valid month is refused before the database is touched, so the earlier result
// stays.
RentStatisticsRun averageRentOfMonth(const QSqlDatabase& main, const QString& typed)
{
    const auto period = RentPeriods::month(typed);
    return period ? averageRent(main, *period) : refused(RentStatisticsText::invalidMonth);
}

RentStatisticsRun averageRentOfYear(const QSqlDatabase& main, const QString& typed)
{
    const auto period = RentPeriods::year(typed);
    return period ? averageRent(main, *period) : refused(RentStatisticsText::invalidYear);
}

// Document is the fallback after the switch, so every path returns a statement.
QString feeLedgerSql(FeeQuery::By by)
{
    switch (by) {
    case FeeQuery::By::AuditDates:
        return sqlText(kLedgerColumns, QString::fromUtf8(kByAuditDates));
    case FeeQuery::By::GuestName:
        return sqlText(kLedgerColumns, QString::fromUtf8(kByGuestName));
    case FeeQuery::By::Document:
        break;
    }
    return sqlText(kLedgerColumns, QString::fromUtf8(kByDocument));
}

// The values must match the placeholders that feeLedgerSql() yields for the same criterion: two
// for audit dates, from before to, and one for a guest name or document.
QVariantList feeLedgerValues(const FeeQuery& query)
{
    const QString dateFormat = QString::fromLatin1(DateTimeText::kDateFormat);
    switch (query.by) {
    case FeeQuery::By::AuditDates:
        return {query.from.toString(dateFormat), query.to.toString(dateFormat)};
    case FeeQuery::By::GuestName:
        return {query.guestName};
    case FeeQuery::By::Document:
        break;
    }
    return {query.document};
}

// The select still contains its placeholders; the caller has to supply feeLedgerValues() of a
// query with the same criterion.
KeyedQuery feeLedgerView(FeeQuery::By by)
{
    // The view keeps a pointer to its select: one lasting text per criterion.
    static const QByteArray byDates = feeLedgerSql(FeeQuery::By::AuditDates).toUtf8();
    static const QByteArray byName = feeLedgerSql(FeeQuery::By::GuestName).toUtf8();
    static const QByteArray byDocument = feeLedgerSql(FeeQuery::By::Document).toUtf8();
    const QByteArray& select = by == FeeQuery::By::AuditDates ? byDates : by == FeeQuery::By::GuestName ? byName : byDocument;
    return {select.constData(), QString(), QStringLiteral("rid"), {}};
}

// This first delete stands outside the transaction in writeRows(), so jjtj also stays empty when a
// later read fails. writeRows() deletes again as part of its own replacement.
RentStatisticsRun feeSummary(const QSqlDatabase& main, const FeeQuery& query, const QDate& today)
{
    // The delete comes first: a search that finds nothing leaves jjtj empty.
    if (const SqlResult cleared = runSql(main, kClearRows); !cleared.ok())
        return failedRun(QStringLiteral("clear jjtj"), cleared.error);
    const QString inTableOrder = feeLedgerSql(query.by) + QStringLiteral(R"( ORDER BY "rid")");
    auto ledger = readRows(runSql(main, inTableOrder, feeLedgerValues(query)), [](RowReader& row) {
        return FeeLedgerRow{row.integer("rid"), row.text("房间类型"), row.text("计费方式"), row.number("合计金额")};
    });
    if (!ledger.ok())
        return failedRun(QStringLiteral("read ywk"), ledger.error);
    // Finding nothing is a refusal, not a failure, and the message names the criterion that was
    // searched.
    if (ledger.value.empty()) {
        switch (query.by) {
        case FeeQuery::By::AuditDates:
            return refused(RentStatisticsText::noDateRange);
        case FeeQuery::By::GuestName:
            return refused(RentStatisticsText::noGuestName);
        case FeeQuery::By::Document:
            break;
        }
        return refused(RentStatisticsText::noDocument);
    }
    auto types = readRoomTypes(main);
    if (!types.ok())
        return failedRun(QStringLiteral("read fjlx"), types.error);
    RentStatisticsRun run;
    run.rows = std::move(types.value);
    // The rows are moved into the run first, so the loop below must read run.ledger and not
    // ledger.value.
    run.ledger = std::move(ledger.value);
    for (const FeeLedgerRow& row : run.ledger)
        count(run.rows, row.roomType, row.billingMode, row.total);
    // The stored date is the day the summary was made, not the range or document searched for.
    return committed(main, today.toString(QString::fromLatin1(DateTimeText::kDateFormat)), std::move(run));
}

// kSelectRows is a constant with static lifetime, so the view can keep a pointer to it without the
// static copies feeLedgerView() needs.
KeyedQuery rentStatisticsView()
{
    return {kSelectRows, QString(), QStringLiteral("rid"), {}};
}

// A single statement that succeeds or fails as a whole, so it needs no transaction guard.
SqlResult clearRentStatistics(const QSqlDatabase& main)
{
    return runSql(main, kClearRows);
}
