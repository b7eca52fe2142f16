#pragma once
// Passwords are never stored in clear. A stored password is
// "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>"; an empty stored text
// (a record added without a password) matches only an empty typed password.

#include <QString>

QString hashPassword(const QString& plain);
bool verifyPassword(const QString& typed, const QString& stored);
