/*
 * Adds, edits and deletes the kinds of damage in kfyswpk. Adding and editing share save, which
 * checks the kind and writes it in one transaction; deleting is a single statement. Refusals and
 * failures are shown to the operator here and also returned, so a caller need not show them again.
 */
#include "roomdesk/inhouse/damage_kinds.h"

#include "platform/message_service.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QDebug>

namespace {

// rid -1 on an add: no row has it.
constexpr auto kOtherWithName =
    R"(SELECT COUNT(*) AS "count" FROM "kfyswpk" WHERE "损坏现象" = ? AND "rid" <> ?)";
constexpr auto kUpdateKind = R"(UPDATE "kfyswpk" SET "损坏现象" = ?, "参考赔偿金额" = ? WHERE "rid" = ?)";
constexpr auto kDeleteKind = R"(DELETE FROM "kfyswpk" WHERE "rid" = ?)";

ListResult refused(MessageService& messages, const QString& text)
{
    messages.info(text);
    return {OperationOutcome::Refused, text, QString()};
}

ListResult failed(MessageService& messages, const char* step, const QString& error)
{
    // The database error goes to the log and into the result; the operator sees only the fixed
    // text.
    qWarning().noquote() << "damage price list:" << step << error;
    messages.info(DamageKindText::failed);
    return {OperationOutcome::Failed, DamageKindText::failed, error};
}

// The checks of an add or an edit, in their order; the refusal text or empty.
QString refusalOf(const DamageKind& kind, qint64 countOfOthersWithName)
{
    if (kind.name.isEmpty())
        return DamageKindText::emptyName;
    if (countOfOthersWithName > 0)
        return DamageKindText::duplicate;
    // Only 0 is refused: an amount of -50 passes.
    if (kind.amount == 0)
        return DamageKindText::zeroAmount;
    return QString();
}

// Checked inside the transaction, so two desks cannot both add one kind; the text is shown
// after it.
ListResult save(const QSqlDatabase& main, std::optional<qint64> rid, const DamageKind& kind, MessageService& messages)
{
    QString refusal;
    {
        // The inner block ends the guard's life before refused shows its text; a refusal leaves it
        // without a commit.
        TransactionGuard tx(main);
        if (!tx.begun())
            return failed(messages, "begin", tx.error());
        // Editing row 7 without changing its name finds no other row, as rid 7 is left out of the
        // count; an add passes -1 and so counts every row with the name.
        const Result<QVariant> others = queryScalar(main, kOtherWithName, "count", {kind.name, rid.value_or(-1)});
        if (!others.ok())
            return failed(messages, "duplicate", others.error);
        refusal = refusalOf(kind, others.value.toLongLong());
        if (refusal.isEmpty()) {
            // A rid means an update of that row, none an insert.
            const SqlResult written =
                rid ? runSql(main, kUpdateKind, {kind.name, kind.amount, *rid})
                    : insertRow(main, DbFile::Main, QStringLiteral("kfyswpk"),
                                {{QStringLiteral("损坏现象"), kind.name}, {QStringLiteral("参考赔偿金额"), kind.amount}});
            if (!written.ok())
                return failed(messages, "save", written.error);
            if (!tx.commit())
                return failed(messages, "commit", tx.error());
        }
    }
    if (!refusal.isEmpty())
        return refused(messages, refusal);
    return {OperationOutcome::Committed, QString(), QString()};
}

}  // namespace

ListResult addDamageKind(const QSqlDatabase& main, const DamageKind& kind, MessageService& messages)
{
    return save(main, std::nullopt, kind, messages);
}

ListResult editDamageKind(const QSqlDatabase& main, qint64 rid, const DamageKind& kind, MessageService& messages)
{
    return save(main, rid, kind, messages);
}

ListResult deleteDamageKind(const QSqlDatabase& main, std::optional<qint64> rid, MessageService& messages)
{
    // No row is selected, so there is nothing to delete and no message to show.
    if (!rid)
        return {};
    if (const SqlResult deleted = runSql(main, kDeleteKind, {*rid}); !deleted.ok())
        return failed(messages, "delete", deleted.error);
    return {OperationOutcome::Committed, QString(), QString()};
}
