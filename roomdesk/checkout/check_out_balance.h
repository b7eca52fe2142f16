#pragma once
// The balance of the check-out list against the stay's deposit: what the desk tells the
// operator and the guest, and which of the two boxes it offers. Amounts closer than half a fen
// are equal; a difference within that reads "0".

#include <QString>

namespace CheckOutBalanceText {
inline const QString refundPrefix = QStringLiteral("此单所开房间全部退完,应退客人余款  ");
inline const QString paymentPrefix = QStringLiteral("此单所开房间全部退完,客人应再补款  ");
inline const QString carryPrefix = QStringLiteral("此单所开房间尚没全部退完,余款  ");
inline const QString carrySuffix = QStringLiteral("  元将转做剩余房间的预付款");
inline const QString yuan = QStringLiteral("  元");
inline const QString shortfall = QStringLiteral("剩余房间的预付款不足,请通知客人补款");
inline const QString displayShortfall = QStringLiteral("剩余房间的预付款不足,请客人补款!    ");
}  // namespace CheckOutBalanceText

enum class CheckOutBalanceCase {
    AllLeaveRefund,   // every room listed, S <= D: refund D - S, the bad-debt box offered
    AllLeavePayment,  // every room listed, S > D: the guest pays S - D, the on-account box offered
    SomeStayCarry,    // rooms stay, S < D: D - S carried to them
    SomeStayShort,    // rooms stay, S >= D
};

struct CheckOutBalance {
    CheckOutBalanceCase kind = CheckOutBalanceCase::SomeStayShort;
    QString text;         // the desk's text
    QString displayText;  // the customer display's
    bool onAccountOffered = false;  // 挂账
    bool badDebtOffered = false;    // 呆账
};

// listed: rows of the list (n); stayRooms: rooms of the stay at its load (m); deposit D; total S.
CheckOutBalance checkOutBalance(int listed, int stayRooms, double deposit, double total);
