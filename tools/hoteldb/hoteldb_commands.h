#pragma once
// hoteldb create|check [--full]|sample|restore-admin <folder>; hoteldb copy <from folder> <to folder>

#include <QDateTime>
#include <QStringList>
#include <QTextStream>

// in: the typed passwords of restore-admin, one a line.
// Returns the process exit code: 0 done, 1 something could not be done or was found wrong, 2 usage.
int runHoteldb(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err,
               const QDateTime& now);
