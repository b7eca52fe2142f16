#pragma once
// The ID photo a new guest gets while no card reader supplies one: a plain head-and-shoulders
// outline drawn for this program.

#include <QByteArray>

// PNG bytes, as stored in lskr.身份证头像.
QByteArray defaultIdPhoto();
