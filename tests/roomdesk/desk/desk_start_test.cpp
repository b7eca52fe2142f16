/*
 * Drives the program's start: opening the data, the cover, the login, logging in again and
 * leaving. It also covers the refusals: a second copy, a missing or empty database, a silent
 * server and read-only files. Most tests run the start inside the test process with recording
 * fakes and counting hooks; begin() must report Started before the login is shown. The last tests
 * launch a probe program instead, since a killed copy or a read-only mount needs a process of its
 * own.
 */
#include "platform/file_damage_check.h"
#include "platform/gui_message_service.h"
#include "roomdesk/access/login_dialog.h"
#include "roomdesk/core/login.h"
#include "roomdesk/desk/desk_start.h"
#include "roomdesk/desk/splash_window.h"
#include "schema/database.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"
#include "tests/roomdesk/desk/read_only_hotel.h"
#include "tests/support/hotel_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalServer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Copies find each other by this name, so each start that must not meet another gets a new one.
// Id128 is plain hex without braces or dashes, so the twelve characters kept are all hex digits.
QString freshInstanceName()
{
    return QStringLiteral("hotel-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

class DeskStartTest : public ::testing::Test {
protected:
    // Done in SetUp rather than in a constructor because the assertion needs a function returning
    // void; if it fails, the test body is not run.
    void SetUp() override
    {
        start = std::make_unique<DeskStart>(
            DeskStart::Options{hotel.folder(), instance, [this](const QString& text) { plainTexts << text; },
                               [this] { ++quits; }},
            clock, messages);
        ASSERT_EQ(start->begin(), DeskStart::Begin::Started);
        // The database is reached through the start, which has it open only after begin()
        // succeeded.
        prepareStartTables(start->db().main());
        // The two hooks only count, so tests can tell the first showing after a login from later
        // ones and see when the main window is locked.
        start->firstShowingHooks.startDeskClock = [this] { ++firstShowings; };
        start->lockMainWindow = [this] { ++locks; };
    }

    // The user name is left as the dialog holds it, so a test for another operator sets it first.
    // The login must have been shown already.
    void logInWithEnter(const QString& password)
    {
        LoginDialog& login = *start->loginDialog();
        login.passwordEdit()->setText(password);
        QTest::keyClick(login.passwordEdit(), Qt::Key_Return);
    }

    HotelFixture hotel;
    const QString instance = freshInstanceName();
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    QStringList plainTexts;
    int quits = 0;
    int firstShowings = 0;
    int locks = 0;
    // Declared last and so destroyed first: its callbacks and hooks write to the members above it,
    // and it uses their clock and messages.
    std::unique_ptr<DeskStart> start;
};

}  // namespace

TEST_F(DeskStartTest, TheLoginWindowHidesTheCoverAndStartsAfresh)
{
    // The user name is filled in beforehand and the password is empty, so the clerk has just the
    // password to type.
    start->showLogin();
    LoginDialog& login = *start->loginDialog();
    EXPECT_TRUE(login.isVisible());
    EXPECT_FALSE(start->splash()->isVisible());
    EXPECT_EQ(login.windowTitle(), QStringLiteral("登录窗口"));
    EXPECT_EQ(login.userNameEdit()->text(), QStringLiteral("admin"));
    EXPECT_TRUE(login.passwordEdit()->text().isEmpty());
    EXPECT_TRUE(plainTexts.isEmpty());
}

// A damaged file is seen after the login shows, beside it, and told once.
TEST(DeskStartFileCheck, ADamagedFileIsToldOnceAfterTheLoginShows)
{
    // The damage is done to pages of a database file, so the test applies to SQLite alone.
    SQLITE_ONLY_TEST("damaged pages of the files");
    HotelFixture hotel;
    // The fixture's connections are closed before the file is damaged. The damage must be there
    // before begin(), so the test builds its own start instead of using the class above.
    hotel.db().close();
    damageDatabasePage(QDir(hotel.folder()).filePath(QStringLiteral("fk.db")));
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    DeskStart start({hotel.folder(), freshInstanceName(), [](const QString&) {}, [] {}}, clock, messages);
    ASSERT_EQ(start.begin(), DeskStart::Begin::Started);
    EXPECT_EQ(start.fileCheck(), nullptr) << "nothing is checked before the login shows";

    start.showLogin();
    ASSERT_NE(start.fileCheck(), nullptr);
    QSignalSpy finished(start.fileCheck(), &FileDamageCheck::finished);
    EXPECT_TRUE(start.loginDialog()->isVisible());
    // The check runs beside the login, so its end is awaited in the event loop, for up to 30
    // seconds.
    ASSERT_TRUE(finished.wait(30000));
    // All recorded messages are compared, so one about an undamaged file would fail the test too.
    EXPECT_EQ(messages.all, QStringList{FileDamageText::damaged({QStringLiteral("fk.db")})});

    start.loginDialog()->hide();
    start.showLoginWindow();
    // A second telling would come from the event loop, so it gets a moment to run before the count
    // is read.
    QTest::qWait(50);
    EXPECT_EQ(messages.all.size(), 1) << "told once";
}

TEST_F(DeskStartTest, TheClerkTypesThePasswordAndEnterAtOnce)
{
    QSignalSpy loggedIn(start.get(), &DeskStart::loggedIn);
    start->showLogin();
    LoginDialog& login = *start->loginDialog();
    ASSERT_EQ(login.focusWidget(), login.passwordEdit());
    // The keys go to whatever has the focus, not to the password field by name, so a focus left
    // elsewhere would fail the login.
    QTest::keyClicks(login.focusWidget(), QStringLiteral("794"));
    QTest::keyClick(login.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(loggedIn.count(), 1) << messages.all.join(QLatin1Char('|')).toStdString();

    // The same dialog is shown again, and the focus must return to the password although the last
    // login may have moved it.
    start->relogin();
    EXPECT_EQ(login.focusWidget(), login.passwordEdit()) << "every showing";
}

TEST_F(DeskStartTest, ARefusalIsShownAndTheTypedTextStays)
{
    start->showLogin();
    LoginDialog& login = *start->loginDialog();
    login.userNameEdit()->setText(QStringLiteral("admin"));
    // The right password with a blank after it must be refused: the text is compared as typed, not
    // trimmed.
    login.passwordEdit()->setText(QStringLiteral("794 "));
    QTest::mouseClick(login.loginButton(), Qt::LeftButton);
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("密码不正确，请重新输入！    \n\r\n\r")});
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(login.passwordEdit()->text(), QStringLiteral("794 "));
    // A refused attempt leaves no row in the login log and does not set off the first showing.
    EXPECT_EQ(loginLogRows(start->db().main()), 0);
    EXPECT_EQ(firstShowings, 0);
}

