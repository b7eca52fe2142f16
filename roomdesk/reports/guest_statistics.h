#pragma once
// Guests of the guest master lskr per place of origin (籍贯) into the scratch table jgtj, and
// the rooms now occupied by individual guests, groups and by the hour as shares of all rooms.

#include "roomdesk/core/operation_outcome.h"
#include "schema/sql_run.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <vector>

struct KeyedQuery;

// Round(part / whole x 10000) / 100, halves to even; 0 when the whole is 0.
double shareOf(double part, double whole);

struct OriginRow {
    QString place;  // a NULL 籍贯 counts as the empty text
    qint64 guests = 0;
    qint64 stays = 0;
    double guestShare = 0;
    double stayShare = 0;
};

struct OriginRun {
    OperationOutcome outcome = OperationOutcome::Committed;
    QString text;   // the failure text
    QString error;  // the failed step, for the log
    std::vector<OriginRow> rows;
};

// Places in the order they first occur in lskr, grouped by exact text; jgtj replaced in one
// transaction.
OriginRun guestOriginStats(const QSqlDatabase& main);
SqlResult clearGuestOrigins(const QSqlDatabase& main);
KeyedQuery guestOriginView();

struct Occupancy {
    qint64 rooms = 0;       // R: every kfztk row
    qint64 individual = 0;  // S: 性质 "散客"
    qint64 group = 0;       // T: 性质 "团队"
    qint64 hourly = 0;      // H: 计费方式 "小时"
    QDateTime at;

    // The four lines: 散客, 团队, 钟点房, then the time line.
    QString individualText() const;
    QString groupText() const;
    QString hourlyText() const;
    QString timeText() const;
};

Result<Occupancy> occupancyRate(const QSqlDatabase& main, const QDateTime& now);
