#include "tests/roomdesk/checkout/bill_table.h"

#include <QDateTime>
#include <QFile>
#include <QStringEncoder>
#include <QtEndian>
#include <gtest/gtest.h>

#include <shapefil.h>

namespace {

// Overwrites one field's bytes in the raw record: blanks and binary timestamps.
void patchField(DBFHandle dbf, int record, int field, const QByteArray& bytes)
{
    QByteArray tuple(DBFReadTuple(dbf, record), dbf->nRecordLength);
    QByteArray value = bytes.leftJustified(dbf->panFieldSize[field], ' ', true);
    tuple.replace(dbf->panFieldOffset[field], value.size(), value);
    DBFWriteTuple(dbf, record, tuple.data());
}

QByteArray stamp(const QString& text)
{
    QByteArray bytes(8, '\0');
    if (text.isEmpty())
        return bytes;
    const QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    qToLittleEndian<qint32>(qint32(at.date().toJulianDay()), bytes.data());
    qToLittleEndian<qint32>(at.time().msecsSinceStartOfDay(), bytes.data() + 4);
    return bytes;
}

}  // namespace

QString writeBill(const QString& folder, const std::vector<BillRow>& rows, EndField end, const QString& fileName)
{
    QDir().mkpath(folder);
    const QString made = folder + QStringLiteral("/made.dbf");
    QFile::remove(made);
    DBFHandle dbf = DBFCreate(QFile::encodeName(made).constData());
    EXPECT_NE(dbf, nullptr);
    const int caller = DBFAddNativeFieldType(dbf, "CALLER", 'C', 10, 0);
    const int start = DBFAddNativeFieldType(dbf, "starttime", 'C', 19, 0);
    const char endType = end == EndField::Text ? 'C' : end == EndField::Date ? 'D' : 'T';
    const int ended = DBFAddNativeFieldType(dbf, "EndTime", endType, end == EndField::Text ? 19 : 8, 0);
    const int total = DBFAddNativeFieldType(dbf, "total", 'N', 10, 2);
    QStringEncoder gbk("GB18030");
    for (int record = 0; record < int(rows.size()); ++record) {
        const BillRow& row = rows[size_t(record)];
        DBFWriteStringAttribute(dbf, record, caller, QByteArray(gbk(row.caller)).constData());
        DBFWriteStringAttribute(dbf, record, start, row.start.toLatin1().constData());
        if (end == EndField::Stamp)
            patchField(dbf, record, ended, stamp(row.end));
        else if (end == EndField::Date)
            patchField(dbf, record, ended, QString(row.end).remove(QLatin1Char('-')).toLatin1());
        else
            patchField(dbf, record, ended, row.end.toLatin1());
        patchField(dbf, record, total, row.total.toLatin1().rightJustified(10, ' '));
        if (row.deleted)
            DBFMarkRecordDeleted(dbf, record, 1);
    }
    DBFClose(dbf);
    const QString path = folder + QLatin1Char('/') + fileName;
    if (path != made) {
        QFile::remove(path);
        EXPECT_TRUE(QFile::rename(made, path));
    }
    return path;
}

void markLevelSeven(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.putChar(0x04);
}
