#include "schema/database.h"

#include "schema/write_lock_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

constexpr QFileDevice::Permissions kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
constexpr QFileDevice::Permissions kFolderPermissions =
    kFilePermissions | QFileDevice::ExeOwner | QFileDevice::ExeGroup;

// SQLite would make the file 0644 and copies the file's mode to its -wal and -shm files, so
// the file is made here first. The mode is set after creation: the umask would take the
// group's write away.
bool makeDataFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kFilePermissions))
        return false;
    file.close();
    return file.setPermissions(kFilePermissions);
}

// The number of tables; the driver's text in error when it cannot be read.
int tableCount(const QSqlDatabase& db, QString& error)
{
    QSqlQuery query(db);
    const QString count =
        onServer(db) ? QStringLiteral(R"(SELECT COUNT(*) AS "tables" FROM pg_tables WHERE schemaname = current_schema())")
                     : QStringLiteral(R"(SELECT COUNT(*) AS "tables" FROM "sqlite_master" WHERE "type" = 'table')");
    if (!query.exec(count) || !query.next()) {
        error = query.lastError().text();
        return -1;
    }
    return query.value(QStringLiteral("tables")).toInt();
}

// Runs statements of our own on a connection; the first failure's text.
QString execAll(QSqlDatabase& db, const QStringList& statements)
{
    for (const QString& statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            return query.lastError().text();
    }
    return QString();
}

QString mainMissingText(const QString& path)
{
    return QStringLiteral("%1 is missing or empty; \"hoteldb create\" makes a new hotel").arg(path);
}

}  // namespace

QString openSqliteConnection(const QString& path, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kWriteLockWaitMs));
    if (!db.open()) {
        const QString error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return error.isEmpty() ? QStringLiteral("cannot open %1").arg(path) : error;
    }
    auto fail = [&](const QString& error) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return error;
    };
    // WAL lets the five programs read while one writes; FULL sync keeps a committed
    // cash entry through a power cut. The cache (up to 64 MiB, taken as pages are read) holds
    // the room and stay tables the minute's work reads whole: their pictures, stored in the
    // rows, give each room a page of its own, more than the default 2 MB holds at hotel scale.
    const QString pragmas[] = {
        QStringLiteral("PRAGMA journal_mode=WAL"),
        QStringLiteral("PRAGMA busy_timeout=%1").arg(kWriteLockWaitMs),
        QStringLiteral("PRAGMA synchronous=FULL"),
        QStringLiteral("PRAGMA foreign_keys=OFF"),
        QStringLiteral("PRAGMA cache_size=-65536"),
    };
    for (const QString& pragma : pragmas) {
        QSqlQuery query(db);
        if (!query.exec(pragma)) {
            const QString error = query.lastError().text();
            query = QSqlQuery();
            return fail(error);
        }
    }
    // Where the file system gives no shared memory SQLite keeps its old journal without an
    // error, and the programs would then block each other.
    QString mode;
    {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next())
            mode = query.value(QStringLiteral("journal_mode")).toString();
    }
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("日志模式未能设为 WAL（现为 %1），数据文件夹所在的文件系统可能不支持共享内存")
                        .arg(mode.isEmpty() ? QStringLiteral("未知") : mode));
    return QString();
}

QString openServerConnection(const ServerConfig& server, const QString& schema, bool makeSchema,
                             const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return QStringLiteral("缺少 PostgreSQL 的数据库驱动（QPSQL）");
    }
    db.setHostName(server.host);
    if (server.port != 0)
        db.setPort(server.port);
    db.setDatabaseName(server.dbname);
    db.setUserName(server.user);
    // The schema, the busy timeout's stand-in and quiet notices ("IF NOT EXISTS") are the
    // connection's own settings, so that a clone or a new connection to the server has them too.
    db.setConnectOptions(server.connectOptions()
                         + QStringLiteral(";options='-c search_path=%1 -c lock_timeout=%2ms -c client_min_messages=warning'")
                               .arg(schema)
                               .arg(kWriteLockWaitMs));
    // A sum of integers is numeric on the server: read as a double, as SQLite's sums read.
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    QString error;
    if (!db.open()) {
        error = db.lastError().text();
        if (error.isEmpty())
            error = QStringLiteral("cannot connect to the server");
    } else {
        if (makeSchema)
            error = execAll(db, {QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoteIdentifier(schema))});
    }
    if (error.isEmpty())
        return QString();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    return error;
}

