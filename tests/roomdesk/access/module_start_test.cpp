/*
 * Takes a small program through its start in two ways. The fixture does it in this process:
 * ModuleStart must begin, ModuleProgram gets the main window and shows the login, and only an
 * accepted login shows the main window, while callbacks record texts and quits. The process tests
 * launch the MODULE_START_PROBE program instead, because running copies and killed ones need
 * processes of their own; they follow its progress through lines on standard output. Instance
 * names are fresh and shared only by copies that are meant to meet.
 */
#include "roomdesk/access/module_login_dialog.h"
#include "roomdesk/access/module_services.h"
#include "roomdesk/access/module_start.h"
#include "schema/database.h"
#include "tests/roomdesk/desk/read_only_hotel.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_shot.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// A fresh name keeps a start from meeting a copy of another test, or a program really running on
// this machine.
QString freshInstanceName()
{
    return QStringLiteral("hotel-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The count tells login policies apart: an accepted login under staffDesk leaves one row, one
// under mgrDesk none.
qint64 loginRows(const QSqlDatabase& db)
{
    return scalarOrFail(db, QStringLiteral("SELECT COUNT(*) FROM \"dljl\"")).toLongLong();
}

// A small program up to its login, over the fixture's databases, with a plain main window.
class ModuleStartTest : public ::testing::Test {
protected:
    // Leaves the program waiting at its login, with login pointing to the dialog. It can be called
    // again within a test: the earlier program is dropped, and the new start gets an instance name
    // of its own.
    void startProgram(const LoginPolicy& policy)
    {
        program.reset();  // the program before the start it refers to
        start.reset();
        start = std::make_unique<ModuleStart>(
            policy,
            ModuleStart::Options{hotel.folder(), freshInstanceName(),
                                 [this](const QString& text) { plainTexts << text; }, [this] { ++quits; }},
            clock, messages);
        ASSERT_EQ(start->begin(), ModuleStart::Begin::Started);
        program = std::make_unique<ModuleProgram>(*start, clock, messages);
        program->setMainWindow(mainWindow);
        program->start();
        login = start->loginDialog();
        ASSERT_NE(login, nullptr);
    }

    // Fills the fields without submitting, so each test chooses the button or the key that does.
    void type(const QString& user, const QString& password)
    {
        login->userNameEdit()->setText(user);
        login->passwordEdit()->setText(password);
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    QStringList plainTexts;
    int quits = 0;
    QWidget mainWindow;
    // Members are destroyed in reverse order, so the program goes before the start it refers to,
    // and both go before the main window, messages, clock and databases declared above.
    std::unique_ptr<ModuleStart> start;
    std::unique_ptr<ModuleProgram> program;
    // Not owned here, and replaced at each startProgram().
    ModuleLoginDialog* login = nullptr;
};

TEST_F(ModuleStartTest, TheLoginShowsFirstAndTheMainWindowOnlyAfterIt)
{
    startProgram(LoginPolicies::staffDesk());
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("员工权限设置"));
    // Pre-filled "admin", never the password.
    EXPECT_EQ(login->userNameEdit()->text(), QStringLiteral("admin"));
    EXPECT_EQ(login->passwordEdit()->text(), QString());
    EXPECT_EQ(login->windowTitle(), QStringLiteral("登录窗口"));
    EXPECT_EQ(login->loginButton()->text(), QStringLiteral("登  录 &Y"));
    EXPECT_EQ(login->exitButton()->text(), QStringLiteral("退  出 &C "));
    QStringList labels;
    for (const QLabel* label : login->findChildren<QLabel*>())
        labels << label->text();
    // Comparing the whole list fixes the number and order of the labels as well as the spaces that
    // pad their texts.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("用户名:    "), QStringLiteral("密    码:     "),
                                   QStringLiteral("系统管理员:   admin      "), QStringLiteral("初始密码:   794      ")}));
    saveWindowShot(*login, "module_login_dialog");

    type(QStringLiteral("admin"), QStringLiteral("795"));
    // Return in the password field submits just as the button does. A wrong password gives one
    // message and leaves the login open.
    QTest::keyClick(login->passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("密码不正确,请重新输入!    ")});
    // Both fields keep their text; the password is selected, so typing replaces it.
    EXPECT_EQ(login->userNameEdit()->text(), QStringLiteral("admin"));
    EXPECT_EQ(login->passwordEdit()->selectedText(), QStringLiteral("795"));
    EXPECT_FALSE(mainWindow.isVisible());

    type(QStringLiteral("admin"), QStringLiteral("794"));
    login->loginButton()->click();
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(program->mainWindowState().isVisible());
    EXPECT_EQ(program->session().loginName, QStringLiteral("admin"));
    // One row after two attempts: the refused one is not recorded.
    EXPECT_EQ(loginRows(hotel.main()), 1);
    // The login dialog also disappears after a successful login, but that must not count as
    // leaving the program.
    EXPECT_EQ(quits, 0);
}

