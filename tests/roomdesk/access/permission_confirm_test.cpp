/*
 * Tests the confirmation by an administrator's name and password: the check against the operator
 * rows, the success text that depends on window and trigger, and the dialog around the check. The
 * dialog is opened for an opener object; a successful confirmation reports the trigger to it and
 * then the closing, while a refusal shows a message and leaves the window open. The recording
 * opener keeps both kinds of call in one list, so the tests can assert their order. Button and
 * Enter are followed separately throughout because they lead to different texts.
 */
#include "roomdesk/access/permission_confirm_dialog.h"
#include "roomdesk/core/permission_confirm.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PermissionConfirmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three operators differ in level. The second and third share the password 794 with
        // the admin row, so when they are refused and admin is confirmed, the password cannot be
        // the reason.
        addOperator(hotel.main(), QStringLiteral("boss"), QStringLiteral("老板"), QStringLiteral("Boss1"),
                    QStringLiteral("管理员"));
        addOperator(hotel.main(), QStringLiteral("clerk"), QStringLiteral("职员"), QStringLiteral("794"),
                    QStringLiteral("操作员"));
        addOperator(hotel.main(), QStringLiteral("guest"), QStringLiteral("访客"), QStringLiteral("794"),
                    QStringLiteral("无权限"));
    }
    HotelFixture hotel;
};

// Both callbacks append to the same list. That makes "confirmed, then closed" distinguishable from
// the reverse order, which two separate counters could not show.
class RecordingOpener : public PermissionOpener {
public:
    void permissionConfirmed(ConfirmTrigger trigger) override
    {
        events << (trigger == ConfirmTrigger::Enter ? QStringLiteral("confirmed by Enter")
                                                    : QStringLiteral("confirmed by button"));
    }
    void permissionWindowClosed() override { events << QStringLiteral("closed"); }
    QStringList events;
};

}  // namespace

TEST_F(PermissionConfirmTest, RefusalsInOrderAndTheTwoAdministratorLevels)
{
    struct Case {
        const char* user;
        const char* password;
        ConfirmTrigger trigger;
        bool confirmed;
        // Empty for the confirmed rows: the result carries no success text, which comes from
        // permissionConfirmedText instead.
        QString text;
    };
    // "Boss" for boss is an unknown user and boss1 for Boss1 a wrong password, so both comparisons
    // are case-sensitive, and the space in "Boss1 " is not trimmed. A wrong password has one text
    // for the button and another for Enter, whereas the refusal for too low a level is the same
    // for both triggers.
    const Case cases[] = {
        {"nobody", "794", ConfirmTrigger::Button, false, PermissionText::unknownUser},
        {"Boss", "Boss1", ConfirmTrigger::Button, false, PermissionText::unknownUser},
        {"boss", "boss1", ConfirmTrigger::Button, false, PermissionText::wrongPassword},
        {"boss", "Boss1 ", ConfirmTrigger::Enter, false, PermissionText::wrongPasswordByEnter},
        {"clerk", "794", ConfirmTrigger::Button, false, PermissionText::managerOnly},
        {"guest", "794", ConfirmTrigger::Enter, false, PermissionText::managerOnly},
        {"clerk", "wrong", ConfirmTrigger::Button, false, PermissionText::wrongPassword},  // password first
        {"boss", "Boss1", ConfirmTrigger::Enter, true, QString()},
        {"admin", "794", ConfirmTrigger::Button, true, QString()},  // the seeded system administrator
    };
    for (const Case& c : cases) {
        const PermissionResult result = confirmPermission(hotel.main(), QString::fromUtf8(c.user),
                                                          QString::fromUtf8(c.password), c.trigger);
        EXPECT_EQ(result.confirmed, c.confirmed) << c.user << "/" << c.password;
        EXPECT_EQ(result.text, c.text) << c.user << "/" << c.password;
    }
    // Pins an ASCII comma as the sixth character of the Enter wording. A full-width Chinese comma
    // is a different code point and would not be found.
    EXPECT_EQ(PermissionText::wrongPasswordByEnter.indexOf(QLatin1Char(',')), 5);
}