DbEngine dbEngine(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? DbEngine::Server : DbEngine::Sqlite;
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
    return openFiles(false);
}

QString HotelDb::create()
{
    close();
    // Guests' ID numbers and password hashes: the owner and the desks' group only.
    if (!QFileInfo::exists(m_folder)
        && !(QDir().mkpath(m_folder) && QFile::setPermissions(m_folder, kFolderPermissions)))
        return QStringLiteral("cannot create the folder %1").arg(m_folder);
    return openFiles(true);
}

QString HotelDb::openFiles(bool newHotel)
{
    close();
    m_mainDatabaseMissing = false;
    const auto server = readServerConfig(m_folder);
    if (!server.ok())
        return server.error;
    m_server = server.value;
    const QString mainPath = m_server ? serverSchemaName(DbFile::Main) : filePath(DbFile::Main);
    // Checked before anything is opened: SQLite would make a new, empty file.
    if (!newHotel && !m_server && QFileInfo(mainPath).size() == 0) {
        m_mainDatabaseMissing = true;
        return mainMissingText(mainPath);
    }
    for (DbFile file : kAllDbFiles) {
        QString error = openFile(file, newHotel);
        // An existing file without a table is as good as missing: stop before the others.
        if (error.isEmpty() && file == DbFile::Main && !newHotel) {
            const int tables = tableCount(main(), error);
            m_mainDatabaseMissing = tables == 0;
            if (m_mainDatabaseMissing) {
                close();
                return mainMissingText(mainPath);
            }
        }
        if (!error.isEmpty()) {
            close();
            return dbFileName(file) + QStringLiteral(": ") + error;
        }
    }
    return QString();
}

QString HotelDb::openFile(DbFile file, bool newHotel)
{
    if (m_server && isServerFile(DbEngine::Server, file)) {
        const QString name = connectionName(file);
        // Only create() makes the main schema; open() finds it empty when it is not there.
        const bool makeSchema = newHotel || file != DbFile::Main;
        const QString error = openServerConnection(*m_server, serverSchemaName(file), makeSchema, name);
        if (error.isEmpty())
            m_connections[file] = name;
        return error;
    }
    const QString path = filePath(file);
    if (!QFileInfo::exists(path) && !makeDataFile(path))
        return QStringLiteral("cannot create %1").arg(path);
    const QString name = connectionName(file);
    const QString error = openSqliteConnection(path, name);
    if (error.isEmpty())
        m_connections[file] = name;
    return error;
}

QStringList HotelDb::closeToOtherUsers(QStringList& errors) const
{
    constexpr QFileDevice::Permissions others =
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QStringList paths{m_folder};
    for (DbFile file : kAllDbFiles)
        for (const char* suffix : {"", "-wal", "-shm"})
            paths << filePath(file) + QLatin1String(suffix);
    QStringList closed;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        const QFileDevice::Permissions now = QFile::permissions(path);
        if (!(now & others))
            continue;
        // The "user" flags describe this process's access, not the file's mode bits.
        constexpr QFileDevice::Permissions user =
            QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        if (QFile::setPermissions(path, now & ~others & ~user))
            closed << QStringLiteral("%1: no longer open to other users").arg(QFileInfo(path).fileName());
        else
            errors << QStringLiteral("%1: cannot take other users' rights away").arg(path);
    }
    return closed;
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
