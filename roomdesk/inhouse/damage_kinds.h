#pragma once
// The damage price list (kfyswpk): one row per kind of damage with its reference amount, the
// list the damage entry picks from. A kind is the key a damage line names, so it is never
// empty and never doubled, whether added or edited in place; an amount is whole, not 0, and
// may be negative.

#include "roomdesk/inhouse/list_result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class MessageService;

namespace DamageKindText {
inline const QString emptyName = QStringLiteral("损坏现象不能为空！");
inline const QString duplicate = QStringLiteral("数据库中已有相同的损坏现象，请修改损坏现象后重新添加。\n\r\n\r");
inline const QString zeroAmount = QStringLiteral("参考赔偿金额不能为0！\n\r\n\r");
inline const QString failed = QStringLiteral("赔偿设置保存失败，数据已恢复！\n\r\n\r");
}  // namespace DamageKindText

struct DamageKind {
    QString name;     // 损坏现象
    qint64 amount = 0;  // 参考赔偿金额
};

ListResult addDamageKind(const QSqlDatabase& main, const DamageKind& kind, MessageService& messages);
// An edit in the list of the row rid, with the add's checks (the duplicate among the other rows).
ListResult editDamageKind(const QSqlDatabase& main, qint64 rid, const DamageKind& kind, MessageService& messages);
// At once, without a question; nothing for an empty list.
ListResult deleteDamageKind(const QSqlDatabase& main, std::optional<qint64> rid, MessageService& messages);
