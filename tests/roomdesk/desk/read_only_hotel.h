#pragma once
// A start probe run on a new hotel's folder seen through a read-only bind mount, as on a
// read-only file system. The mount lives in a user and mount namespace of the probe's own: a
// mode bit keeps no file from root, a read-only mount does.

#include "schema/database.h"
#include "tests/support/hotel_fixture.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

// The probe's output, with every "%folder" among its arguments the read-only view of the folder;
// nullopt where this machine gives a process no such namespace (the caller skips). A probe still
// running after 20 seconds is ended.
inline std::optional<QString> runOnReadOnlyHotel(const QString& probe, QStringList arguments)
{
    HotelFixture hotel;
    // Closed, as by the last program: no -wal or -shm file is left for the probe.
    hotel.db().close();
    QTemporaryDir view;
    if (!view.isValid())
        return std::nullopt;
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%folder"), view.path());
    const QString script = QStringLiteral(
        R"(mount --bind "$1" "$2" && mount -o remount,bind,ro "$2" || exit 77; echo mounted; shift 2; exec "$@")");
    QProcess process;
    process.start(QStringLiteral("unshare"),
                  QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                              QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), hotel.folder(),
                              view.path(), probe}
                      + arguments);
    if (!process.waitForStarted())
        return std::nullopt;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    if (!output.startsWith(QStringLiteral("mounted\n")))
        return std::nullopt;
    return output.mid(8);
}