// The refused text stays but is selected, with the focus on it: the password typed again
// replaces it instead of growing it.
TEST_F(DeskStartTest, ARefusedPasswordIsSelectedSoTypingReplacesIt)
{
    QSignalSpy loggedIn(start.get(), &DeskStart::loggedIn);
    start->showLogin();
    LoginDialog& login = *start->loginDialog();
    // One digit too many, so the first attempt fails.
    QTest::keyClicks(login.passwordEdit(), QStringLiteral("7944"));
    QTest::keyClick(login.passwordEdit(), Qt::Key_Return);
    ASSERT_EQ(messages.infos, QStringList{LoginText::wrongPassword});
    EXPECT_EQ(login.passwordEdit()->text(), QStringLiteral("7944"));
    EXPECT_EQ(login.passwordEdit()->selectedText(), QStringLiteral("7944"));
    EXPECT_EQ(login.focusWidget(), login.passwordEdit());

    // Typed over the selection, the field holds 794. Had the text been kept, it would hold 7944794
    // and the second login would fail as well.
    QTest::keyClicks(login.focusWidget(), QStringLiteral("794"));
    QTest::keyClick(login.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(loggedIn.count(), 1) << messages.all.join(QLatin1Char('|')).toStdString();
}

TEST(DeskStartBoxes, ABoxOfTheLoginOpensAsAChildOfTheLoginWindow)
{
    HotelFixture hotel;  // a start without a hotel would stop at a real box
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    // This test needs the real message service, as the recording one opens no box and so has no
    // parent to look at.
    GuiMessageService messages(QStringLiteral("客房管理"));
    DeskStart start({hotel.folder(), freshInstanceName(), {}, [] {}}, clock, messages);
    ASSERT_EQ(start.begin(), DeskStart::Begin::Started);
    start.showLogin();
    LoginDialog& login = *start.loginDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&login));

    QWidget* parent = nullptr;
    QString text;
    // The box blocks the key press below in its own event loop, so the timer is set beforehand and
    // fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        parent = box->parentWidget();
        text = box->text();
        // Closes the box; without the click the key press would never return.
        box->button(QMessageBox::Ok)->click();
    });
    login.passwordEdit()->setText(QStringLiteral("795"));
    QTest::keyClick(login.passwordEdit(), Qt::Key_Return);
    // The box shows the text without the blanks and line breaks at its end, which the recording
    // service keeps.
    EXPECT_EQ(text, QStringLiteral("密码不正确，请重新输入！"));
    EXPECT_EQ(parent, &login) << "a box under the on-top login would leave the program looking frozen";
}

