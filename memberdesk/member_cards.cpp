#include "memberdesk/member_cards.h"

#include "platform/text_format.h"
#include "schema/date_time_text.h"
#include "schema/password.h"
#include "schema/row_reader.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kCardList =
    R"(SELECT "rid", "会员卡号", "会员卡类型", "性质", "姓名", "性别", "客房折扣", "餐饮折扣", "洗浴折扣",)"
    R"( "储值金额", "积分", "次数", "电话", "工作单位", "地址", "证件类型", "证件号码", "办卡时间", "备注")"
    R"( FROM "hyzl" WHERE (? = 0 OR ("办卡时间" >= ? AND "办卡时间" <= ?)) AND (? = 0 OR "姓名" = ?))"
    R"( AND (? = 0 OR "性质" = ?) AND (? = 0 OR "会员卡号" = ?))";
constexpr auto kSameCard =
    R"(SELECT COUNT(*) AS "n" FROM "hyzl" WHERE "会员卡号" = ? AND COALESCE("性质", '') = ?)";
constexpr auto kDeleteCard = R"(DELETE FROM "hyzl" WHERE "rid" = ?)";
constexpr auto kCardTypeList = R"(SELECT "rid", "类型" FROM "hyklx")";
constexpr auto kCardTypeNames = R"(SELECT "类型" FROM "hyklx" ORDER BY "rid")";
constexpr auto kDeleteCardType = R"(DELETE FROM "hyklx" WHERE "rid" = ?)";
constexpr auto kCardPassword = R"(SELECT "密码" FROM "hyzl" WHERE "rid" = ?)";
constexpr auto kSetCardPassword = R"(UPDATE "hyzl" SET "密码" = ? WHERE "rid" = ?)";
constexpr auto kReaderPort = R"(SELECT "读卡器端口" FROM "sjk" ORDER BY "rid" LIMIT 1)";
constexpr auto kSetReaderPort = R"(UPDATE "sjk" SET "读卡器端口" = ?)";

constexpr int kCardNumberBytes = 6;
const QString kBlank = QStringLiteral(" ");

CardResult refused(const QString& text)
{
    return {OperationOutcome::Refused, text, QString()};
}

CardResult failed(const char* step, const QString& driverText)
{
    return {OperationOutcome::Failed, driverText, QString::fromLatin1(step)};
}

CardResult committed(const QString& text = QString())
{
    return {OperationOutcome::Committed, text, QString()};
}

// An empty text binds as '' (a null one would bind NULL and match nothing).
QString bound(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

Result<bool> cardExists(const QSqlDatabase& main, const NewCard& card)
{
    const Result<QVariant> count = queryScalar(main, kSameCard, "n", {bound(card.number), bound(card.kind)});
    if (!count.ok())
        return {false, count.error};
    return {count.value.toLongLong() > 0, QString()};
}

QString fieldRefusal(const NewCard& card)
{
    if (card.number == MemberText::defaultCardPassword)
        return MemberText::numberIsDefaultPassword;
    if (card.number.isEmpty())
        return MemberText::numberEmpty;
    if (gbkByteLength(card.number) != kCardNumberBytes)
        return MemberText::numberLength;
    if (card.type.isEmpty())
        return MemberText::typeEmpty;
    if (!(card.roomDiscount > 0))
        return MemberText::roomDiscount;
    if (!(card.cateringDiscount > 0))
        return MemberText::cateringDiscount;
    if (!(card.bathDiscount > 0))
        return MemberText::bathDiscount;
    if (card.name.isEmpty())
        return MemberText::nameEmpty;
    return QString();
}

}  // namespace

QString MemberText::typeAdded(const QString& type)
{
    return QStringLiteral("新增会员卡类型：") + type + QStringLiteral("成功!   ");
}

NewCard entryAfterIssue(const NewCard& issued)
{
    NewCard next;
    next.kind = issued.kind;
    next.type = QStringLiteral("金卡");
    next.roomDiscount = next.cateringDiscount = next.bathDiscount = 0;
    next.name = next.phone = next.address = next.documentNumber = kBlank;
    return next;
}

