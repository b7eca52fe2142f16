#pragma once
// Why a statement failed, told to the clerk when it is a cause they can act on and the typed
// data cannot have caused.

#include <QString>

// The line naming the cause when the driver's error is the file busy or locked by another
// program, the disk full, the file damaged or read-only ("原因：磁盘已满"); empty otherwise.
QString databaseFailureCause(const QString& driverError);
// An operation's own failure text, with the cause line and the driver's text after it when the
// error has such a cause; the text alone otherwise.
QString withFailureCause(const QString& shown, const QString& driverError);