TEST_F(DeskStartTest, ReloginPrefillsAgainAndSkipsTheFirstShowing)
{
    QSignalSpy loggedIn(start.get(), &DeskStart::loggedIn);
    start->showLogin();
    logInWithEnter(QStringLiteral("794"));
    ASSERT_EQ(loggedIn.count(), 1) << messages.all.join(QLatin1Char('|')).toStdString();
    LoginDialog& login = *start->loginDialog();
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(firstShowings, 1);

    // Overwritten so that the check after the relogin proves the name is filled in anew, not just
    // left from before.
    login.userNameEdit()->setText(QStringLiteral("typed before"));
    start->relogin();
    EXPECT_TRUE(login.isVisible());
    // Logging in again locks the main window once; the first showing of the login did not add to
    // the count.
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(login.userNameEdit()->text(), QStringLiteral("admin"));

    login.passwordEdit()->setText(QStringLiteral("794"));
    QTest::mouseClick(login.loginButton(), Qt::LeftButton);
    EXPECT_EQ(loggedIn.count(), 2);
    // The work of the first showing is not repeated, while the login log gets a row for both
    // logins.
    EXPECT_EQ(firstShowings, 1);
    EXPECT_EQ(loginLogRows(start->db().main()), 2);
}

TEST_F(DeskStartTest, TheLoginSwitchesTheRegisteredCommandsAfterTheProgramHeldTheRights)
{
    // The rights text "1" grants the first position and nothing after it: check-in is allowed,
    // room inspection is not.
    addOperator(start->db().main(), QStringLiteral("clerk"), QStringLiteral("职员"), QStringLiteral("794"),
                QStringLiteral("操作员"), QStringLiteral("1"));
    std::map<QString, bool> enabled;
    // Adding a command does not call its function, so the map stays empty until the login applies
    // the rights. The key is captured by value because the loop variable is gone by then.
    for (const char* key : {"CheckInWindow", "RoomInspectionWindow"})
        start->commands().add(QString::fromLatin1(key), [&enabled, key](bool on) { enabled[QString::fromLatin1(key)] = on; });
    QString held;
    start->loginHooks.applyRoomFineRights = [&](const QString& rights) {
        held = rights;
        EXPECT_TRUE(enabled.empty());  // held before the commands are switched
    };
    start->showLogin();
    start->loginDialog()->userNameEdit()->setText(QStringLiteral("clerk"));
    logInWithEnter(QStringLiteral("794"));
    EXPECT_EQ(held, QStringLiteral("1"));
    // The whole map is compared, which shows that the refused command was switched off explicitly
    // and not merely left alone.
    EXPECT_EQ(enabled, (std::map<QString, bool>{{QStringLiteral("CheckInWindow"), true},
                                                {QStringLiteral("RoomInspectionWindow"), false}}));
}

