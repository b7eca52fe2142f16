#pragma once
// How an operator is written into the rows they create, and the room-use month key.

#include <QDate>
#include <QString>

// The operator caption set at login: the name followed by four blanks.
QString operatorCaption(const QString& name);

// The first 8 characters of the caption: a short name padded with blanks (a two-character
// name gives six characters), a long name cut. Stored operator columns hold this text,
// trailing blanks included.
QString OperatorTag(const QString& operatorCaption);

// The month key of the room-use table: year + "-0" + month for January to October, year +
// "-" + month for November and December, so October is "2008-010". The statistics' month
// text follows another rule and must not use this.
QString roomUseMonthKey(const QDate& date);
