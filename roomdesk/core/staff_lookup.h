#pragma once
// The staff of the operator table (czyglk) as the desk names them: commission persons,
// cleaners, attendants of a room change or a desk sale.

#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// 姓名 of the first row whose 工号 is exactly staffNumber; none when no row has it.
Result<std::optional<QString>> staffNameByNumber(const QSqlDatabase& main, const QString& staffNumber);

// 姓名 of every operator of level "服务员", in table order.
Result<QStringList> attendantNames(const QSqlDatabase& main);
