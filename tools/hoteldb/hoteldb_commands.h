#pragma once
// hoteldb create|check|sample <folder>

#include <QDateTime>
#include <QStringList>
#include <QTextStream>

// Returns the process exit code: 0 done, 1 something could not be done, 2 usage.
int runHoteldb(const QStringList& arguments, QTextStream& out, QTextStream& err, const QDateTime& now);
