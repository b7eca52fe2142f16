#pragma once
// One named Qt connection per database file of the hotel's data folder.

#include "schema/catalogue.h"

#include <QSqlDatabase>
#include <QString>
#include <map>

// Opens one SQLite file under the given connection name with the pragmas every
// connection needs. Returns the error text, empty on success.
QString openSqliteConnection(const QString& path, const QString& connectionName);
// Closes and removes the named connection.
void closeSqliteConnection(const QString& connectionName);

class HotelDb {
public:
    // tag makes the connection names unique (per program, per test fixture).
    HotelDb(QString folder, QString tag);
    ~HotelDb();
    HotelDb(const HotelDb&) = delete;
    HotelDb& operator=(const HotelDb&) = delete;

    // Opens (creating empty files where missing) every database file. Returns the error text.
    QString open();
    void close();
    bool isOpen() const { return !m_connections.empty(); }

    QSqlDatabase connection(DbFile file) const;
    QSqlDatabase main() const { return connection(DbFile::Main); }
    QSqlDatabase settings() const { return connection(DbFile::Settings); }

    const QString& folder() const { return m_folder; }
    QString connectionName(DbFile file) const;
    QString filePath(DbFile file) const;

    // A connection name no other HotelDb of this process uses.
    static QString uniqueTag(const QString& prefix);

private:
    QString m_folder;
    QString m_tag;
    std::map<DbFile, QString> m_connections;
};
