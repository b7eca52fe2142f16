#pragma once
// The guest master (lskr) as the desk browses it: the guests, optionally those of one exact
// name; the check-in records of the first stay in the guest history under the current guest's
// name; and the marks (类别, 习惯) the check-in shows for a returning guest.

#include "platform/keyed_ledger_model.h"
#include "platform/keyed_query_model.h"
#include "schema/result.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class MessageService;

namespace GuestHistoryText {
inline const QString windowTitle = QStringLiteral("历史客人资料");
inline const QString notFound = QStringLiteral("在历史客人资料库中查无此人！       \n\r\n\r");
inline const QString marked = QStringLiteral("成功完成客人类别习惯标注！     \n\r\n\r");
inline const QString markFailed = QStringLiteral("客人类别习惯标注失败，数据已恢复！\n\r\n\r");
inline const QString ordinary = QStringLiteral("普通");
inline const QStringList categories{QStringLiteral("尊贵"), QStringLiteral("黑名单"), ordinary};
}  // namespace GuestHistoryText

// The guests (rid hidden first), years of them read as the grid shows them; filtered by the
// values of allGuests() or guestsNamed().
LedgerQuery guestMasterView();
QVariantList allGuests();
QVariantList guestsNamed(const QString& name);

// The check-in records of the first guest-history row (by rid) with this 姓名.
KeyedQuery firstStayRecordsView();
QVariantList firstStayOf(const QString& name);

// True when a guest has exactly this 姓名 (a bound comparison: quotes are plain characters).
Result<bool> guestNameKnown(const QSqlDatabase& main, const QString& name);

// The guest's 身份证头像 bytes; empty for NULL.
Result<QByteArray> guestPhoto(const QSqlDatabase& main, qint64 guestRid);

// Saves 类别 and 习惯 on the guest row and shows GuestHistoryText::marked, or markFailed.
bool saveGuestMarks(const QSqlDatabase& main, qint64 guestRid, const QString& category, const QString& habits,
                    MessageService& messages);
