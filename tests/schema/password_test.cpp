/*
 * Checks how passwords are hashed, verified and marked for renewal. A stored value carries its
 * scheme and iteration count in front, so verifyPassword derives with the count found there, and
 * passwordNeedsRehash can tell an older value from a current one. An empty stored value means no
 * password. Values that are not a proper hash, or whose count is out of range, fail to verify and
 * are not marked for renewal.
 */
#include "schema/password.h"
#include "tests/support/desk_rows.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

TEST(Password, VerifiesOnlyTheExactText)
{
    const QString stored = hashPassword(QStringLiteral("Secret794"));
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret794")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("Secret794"), stored));
    // Other case, a space at either end, a missing last character and an empty input must all
    // fail: the input is neither trimmed nor folded.
    for (const char* wrong : {"secret794", "SECRET794", "Secret794 ", " Secret794", "Secret79", ""})
        EXPECT_FALSE(verifyPassword(QString::fromLatin1(wrong), stored)) << wrong;
}

TEST(Password, SaltedSoTwoHashesDiffer)
{
    const QString a = hashPassword(QStringLiteral("794"));
    const QString b = hashPassword(QStringLiteral("794"));
    // A random salt goes into each hash, so equal passwords cannot be recognised by equal stored
    // texts, and a check has to go through verifyPassword.
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifyPassword(QStringLiteral("794"), a));
    EXPECT_TRUE(verifyPassword(QStringLiteral("794"), b));
}

TEST(Password, EmptyStoredMatchesOnlyEmpty)
{
    EXPECT_TRUE(verifyPassword(QString(), QString()));
    EXPECT_FALSE(verifyPassword(QStringLiteral("794"), QString()));
    // A stored clear text must not match even itself; otherwise a row written without hashing
    // would work as a login.
    EXPECT_FALSE(verifyPassword(QStringLiteral("794"), QStringLiteral("794")));  // clear text is not a hash
}

TEST(Password, SeededAdminVerifies794)
{
    HotelFixture hotel;
    const QString stored = scalarOrFail(hotel.main(),
        QStringLiteral("SELECT \"密码\" FROM \"czyglk\" WHERE \"用户名\" = ?"), {QStringLiteral("admin")}).toString();
    EXPECT_NE(stored, QStringLiteral("794"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$100000$"))) << stored.toStdString();
    EXPECT_TRUE(verifyPassword(QStringLiteral("794"), stored));
    // The seed already has the current count, so a first login gives no reason to rewrite the row.
    EXPECT_FALSE(passwordNeedsRehash(stored));
}

TEST(Password, NewHashesGetTheFullCountAndOlderOnesStillVerify)
{
    const QString fresh = hashPassword(QStringLiteral("794"));
    EXPECT_TRUE(fresh.startsWith(QStringLiteral("pbkdf2-sha256$100000$"))) << fresh.toStdString();
    EXPECT_FALSE(passwordNeedsRehash(fresh));

    // 10000 iterations against the current 100000: the hash still verifies with its own count, but
    // is reported as due for renewal.
    const QString older = passwordHashWithIterations(QStringLiteral("794"), 10000);
    EXPECT_TRUE(verifyPassword(QStringLiteral("794"), older));
    EXPECT_FALSE(verifyPassword(QStringLiteral("795"), older));
    EXPECT_TRUE(passwordNeedsRehash(older));
    EXPECT_FALSE(passwordNeedsRehash(QString()));  // no password stays none
    // A text that is not a hash is not reported either, as there is no older count to raise.
    EXPECT_FALSE(passwordNeedsRehash(QStringLiteral("794")));
}

TEST(Password, ACountAboveTheCurrentOneIsRefusedUnderived)
{
    // A correct hash, but with one iteration more than any this build writes: a row whose
    // count was raised would otherwise hold a login for as long as the count says.
    EXPECT_FALSE(verifyPassword(QStringLiteral("794"), passwordHashWithIterations(QStringLiteral("794"), 100001)));
    // A huge count, one beyond 32 bits, a negative one, zero, and one not written in plain digits.
    // Only the count differs between the texts, and each is turned down before any derivation
    // starts.
    for (const char* count : {"2000000000", "99999999999", "-5", "0", "1e9"}) {
        const QString stored = QStringLiteral("pbkdf2-sha256$%1$c2FsdA==$a2V5").arg(QString::fromLatin1(count));
        EXPECT_FALSE(verifyPassword(QStringLiteral("794"), stored)) << count;
        EXPECT_FALSE(passwordNeedsRehash(stored)) << count;
    }
}
