/*
 * Reads and writes the INI file that decides whether a hotel's shared databases are on a
 * PostgreSQL server. Reading ends in one of three ways: no file gives an empty optional and no
 * error, an unusable file gives a refusal text, and a good one gives the settings. Reader and
 * writer share the section and key names, so a key changed in one must change in the other.
 */
#include "schema/server_config.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

constexpr const char* kSection = "server";

QString refusal(const QString& path, const QString& why)
{
    return QStringLiteral("服务器设置文件 %1 无效：%2").arg(QDir::toNativeSeparators(path), why);
}

}  // namespace

QString ServerConfig::connectOptions() const
{
    // A server that does not answer is told within seconds, not after the system's TCP timeout:
    // the desk waits that long each time it looks whether an unreachable server is back.
    QString options = QStringLiteral("connect_timeout=5");
    // The parts are joined by semicolons: an sslmode of "require" gives
    // "connect_timeout=5;sslmode=require".
    if (!sslmode.isEmpty())
        options += QStringLiteral(";sslmode=") + sslmode;
    return options;
}

Result<std::optional<ServerConfig>> readServerConfig(const QString& folder)
{
    using Read = Result<std::optional<ServerConfig>>;
    const QString path = QDir(folder).filePath(QString::fromLatin1(kServerConfigFile));
    // Checked first because QSettings takes a missing file for an empty one without error, and the
    // missing dbname would then be refused.
    if (!QFileInfo::exists(path))
        return {std::nullopt, QString()};
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return Read::failure(refusal(path, QStringLiteral("无法读取")));
    // Anyone who can read the data folder would read it: the password comes the way libpq finds it.
    for (const QString& key : ini.allKeys())
        if (key.section(QLatin1Char('/'), -1).compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
            return Read::failure(refusal(path, QStringLiteral("不得写入密码（password）。数据库服务器的密码请放在 "
                                                              "PostgreSQL 的密码文件中（~/.pgpass 或 PGPASSFILE 指定的文件），"
                                                              "或使用本机身份验证、证书验证。")));
    // Entered only after the password scan: allKeys lists the keys below the current group, so
    // from here it would miss the other sections.
    ini.beginGroup(QString::fromLatin1(kSection));
    ServerConfig config;
    config.host = ini.value(QStringLiteral("host")).toString();
    config.dbname = ini.value(QStringLiteral("dbname")).toString();
    config.user = ini.value(QStringLiteral("user")).toString();
    config.sslmode = ini.value(QStringLiteral("sslmode")).toString();
    const QString port = ini.value(QStringLiteral("port")).toString();
    // Stays true for an empty port, which keeps the default 0; "54x" fails in toInt and 70000
    // fails the range check.
    bool portOk = true;
    if (!port.isEmpty())
        config.port = port.toInt(&portOk);
    if (!portOk || config.port < 0 || config.port > 65535)
        return Read::failure(refusal(path, QStringLiteral("端口（port）“%1”不是有效的端口号。").arg(port)));
    if (config.dbname.isEmpty())
        return Read::failure(refusal(path, QStringLiteral("[server] 一节缺少数据库名（dbname）。")));
    return {config, QString()};
}

QString writeServerConfig(const QString& folder, const ServerConfig& config)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(kServerConfigFile));
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QString::fromLatin1(kSection));
    ini.setValue(QStringLiteral("host"), config.host);
    if (config.port != 0)
        ini.setValue(QStringLiteral("port"), config.port);
    ini.setValue(QStringLiteral("dbname"), config.dbname);
    ini.setValue(QStringLiteral("user"), config.user);
    if (!config.sslmode.isEmpty())
        ini.setValue(QStringLiteral("sslmode"), config.sslmode);
    ini.endGroup();
    // Forces the write now, so that the status below also covers a failure to save.
    ini.sync();
    return ini.status() == QSettings::NoError ? QString() : QStringLiteral("cannot write %1").arg(path);
}
