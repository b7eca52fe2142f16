#pragma once
// Where the customer display goes, and whether this workstation has one.

#include "schema/result.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSqlDatabase>
#include <QString>

// screens: the screens' geometries, the primary first. The display takes the top-left
// corner of the second screen when there is one, else (1025, 0), beside a 1024-wide desk.
QPoint customerDisplayPosition(const QList<QRect>& screens);

// In use when sjk.是否使用客显屏 is 1.
Result<bool> readCustomerDisplaySetting(const QSqlDatabase& settings);
