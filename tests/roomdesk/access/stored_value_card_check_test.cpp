// The stored-value card check and its dialog: the checks in order, the password against its
// hash, only a stored-value card admitted, and what the dialog hands to its opener.

#include "platform/window_host.h"
#include "roomdesk/access/stored_value_card_check_dialog.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/stored_value_card_check.h"
#include "schema/password.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives each test two card numbers in hyzl. 6001 is a plain stored-value card with a balance of
// 300, while 6002 exists twice under different kinds, so number and kind together pick the row.
class StoredValueCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addCard(QStringLiteral("6001"), CardKind::storedValue, QStringLiteral("1234"), 300);
        // The same number as a points card with another password and a large balance.
        addCard(QStringLiteral("6002"), CardKind::points, QStringLiteral("9999"), 5000);
        // Inserted after the points card, so a lookup by number alone could meet the points row,
        // with its larger balance, instead of this one.
        addCard(QStringLiteral("6002"), CardKind::storedValue, QStringLiteral("1234"), 50);
    }
    // ASSERT_TRUE returns only from this helper, so the remaining lines of SetUp still run.
    // Googletest then skips the test body because SetUp had a fatal failure.
    void addCard(const QString& number, const QString& kind, const QString& password, double balance)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("hyzl"),
                              {{QStringLiteral("会员卡号"), number},
                               {QStringLiteral("性质"), kind},
                               {QStringLiteral("密码"), hashPassword(password)},
                               {QStringLiteral("储值金额"), balance}})
                        .ok());
    }
    // The deposit is the amount the balance has to cover.
    StoredValueCardCheck check(const QString& number, const QString& password, double deposit)
    {
        return checkStoredValueCard(hotel.main(), number, password, deposit);
    }

    HotelFixture hotel;
};

TEST_F(StoredValueCardTest, ChecksInOrder)
{
    struct Case {
        const char* number;
        const char* password;
        double deposit;
        QString text;
    };
    // The empty number wins over the empty password. A wrong password and the unknown number 7777
    // share one text, so the message does not reveal which entry was wrong. The balance comes
    // last: with the right password, 300.01 against 300 is refused by a single cent.
    const Case cases[] = {
        {"", "", 100, StoredValueCardText::numberMissing},
        {"", "1234", 100, StoredValueCardText::numberMissing},
        {"6001", "", 100, StoredValueCardText::passwordMissing},
        {"6001", "123", 100, StoredValueCardText::wrongNumberOrPassword},
        {"7777", "1234", 100, StoredValueCardText::wrongNumberOrPassword},
        {"6001", "1234", 300.01, StoredValueCardText::balanceTooLow},
    };
    for (const Case& c : cases) {
        // The first operand has to be a std::string, since two char pointers cannot be added.
        SCOPED_TRACE(std::string(c.number) + "/" + c.password);
        const StoredValueCardCheck result =
            check(QString::fromUtf8(c.number), QString::fromUtf8(c.password), c.deposit);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.text, c.text);
    }
    // The other comparisons use the constant on both sides; this one pins the wording itself,
    // including the ASCII exclamation mark and the two trailing spaces.
    EXPECT_EQ(StoredValueCardText::numberMissing, QStringLiteral("请输入储值会员卡号!  "));
}

TEST_F(StoredValueCardTest, PasswordIsVerifiedAgainstItsHash)
{
    EXPECT_TRUE(check(QStringLiteral("6001"), QStringLiteral("1234"), 100).accepted);
    const QString stored =
        scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "密码" FROM "hyzl" WHERE "会员卡号" = '6001')")).toString();
    // Shows that the column does not hold the plain password; the next check then types the stored
    // value itself as a password.
    EXPECT_NE(stored, QStringLiteral("1234"));
    EXPECT_EQ(check(QStringLiteral("6001"), stored, 100).text, StoredValueCardText::wrongNumberOrPassword)
        << "the stored hash is no password";
}

