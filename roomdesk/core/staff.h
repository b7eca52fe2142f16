#pragma once
// The operator table read as the hotel's staff: the cleaners a cleaning or repair is booked
// to, and the staff number a receptionist types in place of a name.

#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// 姓名 of every operator of level "服务员", in table order.
Result<QStringList> readCleaners(const QSqlDatabase& main);

// 姓名 of the operator whose 工号 is exactly staffNumber; empty when there is none.
Result<QString> staffNameByNumber(const QSqlDatabase& main, const QString& staffNumber);
