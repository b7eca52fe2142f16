/*
 * Writes small dBase-family call bills for the tests to read back, in two ways. writeBill creates
 * the table with the shapefile library and then overwrites single fields in the raw record, for
 * values that are to be stored byte for byte. writeToolBill uses no library: it lays out header,
 * field descriptors, records and companion files by hand, so that the version byte, field types
 * and code page can be varied. Both share the encoding of binary timestamps, and both return the
 * path of the finished table.
 */
#include "tests/roomdesk/checkout/bill_table.h"

#include <QDateTime>
#include <QFile>
#include <QStringEncoder>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include <shapefil.h>

namespace {

// Overwrites one field's bytes in the raw record: blanks and binary timestamps.
void patchField(DBFHandle dbf, int record, int field, const QByteArray& bytes)
{
    // Copies the record out of the library's buffer, so it can be edited and written back whole.
    QByteArray tuple(DBFReadTuple(dbf, record), dbf->nRecordLength);
    // Pads with spaces or cuts to exactly the field's width; any other length would shift the
    // fields behind it. An empty value thus blanks the field.
    QByteArray value = bytes.leftJustified(dbf->panFieldSize[field], ' ', true);
    tuple.replace(dbf->panFieldOffset[field], value.size(), value);
    DBFWriteTuple(dbf, record, tuple.data());
}

QByteArray stamp(const QString& text)
{
    // Eight zero bytes are the result for an empty text, which stands for no timestamp.
    QByteArray bytes(8, '\0');
    if (text.isEmpty())
        return bytes;
    const QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The first four bytes hold the Julian day and the last four the milliseconds since midnight,
    // both little-endian. 09:00:00 is stored as 32400000.
    qToLittleEndian<qint32>(qint32(at.date().toJulianDay()), bytes.data());
    qToLittleEndian<qint32>(at.time().msecsSinceStartOfDay(), bytes.data() + 4);
    return bytes;
}

}  // namespace

QString writeBill(const QString& folder, const std::vector<BillRow>& rows, EndField end, const QString& fileName)
{
    QDir().mkpath(folder);
    // DBFCreate puts its own .dbf ending on the name, so the table is made under a fixed name and
    // renamed at the end to whatever the caller wants.
    const QString made = folder + QStringLiteral("/made.dbf");
    QFile::remove(made);
    DBFHandle dbf = DBFCreate(QFile::encodeName(made).constData());
    EXPECT_NE(dbf, nullptr);
    // Each call returns the index of the new field, which the writes below use. All fields must be
    // added before the first record.
    const int caller = DBFAddNativeFieldType(dbf, "CALLER", 'C', 10, 0);
    const int start = DBFAddNativeFieldType(dbf, "starttime", 'C', 19, 0);
    const char endType = end == EndField::Text ? 'C' : end == EndField::Date ? 'D' : 'T';
    // Text takes 19 characters for a full date and time; a date of eight digits and a binary
    // timestamp both take 8 bytes.
    const int ended = DBFAddNativeFieldType(dbf, "EndTime", endType, end == EndField::Text ? 19 : 8, 0);
    const int total = DBFAddNativeFieldType(dbf, "total", 'N', 10, 2);
    QStringEncoder gbk("GB18030");
    for (int record = 0; record < int(rows.size()); ++record) {
        const BillRow& row = rows[size_t(record)];
        DBFWriteStringAttribute(dbf, record, caller, QByteArray(gbk(row.caller)).constData());
        DBFWriteStringAttribute(dbf, record, start, row.start.toLatin1().constData());
        // The end is patched in raw for all three types: as eight binary bytes, as a date without
        // its hyphens, or as the text itself. A blank end stays possible in each.
        if (end == EndField::Stamp)
            patchField(dbf, record, ended, stamp(row.end));
        else if (end == EndField::Date)
            patchField(dbf, record, ended, QString(row.end).remove(QLatin1Char('-')).toLatin1());
        else
            patchField(dbf, record, ended, row.end.toLatin1());
        // Numbers are stored as right-aligned text. Writing the characters directly keeps a blank
        // or unusual total exactly as the test gave it.
        patchField(dbf, record, total, row.total.toLatin1().rightJustified(10, ' '));
        // Only marks the record; it stays in the file and is still counted in the header.
        if (row.deleted)
            DBFMarkRecordDeleted(dbf, record, 1);
    }
    // Closing writes out the last record and the header, so it must come before the rename.
    DBFClose(dbf);
    const QString path = folder + QLatin1Char('/') + fileName;
    if (path != made) {
        // QFile::rename does not overwrite, so a file left under the target name has to go first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::rename(made, path));
    }
    return path;
}

