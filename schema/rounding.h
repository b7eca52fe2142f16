#pragma once
// Whole-number rounding of the system: halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Never qRound or std::round, which send halves away from zero.

#include <QString>
#include <QVariant>
#include <QtGlobal>

double roundHalfEven(double value);
qint64 roundHalfEvenToInteger(double value);

// A computed money figure (a sum or a difference) rounded to 1e-9, so that 500 - 498.8 is
// stored as 1.2 and not as 1.19999999999999; never -0.
double roundMoney(double value);

// The SQL of a money sum computed inside a statement (a column raised by a bound amount,
// "\"欠款\" - ?"), rounded to 1e-9 as roundMoney rounds one in C++, so that the stored sum is
// the one a row written from C++ would hold. One form for both engines: the server has no ROUND
// for a double, so the sum goes through NUMERIC and comes back a double (on the server by its
// 15 significant digits, more than any amount the boxes take needs).
QString roundedMoneySql(const char* expression);

// The value to bind to an integer column: a fractional amount is rounded half to even,
// since a STRICT table refuses a fraction there.
QVariant integerValue(double value);

// A computed price or fee as a money box shows it and as it is then stored: to the fen, a half
// fen to the even neighbour (after roundMoney, so that 0.1 + 0.2 is taken as 0.3).
double roundToFen(double value);
