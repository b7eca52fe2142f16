#pragma once
// The supplier accounts: the purchase and return documents of cgd with their lines, the
// suppliers of gyszl, and later payments booked against one document. A payment moves the
// document's paid (or received) amount and the supplier's balances in one transaction, so
// gyszl's 欠款 always follows 供货商应收金额 − 供货商实收金额.

#include "mgrdesk/criteria_filter.h"
#include "roomdesk/core/operation_outcome.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <optional>

class MessageService;

namespace SupplierAccountsText {
inline const QString purchase = QStringLiteral("采购单");
inline const QString ret = QStringLiteral("退货单");
inline const QString paymentFailed = QStringLiteral("收付款登记失败，数据已恢复！\n\r\n\r");
}  // namespace SupplierAccountsText

// The documents' grid: SELECT "rid", the shown columns FROM "cgd", without WHERE.
extern const char kSupplierDocuments[];
// The current document's lines: WHERE 采购单号 = ? AND 退货单号 = ?.
extern const char kSupplierDocumentLines[];
// Every supplier.
extern const char kSuppliers[];

struct SupplierDocumentCriteria {
    bool returns = false;                       // 单号类别: 退货单, else 采购单 (always on)
    std::optional<qint64> number = {};          // 单号
    std::optional<QString> supplier = {};       // 供货商名称
    std::optional<QString> store = {};          // 部门仓库, on 所属仓库
    std::optional<QString> handler = {};        // 经手人, on 操作员
    std::optional<CriteriaPeriod> period = {};  // 采购退货时间段
};

// The opening list: every purchase and every return.
CriteriaFilter supplierDocumentsOpening();
CriteriaFilter supplierDocumentFilter(const SupplierDocumentCriteria& criteria);

// SupplierPayment: books amount against the document (its cgd rid): a purchase raises 已付账款, and its
// supplier's 供货商实收金额 by amount and lowers 欠款; a return raises 已收账款, lowers
// 供货商实收金额 and raises 欠款. The supplier is the first gyszl row named as the document's;
// none found moves the document alone. An amount no box takes (no number, beyond kMoneyLimit)
// is refused with databaseFailureText(AmountText::invalid) before anything is written; any
// other is booked as entered, and nothing is shown on success. A failure rolls back both and
// shows paymentFailed with its cause.
OperationOutcome supplierPayment(const QSqlDatabase& main, qint64 documentRid, double amount,
                                     MessageService& messages);