void markLevelSeven(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Opening for reading and writing does not truncate and starts at byte 0, so this replaces the
    // version byte alone and leaves the rest of the table as it was.
    file.putChar(0x04);
}

namespace {

// One field descriptor of the hand-made header. The sizes also give the record length and the
// offsets, so they must agree with the bytes written for each record.
struct ToolField {
    QByteArray name;
    char type;
    int size;
    int decimals;
    unsigned char flags = 0;
};

bool hasMemo(unsigned char version)
{
    // The version bytes here that come with a memo field and a memo file beside the table.
    return version == 0x83 || version == 0x8B || version == 0xF5 || version == 0x30;
}

// Encodes the end of a call for the given field type. The result must be as long as the field
// declared in writeToolBill; nothing pads it afterwards.
QByteArray endBytes(char type, const QString& text)
{
    const QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    switch (type) {
    case 'D':
        return at.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    case 'T':
        return stamp(text);
    case '@': {
        // dBase 7: a big-endian double of milliseconds since 4713 BC, its sign bit flipped.
        QByteArray bytes(8, '\0');
        // Whole days since the start of the Julian count times 86400000, plus the milliseconds of
        // the day.
        const double ms = double(at.date().toJulianDay()) * 86400000.0 + at.time().msecsSinceStartOfDay();
        quint64 bits = 0;
        // Copies the bit pattern of the double into an integer, so its top bit can be flipped and
        // its bytes put in order.
        std::memcpy(&bits, &ms, 8);
        qToBigEndian<quint64>(bits ^ (quint64(1) << 63), bytes.data());
        return bytes;
    }
    default:
        return text.toLatin1();
    }
}

QByteArray totalBytes(char type, int size, double total)
{
    QByteArray bytes(size, '\0');
    switch (type) {
    case 'B':
        qToLittleEndian<double>(total, bytes.data());
        return bytes;
    case 'Y':
        // Currency is a 64-bit integer in ten-thousandths: 12.5 becomes 125000. Rounding, not
        // cutting, keeps a product that lands just under the whole number from losing one unit.
        qToLittleEndian<qint64>(qint64(std::llround(total * 10000)), bytes.data());
        return bytes;
    case 'I':
        // An integer field has no room for the fraction, so 12.5 is stored as 13.
        qToLittleEndian<qint32>(qint32(std::lround(total)), bytes.data());
        return bytes;
    case 'N':
    case 'F':
        return QByteArray::number(total, 'f', type == 'N' ? 2 : 3).rightJustified(size, ' ');
    default:
        return QByteArray(size, ' ');
    }
}

}  // namespace

