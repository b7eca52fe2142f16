/*
 * Validates and inserts cards in hyzl, deletes them by rid, and supplies the queries behind the
 * grid and the type lists. Adding stops at the first bad field and returns its message with a
 * MemberField, so the caller can show the one and focus the other; nothing is written until all
 * four checks pass. The list query returns its SqlResult as it is, leaving the caller to handle an
 * error.
 */
#include "roomdesk/settings/legacy_member_list.h"

#include "schema/date_time_text.h"
#include "schema/row_reader.h"

namespace {

// Every column but 密码, which nothing shows.
constexpr auto kList =
    R"(SELECT "rid", "会员卡号", "会员卡类型", "性质", "姓名", "性别", "电话", "地址", "工作单位", "证件类型",)"
    R"( "证件号码", "备注", "办卡时间", "客房折扣", "餐饮折扣", "洗浴折扣", "储值金额", "积分", "次数", "折扣")"
    R"( FROM "hyzl"%1 ORDER BY "rid")";
// Takes the place of %1 in kList, between the table name and ORDER BY; the leading space keeps it
// apart from the table name.
constexpr auto kTypeFilter = R"( WHERE "会员卡类型" = ?)";
constexpr auto kDelete = R"(DELETE FROM "hyzl" WHERE "rid" = ?)";
constexpr auto kTypes = R"(SELECT "类型" FROM "hyklx" ORDER BY "rid")";

}  // namespace

SettingsResult<MemberField> addMemberCard(const QSqlDatabase& main, const MemberCardEntry& e,
                                          const QDateTime& systemNow)
{
    using AddResult = SettingsResult<MemberField>;
    if (e.cardNumber.isEmpty())
        return AddResult{SettingsOutcome::Refused, LegacyMemberText::numberEmpty, MemberField::CardNumber};
    if (e.cardType.isEmpty())
        return AddResult{SettingsOutcome::Refused, LegacyMemberText::typeEmpty, MemberField::CardType};
    // Written as a negated comparison so that NaN is refused along with 0 and negative values;
    // 0.01 passes.
    if (!(e.discount > 0))
        return AddResult{SettingsOutcome::Refused, LegacyMemberText::discountNotPositive, MemberField::Discount};
    if (e.name.isEmpty())
        return AddResult{SettingsOutcome::Refused, LegacyMemberText::nameEmpty, MemberField::Name};
    SqlResult inserted = insertRow(main, DbFile::Main, QStringLiteral("hyzl"),
        {{QStringLiteral("会员卡号"), e.cardNumber},
         {QStringLiteral("会员卡类型"), e.cardType},
         {QStringLiteral("折扣"), e.discount},
         {QStringLiteral("姓名"), e.name},
         {QStringLiteral("性别"), e.sex},
         {QStringLiteral("电话"), e.phone},
         {QStringLiteral("地址"), e.address},
         {QStringLiteral("证件类型"), e.documentKind},
         {QStringLiteral("证件号码"), e.documentNumber},
         {QStringLiteral("工作单位"), e.employer},
         {QStringLiteral("备注"), e.note},
         {QStringLiteral("办卡时间"), DateTimeText::format(systemNow)}});
    // A database error names no field, since no single input is known to be the cause.
    if (!inserted.ok())
        return AddResult{SettingsOutcome::Failed, databaseFailureText(inserted.error), MemberField::None};
    return AddResult{SettingsOutcome::Added, QString(), MemberField::None};
}

SettingsResult<NoField> deleteMemberCard(const QSqlDatabase& main, qint64 rid)
{
    SqlResult deleted = runSql(main, kDelete, {rid});
    // Success means the statement ran. A rid that is already gone deletes nothing and still
    // returns Deleted.
    if (!deleted.ok())
        return {SettingsOutcome::Failed, databaseFailureText(deleted.error)};
    return {SettingsOutcome::Deleted, QString()};
}

SqlResult memberCardList(const QSqlDatabase& main, const std::optional<QString>& cardType)
{
    // Presence of the optional decides, not its content: an empty string still filters, matching
    // cards whose type is empty, while nullopt lists all cards.
    if (cardType)
        return runSql(main, sqlText(kList, QString::fromUtf8(kTypeFilter)), {*cardType});
    return runSql(main, sqlText(kList, QString()));
}

Result<QStringList> memberCardTypes(const QSqlDatabase& main)
{
    return readTexts(runSql(main, kTypes), "类型");
}
