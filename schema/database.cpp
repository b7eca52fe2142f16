#include "schema/database.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

QString openSqliteConnection(const QString& path, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const QString error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return error.isEmpty() ? QStringLiteral("cannot open %1").arg(path) : error;
    }
    // WAL lets the five programs read while one writes; FULL sync keeps a committed
    // cash entry through a power cut.
    static const char* const pragmas[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA busy_timeout=5000",
        "PRAGMA synchronous=FULL",
        "PRAGMA foreign_keys=OFF",
    };
    for (const char* pragma : pragmas) {
        QSqlQuery query(db);
        if (!query.exec(QString::fromLatin1(pragma))) {
            const QString error = query.lastError().text();
            query = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            return error;
        }
    }
    return QString();
}

void closeSqliteConnection(const QString& connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

HotelDb::HotelDb(QString folder, QString tag) : m_folder(std::move(folder)), m_tag(std::move(tag)) {}

HotelDb::~HotelDb()
{
    close();
}

QString HotelDb::uniqueTag(const QString& prefix)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("%1#%2").arg(prefix).arg(++counter);
}

QString HotelDb::connectionName(DbFile file) const
{
    return m_tag + QLatin1Char('/') + dbFileName(file);
}

QString HotelDb::filePath(DbFile file) const
{
    return QDir(m_folder).filePath(dbFileName(file));
}

QString HotelDb::open()
{
    close();
    if (!QDir().mkpath(m_folder))
        return QStringLiteral("cannot create the folder %1").arg(m_folder);
    for (DbFile file : kAllDbFiles) {
        const QString name = connectionName(file);
        const QString error = openSqliteConnection(filePath(file), name);
        if (!error.isEmpty()) {
            close();
            return dbFileName(file) + QStringLiteral(": ") + error;
        }
        m_connections[file] = name;
    }
    return QString();
}

void HotelDb::close()
{
    for (const auto& [file, name] : m_connections)
        closeSqliteConnection(name);
    m_connections.clear();
}

QSqlDatabase HotelDb::connection(DbFile file) const
{
    auto it = m_connections.find(file);
    if (it == m_connections.end())
        return QSqlDatabase();
    return QSqlDatabase::database(it->second, false);
}