QString writeToolBill(const QString& folder, const ToolBill& layout, const std::vector<ToolCall>& calls)
{
    QDir().mkpath(folder);
    const bool visual = layout.version == 0x30;
    const auto binarySize = [](char type) { return type == 'I' ? 4 : 8; };
    // The order is fixed: the records below are put together in the same sequence, and the total's
    // width is taken from index 3.
    std::vector<ToolField> fields{
        {"CALLER", 'C', 12, 0},
        {"STARTTIME", 'C', 19, 0},
        {"ENDTIME", layout.endType, layout.endType == 'C' ? 19 : 8, 0},
        {"TOTAL", layout.totalType, QByteArray("NF").contains(layout.totalType) ? 12 : binarySize(layout.totalType),
         layout.totalType == 'Y' ? 4 : QByteArray("NF").contains(layout.totalType) ? 2 : 0},
    };
    // The reference to a memo is a 4-byte number in Visual FoxPro tables and ten characters of
    // text in the others.
    if (hasMemo(layout.version))
        fields.push_back({"NOTE", 'M', visual ? 4 : 10, 0});
    if (visual)
        fields.push_back({"_NullFlags", '0', 1, 0, 0x05});
    // Starts at 1 for the deletion mark in front of each record.
    int recordLength = 1;
    for (const ToolField& field : fields)
        recordLength += field.size;
    // 32 bytes of header, 32 for each field and one end mark, plus 263 more in a Visual FoxPro
    // table. Four fields give 161; a Visual FoxPro table has six and gives 488.
    const int headerLength = 32 + 32 * int(fields.size()) + 1 + (visual ? 263 : 0);

    QByteArray file(headerLength, '\0');
    file[0] = char(layout.version);
    file[1] = char(124);  // 2024
    file[2] = 3;
    file[3] = 1;
    qToLittleEndian<quint32>(quint32(calls.size()), file.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLength), file.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), file.data() + 10);
    file[29] = char(visual ? 0x7A : 0x4D);  // the language driver of GBK
    // The first field begins behind the deletion mark, so offsets count from 1.
    int offset = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        char* at = file.data() + 32 + 32 * int(i);
        // At most 10 of the 11 name bytes are filled, so a closing zero is left even for
        // _NullFlags, which is exactly 10 long.
        std::memcpy(at, fields[i].name.constData(), size_t(std::min<qsizetype>(fields[i].name.size(), 10)));
        at[11] = fields[i].type;
        if (visual)  // only Visual FoxPro records the field's place in the record
            qToLittleEndian<quint32>(quint32(offset), at + 12);
        at[16] = char(fields[i].size);
        at[17] = char(fields[i].decimals);
        at[18] = char(fields[i].flags);
        offset += fields[i].size;
    }
    // Marks the end of the descriptors; a reader finds the number of fields by it.
    file[32 + 32 * int(fields.size())] = 0x0D;

    // Any code page other than UTF-8, an empty one included, gives names in GB18030, which
    // contains GBK.
    QStringEncoder encoder(layout.codePage == QStringLiteral("UTF-8") ? "UTF-8" : "GB18030");
    for (const ToolCall& call : calls) {
        QByteArray record(1, call.deleted ? '*' : ' ');
        // Cut or padded to 12 bytes after encoding, since the width counts bytes and a Chinese
        // character takes more than one.
        record += QByteArray(encoder(call.caller)).leftJustified(12, ' ', true);
        record += QByteArray("2024-03-01 09:00:00");
        record += endBytes(layout.endType, call.end);
        record += totalBytes(layout.totalType, fields[3].size, call.total);
        // The memo references are zero or blank, so no record points into the memo file.
        if (hasMemo(layout.version))
            record += visual ? QByteArray(4, '\0') : QByteArray(10, ' ');
        if (visual)
            record += QByteArray(1, '\0');
        file += record;
    }
    file += char(0x1A);

    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile out(folder + QLatin1Char('/') + name);
        // Truncating replaces a file left by an earlier call, so no old bytes remain behind a
        // shorter table.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    write(QStringLiteral("bill.dbf"), file);
    if (hasMemo(layout.version)) {
        QByteArray memo(512, '\0');
        // The memo file is a bare 512-byte header whose first four bytes give the next free block,
        // here big-endian.
        qToBigEndian<quint32>(8, memo.data());
        // The dBase versions look for a .dbt file and the FoxPro ones for .fpt, so the ending has
        // to follow the version byte.
        write(layout.version == 0x83 || layout.version == 0x8B ? QStringLiteral("bill.dbt") : QStringLiteral("bill.fpt"),
              memo);
    }
    // Without a code page no .cpg file is written, and a reader has only the language byte in the
    // header to go by.
    if (!layout.codePage.isEmpty())
        write(QStringLiteral("bill.cpg"), layout.codePage.toLatin1());
    return folder + QStringLiteral("/bill.dbf");
}
