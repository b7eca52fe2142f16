#include "schema/password.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

// Everyone knows the default password, so its salt guards no secret: one hash made once
// serves every new database and spares a derivation each time one is made. A password an
// operator chooses always gets a salt of its own.
const QString kDefaultPasswordHash = QStringLiteral(
    "pbkdf2-sha256$100000$/YwQBtmZEoFP7HKFqnRFMQ==$a5hO115ngPnfnQ8gJdymsV+CfFHcrU7SZUnG4UvDDRo=");

// The iteration count of a stored hash; 0 when the text is no hash of ours.
int storedIterations(const QString& stored, QStringList* parts = nullptr)
{
    const QStringList fields = stored.split(QLatin1Char('$'));
    if (fields.size() != 4 || fields[0] != kScheme)
        return 0;
    bool ok = false;
    const int iterations = fields[1].toInt(&ok);
    if (!ok || iterations <= 0)
        return 0;
    if (parts)
        *parts = fields;
    return iterations;
}

QByteArray derive(const QString& plain, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt,
                                              iterations, kKeyBytes);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

QString hashPassword(const QString& plain)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    const QByteArray key = derive(plain, salt, kPasswordIterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kPasswordIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool verifyPassword(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    QStringList parts;
    const int iterations = storedIterations(stored, &parts);
    if (iterations <= 0 || iterations > kPasswordIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
    return sameBytes(derive(typed, salt, iterations), key);
}

bool passwordNeedsRehash(const QString& stored)
{
    const int iterations = storedIterations(stored);
    return iterations > 0 && iterations < kPasswordIterations;
}

QString defaultPasswordHash()
{
    return kDefaultPasswordHash;
}
