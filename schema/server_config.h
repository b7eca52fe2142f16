#pragma once
// Where a hotel's shared databases live when they are not the SQLite files of its data folder:
// the file server.ini beside the workstation's own sj.db names a PostgreSQL server.

#include "schema/result.h"

#include <QString>
#include <optional>

struct ServerConfig {
    // libpq's meanings: host may be a Unix-socket folder; empty values are left to libpq.
    QString host;
    int port = 0;  // 0: libpq's default
    QString dbname;
    QString user;
    QString sslmode;

    // The driver's connect options (sslmode and the connect timeout).
    QString connectOptions() const;
};

inline constexpr const char* kServerConfigFile = "server.ini";

// The server named by the folder's server.ini; none when the folder has no such file (the
// hotel is the SQLite files). A file that cannot be read, or that holds a password, is refused
// with a text for the user.
Result<std::optional<ServerConfig>> readServerConfig(const QString& folder);

// Writes server.ini into the folder (the tools and the tests make a server hotel's folder so).
QString writeServerConfig(const QString& folder, const ServerConfig& config);
