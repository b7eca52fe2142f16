#pragma once
// Paper vouchers typed with a consumption line. A voucher number is 9 characters: the kind
// (djbhk.单据简称, characters 1-2) followed by the number (djbhk.单据编号, characters 3-9),
// compared exactly. Vouchers are issued outside the system; the desk only checks them and
// marks them used.
//
// VoucherCheck runs wherever a line carrying a voucher is typed (room orders, damage entry,
// desk sales), once before the line is taken and again inside the transaction that writes
// it. VoucherUse marks a voucher used when its line becomes final (settlement, room change,
// desk sale).

#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>

namespace VoucherText {
inline const QString wrongLength = QStringLiteral("单据编号只能为空或者9位，请重新输入！  \n\r\n\r");
inline const QString notIssued = QStringLiteral("在已发放单据中无此单据编号，请重新输入！  \n\r\n\r");
inline const QString used = QStringLiteral("该编号单据已登记使用过，请重新输入！  \n\r\n\r");
inline const QString voided = QStringLiteral("该编号单据已作废，请重新输入！  \n\r\n\r");
}  // namespace VoucherText

// The look-ups of an issued voucher and its kind, public so that the tests ask SQLite for
// their plans: each searches the index on the kind (and number).
namespace VoucherSql {
inline constexpr const char* kIssuedVoucher =
    R"(SELECT "单据状态" FROM "djbhk" WHERE "单据简称" = ? AND "单据编号" = ? ORDER BY "rid" LIMIT 1)";
inline constexpr const char* kVoucherKind =
    R"(SELECT "单据类别" FROM "djlb" WHERE "单据简称" = ? ORDER BY "rid" LIMIT 1)";
inline constexpr const char* kMarkUsed =
    R"(UPDATE "djbhk" SET "使用时间" = ?, "使用人" = ?, "单据状态" = ?
       WHERE "rid" = (SELECT MIN("rid") FROM "djbhk" WHERE "单据简称" = ? AND "单据编号" = ?))";
}  // namespace VoucherSql

struct VoucherNumber {
    static constexpr int length = 9;

    QString text;  // as typed

    QString kind() const { return text.left(2); }
    QString number() const { return text.mid(2); }
};

struct VoucherCheckResult {
    bool accepted = false;
    QString message;          // shown on a refusal; empty for a silent one
    bool clearField = false;  // the voucher field is emptied and focused
    QString driverError;      // for the log when the look-up failed
};

// Accepted: empty, or issued, "未用" and carried by no pending line (splsk, fwlsk, shlsk).
// Refused with its text: another length, not issued, used (also by a pending line), void;
// another state silently, the field kept. Reads djbhk afresh and marks nothing.
VoucherCheckResult VoucherCheck(const QSqlDatabase& main, const QString& voucher);

// The line a voucher was used on.
struct VoucherUseLine {
    QString voucher;  // the whole 9 characters
    double price = 0;
    qint64 quantity = 0;
    double amount = 0;
    QString room;
    qint64 stayNumber = 0;
};

// Inside the caller's transaction: one djzk row (its 单据类别 from djlb by the kind, empty when
// no kind matches), and the issued voucher set to "已用" with the time and the operator.
// Unconditional: the caller has accepted the line. A voucher that was never issued still
// leaves its djzk row. Nothing for an empty voucher. The value tells whether a djbhk row was
// marked; the driver's text on failure.
Result<bool> VoucherUse(const QSqlDatabase& main, const VoucherUseLine& line, const QString& operatorTag,
                        const QString& now);
