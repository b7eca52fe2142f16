/*
 * Maps each state to a PNG compiled into the program and to a caption for it. The image is decoded
 * from the same bytes that writers store, so what is shown and what is stored can't drift apart.
 */
#include "roomdesk/core/state_pictures.h"

#include <QFile>

namespace {

const char* resourceName(StatePicture picture)
{
    switch (picture) {
    case StatePicture::HourlyRoom: return ":/roomdesk/pictures/hourly_room.png";
    case StatePicture::DailyRoom: return ":/roomdesk/pictures/daily_room.png";
    case StatePicture::DepositSufficient: return ":/roomdesk/pictures/deposit_sufficient.png";
    case StatePicture::DepositShort: return ":/roomdesk/pictures/deposit_short.png";
    case StatePicture::NormalStay: return ":/roomdesk/pictures/normal_stay.png";
    case StatePicture::DueToLeave: return ":/roomdesk/pictures/due_to_leave.png";
    case StatePicture::IndividualGuest: return ":/roomdesk/pictures/individual_guest.png";
    case StatePicture::Group: return ":/roomdesk/pictures/group.png";
    }
    // Reached only by a value outside the enum. The empty name can't be opened, so
    // statePictureBytes then gives no bytes.
    return "";
}

}  // namespace

QByteArray statePictureBytes(StatePicture picture)
{
    QFile file(QString::fromLatin1(resourceName(picture)));
    // A picture that can't be opened yields an empty array, and from it statePictureImage makes a
    // null image, with no error reported.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QImage statePictureImage(StatePicture picture)
{
    return QImage::fromData(statePictureBytes(picture), "PNG");
}

// The trailing blanks belong to the captions and differ in number between them, so don't trim or
// even them out.
QString statePictureLegend(StatePicture picture)
{
    switch (picture) {
    case StatePicture::HourlyRoom: return QStringLiteral("钟点房            ");
    case StatePicture::DailyRoom: return QStringLiteral("日租房            ");
    case StatePicture::DepositSufficient: return QStringLiteral("预付费正常           ");
    case StatePicture::DepositShort: return QStringLiteral("预付费已不足           ");
    case StatePicture::NormalStay: return QStringLiteral("正常在住            ");
    case StatePicture::DueToLeave: return QStringLiteral("即将离店            ");
    case StatePicture::IndividualGuest: return QStringLiteral("散客            ");
    case StatePicture::Group: return QStringLiteral("团队           ");
    }
    return QString();
}
