#pragma once
// The resident identity card number: the old 15-character form and the 18-character form
// with its check character. The check-in only uses the yes/no answer; the parts the number
// breaks into are kept in TIDNumInfo for any caller that wants them.

#include <QChar>
#include <QDate>
#include <QString>
#include <QtGlobal>

struct TIDNumInfo {
    quint8 Kind = 0;         // 0: 15 characters, 1: 18 characters
    QString RegionCode;      // characters 1-6
    QString RegionName;      // never filled: region names are looked up in the region database
    QDate BirthDate;         // null until the birth date has been read
    quint8 Sex = 0;          // 1: odd sex digit (male), 2: even (female), 0: not read
    quint8 CheckState = 0;   // 2: the check character of an 18-character number was verified
};

// True when the text is not empty and holds only the ASCII digits 0-9.
bool IsAllDigits(const QString& text);

// The check character ('0'-'9' or 'X') of an 18-character number; a blank when the text is not
// 18 characters long or its first 17 are not all digits.
QChar IdCheckChar(const QString& text);

// True when the number is well formed and, for 18 characters, its check character is right
// (either case of x). The text is taken as typed: surrounding blanks make it wrong. The record
// is reset first; when a step fails, the fields read before it stay filled.
bool IdNumberParse(const QString& text, TIDNumInfo& info);