TEST_F(DeskStartTest, ExitFromTheLoginAsksBeforeTheProgramEnds)
{
    start->showLogin();
    LoginDialog& login = *start->loginDialog();
    // The answer is queued before the click, because the question is asked and answered while the
    // click is handled.
    messages.answerNext(MessageService::No);
    QTest::mouseClick(login.exitButton(), Qt::LeftButton);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(login.isVisible());

    messages.answerNext(MessageService::Yes);
    QTest::mouseClick(login.exitButton(), Qt::LeftButton);
    EXPECT_EQ(quits, 1);
    // The question came both times, and just the Yes reached the quit callback.
    EXPECT_EQ(messages.questions, QStringList(2, QStringLiteral("确定退出客房管理系统？\n\r\n\r")));
}

TEST_F(DeskStartTest, ASecondStartIsRefusedBeforeItOpensAnything)
{
    start->showLogin();
    QSignalSpy raised(&start->guard(), &SingleInstanceGuard::raiseRequested);
    QTemporaryDir otherFolder;
    QStringList shown;
    RecordingMessageService otherMessages;
    // It has the same instance name as the running start but an empty folder of its own, so any
    // file it made would be seen there.
    DeskStart second({otherFolder.path(), instance, [&](const QString& text) { shown << text; }, {}}, clock,
                     otherMessages);
    EXPECT_EQ(second.begin(), DeskStart::Begin::AlreadyRunning);
    EXPECT_EQ(shown, QStringList{QStringLiteral("酒店客房管理系统已经在运行，不能同时启动两次！\n\r\n\r")});
    EXPECT_TRUE(QDir(otherFolder.path()).isEmpty());
    // The refused copy asks the running one to come forward. The request arrives through the event
    // loop, hence the wait.
    EXPECT_TRUE(raised.wait(2000));
}

TEST(DeskStartMissingHotel, AMissingOrEmptyMainDatabaseStopsTheStartAndMakesNothing)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> prepare;
    };
    const Case cases[] = {
        {"no main database", [](const QString&) {}},
        {"an empty file", [](const QString& folder) {
             QFile file(QDir(folder).filePath(QStringLiteral("roomdesk0615.db")));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"a database without tables", [](const QString& folder) {
             const QString name = QStringLiteral("tableless");
             ASSERT_TRUE(openSqliteConnection(QDir(folder).filePath(QStringLiteral("roomdesk0615.db")), name).isEmpty());
             closeSqliteConnection(name);
         }},
    };
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        c.prepare(folder.path());
        // Listed after the case is prepared, so the file a case made itself is not counted against
        // the start.
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        RecordingMessageService messages;
        QStringList shown;
        // A fresh name for each case keeps the guard from refusing the start before it looks at
        // the database.
        DeskStart start({folder.path(), freshInstanceName(), [&](const QString& text) { shown << text; }, {}}, clock,
                        messages);
        EXPECT_EQ(start.begin(), DeskStart::Begin::DatabaseFailed);
        EXPECT_EQ(shown, QStringList{QStringLiteral("数据库文件 roomdesk0615.db 不存在或为空，请检查数据文件夹！")});
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before) << "the refused start made files";
    }
}

