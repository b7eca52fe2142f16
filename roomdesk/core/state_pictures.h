#pragma once
// The eight state pictures: shown with their legends on the board and copied into the
// picture columns of rooms and stays (客房图1..3, 客人图1..2). Writers store the bytes of
// statePictureBytes, so every row holds the same picture for the same state.

#include <QByteArray>
#include <QImage>
#include <QString>

enum class StatePicture {
    HourlyRoom,         // billed by the hour
    DailyRoom,          // billed by the day
    DepositSufficient,
    DepositShort,
    NormalStay,
    DueToLeave,
    IndividualGuest,
    Group,
};

inline constexpr StatePicture kAllStatePictures[] = {
    StatePicture::HourlyRoom,   StatePicture::DailyRoom,  StatePicture::DepositSufficient,
    StatePicture::DepositShort, StatePicture::NormalStay, StatePicture::DueToLeave,
    StatePicture::IndividualGuest, StatePicture::Group};

// The PNG bytes written into a picture column.
QByteArray statePictureBytes(StatePicture picture);
QImage statePictureImage(StatePicture picture);
// The board's legend caption, blanks included.
QString statePictureLegend(StatePicture picture);
