#pragma once
// The signing units (qddw) as the check-in, the payment-kind change and the settlement read
// them: the names for a choice list in table order, the unit a typed code names, and the
// discount and parent unit of a unit by name. Reads only; the signing-units window edits them.

#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

struct SigningUnit {
    QString name;
    double discountRate = 0;  // 折扣率, percent
    QString parentUnit;       // 上级单位
};

// In table order.
Result<QStringList> readSigningUnitNames(const QSqlDatabase& main);

// A typed text of exactly three characters is a code: the first unit in table order whose
// 代码 equals it exactly. Any other text names no unit.
Result<std::optional<SigningUnit>> signingUnitByCode(const QSqlDatabase& main, const QString& typed);

// The first unit in table order with this 签单单位名称.
Result<std::optional<SigningUnit>> signingUnitByName(const QSqlDatabase& main, const QString& name);