TEST(DeskStartMissingHotel, AServerThatIsDownIsNamedAsTheCause)
{
    QTemporaryDir folder;
    QTemporaryDir noServer;  // a socket folder where no server listens
    QFile ini(QDir(folder.path()).filePath(QStringLiteral("server.ini")));
    // This file makes the start use a database server instead of the files in the folder.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[server]\nhost=%1\ndbname=hotel\nuser=hotel\n").arg(noServer.path()).toUtf8());
    // Closed so that the text is written out before the start reads it.
    ini.close();
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    QStringList shown;
    DeskStart start({folder.path(), freshInstanceName(), [&](const QString& text) { shown << text; }, {}}, clock,
                    messages);
    EXPECT_EQ(start.begin(), DeskStart::Begin::DatabaseFailed);
    // Stops the test here if nothing was shown, as the lines below read the first text.
    ASSERT_EQ(shown.size(), 1);
    // The beginning and the cause at the end are fixed; what stands between them is left open.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("数据库操作失败："))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\n原因：数据库服务器无应答，请检查服务器地址、端口及防火墙"))) << shown[0].toStdString();
}

namespace {

// Reads a child's output until a line arrives or the time is up.
bool waitForLine(QProcess& process, const QByteArray& line, int ms = 20000)
{
    // Output comes in pieces, so it is gathered until the whole line is there: "login sh" does not
    // match, and the next piece completes it. Whatever was read together with the line is not kept
    // for a later call.
    QByteArray seen;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        seen += process.readAllStandardOutput();
        if (seen.split('\n').contains(line))
            return true;
        // Tested after the output was read, so the last line of a child that has ended is still
        // found. An ended child prints nothing more, so there is no need to wait out the time.
        if (process.state() == QProcess::NotRunning)
            return false;
        // Waits in short slices so that the deadline is looked at about every 100 milliseconds.
        process.waitForReadyRead(100);
    }
    return false;
}

}  // namespace

TEST(DeskStartProcesses, OneCopyPerUserAndAKilledCopyBlocksNothing)
{
    // All three children share this name; the guard would not connect them otherwise.
    const QString instance = freshInstanceName();
    HotelFixture firstHotel;
    const QString firstFolder = firstHotel.folder();
    QTemporaryDir secondFolder;

    QProcess first;
    first.start(QStringLiteral(DESK_START_PROBE), {instance, firstFolder});
    ASSERT_TRUE(waitForLine(first, "login shown")) << first.readAllStandardError().toStdString();

    QProcess second;
    second.start(QStringLiteral(DESK_START_PROBE), {instance, secondFolder.path()});
    // The second copy must end by itself. Its exit code is 0, since being refused is not a failure
    // of the program.
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardOutput()),
              QStringLiteral("酒店客房管理系统已经在运行，不能同时启动两次！\n\r\n\r"));
    EXPECT_TRUE(QDir(secondFolder.path()).isEmpty()) << "the refused copy opened a database";
    // The first copy is still running and prints this line when the second asks it to come
    // forward.
    EXPECT_TRUE(waitForLine(first, "raise"));

    first.kill();  // no clean-up: the socket file stays behind
    first.waitForFinished();
    QProcess third;
    // Same name and same folder as the killed copy: the socket file it left must not be taken for
    // a running program.
    third.start(QStringLiteral(DESK_START_PROBE), {instance, firstFolder});
    EXPECT_TRUE(waitForLine(third, "login shown")) << third.readAllStandardError().toStdString();
    third.kill();
    third.waitForFinished();
    // The third copy was killed too, so the socket file it left is removed here.
    QLocalServer::removeServer(instance);
}

TEST(DeskStartProcesses, AReadOnlyDataFolderIsRefusedWithItsCause)
{
    SQLITE_ONLY_TEST("a data folder whose files are read-only");
    const auto shown =
        runOnReadOnlyHotel(QStringLiteral(DESK_START_PROBE), {freshInstanceName(), QStringLiteral("%folder")});
    // No value means that the machine can't set up such a mount, so the test is skipped instead of
    // failed.
    if (!shown)
        GTEST_SKIP() << "no read-only mount for a child process on this machine";
    // As with the silent server, the fixed beginning and the named cause are checked, not the text
    // between them.
    EXPECT_TRUE(shown->startsWith(QStringLiteral("数据库操作失败："))) << shown->toStdString();
    EXPECT_TRUE(shown->endsWith(QStringLiteral("\n原因：数据库文件为只读"))) << shown->toStdString();
}