TEST_F(StoredValueCardTest, APointsCardIsRefusedAndTheStoredValueCardOfItsNumberDecides)
{
    // The points card's password and balance would pass.
    EXPECT_EQ(check(QStringLiteral("6002"), QStringLiteral("9999"), 100).text,
              StoredValueCardText::wrongNumberOrPassword);
    // The password matches the stored-value row, whose balance of 50 does not cover 100. Had the
    // points row's 5000 been used, the card would have been accepted.
    EXPECT_EQ(check(QStringLiteral("6002"), QStringLiteral("1234"), 100).text, StoredValueCardText::balanceTooLow);
    EXPECT_TRUE(check(QStringLiteral("6002"), QStringLiteral("1234"), 50).accepted) << "equal passes";
}

// Builds on the same cards and adds the window with its host. What the dialog reports on closing
// is collected in outcomes.
class StoredValueCardDialogTest : public StoredValueCardTest {
protected:
    // Clears first because keyClicks appends: retyping the password after "12" would otherwise
    // give "121234".
    void type(const char* field, const QString& text)
    {
        auto* edit = window_probe::child<QLineEdit>(dialog, field);
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void click(const char* button) { window_probe::click(dialog, button); }
    void open()
    {
        // The dialog gets a function and not a number, so a test can change deposit while the
        // window is open and the next check sees the new value.
        dialog.setDepositSource([this] { return deposit; });
        // The number of the admitted card, or no value when the window closes without one. An
        // opener has to test for the value before using it.
        dialog.setOutcome([this](const std::optional<QString>& card) { outcomes.push_back(card); });
        host.open(dialog);
    }

    RecordingMessageService messages;
    // Declaration order is construction order. The host takes the session's main window and the
    // dialog takes the host, so these members must stay in this sequence; they are destroyed in
    // reverse.
    DeskSession session;
    WindowHost host{session.mainWindow()};
    StoredValueCardCheckDialog dialog{hotel.main(), host, messages};
    double deposit = 100;
    std::vector<std::optional<QString>> outcomes;
};

TEST_F(StoredValueCardDialogTest, AdmitsACardAndHandsItsNumberOver)
{
    open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("会员储值卡密码验证"));
    EXPECT_EQ(dialog.size(), QSize(331, 201));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->echoMode(), QLineEdit::Password);

    type("cardNumberEdit", QStringLiteral("6001"));
    type("passwordEdit", QStringLiteral("12"));
    click("confirmButton");
    EXPECT_EQ(messages.infos, QStringList{StoredValueCardText::wrongNumberOrPassword});
    EXPECT_TRUE(host.isOpen(dialog));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("cardNumberEdit"))->text(), QStringLiteral("6001"))
        << "a refusal keeps the entries";
    // A refusal is not an outcome: nothing is reported while the window stays open for another
    // try.
    EXPECT_TRUE(outcomes.empty());

    saveWindowShot(dialog, "stored_value_card_check");

    // The deposit is read at the check: raised to the balance, still admitted.
    deposit = 300;
    type("passwordEdit", QStringLiteral("1234"));
    // The balance of 300 now equals the deposit exactly, and an equal balance is enough.
    click("confirmButton");
    EXPECT_FALSE(host.isOpen(dialog));
    // ASSERT, because the next line indexes the vector.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], QStringLiteral("6001"));

    // Each opening starts empty.
    open();
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("cardNumberEdit"))->text().isEmpty());
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->text().isEmpty());
}

TEST_F(StoredValueCardDialogTest, CancelAndTheFrameHandNoCardOver)
{
    // Both rounds enter a card that would be admitted, 6001 with 1234 for a deposit of 100. The
    // missing number can therefore only come from the way the window was left.
    open();
    type("cardNumberEdit", QStringLiteral("6001"));
    type("passwordEdit", QStringLiteral("1234"));
    click("cancelButton");
    open();
    type("cardNumberEdit", QStringLiteral("6001"));
    type("passwordEdit", QStringLiteral("1234"));
    // close() delivers the same close event as the button in the window frame.
    dialog.close();
    // Each closing reports exactly once, so two rounds give two outcomes.
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_FALSE(outcomes[0].has_value());
    EXPECT_FALSE(outcomes[1].has_value());
    EXPECT_FALSE(host.isOpen(dialog));
    // After the dialog has gone the main window must accept input again, however the dialog was
    // closed.
    EXPECT_TRUE(session.mainWindow().isEnabled());
}

}  // namespace
