/*
 * Reads the embedded picture once, on the first call, and keeps the result, even an empty one.
 */
#include "roomdesk/checkin/default_id_photo.h"

#include <QFile>

QByteArray defaultIdPhoto()
{
    static const QByteArray bytes = [] {
        QFile file(QStringLiteral(":/checkin/pictures/default_id_photo.png"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}
