/*
 * Tests password changes on two levels: changePassword called directly on the fixture database,
 * and PasswordChangeDialog driven by simulated keys and clicks. Both levels end in the 密码 column
 * of czyglk, which the fixture reads back, so the tests can check the row itself as well as the
 * returned result or the message shown. An operator with a known password is added before each
 * test, while admin is expected to be in the database already. In the dialog tests a recording
 * service collects the messages and a spy, connected before the dialog is shown, counts the closed
 * signal.
 */
#include "roomdesk/access/password_change_dialog.h"
#include "roomdesk/core/password_change.h"
#include "schema/password.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PasswordChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Googletest builds a new fixture object for each test, so a password changed in one test
        // is back to Old1 in the next.
        addOperator(hotel.main(), QStringLiteral("liming"), QStringLiteral("李明"), QStringLiteral("Old1"),
                    QStringLiteral("操作员"));
    }
    // Returns the column exactly as stored, which is a hash and not the password. Compare it with
    // an earlier reading or pass it to verifyPassword; comparing it with plain text tells nothing
    // useful.
    QString stored(const QString& user)
    {
        return scalarOrFail(hotel.main(), QStringLiteral("SELECT \"密码\" FROM \"czyglk\" WHERE \"用户名\" = ?"),
                            {user}).toString();
    }
    HotelFixture hotel;
};

}  // namespace

TEST_F(PasswordChangeTest, TheFirstFailingCheckEndsTheChange)
{
    struct Case {
        PasswordChangeRequest request;
        QString text;
        // Whether the result asks the window to empty both new-password fields. Only the two
        // mismatch rows expect it; the other refusals leave the entries alone.
        bool clearNew;
    };
    const QString a = QStringLiteral("a");
    // Several rows break more than one rule, so the expected text proves the order. The user
    // nobody comes with new passwords a and b, yet the unknown user is reported and not the
    // mismatch. The row with old1 shows that the old password is case-sensitive, and the one with
    // "a " that a trailing space is not trimmed away before the two new passwords are compared.
    const Case cases[] = {
        {{QString(), QString(), QString(), QString()}, PasswordChangeText::noUserName, false},
        {{QStringLiteral("liming"), QString(), QString(), QString()}, PasswordChangeText::noOldPassword, false},
        {{QStringLiteral("liming"), QStringLiteral("Old1"), QString(), a}, PasswordChangeText::noNewPassword, false},
        {{QStringLiteral("liming"), QStringLiteral("Old1"), a, QString()}, PasswordChangeText::noConfirmation, false},
        {{QStringLiteral("nobody"), QStringLiteral("x"), a, QStringLiteral("b")}, PasswordChangeText::unknownUser, false},
        {{QStringLiteral("liming"), QStringLiteral("old1"), a, QStringLiteral("b")}, PasswordChangeText::wrongOldPassword, false},
        {{QStringLiteral("liming"), QStringLiteral("Old1"), a, QStringLiteral("b")}, PasswordChangeText::mismatch, true},
        {{QStringLiteral("liming"), QStringLiteral("Old1"), a, QStringLiteral("a ")}, PasswordChangeText::mismatch, true},
    };
    // Compared once after the loop, so a refusal that still wrote to the row is caught, though not
    // which case did it.
    const QString before = stored(QStringLiteral("liming"));
    for (const Case& c : cases) {
        const PasswordChangeResult result = changePassword(hotel.main(), c.request);
        EXPECT_EQ(result.outcome, PasswordChangeOutcome::Refused) << c.text.toStdString();
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.clearNewPasswords, c.clearNew) << c.text.toStdString();
    }
    EXPECT_EQ(stored(QStringLiteral("liming")), before);
}

