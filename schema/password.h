#pragma once
// Passwords are never stored in clear. A stored password is
// "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>"; an empty stored text
// (a record added without a password) matches only an empty typed password.
// A derivation takes a noticeable fraction of a second by design: hash before a write
// transaction begins, never while holding the write lock.

#include <QString>

// The iterations of every new or changed password. A stored text keeps its own count, so
// hashes made with an older count still verify.
inline constexpr int kPasswordIterations = 100000;

QString hashPassword(const QString& plain);
// A stored count above kPasswordIterations is refused without deriving: a tampered row
// cannot stall a login.
bool verifyPassword(const QString& typed, const QString& stored);
// True for a hash made with fewer iterations than new passwords get; the login makes it
// again once the password has been verified.
bool passwordNeedsRehash(const QString& stored);

// The stored text of the published default password 794 (the admin of a new database, the
// sample operators).
QString defaultPasswordHash();
