#pragma once
// The three movement lists of memberdesk (czjl, jfbdjl, ccjl): each reads every row, or the
// rows of a date-time span, or those of one card number (exact). The two queries replace each
// other.

#include "platform/keyed_query_model.h"

#include <QDate>
#include <QString>
#include <QVariantList>

enum class MovementKind { StoredValue, Points, UseCounts };

KeyedQuery movementList(MovementKind kind);

// Every row (before any query).
QVariantList allMovements();
// From the from-date 00:00:01 to the to-date 23:59:59.
QVariantList movementsBetween(const QDate& from, const QDate& to);
QVariantList movementsOfCard(const QString& number);
