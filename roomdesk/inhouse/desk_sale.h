#pragma once
// DeskSale: goods or a service sold at the desk for cash, to a walk-in customer. The sale
// goes straight into the settled ledger (spxfzk under 888, fwzk under 777, room "无"), with
// its commission rows, the voucher's use, the cash-book income and, for goods, the stock
// counters, all in one transaction. It shows its own texts through the message service
// (refusals and the question before the transaction, the low-stock warning and the success
// text after it), so the window only acts on the outcome:
//   Refused  - a check failed and its texts (if any) were shown; nothing was written;
//   Declined - the operator answered No; nothing was written;
//   Sold     - written; the warning and the success text have been shown;
//   Failed   - rolled back, the failure text shown.
// The window stays open with its inputs in every case.

#include "roomdesk/inhouse/room_order.h"

#include <QSqlDatabase>
#include <QString>
#include <array>

namespace DeskSaleText {
QString goodsNotFound(const QString& store, const QString& name);
QString serviceNotFound(const QString& serviceClass, const QString& name);
inline const QString goodsQuantity = QStringLiteral("商品数量必须大于 0 ！         \n\r\n\r");
inline const QString serviceQuantity = QStringLiteral("服务数量必须大于 0 ！         \n\r\n\r");
inline const QString goodsNoName = QStringLiteral("请选择零售商品！         \n\r\n\r");
inline const QString serviceNoName = QStringLiteral("请选择服务项目！         \n\r\n\r");
QString goodsQuestion(const QString& name, int quantity);
QString serviceQuestion(const QString& name, int quantity);
inline const QString goodsSold = QStringLiteral("商品销售登记成功！   \n\r\n\r");
inline const QString serviceSold = QStringLiteral("服务现金消费登记成功！   \n\r\n\r");
inline const QString goodsFailed = QStringLiteral("商品销售登记失败，数据已恢复！\n\r\n\r");
inline const QString serviceFailed = QStringLiteral("服务现金消费登记失败，数据已恢复！\n\r\n\r");
}  // namespace DeskSaleText

namespace DeskSaleNumber {
// In place of a stay's 业务单编号 on the ledger and commission rows.
inline constexpr qint64 goods = 888;
inline constexpr qint64 services = 777;
}  // namespace DeskSaleNumber

struct SaleRequest {
    QString group;  // the store (goods) or the service class
    QString name;   // as in the name field
    double price = 0;
    int quantity = 0;
    std::array<CommissionPerson, 3> persons;
    QString voucher;
};

enum class SaleOutcome { Refused, Declined, Sold, Failed };

struct SaleResult {
    SaleOutcome outcome = SaleOutcome::Refused;
    QString text;               // the text shown last; may be empty
    bool clearVoucher = false;  // the voucher field is emptied and focused
    QString driverError;        // for the log when a statement failed
};

// The item is the one of the group named exactly by the request's name: its 商品类别 or
// 服务类别 and its per-unit commissions are written. services.systemClock is read once, for
// every time of the sale. A ticked person is written as typed, also with empty fields.
SaleResult DeskSale(const QSqlDatabase& main, OrderKind kind, const SaleRequest& request,
                    const OrderServices& services);