TEST_F(ModuleStartTest, EnterInEitherFieldLogsInWithoutALoginRow)
{
    for (const char* field : {"userNameEdit", "passwordEdit"}) {
        SCOPED_TRACE(field);
        // Each round begins with a new program, so the second field is also tried from a state
        // where nobody is logged in.
        startProgram(LoginPolicies::mgrDesk());
        type(QStringLiteral("admin"), QStringLiteral("794"));
        QTest::keyClick(login->findChild<QLineEdit*>(QString::fromLatin1(field)), Qt::Key_Return);
        EXPECT_TRUE(mainWindow.isVisible());
        EXPECT_EQ(loginRows(hotel.main()), 0);
        EXPECT_TRUE(messages.all.isEmpty());
        // The main window belongs to the fixture and outlives the round. Left visible, it would
        // let the next round's visibility check pass without a login.
        mainWindow.hide();
    }
}

TEST_F(ModuleStartTest, EveryCloseOfTheLoginOrTheMainWindowEndsTheProgram)
{
    startProgram(LoginPolicies::memberDesk());
    // The quit callback only counts here, so the same login can still be used after its exit
    // button was pressed.
    login->exitButton()->click();
    EXPECT_EQ(quits, 1);

    type(QStringLiteral("admin"), QStringLiteral("794"));
    login->loginButton()->click();
    ASSERT_TRUE(mainWindow.isVisible());
    // Not while a window it opened is open.
    program->mainWindowState().lock(MainWindowState::Lock::OpenWindow);
    // The close is refused while the lock is held, and a refused close must not reach the quit
    // callback.
    EXPECT_FALSE(mainWindow.close());
    EXPECT_EQ(quits, 1);
    program->mainWindowState().unlock(MainWindowState::Lock::OpenWindow);
    // With the lock lifted the same call goes through, and the count rises from 1 to 2.
    mainWindow.close();
    EXPECT_EQ(quits, 2);
}

TEST(ModuleStartDatabase, AMissingMainDatabaseIsShownAsItIsAndNothingIsMade)
{
    QTemporaryDir folder;
    FakeSystemClock clock;
    RecordingMessageService messages;
    QStringList shown;
    ModuleStart start(LoginPolicies::mgrDesk(),
                      {folder.path(), freshInstanceName(), [&](const QString& text) { shown << text; }, {}}, clock,
                      messages);
    EXPECT_EQ(start.begin(), ModuleStart::Begin::DatabaseFailed);
    // The text arrives through the callback given in the options, and the list holds it exactly
    // once.
    EXPECT_EQ(shown, QStringList{QStringLiteral("数据库文件 roomdesk0615.db 不存在或为空，请检查数据文件夹！")});
    // SQLite by default makes a database file that is not there when it is opened. A folder that
    // is still empty shows that the start ended before that could happen.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// Reads a child's output until a line arrives or the time is up.
bool waitForLine(QProcess& process, const QByteArray& line, int ms = 20000)
{
    // Collected over all rounds, because a line can arrive in pieces. The text is then split at
    // line breaks and the pieces are compared whole, so the line is not found inside a longer one.
    QByteArray seen;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        seen += process.readAllStandardOutput();
        if (seen.split('\n').contains(line))
            return true;
        // Looked at only after the output has been read and searched, so a child that prints the
        // line and ends at once still counts as a success.
        if (process.state() == QProcess::NotRunning)
            return false;
        // Drives the process without a running event loop. Waiting in steps of at most 100 ms
        // brings the loop back to the deadline and to the child's state.
        process.waitForReadyRead(100);
    }
    return false;
}

// Kills the child without giving it a chance to tidy up, which the test of a killed copy relies
// on, and waits until it is really gone before the next step.
void stop(QProcess& process)
{
    process.kill();
    process.waitForFinished();
}

