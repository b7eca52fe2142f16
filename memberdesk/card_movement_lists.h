#pragma once
// The three movement lists of memberdesk (czjl, jfbdjl, ccjl): each lists every row, or the
// rows of a date-time span, or those of one card number (exact), years of rows read as the
// grid shows them. The two queries replace each other.

#include "platform/keyed_ledger_model.h"

#include <QDate>
#include <QString>
#include <QVariantList>

enum class MovementKind { StoredValue, Points, UseCounts };

LedgerQuery movementList(MovementKind kind);

// Every row (before any query).
QVariantList allMovements();
// From the from-date 00:00:01 to the to-date 23:59:59.
QVariantList movementsBetween(const QDate& from, const QDate& to);
QVariantList movementsOfCard(const QString& number);
