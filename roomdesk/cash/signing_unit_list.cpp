/*
 * Lists, adds and deletes the signing units kept in qddw. AddSigningUnit checks the entry first
 * and leaves the storing to insertUnit, which tests the name once more inside its transaction.
 * Refusals and failures pass through refused and failed, which show the message and build the
 * result together, so a caller need not report them again.
 */
#include "roomdesk/cash/signing_unit_list.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "schema/amounts.h"
#include "schema/transaction_guard.h"

namespace {

// %1: the ORDER BY of one of the list's own fields.
constexpr auto kList =
    R"(SELECT "rid", "签单单位名称", "代码", "折扣率", "上级单位" FROM "qddw" ORDER BY %1, "rid")";
// The alias is the column name nameTaken asks queryScalar for; the two must match.
constexpr auto kSameName = R"(SELECT COUNT(*) AS "count" FROM "qddw" WHERE "签单单位名称" = ?)";
constexpr auto kDelete = R"(DELETE FROM "qddw" WHERE "rid" = ?)";

const QStringList kFields{"签单单位名称", "代码", "折扣率", "上级单位"};

ListResult refused(MessageService& messages, const QString& text)
{
    messages.info(text);
    return {OperationOutcome::Refused, text, QString()};
}

ListResult failed(MessageService& messages, const char* step, const QString& error)
{
    reportDatabaseFailure(messages, QStringLiteral("signing units: ") + QLatin1String(step), error);
    return {OperationOutcome::Failed, QString(), error};
}

// The value counts only when the error is empty, so callers test ok() first.
Result<bool> nameTaken(const QSqlDatabase& main, const QString& name)
{
    const Result<QVariant> same = queryScalar(main, kSameName, "count", {name});
    return {same.value.toLongLong() > 0, same.error};
}

// The insert, with the name checked again under the write lock.
Written insertUnit(const QSqlDatabase& main, const SigningUnitEntry& entry)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep("begin", tx.error());
    const Result<bool> taken = nameTaken(main, entry.name);
    if (!taken.ok())
        return failedStep("duplicate", taken.error);
    if (taken.value)
        return {SigningUnitText::duplicate, QString()};
    // An empty parent is stored as noParent, the same mark SignedBillWriteOffWindow compares with
    // when it decides whether to offer a parent.
    const ColumnValues row{
        {QStringLiteral("签单单位名称"), entry.name},
        {QStringLiteral("代码"), entry.code},
        {QStringLiteral("折扣率"), entry.discountRate},
        {QStringLiteral("上级单位"), entry.parentUnit.isEmpty() ? SigningUnitText::noParent : entry.parentUnit}};
    if (const SqlResult added = insertRow(main, DbFile::Main, QStringLiteral("qddw"), row); !added.ok())
        return failedStep("add", added.error);
    if (!tx.commit())
        return failedStep("commit", tx.error());
    return {};
}

}  // namespace

SqlResult signingUnitList(const QSqlDatabase& main, const SortChoice& sort)
{
    // A column name cannot be bound as a parameter, so the sort field enters the SQL text only if
    // it is one of kFields; anything else sorts by rid. The rid after it in kList keeps rows with
    // equal values in a fixed order.
    const SortChoice order = kFields.contains(sort.field) ? sort : SortChoice{QStringLiteral("rid"), true};
    return runSql(main, sqlText(kList, order.orderBy()));
}

// The order of the checks decides the message: an entry with a taken name and no code is refused
// as a duplicate. The name test here answers early, the one in insertUnit is decisive.
ListResult AddSigningUnit(const QSqlDatabase& main, const SigningUnitEntry& entry, MessageService& messages)
{
    if (entry.name.isEmpty())
        return refused(messages, SigningUnitText::emptyName);
    const Result<bool> taken = nameTaken(main, entry.name);
    if (!taken.ok())
        return failed(messages, "duplicate", taken.error);
    if (taken.value)
        return refused(messages, SigningUnitText::duplicate);
    if (entry.code.isEmpty())
        return refused(messages, SigningUnitText::noCode);
    if (!validAmounts({entry.discountRate}))
        return refused(messages, databaseFailureText(AmountText::invalid));
    const Written written = insertUnit(main, entry);
    if (!written.refusal.isEmpty())
        return refused(messages, written.refusal);
    if (!written.ok())
        return failed(messages, "add", written.error);
    return {OperationOutcome::Committed, QString(), QString()};
}

// Without a rid nothing is deleted or shown, and the default result is returned. A rid that no
// longer exists counts as committed, since a DELETE that matches no row is not an error.
ListResult DeleteSigningUnit(const QSqlDatabase& main, std::optional<qint64> rid, MessageService& messages)
{
    if (!rid)
        return {};
    if (const SqlResult deleted = runSql(main, kDelete, {*rid}); !deleted.ok())
        return failed(messages, "delete", deleted.error);
    return {OperationOutcome::Committed, QString(), QString()};
}
