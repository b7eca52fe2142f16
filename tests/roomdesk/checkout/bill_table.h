#pragma once
// Writes the telephone billing system's call table as that system would: a dBase file "bill"
// with caller, starttime, endtime and total, the end time as text, date or timestamp.

#include <QDir>
#include <QString>
#include <vector>

enum class EndField { Text, Date, Stamp };

struct BillRow {
    QString caller;
    QString end;            // "yyyy-MM-dd HH:mm:ss"; the date alone for a date field; empty: blank
    QString total;          // as typed into the field; empty: blank
    bool deleted = false;
    QString start = QStringLiteral("2024-03-01 09:00:00");
};

// Writes folder/fileName (its extension as given) and returns its path.
QString writeBill(const QString& folder, const std::vector<BillRow>& rows, EndField end = EndField::Text,
                  const QString& fileName = QStringLiteral("bill.dbf"));
// Marks the file as a dBase 7 table (its version byte).
void markLevelSeven(const QString& path);
