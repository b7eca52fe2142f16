#include "schema/password.h"
#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

TEST(Password, VerifiesOnlyTheExactText)
{
    const QString stored = hashPassword(QStringLiteral("Secret794"));
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret794")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("Secret794"), stored));
    for (const char* wrong : {"secret794", "SECRET794", "Secret794 ", " Secret794", "Secret79", ""})
        EXPECT_FALSE(verifyPassword(QString::fromLatin1(wrong), stored)) << wrong;
}

TEST(Password, SaltedSoTwoHashesDiffer)
{
    const QString a = hashPassword(QStringLiteral("794"));
    const QString b = hashPassword(QStringLiteral("794"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifyPassword(QStringLiteral("794"), a));
    EXPECT_TRUE(verifyPassword(QStringLiteral("794"), b));
}

TEST(Password, EmptyStoredMatchesOnlyEmpty)
{
    EXPECT_TRUE(verifyPassword(QString(), QString()));
    EXPECT_FALSE(verifyPassword(QStringLiteral("794"), QString()));
    EXPECT_FALSE(verifyPassword(QStringLiteral("794"), QStringLiteral("794")));  // clear text is not a hash
}

TEST(Password, SeededAdminVerifies794)
{
    HotelFixture hotel;
    const QString stored = scalarOrFail(hotel.main(),
        QStringLiteral("SELECT \"密码\" FROM \"czyglk\" WHERE \"用户名\" = ?"), {QStringLiteral("admin")}).toString();
    EXPECT_NE(stored, QStringLiteral("794"));
    EXPECT_TRUE(verifyPassword(QStringLiteral("794"), stored));
}
