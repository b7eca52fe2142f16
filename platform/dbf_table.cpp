#include "platform/dbf_table.h"

#include "schema/date_time_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kFileHeaderSize = 32;
constexpr int kFieldDescriptorSize = 32;
constexpr char kHeaderEnd = 0x0D;

// Types whose place in the record is fixed by the field's size. '@' (dBase 7's timestamp) and
// '+', 'O' are left out: their bytes are not read here, and a table that holds them is refused
// rather than read as blanks.
constexpr const char* kKnownTypes = "CNFLDMGPTBYI0VQW";

// The code page a ".cpg" side file names, as a decoder name; empty when unknown.
QByteArray decoderName(QByteArray named)
{
    named = named.trimmed().toUpper();
    if (named.startsWith("ANSI "))
        named = named.mid(5).trimmed();
    if (named.startsWith("CP"))
        named = named.mid(2);
    if (named == "65001" || named == "UTF-8" || named == "UTF8")
        return "UTF-8";
    if (named == "936" || named == "54936" || named == "GBK" || named == "GB2312" || named == "GB18030")
        return "GB18030";
    bool isNumber = false;
    const int number = named.toInt(&isNumber);
    if (isNumber)
        named = (number >= 1250 && number <= 1258) || number == 874 ? "windows-" + QByteArray::number(number)
                                                                     : "cp" + QByteArray::number(number);
    return QStringDecoder(named.constData()).isValid() ? named : QByteArray();
}

// The side file <base>.cpg beside the table, found ignoring case; empty when there is none.
QString codePageFile(const QString& tablePath)
{
    const QFileInfo table(tablePath);
    const QString wanted = table.completeBaseName() + QStringLiteral(".cpg");
    for (const QString& entry : table.dir().entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return table.dir().filePath(entry);
    }
    return QString();
}

struct Field {
    QString name;
    char type = 0;
    int offset = 0;
    int size = 0;
};

}  // namespace

struct DbfTable::Handle {
    QByteArray bytes;  // the whole file, so that no read depends on the file staying as it was
    int headerLength = 0;
    int recordLength = 0;
    int records = 0;
    std::vector<Field> fields;
    QByteArray codePage;

    const char* record(int index) const { return bytes.constData() + headerLength + qint64(index) * recordLength; }
};

DbfTable::DbfTable() = default;
DbfTable::~DbfTable() = default;