TEST_F(PasswordChangeTest, AnyUserWithTheOldPasswordGetsTheNewOneHashed)
{
    // admin is not the one logged in anywhere here: the window is not tied to the operator.
    const PasswordChangeResult result = changePassword(
        hotel.main(), {QStringLiteral("admin"), QStringLiteral("794"), QStringLiteral("New 2"), QStringLiteral("New 2")});
    EXPECT_EQ(result.outcome, PasswordChangeOutcome::Changed);
    EXPECT_EQ(result.text, PasswordChangeText::changed);
    const QString hash = stored(QStringLiteral("admin"));
    // The three checks belong together: the value is not the plain text, it accepts the new
    // password with its inner space intact, and it no longer accepts the old one.
    EXPECT_FALSE(hash.contains(QStringLiteral("New 2")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("New 2"), hash));
    EXPECT_FALSE(verifyPassword(QStringLiteral("794"), hash));
    // The other operator's row must be untouched, which catches an update that is not limited to
    // the named user.
    EXPECT_TRUE(verifyPassword(QStringLiteral("Old1"), stored(QStringLiteral("liming"))));
}

TEST_F(PasswordChangeTest, DialogEmptiesBothNewFieldsOnAMismatchAndClosesOnSuccess)
{
    RecordingMessageService messages;
    PasswordChangeDialog dialog(hotel.main(), messages);
    QSignalSpy closed(&dialog, &PasswordChangeDialog::closed);
    dialog.show();
    QTest::keyClicks(dialog.userNameEdit(), QStringLiteral("liming"));
    QTest::keyClicks(dialog.oldPasswordEdit(), QStringLiteral("Old1"));
    QTest::keyClicks(dialog.newPasswordEdit(), QStringLiteral("abc"));
    QTest::keyClicks(dialog.confirmationEdit(), QStringLiteral("abd"));
    QTest::mouseClick(dialog.changeButton(), Qt::LeftButton);

    // Comparing the whole list also proves that the mismatch was announced exactly once.
    EXPECT_EQ(messages.infos, QStringList{PasswordChangeText::mismatch});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.userNameEdit()->text(), QStringLiteral("liming"));
    EXPECT_EQ(dialog.oldPasswordEdit()->text(), QStringLiteral("Old1"));
    EXPECT_TRUE(dialog.newPasswordEdit()->text().isEmpty());
    EXPECT_TRUE(dialog.confirmationEdit()->text().isEmpty());

    // Only these two fields are typed again. keyClicks adds to what a field holds, so if the
    // mismatch had left the old text, this would give "abcabc" and "abdabc" and the second attempt
    // would fail as well.
    QTest::keyClicks(dialog.newPasswordEdit(), QStringLiteral("abc"));
    QTest::keyClicks(dialog.confirmationEdit(), QStringLiteral("abc"));
    QTest::mouseClick(dialog.changeButton(), Qt::LeftButton);
    // The mismatch message is still first in the list, hence last().
    EXPECT_EQ(messages.infos.last(), PasswordChangeText::changed);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(verifyPassword(QStringLiteral("abc"), stored(QStringLiteral("liming"))));

    dialog.show();  // every showing starts empty
    // The same dialog object is shown again, so text left over from the successful change would be
    // found here.
    for (const QLineEdit* field : {dialog.userNameEdit(), dialog.oldPasswordEdit(), dialog.newPasswordEdit(),
                                   dialog.confirmationEdit()})
        EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(PasswordChangeTest, CancelClosesAndGivesTheOpenerBack)
{
    RecordingMessageService messages;
    PasswordChangeDialog dialog(hotel.main(), messages);
    QSignalSpy closed(&dialog, &PasswordChangeDialog::closed);
    dialog.show();
    // With all fields empty the user name is the first check to fail. The refusal must not emit
    // closed: the count of 1 at the end has to come from the cancel button alone.
    QTest::mouseClick(dialog.changeButton(), Qt::LeftButton);
    EXPECT_EQ(messages.infos, QStringList{PasswordChangeText::noUserName});
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(closed.count(), 1);
}
