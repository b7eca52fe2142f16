#pragma once
// The guest master (lskr) as an arriving guest changes it: the check-in's guest and every
// companion added to a stay.

#include <QSqlDatabase>
#include <QString>

struct ArrivingGuest {
    QString name;
    QString address;
    QString nativePlace;     // 籍贯
    QString sex;             // "男" or "女"
    QString documentKind;
    QString documentNumber;
};

// A returning guest (the same name and number, both exactly) only counts one more stay;
// anyone else gets a new row with one stay and the default ID photo. Runs inside the
// caller's transaction. Returns the failing step and the driver's text, or empty.
QString recordGuest(const QSqlDatabase& main, const ArrivingGuest& guest);
