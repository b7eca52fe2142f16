#pragma once
// Admitting a stored-value member card as the payment of a check-in: the card number and
// password typed at the desk, the card's balance against the deposit. Reads only; the
// check-in's confirm charges the card.

#include <QSqlDatabase>
#include <QString>

namespace StoredValueCardText {
inline const QString windowTitle = QStringLiteral("会员储值卡密码验证");
inline const QString numberMissing = QStringLiteral("请输入储值会员卡号!  ");
inline const QString passwordMissing = QStringLiteral("请输入储值会员卡密码!  ");
inline const QString wrongNumberOrPassword = QStringLiteral("卡号密码错误!   请重新输入  ");
inline const QString balanceTooLow = QStringLiteral("储值金额余额不足！  请先进入会员管理充值！     ");
}  // namespace StoredValueCardText

struct StoredValueCardCheck {
    bool accepted = false;
    QString text;  // the refusal, or the failure text of a read; empty when accepted
};

// In order: a number, a password, a stored-value card (性质 "储值卡") of that number whose
// password verifies, a balance of at least the deposit (equal passes). Only a stored-value
// card is admitted: the number alone may also name a points or use-count card.
StoredValueCardCheck checkStoredValueCard(const QSqlDatabase& main, const QString& number, const QString& password,
                                          double deposit);
