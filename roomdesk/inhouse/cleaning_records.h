#pragma once
// The cleaning records (bj): the list of all of them or of one cleaner between two times
// (QueryCleanings), and the correction of one record (CorrectCleaning).

#include "platform/keyed_ledger_model.h"
#include "roomdesk/inhouse/housekeeping.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantList>

namespace CleaningRecordText {
inline const QString nothingToCorrect = QStringLiteral("无可修改记录！        \n\r\n\r");
inline const QString corrected = QStringLiteral("修改完毕！      \n\r\n\r");
}  // namespace CleaningRecordText

// The list's rows: rid first (hidden), then 保洁员, 房间号, 清洁时间, 保洁工费, 备注, in table
// order; years of records, read as the grid shows them. Its filter values come from
// allCleanings() or cleaningsOf().
LedgerQuery cleaningRecordsView();

// Every record.
QVariantList allCleanings();
// QueryCleanings: one cleaner's records from one full date-time text to another, both
// included; every value bound.
QVariantList cleaningsOf(const QString& cleaner, const QDateTime& from, const QDateTime& to);

struct CleaningCorrection {
    qint64 rid = 0;  // the record the panel was filled from
    QString cleaner;
    QString room;
    QTime time;      // with the record's own date
    double wage = 0;
    QString note;
};

// CorrectCleaning: the record the panel was filled from, whatever the list shows now. An
// empty cleaner is refused (HousekeepingText::noCleaner); a record gone meanwhile is Failed.
HousekeepingResult correctCleaning(const QSqlDatabase& main, const CleaningCorrection& correction);
