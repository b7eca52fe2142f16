#pragma once
// The older member-card list of the front desk (hyzl): cards added with a type, a discount
// and the holder's details. The list never shows the password column; cards added here carry
// no card kind and no password.

#include "roomdesk/settings/settings_result.h"
#include "schema/sql_run.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace LegacyMemberText {
inline const QString numberEmpty = QStringLiteral("会员卡号输入不能为空！\n\r\n\r");
inline const QString typeEmpty = QStringLiteral("会员卡类型输入不能为空！\n\r\n\r");
inline const QString discountNotPositive = QStringLiteral("折扣必须大于 0 ！\n\r\n\r");
inline const QString nameEmpty = QStringLiteral("会员姓名输入不能为空！\n\r\n\r");
// The entry after an add.
inline const QString defaultType = QStringLiteral("金卡");
inline const QString male = QStringLiteral("男");
inline const QString female = QStringLiteral("女");
inline const QString defaultDocument = QStringLiteral("身份证");
}  // namespace LegacyMemberText

struct MemberCardEntry {
    QString cardNumber;  // 会员卡号
    QString cardType;    // 会员卡类型
    double discount = 0; // 折扣
    QString name;        // 姓名
    QString sex;         // 性别: 男 or 女
    QString phone;       // 电话
    QString address;     // 地址
    QString documentKind;    // 证件类型
    QString documentNumber;  // 证件号码
    QString employer;    // 工作单位
    QString note;        // 备注
};

enum class MemberField { None, CardNumber, CardType, Discount, Name };

// Checks in order: card number, type, discount above 0, name. Added (no text) with
// 办卡时间 the system clock's now; Refused; Failed.
SettingsResult<MemberField> addMemberCard(const QSqlDatabase& main, const MemberCardEntry& entry,
                                          const QDateTime& systemNow);

// The card of a grid row, at once. Deleted or Failed.
SettingsResult<NoField> deleteMemberCard(const QSqlDatabase& main, qint64 rid);

// The grid: rid and every column but 密码, in table order; only cards of cardType when given.
SqlResult memberCardList(const QSqlDatabase& main, const std::optional<QString>& cardType = std::nullopt);

// hyklx.类型 in table order.
Result<QStringList> memberCardTypes(const QSqlDatabase& main);
