/*
 * Supplies the guest history window with its two queries and their bound values, and reads or
 * writes single guest rows directly. Each value list has to fit the marks of its query in number
 * and order: two for guestMasterView, one for firstStayRecordsView.
 */
#include "roomdesk/inhouse/guest_history.h"

#include "platform/message_service.h"
#include "schema/sql_run.h"

#include <QDebug>

namespace {

// The first value switches the name test off.
constexpr auto kGuestMaster =
    R"(SELECT "rid", "姓名", "证件号码", "性别", "籍贯", "地址", "入住次数", "类别", "习惯" FROM "lskr"
       WHERE (? = 1 OR "姓名" = ?))";
// The inner query picks one stay number, the outer one returns every record of that stay. A name
// without history gives NULL, which equals nothing, so the result is empty.
constexpr auto kFirstStayRecords =
    R"(SELECT "rid", "业务单编号", "所开房间号", "客人姓名", "房间类型", "开房价", "计费方式", "开房日期", "开房时间",
              "付款方式", "签单单位", "开户银行", "信用卡号", "支票账号", "预收款", "开房操作员", "开房备注"
       FROM "rzjl"
       WHERE "业务单编号" = (SELECT "业务单编号" FROM "lsrzkr" WHERE "姓名" = ? ORDER BY "rid" LIMIT 1))";
constexpr auto kNameKnown = R"(SELECT COUNT(*) AS "n" FROM "lskr" WHERE "姓名" = ?)";
constexpr auto kPhoto = R"(SELECT "身份证头像" FROM "lskr" WHERE "rid" = ?)";
constexpr auto kSaveMarks = R"(UPDATE "lskr" SET "类别" = ?, "习惯" = ? WHERE "rid" = ?)";

}  // namespace

LedgerQuery guestMasterView()
{
    return {kGuestMaster, std::nullopt, QStringLiteral("rid"), {}};
}

QVariantList allGuests()
{
    // With 1 the first half of the OR holds for each row, so the name does not matter.
    return {1, QString()};
}

QVariantList guestsNamed(const QString& name)
{
    // With 0 only the name comparison is left to decide.
    return {0, name};
}

KeyedQuery firstStayRecordsView()
{
    return {kFirstStayRecords, QString(), QStringLiteral("rid"), {}};
}

QVariantList firstStayOf(const QString& name)
{
    return {name};
}

Result<bool> guestNameKnown(const QSqlDatabase& main, const QString& name)
{
    const Result<QVariant> n = queryScalar(main, kNameKnown, "n", {name});
    if (!n.ok())
        return Result<bool>::failure(n.error);
    return {n.value.toLongLong() > 0, QString()};
}

Result<QByteArray> guestPhoto(const QSqlDatabase& main, qint64 guestRid)
{
    const Result<QVariant> photo = queryScalar(main, kPhoto, "身份证头像", {guestRid});
    if (!photo.ok())
        return Result<QByteArray>::failure(photo.error);
    return {photo.value.isNull() ? QByteArray() : photo.value.toByteArray(), QString()};
}

bool saveGuestMarks(const QSqlDatabase& main, qint64 guestRid, const QString& category, const QString& habits,
                    MessageService& messages)
{
    const SqlResult r = runSql(main, kSaveMarks, {category, habits, guestRid});
    // Exactly one row must change. A guest deleted meanwhile gives no SQL error but 0 rows, and
    // that counts as failure too.
    if (!r.ok() || r.query.numRowsAffected() != 1) {
        qWarning().noquote() << "guest marks:" << (r.ok() ? QStringLiteral("the guest row is gone") : r.error);
        messages.info(GuestHistoryText::markFailed);
        return false;
    }
    messages.info(GuestHistoryText::marked);
    return true;
}
