#pragma once
// The hotel's name, address and phone that every slip and bill carries in its title and
// footer lines; one value for the whole program.

#include <QString>

struct HotelHeader {
    QString name;
    QString address;
    QString phone;
};
