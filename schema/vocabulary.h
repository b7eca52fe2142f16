#pragma once
// Stored values shared by every program. Blanks are part of the values: never trim them.

#include <QString>
#include <QStringList>

namespace RoomState {
inline const QString clean = QStringLiteral("清洁");
inline const QString opening = QStringLiteral("开房中");  // picked into a check-in being entered
inline const QString occupied = QStringLiteral("有客");
inline const QString cleaning = QStringLiteral("清扫中");
inline const QString repair = QStringLiteral("维修中");
}  // namespace RoomState

namespace BillingMode {
inline const QString byDay = QStringLiteral("天");
inline const QString byHour = QStringLiteral("小时");
}  // namespace BillingMode

namespace GuestKind {
inline const QString individual = QStringLiteral("散客");
inline const QString group = QStringLiteral("团队");
// 团队名称 of an individual guest.
inline const QString noGroupName = QStringLiteral("  ");
}  // namespace GuestKind

namespace PaymentKind {
inline const QString cash = QStringLiteral("现金");
inline const QString creditCard = QStringLiteral("信用卡");
inline const QString cheque = QStringLiteral("支票");
inline const QString storedValueCard = QStringLiteral("储值卡");
inline const QString pointsCard = QStringLiteral("积分卡");
inline const QString signedBill = QStringLiteral("签单");
inline const QStringList all{cash, creditCard, cheque, storedValueCard, pointsCard, signedBill};
// The kinds the guest pays at the desk (cash book or card), every kind but 签单.
inline bool isCashType(const QString& kind)
{
    return kind != signedBill && all.contains(kind);
}
}  // namespace PaymentKind

namespace WriteOffFlag {
inline const QString writtenOff = QStringLiteral("\u3000\u221a");  // full-width blank, check mark
inline const QString open = QStringLiteral("  ?");
}  // namespace WriteOffFlag

namespace VoucherState {
inline const QString unused = QStringLiteral("未用");
inline const QString used = QStringLiteral("已用");
inline const QString voided = QStringLiteral("作废");
}  // namespace VoucherState

namespace FixedDocumentNumber {
inline constexpr int deskGoodsSale = 888;
inline constexpr int deskCashService = 777;
inline constexpr int memberTopUp = 99999;
inline constexpr int memberUseCounts = 99998;
inline constexpr int stagedGoodsLine = 55;
inline constexpr int deskSaleVoucher = 0;
}  // namespace FixedDocumentNumber

namespace StayNumberRule {
inline constexpr int first = 10000;  // real stays are numbered from here on
}

namespace OperatorLevel {
inline const QString systemAdministrator = QStringLiteral("系统管理员");
inline const QString manager = QStringLiteral("管理员");
inline const QString operatorLevel = QStringLiteral("操作员");
inline const QString attendant = QStringLiteral("服务员");
inline const QString noRights = QStringLiteral("无权限");
}  // namespace OperatorLevel

namespace ModuleRight {
inline const QString granted = QStringLiteral("有权");
inline const QString denied = QStringLiteral("无权");
}  // namespace ModuleRight

namespace CardKind {
inline const QString storedValue = QStringLiteral("储值卡");
inline const QString points = QStringLiteral("积分卡");
inline const QString useCounts = QStringLiteral("计次卡");
}  // namespace CardKind

// fwxm.收费类别 as the service-item window stores it (its box shows "按次数收费" / "按时间收费").
namespace ServiceCharging {
inline const QString perUse = QStringLiteral("次数");
inline const QString byTime = QStringLiteral("时间");
}  // namespace ServiceCharging

namespace StoredValueEvent {
inline const QString topUp = QStringLiteral("会员充值");
inline const QString checkInCharge = QStringLiteral("入住扣减");
inline const QString extensionCharge = QStringLiteral("续费扣减");
inline const QString checkOutBalance = QStringLiteral("退房余额");
inline const QString checkOutCharge = QStringLiteral("退房扣款");
}  // namespace StoredValueEvent

namespace Mark {
inline const QString inspected = QStringLiteral("查");
inline const QString reserved = QStringLiteral("订");
inline const QString none = QStringLiteral(" ");  // 是否查房, 是否预订, 查房人员 when unset
inline const QString yes = QStringLiteral("是");
inline const QString no = QStringLiteral("否");
}  // namespace Mark

namespace LoginModule {
inline const QString roomDesk = QStringLiteral("客房管理");
inline const QString documents = QStringLiteral("单据管理");
inline const QString members = QStringLiteral("会员管理");
inline const QString staff = QStringLiteral("员工权限");
}  // namespace LoginModule
