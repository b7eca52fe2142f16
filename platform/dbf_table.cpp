#include "platform/dbf_table.h"

#include "schema/date_time_text.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include <shapefil.h>

namespace {

// dBase level 7 sets 4 in the low bits of the version byte.
bool isLevelSeven(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char version = 0;
    return file.getChar(&version) && (static_cast<unsigned char>(version) & 0x07) == 0x04;
}

// shapelib opens only <base>.dbf or <base>.DBF: the file found ignoring case is handed to it
// in place of whatever name it asks for. Set only for the length of one open.
thread_local const char* t_foundPath = nullptr;
SAHooks defaultHooks()
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    return hooks;
}

SAFile openFound(const char* requested, const char* access)
{
    const QByteArray name(requested);
    // The code-page side file is never used: the billing system writes GBK.
    if (!t_foundPath || !name.toLower().endsWith(".dbf"))
        return nullptr;
    return defaultHooks().FOpen(t_foundPath, access);
}

void silent(const char*) {}

}  // namespace

struct DbfTable::Handle {
    DBFHandle dbf = nullptr;
    ~Handle()
    {
        if (dbf)
            DBFClose(dbf);
    }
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
    if (isLevelSeven(path))
        return QStringLiteral("dBase 7 table");
    const QByteArray local = QFile::encodeName(path);
    SAHooks hooks = defaultHooks();
    hooks.FOpen = openFound;
    hooks.Error = silent;
    t_foundPath = local.constData();
    DBFHandle dbf = DBFOpenLL(local.constData(), "rb", &hooks);
    t_foundPath = nullptr;
    if (!dbf)
        return QStringLiteral("cannot open ") + path;
    m_handle = std::make_unique<Handle>();
    m_handle->dbf = dbf;
    return QString();
}

bool DbfTable::isOpen() const
{
    return m_handle != nullptr;
}

int DbfTable::recordCount() const
{
    return m_handle ? DBFGetRecordCount(m_handle->dbf) : 0;
}

int DbfTable::fieldIndex(const QString& name) const
{
    if (!m_handle)
        return -1;
    const int count = DBFGetFieldCount(m_handle->dbf);
    for (int field = 0; field < count; ++field) {
        char fieldName[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(m_handle->dbf, field, fieldName, nullptr, nullptr);
        if (QString::fromLatin1(fieldName).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return -1;
}

bool DbfTable::isDeleted(int record) const
{
    return m_handle && DBFIsRecordDeleted(m_handle->dbf, record);
}

QByteArray DbfTable::rawField(int record, int field) const
{
    if (!m_handle || field < 0 || field >= DBFGetFieldCount(m_handle->dbf))
        return QByteArray();
    // The whole record, copied at once: the string reader stops at a NUL byte, which binary
    // fields hold.
    const char* tuple = DBFReadTuple(m_handle->dbf, record);
    if (!tuple)
        return QByteArray();
    const DBFInfo& info = *m_handle->dbf;
    return QByteArray(tuple + info.panFieldOffset[field], info.panFieldSize[field]);
}

QString DbfTable::text(int record, int field) const
{
    const QByteArray raw = rawField(record, field);
    QStringDecoder gbk("GB18030");
    return gbk.isValid() ? QString(gbk(raw)) : QString::fromLatin1(raw);
}

std::optional<double> DbfTable::number(int record, int field) const
{
    const QByteArray raw = rawField(record, field).trimmed();
    if (raw.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = raw.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QDateTime> DbfTable::dateTime(int record, int field) const
{
    if (!m_handle || field < 0)
        return std::nullopt;
    const QByteArray raw = rawField(record, field);
    switch (DBFGetNativeFieldType(m_handle->dbf, field)) {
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