QString DbfTable::findFile(const QString& folder, const QString& tableName)
{
    // An empty path would be the working directory: the hotel's data folder, not the table's.
    if (folder.trimmed().isEmpty())
        return QString();
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir dir(path);
    const QString wanted = tableName + QStringLiteral(".dbf");
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

QString DbfTable::open(const QString& path)
{
    m_handle.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open ") + path;
    auto handle = std::make_unique<Handle>();
    handle->bytes = file.readAll();
    const QByteArray& bytes = handle->bytes;
    const auto* raw = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < kFileHeaderSize + 1)
        return QStringLiteral("not a dBase table");
    // dBase level 7 sets 4 in the low bits of the version byte; its field descriptors are longer.
    if ((raw[0] & 0x07) == 0x04)
        return QStringLiteral("dBase 7 table");

    const quint32 claimed = qFromLittleEndian<quint32>(raw + 4);
    handle->headerLength = qFromLittleEndian<quint16>(raw + 8);
    handle->recordLength = qFromLittleEndian<quint16>(raw + 10);
    if (handle->headerLength < kFileHeaderSize + 1 || handle->headerLength > bytes.size() || handle->recordLength < 1)
        return QStringLiteral("damaged header");
    // A count beyond the file means a damaged or half-written header: its records cannot be trusted.
    const qint64 fitting = (bytes.size() - handle->headerLength) / handle->recordLength;
    if (claimed > fitting)
        return QStringLiteral("the header counts more records than the file holds");
    handle->records = int(claimed);

    // Field offsets are summed from the sizes: dBase III keeps no offset in the descriptor.
    int offset = 1;  // the deletion mark
    for (int at = kFileHeaderSize; at + kFieldDescriptorSize <= handle->headerLength; at += kFieldDescriptorSize) {
        if (raw[at] == kHeaderEnd || raw[at] == 0)
            break;
        Field field;
        field.name = QString::fromLatin1(bytes.constData() + at, int(qstrnlen(bytes.constData() + at, 11))).trimmed();
        field.type = char(raw[at + 11]);
        field.size = raw[at + 16];
        // FoxPro and Clipper keep the high byte of a long text field's size in its decimals.
        if (field.type == 'C')
            field.size += raw[at + 17] << 8;
        if (field.type == 0 || !std::strchr(kKnownTypes, field.type))
            return QStringLiteral("field type ") + QLatin1Char(field.type) + QStringLiteral(" is not read");
        field.offset = offset;
        offset += field.size;
        handle->fields.push_back(field);
    }
    if (handle->fields.empty() || offset > handle->recordLength)
        return QStringLiteral("damaged field list");

    handle->codePage = "GB18030";
    if (const QString side = codePageFile(path); !side.isEmpty()) {
        QFile cpg(side);
        if (!cpg.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot open ") + side;
        handle->codePage = decoderName(cpg.read(64));
        if (handle->codePage.isEmpty())
            return QStringLiteral("unknown code page in ") + side;
    }
    m_handle = std::move(handle);
    return QString();
}

bool DbfTable::isOpen() const
{
    return m_handle != nullptr;
}

int DbfTable::recordCount() const
{
    return m_handle ? m_handle->records : 0;
}

int DbfTable::fieldIndex(const QString& name) const
{
    if (!m_handle)
        return -1;
    for (int field = 0; field < int(m_handle->fields.size()); ++field) {
        if (m_handle->fields[size_t(field)].name.compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return -1;
}

char DbfTable::fieldType(int field) const
{
    if (!m_handle || field < 0 || field >= int(m_handle->fields.size()))
        return 0;
    return m_handle->fields[size_t(field)].type;
}

bool DbfTable::isDeleted(int record) const
{
    return m_handle && record >= 0 && record < m_handle->records && m_handle->record(record)[0] == '*';
}

QByteArray DbfTable::rawField(int record, int field) const
{
    if (!m_handle || record < 0 || record >= m_handle->records || field < 0 || field >= int(m_handle->fields.size()))
        return QByteArray();
    const Field& f = m_handle->fields[size_t(field)];
    return QByteArray(m_handle->record(record) + f.offset, f.size);
}

QString DbfTable::text(int record, int field) const
{
    const QByteArray raw = rawField(record, field);
    if (!m_handle)
        return QString();
    QStringDecoder decoder(m_handle->codePage.constData());
    return QString(decoder(raw));
}

std::optional<double> DbfTable::number(int record, int field) const
{
    const QByteArray raw = rawField(record, field);
    const auto* bytes = reinterpret_cast<const uchar*>(raw.constData());
    double value = 0;
    switch (fieldType(field)) {
    case 'B':  // Visual FoxPro's double; dBase's 'B' is a memo reference of ten characters
        if (raw.size() != 8)
            return std::nullopt;
        value = qFromLittleEndian<double>(bytes);
        break;
    case 'Y':  // currency: a 64-bit integer of ten-thousandths
        if (raw.size() != 8)
            return std::nullopt;
        value = double(qFromLittleEndian<qint64>(bytes)) / 10000.0;
        break;
    case 'I':
        if (raw.size() != 4)
            return std::nullopt;
        value = qFromLittleEndian<qint32>(bytes);
        break;
    case 'N':
    case 'F':
    case 'C': {
        const QByteArray digits = raw.trimmed();
        if (digits.isEmpty())
            return std::nullopt;
        bool ok = false;
        value = digits.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<QDateTime> DbfTable::dateTime(int record, int field) const
{
    const QByteArray raw = rawField(record, field);
    switch (fieldType(field)) {
    case 0:
        return std::nullopt;
    case 'D': {
        const QDate day = QDate::fromString(QString::fromLatin1(raw.trimmed()), QStringLiteral("yyyyMMdd"));
        if (!day.isValid())
            return std::nullopt;
        return QDateTime(day, QTime(0, 0));
    }
    case 'T': {
        // Two little-endian 32-bit numbers: the Julian day and the milliseconds of the day.
        if (raw.size() != 8)
            return std::nullopt;
        const qint32 julianDay = qFromLittleEndian<qint32>(raw.constData());
        const qint32 milliseconds = qFromLittleEndian<qint32>(raw.constData() + 4);
        const QDate day = QDate::fromJulianDay(julianDay);
        if (julianDay <= 0 || !day.isValid() || milliseconds < 0 || milliseconds >= 86400000)
            return std::nullopt;
        return QDateTime(day, QTime::fromMSecsSinceStartOfDay(milliseconds / 1000 * 1000));
    }
    default:
        return DateTimeText::parse(text(record, field).trimmed());
    }
}
