/*
 * Supplies the query and filter values for the list of cleanings, and corrects a single record.
 * Both filter functions must give four values in the order of the view's placeholders: switch,
 * from, to, cleaner. The correction reads the stored time and writes the new one within one
 * transaction.
 */
#include "roomdesk/inhouse/cleaning_records.h"

#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

namespace {

// The first value switches the cleaner and time bounds off, so that one view shows both lists.
constexpr auto kCleaningRecords =
    R"(SELECT "rid", "保洁员", "房间号", "清洁时间", "保洁工费", "备注" FROM "bj"
       WHERE ? = 1 OR ("清洁时间" >= ? AND "清洁时间" <= ? AND "保洁员" = ?))";

constexpr auto kReadCleaningTime = R"(SELECT "清洁时间" FROM "bj" WHERE "rid" = ?)";
constexpr auto kCorrect = R"(UPDATE "bj" SET "保洁员" = ?, "房间号" = ?, "清洁时间" = ?, "保洁工费" = ?, "备注" = ?
    WHERE "rid" = ?)";

}  // namespace

LedgerQuery cleaningRecordsView()
{
    return {kCleaningRecords, std::nullopt, QStringLiteral("rid"), {}};
}

QVariantList allCleanings()
{
    // 1 = 1 holds for every row; the empty texts only fill the other three placeholders.
    return {1, QString(), QString(), QString()};
}

QVariantList cleaningsOf(const QString& cleaner, const QDateTime& from, const QDateTime& to)
{
    // Full, zero-padded texts: the bounds compare as text.
    return {0, DateTimeText::format(from), DateTimeText::format(to), cleaner};
}

HousekeepingResult correctCleaning(const QSqlDatabase& main, const CleaningCorrection& correction)
{
    if (correction.cleaner.isEmpty())
        return {HousekeepingOutcome::Refused, HousekeepingText::noCleaner, {}, false};
    auto failed = [](const QString& error) {
        return HousekeepingResult{HousekeepingOutcome::Failed, HousekeepingText::failed, error, false};
    };
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed(tx.error());
    const Result<QVariant> stored = queryScalar(main, kReadCleaningTime, "清洁时间", {correction.rid});
    if (!stored.ok())
        return failed(stored.error);
    // Without a readable stored time there is no date to keep, so nothing is written.
    const std::optional<QDateTime> was = DateTimeText::parse(stored.value.toString());
    if (!was)
        return failed(QStringLiteral("bj row %1: no cleaning time").arg(correction.rid));
    // A cleaning on the 5th at 09:10, corrected to 14:30, stays on the 5th. The date comes from
    // the table and not from the caller, as CleaningCorrection carries only a time.
    const QString time = DateTimeText::format(QDateTime(was->date(), correction.time));
    const SqlResult update = runSql(main, kCorrect,
                                    {correction.cleaner, correction.room, time, correction.wage, correction.note,
                                     correction.rid});
    if (!update.ok())
        return failed(update.error);
    if (!tx.commit())
        return failed(tx.error());
    return {HousekeepingOutcome::Committed, CleaningRecordText::corrected, {}, true};
}
