/*
 * Adds a companion guest to an open stay, or deletes one history row, and turns every way out into
 * a CompanionResult. An add passes the question and the name check first; writeCompanion then does
 * all its writing in one transaction and reports back through a Written, whose texts are shown
 * only once that function has returned. A delete is a single statement after its question. The
 * helpers failed and refused pair each shown text with its outcome, so the caller has nothing left
 * to display.
 */
#include "roomdesk/checkin/companion_guests.h"

#include "platform/message_service.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QDebug>

namespace {

constexpr auto kOpenStay = R"(SELECT "性质", "团队名称" FROM "zzkrk" WHERE "业务单编号" = ? ORDER BY "rid" LIMIT 1)";
constexpr auto kDeleteHistoryRow = R"(DELETE FROM "lsrzkr" WHERE "rid" = ?)";

struct StayKind {
    QString guestKind;  // 性质
    QString groupName;
};

CompanionResult failed(const QString& driverError, MessageService& messages)
{
    qWarning().noquote() << "companion guests:" << driverError;
    messages.info(CompanionText::failed);
    return {OperationOutcome::Failed, CompanionText::failed, driverError};
}

CompanionResult refused(const QString& text, MessageService& messages)
{
    messages.info(text);
    return {OperationOutcome::Refused, text, QString()};
}

// Both texts of the returned Written empty means committed; a refusal means the stay is no longer
// open, an error names the step that failed. Each return before the commit leaves the guard
// uncommitted, so nothing written so far stays.
Written writeCompanion(const QSqlDatabase& main, qint64 stayNumber, const CompanionEntry& entry)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return failedStep("begin", tx.error());
    // Read under the write lock: a stay settled meanwhile would keep this row open for ever.
    const auto stay = readFirstRow(runSql(main, kOpenStay, {stayNumber}), [](RowReader& row) {
        return StayKind{row.text("性质"), row.text("团队名称")};
    });
    if (!stay.ok())
        return failedStep("read stay", stay.error);
    if (!stay.value)
        return {CompanionText::staySettled, QString()};
    // The guest master and the history row share this transaction: if the history insert fails,
    // the guest's extra stay is not counted either.
    if (QString error = recordGuest(main, entry.guest); !error.isEmpty())
        return failedStep("guest master", error);
    const ArrivingGuest& guest = entry.guest;
    // 性质 and 团队名称 come from the stay row just read, not from the entry, so a companion carries the
    // same kind and group as the stay has at this moment.
    SqlResult history = insertRow(main, DbFile::Main, QStringLiteral("lsrzkr"),
        {{QStringLiteral("姓名"), guest.name},
         {QStringLiteral("地址"), guest.address},
         {QStringLiteral("籍贯"), guest.nativePlace},
         {QStringLiteral("性别"), guest.sex},
         {QStringLiteral("证件类型"), guest.documentKind},
         {QStringLiteral("证件号码"), guest.documentNumber},
         {QStringLiteral("业务单编号"), stayNumber},
         {QStringLiteral("性质"), stay.value->guestKind},
         {QStringLiteral("团队名称"), stay.value->groupName},
         {QStringLiteral("入住时间"), DateTimeText::format(QDateTime(entry.arrivalDate, entry.arrivalTime))},
         {QStringLiteral("离店时间"), DateTimeText::kOpenEndTime}});
    if (!history.ok())
        return failedStep("guest history", history.error);
    if (!tx.commit())
        return failedStep("commit", tx.error());
    return {};
}

// The window hides rid but needs it: deletion takes its key from this column, because names and
// even whole rows may repeat.
constexpr auto kCompanionHistory =
    R"(SELECT "rid", "业务单编号", "姓名", "性别", "证件类型", "证件号码", "籍贯", "地址", "入住时间", "离店时间", "性质",
              "团队名称"
       FROM "lsrzkr" WHERE "业务单编号" = ?)";

}  // namespace

QString CompanionText::deleteQuestion(const QString& name)
{
    return QStringLiteral(" 确定删除随住客人：") + name + QStringLiteral("   的资料？    ") + QStringLiteral("\n\r\n\r");
}

CompanionResult addCompanion(const QSqlDatabase& main, qint64 stayNumber, const CompanionEntry& entry,
                             MessageService& messages)
{
    if (messages.question(CompanionText::addQuestion) != MessageService::Yes)
        return {};
    // Checked after the Yes but before the transaction opens, so a missing name never takes the
    // write lock.
    if (entry.guest.name.isEmpty())
        return refused(CompanionText::nameMissing, messages);
    const Written written = writeCompanion(main, stayNumber, entry);
    // After the transaction: no box while it is open.
    if (!written.refusal.isEmpty())
        return refused(written.refusal, messages);
    if (!written.error.isEmpty())
        return failed(written.error, messages);
    return {OperationOutcome::Committed, QString(), QString()};
}

CompanionResult deleteCompanionRow(const QSqlDatabase& main, qint64 rid, const QString& name,
                                   MessageService& messages)
{
    if (messages.question(CompanionText::deleteQuestion(name)) != MessageService::Yes)
        return {};
    // One statement needs no transaction guard: it either takes effect or fails as a whole.
    if (SqlResult r = runSql(main, kDeleteHistoryRow, {rid}); !r.ok())
        return failed(StepFailure{"delete history row", r.error}.text(), messages);
    return {OperationOutcome::Committed, QString(), QString()};
}

KeyedQuery companionHistoryView()
{
    return {kCompanionHistory, QString(), QStringLiteral("rid"), {}};
}