TEST(PermissionConfirmedText, DependsOnTheWindowAndTheTrigger)
{
    // The 3 and 4 in these names count the spaces between the exclamation mark and the line
    // breaks. Apart from that the two texts of a pair are identical, so an editor or formatter
    // that collapses spaces would break the test.
    const QString discount3 = QStringLiteral("权限确认完毕，可以使用打折功能！   \n\r\n\r");
    const QString discount4 = QStringLiteral("权限确认完毕，可以使用打折功能！    \n\r\n\r");
    const QString correction3 = QStringLiteral("权限确认完毕，请修改数据！   \n\r\n\r");
    const QString correction4 = QStringLiteral("权限确认完毕，请修改数据！    \n\r\n\r");
    struct Case {
        PermissionWindow window;
        QString byButton;
        QString byEnter;
    };
    // Two windows use one text for both triggers. The other two differ in opposite directions:
    // AddRoom has three spaces by button and four by Enter, CleaningRecords four by button and
    // three by Enter. The spacing therefore cannot be derived from the trigger alone.
    const Case cases[] = {
        {PermissionWindow::CheckIn, discount4, discount4},
        {PermissionWindow::AddRoom, discount3, discount4},
        {PermissionWindow::RoomChange, discount4, discount4},
        {PermissionWindow::CleaningRecords, correction4, correction3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(permissionConfirmedText(c.window, ConfirmTrigger::Button), c.byButton) << int(c.window);
        EXPECT_EQ(permissionConfirmedText(c.window, ConfirmTrigger::Enter), c.byEnter) << int(c.window);
    }
}

TEST_F(PermissionConfirmTest, DialogShowsRefusalsAndAlwaysGivesTheOpenerBack)
{
    RecordingMessageService messages;
    PermissionConfirmDialog dialog(hotel.main(), messages);
    RecordingOpener opener;

    dialog.openFor(opener);
    QTest::keyClicks(dialog.userNameEdit(), QStringLiteral("clerk"));
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("794"));
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    EXPECT_EQ(messages.infos, QStringList{PermissionText::managerOnly});
    EXPECT_TRUE(dialog.isVisible());
    // A refusal is a matter between the dialog and the user; the opener hears nothing until the
    // window closes.
    EXPECT_TRUE(opener.events.isEmpty());

    QTest::mouseClick(dialog.backButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // "closed" without a confirmation before it is how an opener can tell that the user went back.
    EXPECT_EQ(opener.events, QStringList{QStringLiteral("closed")});
}

TEST_F(PermissionConfirmTest, DialogReportsTheTriggerThenCloses)
{
    RecordingMessageService messages;
    PermissionConfirmDialog dialog(hotel.main(), messages);
    // One dialog serves both rounds, but each round has its own opener, destroyed at the end of
    // the iteration. The second round thus proves that openFor replaces the opener of the first
    // and empties the fields again.
    for (const bool byEnter : {true, false}) {
        RecordingOpener opener;
        dialog.openFor(opener);
        EXPECT_TRUE(dialog.userNameEdit()->text().isEmpty());  // emptied at every showing
        EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
        QTest::keyClicks(dialog.userNameEdit(), QStringLiteral("boss"));
        QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("Boss1"));
        if (byEnter)
            QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
        else
            QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        // The order matters to openers: the confirmation arrives before the notice that the window
        // is gone.
        EXPECT_EQ(opener.events, (QStringList{byEnter ? QStringLiteral("confirmed by Enter")
                                                      : QStringLiteral("confirmed by button"),
                                              QStringLiteral("closed")}));
    }
    // The dialog shows nothing on success, in either round.
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(PermissionConfirmTest, EnterInTheUserNameFieldConfirmsToo)
{
    RecordingMessageService messages;
    PermissionConfirmDialog dialog(hotel.main(), messages);
    RecordingOpener opener;
    dialog.openFor(opener);
    QTest::keyClicks(dialog.userNameEdit(), QStringLiteral("boss"));
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("nope"));
    // The wrong password is deliberate: its text differs by trigger, so the Enter wording proves
    // that the key in this field was treated as Enter and not as a button click.
    QTest::keyClick(dialog.userNameEdit(), Qt::Key_Return);
    EXPECT_EQ(messages.infos, QStringList{PermissionText::wrongPasswordByEnter});
    // Closes the window without the back button. The opener must still be told, and exactly once.
    dialog.close();
    EXPECT_EQ(opener.events, QStringList{QStringLiteral("closed")});
}
