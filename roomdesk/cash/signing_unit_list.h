#pragma once
// The signing units (qddw) as the signing-units window edits them: the list, a unit added
// after its three checks, a unit deleted at once. Units are read elsewhere through
// roomdesk/core/signing_units.h. A delete touches no stay or settled document that names the
// unit.

#include "platform/grid_sort.h"
#include "roomdesk/inhouse/list_result.h"
#include "schema/sql_run.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class MessageService;

namespace SigningUnitText {
inline const QString windowTitle = QStringLiteral("签单单位设置");
inline const QString emptyName = QStringLiteral("签单单位名称不能为空！      \n\r\n\r");
inline const QString duplicate =
    QStringLiteral("数据库中已有相同的签单单位名称，请修改签单单位名称后重新添加。      \n\r\n\r");
inline const QString noCode = QStringLiteral("请输入代码！      \n\r\n\r");
inline const QString noParent = QStringLiteral("无");
inline constexpr double fullPrice = 100;  // 折扣率 of a unit without discount
inline const QString codeNote =
    QStringLiteral("注：代码设置为三位数字或字母，在系统中其他输入签单单位的地方，可直接快速输入代码即可。");
inline const QStringList parentNote{
    QStringLiteral("若一个企业下几个部门独立对酒店定期结算， 但又需要合并起来进行统计，请将各部门分别设置"),
    QStringLiteral("为独立的签单单位，并在上级单位里输入相同的上级单位名称，输入时请务必保证名称一致。")};
}  // namespace SigningUnitText

// The list: rid, 签单单位名称, 代码, 折扣率, 上级单位, by sort (table order when not a column).
SqlResult signingUnitList(const QSqlDatabase& main, const SortChoice& sort);

struct SigningUnitEntry {
    QString name;
    QString code;
    double discountRate = SigningUnitText::fullPrice;
    QString parentUnit;  // empty is stored as "无"
};

// Refuses an empty name, a name already in the list, an empty code, in this order; the name is
// checked again under the write lock, since the table has no unique index.
ListResult AddSigningUnit(const QSqlDatabase& main, const SigningUnitEntry& entry, MessageService& messages);

// At once, without a question; nothing for an empty list.
ListResult DeleteSigningUnit(const QSqlDatabase& main, std::optional<qint64> rid, MessageService& messages);
