#pragma once
// How figures and texts are written on screens, slips and in messages.

#include <QColor>
#include <QString>

// Shortest decimal form with at most 15 significant digits of the value rounded to 1e-9:
// 120, 99.5, 0.3 for 0.1 + 0.2, 1.2 for 500 - 498.8.
QString numberText(double value);
// Two decimals, no grouping: 99.50.
QString moneyText(double value);
// Bytes the text takes in GBK: the widths of room numbers and type names are counted so.
int gbkByteLength(const QString& text);
// A colour value stored the old way, $00BBGGRR (blue in the high byte).
QColor colorFromBgr(quint32 value);
