#pragma once
// A call of the telephone billing system's table, as the check-out counts it: the desk sums
// the charges of a room's calls, and the phone list prints them.

#include <QDateTime>
#include <QList>
#include <QString>

struct BilledCall {
    QString caller;     // the extension: kfztk.客房代码
    QDateTime start;    // invalid when the table's starttime is unreadable
    QDateTime end;
    double charge = 0;  // total
};

using BilledCalls = QList<BilledCall>;
