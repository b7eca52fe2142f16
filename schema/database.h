#pragma once
// One named Qt connection per database file of the hotel's data folder.

#include "schema/catalogue.h"
#include "schema/server_config.h"

#include <QSqlDatabase>
#include <QString>
#include <map>
#include <optional>

// Opens one SQLite file under the given connection name with the pragmas every
// connection needs. Returns the error text, empty on success.
QString openSqliteConnection(const QString& path, const QString& connectionName);
// Closes and removes the named connection.
void closeSqliteConnection(const QString& connectionName);
// Opens a connection to the server's database working in the named schema (made first when
// makeSchema), with the server's stand-ins for the pragmas. Returns the error text.
QString openServerConnection(const ServerConfig& server, const QString& schema, bool makeSchema,
                             const QString& connectionName);
// The engine of a connection: what differs between the engines asks this, in schema/ only.
DbEngine dbEngine(const QSqlDatabase& db);
inline bool onServer(const QSqlDatabase& db) { return dbEngine(db) == DbEngine::Server; }

class HotelDb {
public:
    // tag makes the connection names unique (per program, per test fixture).
    HotelDb(QString folder, QString tag);
    ~HotelDb();
    HotelDb(const HotelDb&) = delete;
    HotelDb& operator=(const HotelDb&) = delete;

    // Opens every database file of an existing hotel. The main database must be there and
    // hold tables: a missing or empty one is refused untouched (mainDatabaseMissing()), since
    // only create() makes a hotel. The other files are made where missing, as they hold
    // settings and look-up data. Returns the error text.
    QString open();
    // Makes the folder (0770) and every missing file (0660): a new hotel, or the files an
    // existing one lacks. Returns the error text.
    QString create();
    // The last open() stopped at a missing or empty main database.
    bool mainDatabaseMissing() const { return m_mainDatabaseMissing; }
    // Takes every right of other users from the folder and its database files (with their
    // -wal and -shm), for folders made before the files were kept from them. One line for
    // each path changed; errors for a path that could not be.
    QStringList closeToOtherUsers(QStringList& errors) const;
    void close();
    bool isOpen() const { return !m_connections.empty(); }

    // The server named by the folder's server.ini, read by open() and create(); none for files.
    const std::optional<ServerConfig>& server() const { return m_server; }
    DbEngine engine() const { return m_server ? DbEngine::Server : DbEngine::Sqlite; }

    QSqlDatabase connection(DbFile file) const;
    QSqlDatabase main() const { return connection(DbFile::Main); }
    QSqlDatabase settings() const { return connection(DbFile::Settings); }

    const QString& folder() const { return m_folder; }
    QString connectionName(DbFile file) const;
    QString filePath(DbFile file) const;

    // A connection name no other HotelDb of this process uses.
    static QString uniqueTag(const QString& prefix);

private:
    QString openFiles(bool newHotel);
    QString openFile(DbFile file, bool newHotel);

    QString m_folder;
    QString m_tag;
    std::map<DbFile, QString> m_connections;
    std::optional<ServerConfig> m_server;
    bool m_mainDatabaseMissing = false;
};
