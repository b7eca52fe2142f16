#pragma once
// The document counters of the base-data row (ywdbh, first row). Every take runs under the
// write lock (its own BEGIN IMMEDIATE, or the caller's open transaction), so two programs
// never get one number.
//
// 业务单编号 holds the last StayNumber handed out; 预订单号 and the stock counters hold the
// next number to hand out.

#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>

enum class Counter {
    StayNumber,     // 业务单编号
    Reservation,    // 预订单号
    Purchase,       // 采购单编号
    Return,         // 退货单编号
    LossOverflow,   // 报损报溢单编号
    Transfer,       // 调拨单编号
    Issue,          // 领料单编号
};

QString counterColumn(Counter counter);

// Each gives a number, or the driver's text or the missing base-data row.

// The current value, for display.
Result<qint64> readCounter(const QSqlDatabase& main, Counter counter);

// StayNumber numbering, three steps. Several check-in windows may hold numbers at once (two
// desks, or two users of one machine), so no step ever hands out or walks the counter back
// under a number another window holds:
// reserve, when a check-in window opens: N + 1 (a counter below 10000 counts as 10000),
// stepping past every number already in use (check-in records, stays, guest history); posts
// and returns it (M).
Result<qint64> reserveStayNumber(const QSqlDatabase& main);
// The number the next reserve would hand out, read only: for a box that shows it ahead.
Result<qint64> peekStayNumber(const QSqlDatabase& main);
// commit, inside the check-in's transaction: the counter := the larger of itself and M.
QString commitStayNumber(const QSqlDatabase& main, qint64 stayNumber);
// give back, at every close of the window that reserved M: when 跳单 is exactly "否", the
// counter still stands at M (nothing was handed out after it) and no stay uses M, the counter
// := M - 1, so a cancelled check-in's number is offered again. Otherwise M is skipped: a
// committed number is kept, and a gap is allowed.
QString releaseStayNumber(const QSqlDatabase& main, qint64 stayNumber);

// True when a check-in record, a stay or a guest-history row carries the number.
Result<bool> stayNumberInUse(const QSqlDatabase& main, qint64 stayNumber);

// Reservation and stock counters: returns the stored value and posts value + 1.
Result<qint64> takeNextNumber(const QSqlDatabase& main, Counter counter);