CardResult issueCard(const QSqlDatabase& main, const NewCard& card, const QDateTime& now,
                     const std::function<void()>& beforeWrite)
{
    const Result<bool> exists = cardExists(main, card);
    if (!exists.ok())
        return failed("card check", exists.error);
    if (exists.value)
        return refused(MemberText::numberTaken);
    if (const QString refusal = fieldRefusal(card); !refusal.isEmpty())
        return refused(refusal);

    // The derivation is slow: never under the write lock.
    const QString password = hashPassword(MemberText::defaultCardPassword);
    if (beforeWrite)
        beforeWrite();
    TransactionGuard tx(main);
    if (!tx.begun())
        return failed("begin", tx.error());
    // Another copy, or roomdesk, may have written the same card since the check above.
    const Result<bool> clash = cardExists(main, card);
    if (!clash.ok())
        return failed("card check", clash.error);
    if (clash.value)
        return refused(MemberText::numberTaken);
    const SqlResult added = insertRow(main, DbFile::Main, QStringLiteral("hyzl"),
                                      {{QStringLiteral("会员卡号"), card.number},
                                       {QStringLiteral("会员卡类型"), card.type},
                                       {QStringLiteral("客房折扣"), card.roomDiscount},
                                       {QStringLiteral("餐饮折扣"), card.cateringDiscount},
                                       {QStringLiteral("洗浴折扣"), card.bathDiscount},
                                       {QStringLiteral("姓名"), card.name},
                                       {QStringLiteral("性别"), card.male ? QStringLiteral("男") : QStringLiteral("女")},
                                       {QStringLiteral("电话"), card.phone},
                                       {QStringLiteral("地址"), card.address},
                                       {QStringLiteral("证件类型"), card.documentKind},
                                       {QStringLiteral("证件号码"), card.documentNumber},
                                       {QStringLiteral("工作单位"), kBlank},
                                       {QStringLiteral("备注"), kBlank},
                                       {QStringLiteral("办卡时间"), DateTimeText::format(now)},
                                       {QStringLiteral("密码"), password},
                                       {QStringLiteral("储值金额"), 0},
                                       {QStringLiteral("积分"), 0},
                                       {QStringLiteral("性质"), card.kind},
                                       {QStringLiteral("次数"), 0}});
    if (!added.ok())
        return failed("card row", added.error);
    if (!tx.commit())
        return failed("commit", tx.error());
    return committed();
}

CardResult deleteCard(const QSqlDatabase& main, qint64 rid, MessageService& messages)
{
    if (messages.question(MemberText::deleteQuestion) != MessageService::Yes)
        return {OperationOutcome::Declined, QString(), QString()};
    if (const SqlResult deleted = runSql(main, kDeleteCard, {rid}); !deleted.ok())
        return failed("card delete", deleted.error);
    return committed();
}

KeyedQuery cardList()
{
    return {kCardList, QString(), QStringLiteral("rid"), {}};
}

QVariantList cardFilterValues(const CardFilter& filter)
{
    const QString from = filter.from.isValid() ? filter.from.toString(Qt::ISODate) + QStringLiteral(" 00:00:01") : QString();
    const QString to = filter.to.isValid() ? filter.to.toString(Qt::ISODate) + QStringLiteral(" 23:59:59") : QString();
    return {int(filter.byIssueDate), bound(from), bound(to), int(filter.byName), bound(filter.name),
            int(filter.byKind),      bound(filter.kind), int(filter.byNumber), bound(filter.number)};
}

KeyedQuery cardTypeList()
{
    return {kCardTypeList, QString(), QStringLiteral("rid"), {}};
}

Result<QStringList> cardTypeNames(const QSqlDatabase& main)
{
    return readTexts(runSql(main, kCardTypeNames), "类型");
}

CardResult addCardType(const QSqlDatabase& main, const QString& type)
{
    if (type.isEmpty())
        return refused(MemberText::typeMissing);
    const SqlResult added = insertRow(main, DbFile::Main, QStringLiteral("hyklx"), {{QStringLiteral("类型"), type}});
    if (!added.ok())
        return failed("card type row", added.error);
    return committed(MemberText::typeAdded(type));
}

CardResult deleteCardType(const QSqlDatabase& main, qint64 rid)
{
    if (const SqlResult deleted = runSql(main, kDeleteCardType, {rid}); !deleted.ok())
        return failed("card type delete", deleted.error);
    return committed();
}

CardResult changeCardPassword(const QSqlDatabase& main, qint64 rid, const QString& oldPassword,
                              const QString& newPassword, const QString& confirmation)
{
    const Result<QVariant> stored = queryScalar(main, kCardPassword, "密码", {rid});
    if (!stored.ok())
        return failed("card password", stored.error);
    if (!stored.value.isValid())
        return refused(MemberText::cardGone);
    if (!verifyPassword(oldPassword, stored.value.toString()))
        return refused(MemberText::wrongPassword);
    if (newPassword != confirmation)
        return refused(MemberText::passwordsDiffer);
    // The front desk refuses an empty typed card password, so such a card could never pay.
    if (newPassword.isEmpty())
        return refused(MemberText::passwordEmpty);
    const QString hash = hashPassword(newPassword);
    const SqlResult updated = runSql(main, kSetCardPassword, {hash, rid});
    if (!updated.ok())
        return failed("card password", updated.error);
    if (updated.query.numRowsAffected() != 1)
        return refused(MemberText::cardGone);
    return committed(MemberText::passwordChanged);
}

Result<int> readReaderPort(const QSqlDatabase& settings)
{
    const Result<QVariant> port = queryScalar(settings, kReaderPort, "读卡器端口");
    if (!port.ok())
        return {0, port.error};
    return {port.value.toInt(), QString()};
}

CardResult writeReaderPort(const QSqlDatabase& settings, int shownPort)
{
    const SqlResult updated = runSql(settings, kSetReaderPort, {shownPort - 1});
    if (!updated.ok())
        return failed("reader port", updated.error);
    if (updated.query.numRowsAffected() == 0) {
        const SqlResult added = insertRow(settings, DbFile::Settings, QStringLiteral("sjk"),
                                          {{QStringLiteral("读卡器端口"), shownPort - 1}});
        if (!added.ok())
            return failed("reader port", added.error);
    }
    return committed();
}
