/*
 * Holds the SQL and the rules for listing, adding and deleting operators. addOperator checks the
 * entry, then opens a transaction, repeats the uniqueness checks and inserts the row with its
 * default password hash and fine-rights preset. deleteOperator asks the user, refuses the
 * administrator and deletes by key. Both return an outcome with a text for the window to show; the
 * delete question is the one message raised from here.
 */
#include "staffdesk/staff_operators.h"

#include "schema/fine_rights_preset.h"
#include "schema/password.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"


namespace {

// The rid must stay in the selection because operatorList names it as the key, and 用户名 because the
// main window reads it by name before a delete.
constexpr auto kOperatorList =
    R"(SELECT "rid", "用户名", "姓名", "工号", "客房管理级别", "餐饮管理级别", "娱乐管理级别", "洗浴管理级别",)"
    R"( "会员管理", "库房管理", "单据管理", "服务管理" FROM "czyglk")";
// A count returns a row even when nothing matches, so "free" is 0 and a missing result is not
// confused with it. The alias "n" is the column name queryScalar is asked for.
constexpr auto kStaffNumberTaken = R"(SELECT COUNT(*) AS "n" FROM "czyglk" WHERE "工号" = ?)";
constexpr auto kUserNameTaken = R"(SELECT COUNT(*) AS "n" FROM "czyglk" WHERE "用户名" = ?)";
constexpr auto kDeleteOperator = R"(DELETE FROM "czyglk" WHERE "rid" = ?)";

const QString kAdministrator = QStringLiteral("admin");

QString right(bool granted)
{
    return granted ? ModuleRight::granted : ModuleRight::denied;
}

// The first refusal among the uniqueness checks, or "" (a failed read: its driver text in error).
QString clashOf(const QSqlDatabase& main, const NewOperator& entry, QString& error)
{
    const auto taken = [&](const char* sql, const QString& value) {
        // An empty field compares as '' (a null text would bind NULL and match nothing).
        const Result<QVariant> count = queryScalar(main, sql, "n", {value.isNull() ? QStringLiteral("") : value});
        // False here means "not known to be taken". The caller has to look at error before it
        // believes an empty result from clashOf.
        if (!count.ok()) {
            error = count.error;
            return false;
        }
        return count.value.toLongLong() > 0;
    };
    if (taken(kStaffNumberTaken, entry.staffNumber))
        return StaffText::staffNumberTaken;
    // Skipped after a failed first read, so its error text is not followed by another query. An
    // empty user name is skipped too, as addOperator has a refusal of its own for it.
    if (error.isEmpty() && !entry.userName.isEmpty() && taken(kUserNameTaken, entry.userName))
        return StaffText::userNameTaken;
    return QString();
}

AddOperatorResult failed(const char* step, const QString& driverText)
{
    return {OperationOutcome::Failed, driverText, OperatorField::None, QString::fromLatin1(step)};
}

}  // namespace

QString StaffText::deleteQuestion(const QString& userName)
{
    return QStringLiteral("确定要删除  ") + userName + QStringLiteral("  用户?");
}

KeyedQuery operatorList()
{
    // The last member retitles the column for display; queries and inserts go on using the stored
    // name 洗浴管理级别.
    return {kOperatorList, QString(), QStringLiteral("rid"), {{QStringLiteral("洗浴管理级别"), QStringLiteral("GOLF管理级别")}}};
}

AddOperatorResult addOperator(const QSqlDatabase& main, const NewOperator& entry,
                              const std::function<void()>& beforeWrite)
{
    QString error;
    // 工号 first, then the empty 用户名, then the taken one, then the 姓名.
    QString clash = clashOf(main, entry, error);
    if (!error.isEmpty())
        return failed("operator check", error);
    // The two clashes are told apart because the empty user name ranks between them. With a taken
    // 工号 and a blank 用户名 the user hears about the 工号. Past the next check, a remaining clash can
    // only be the taken user name.
    if (clash == StaffText::staffNumberTaken)
        return {OperationOutcome::Refused, clash, OperatorField::None, QString()};
    if (entry.userName.isEmpty())
        return {OperationOutcome::Refused, StaffText::userNameEmpty, OperatorField::UserName, QString()};
    if (!clash.isEmpty())
        return {OperationOutcome::Refused, clash, OperatorField::None, QString()};
    if (entry.name.isEmpty())
        return {OperationOutcome::Refused, StaffText::nameEmpty, OperatorField::Name, QString()};

    if (beforeWrite)
        beforeWrite();
    {
        // The guard lives in this block, and each early return inside it leaves before commit(),
        // so a late clash or a failed insert adds no operator.
        TransactionGuard tx(main);
        if (!tx.begun())
            return failed("begin", tx.error());
        // Another copy of staffdesk may have added the same operator since the checks above.
        clash = clashOf(main, entry, error);
        if (!error.isEmpty())
            return failed("operator check", error);
        if (!clash.isEmpty())
            return {OperationOutcome::Refused, clash, OperatorField::None, QString()};
        // The levels are stored as the texts chosen in the window, with golfLevel going into
        // 洗浴管理级别. The room level is used twice: it also picks the starting fine rights, which the
        // editor can change later.
        const SqlResult added = insertRow(main, DbFile::Main, QStringLiteral("czyglk"),
                                          {{QStringLiteral("用户名"), entry.userName},
                                           {QStringLiteral("姓名"), entry.name},
                                           {QStringLiteral("工号"), entry.staffNumber},
                                           {QStringLiteral("密码"), defaultPasswordHash()},
                                           {QStringLiteral("客房管理级别"), entry.roomLevel},
                                           {QStringLiteral("餐饮管理级别"), entry.cateringLevel},
                                           {QStringLiteral("娱乐管理级别"), entry.entertainmentLevel},
                                           {QStringLiteral("洗浴管理级别"), entry.golfLevel},
                                           {QStringLiteral("会员管理"), right(entry.memberRight)},
                                           {QStringLiteral("库房管理"), right(entry.stockRight)},
                                           {QStringLiteral("服务管理"), right(entry.serviceRight)},
                                           {QStringLiteral("单据管理"), right(entry.documentRight)},
                                           {QStringLiteral("客房细化权限"), fineRightsPreset(entry.roomLevel)}});
        if (!added.ok())
            return failed("operator row", added.error);
        // A commit can still fail after a good insert, so success is returned only once it has
        // gone through.
        if (!tx.commit())
            return failed("commit", tx.error());
    }
    return {OperationOutcome::Committed, QString(), OperatorField::UserName, QString()};
}

DeleteOperatorResult deleteOperator(const QSqlDatabase& main, qint64 rid, const QString& userName,
                                    MessageService& messages)
{
    // The question comes first, for "admin" too; the refusal after it.
    if (messages.question(StaffText::deleteQuestion(userName)) != MessageService::Yes)
        return {OperationOutcome::Declined, QString()};
    // Judged by the name passed in, whereas the delete goes by rid; the caller must take both from
    // the same row.
    if (userName == kAdministrator)
        return {OperationOutcome::Refused, StaffText::administratorKept};
    // The number of deleted rows is not examined, which is how a row that was already gone still
    // ends as Committed.
    const SqlResult deleted = runSql(main, kDeleteOperator, {rid});
    if (!deleted.ok())
        return {OperationOutcome::Failed, deleted.error};
    return {OperationOutcome::Committed, QString()};
}