TEST(ModuleStartProcesses, OneCopyOfMgrdeskAndMemberdeskAndAKilledCopyBlocksNothing)
{
    for (const LoginPolicy* policy : {&LoginPolicies::mgrDesk(), &LoginPolicies::memberDesk()}) {
        SCOPED_TRACE(policy->program.toStdString());
        const QString instance = freshInstanceName();
        HotelFixture firstHotel;
        // The second copy gets an empty folder of its own, where a file it made would show at
        // once.
        QTemporaryDir secondFolder;

        QProcess first;
        first.start(QStringLiteral(MODULE_START_PROBE), {policy->program, instance, firstHotel.folder()});
        // The first copy must have got this far before the second starts, or the two would race
        // for the name.
        ASSERT_TRUE(waitForLine(first, "login shown")) << first.readAllStandardError().toStdString();

        QProcess second;
        // Same program and instance name but another data folder: what makes the copies meet is
        // the name, not the data.
        second.start(QStringLiteral(MODULE_START_PROBE), {policy->program, instance, secondFolder.path()});
        ASSERT_TRUE(second.waitForFinished(20000));
        // Being refused is an ordinary end with code 0, and the policy's text is all that the copy
        // prints.
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(second.readAllStandardOutput()), policy->alreadyRunning);
        EXPECT_TRUE(QDir(secondFolder.path()).isEmpty()) << "the refused copy opened a database";
        EXPECT_TRUE(waitForLine(first, "raise"));

        stop(first);  // no clean-up: the socket file stays behind
        // Starts under the name of the killed copy and must not take the socket file left there
        // for a running program.
        QProcess third;
        third.start(QStringLiteral(MODULE_START_PROBE), {policy->program, instance, firstHotel.folder()});
        EXPECT_TRUE(waitForLine(third, "login shown")) << third.readAllStandardError().toStdString();
        stop(third);
        // The third copy was killed too, so its socket file is removed here; otherwise it would
        // stay on the machine after the test.
        QLocalServer::removeServer(instance);
    }
}

TEST(ModuleStartProcesses, AReadOnlyDataFolderIsRefusedWithItsCause)
{
    SQLITE_ONLY_TEST("a data folder whose files are read-only");
    const auto shown =
        runOnReadOnlyHotel(QStringLiteral(MODULE_START_PROBE),
                           {QStringLiteral("mgrdesk"), freshInstanceName(), QStringLiteral("%folder")});
    if (!shown)
        GTEST_SKIP() << "no read-only mount for a child process on this machine";
    // Only the two ends of the text are fixed: the general failure comes first and the cause last,
    // on a line of its own. What stands between them may vary.
    EXPECT_TRUE(shown->startsWith(QStringLiteral("数据库操作失败："))) << shown->toStdString();
    EXPECT_TRUE(shown->endsWith(QStringLiteral("\n原因：数据库文件为只读"))) << shown->toStdString();
}

TEST(ModuleStartProcesses, TwoStaffdeskCopiesBothStart)
{
    // The copies share the instance name and the data folder, and the first is still running when
    // the second starts. Under mgrdesk the shared name alone leads to a refusal; staffdesk lets
    // both reach the login.
    const QString instance = freshInstanceName();
    HotelFixture hotel;
    QProcess first;
    first.start(QStringLiteral(MODULE_START_PROBE), {QStringLiteral("staffdesk"), instance, hotel.folder()});
    ASSERT_TRUE(waitForLine(first, "login shown")) << first.readAllStandardError().toStdString();
    QProcess second;
    second.start(QStringLiteral(MODULE_START_PROBE), {QStringLiteral("staffdesk"), instance, hotel.folder()});
    EXPECT_TRUE(waitForLine(second, "login shown")) << second.readAllStandardError().toStdString();
    stop(first);
    stop(second);
}

}  // namespace

namespace {

TEST(ModuleStartProcesses, MgrdeskRefusesASecondCopyAfterTheLoginAndEndsWhenTheLoginIsLeft)
{
    const QString instance = freshInstanceName();
    HotelFixture hotel;
    QProcess first;
    // The extra argument "login" takes the probe on through its login. The second copy then meets
    // a program that is past its login dialog, which shows that the name stays claimed after that
    // point.
    first.start(QStringLiteral(MODULE_START_PROBE),
                {QStringLiteral("mgrdesk"), instance, hotel.folder(), QStringLiteral("login")});
    ASSERT_TRUE(waitForLine(first, "logged in")) << first.readAllStandardError().toStdString();

    QProcess second;
    second.start(QStringLiteral(MODULE_START_PROBE), {QStringLiteral("mgrdesk"), instance, hotel.folder()});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardOutput()), QStringLiteral("经理查询已经在运行,不能同时启动两次!"));
    EXPECT_TRUE(waitForLine(first, "raise"));
    stop(first);
    QLocalServer::removeServer(instance);

    QProcess leaving;
    // With "leave" the probe leaves its login instead. A program that kept running after that
    // would still be there when the wait of 20 seconds is over.
    leaving.start(QStringLiteral(MODULE_START_PROBE),
                  {QStringLiteral("mgrdesk"), freshInstanceName(), hotel.folder(), QStringLiteral("leave")});
    ASSERT_TRUE(leaving.waitForFinished(20000)) << "leaving the login did not end the program";
    // The exit code means something only after a normal end, so a crash is ruled out first.
    EXPECT_EQ(leaving.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(leaving.exitCode(), 0);
}

}  // namespace
