/*
 * Works the hub's main window through its real widgets while everything that would reach outside
 * is recorded. The fixture replaces the launcher, the message boxes, the quit action, the window
 * mover and the URL opener before it shows the window; the tests then click, and read the counters
 * and lists. The last test needs no window: it starts a real script through ProcessLauncher and
 * reads what the script wrote.
 */
#include "hubdesk/hub_desk_main_window.h"

#include "hubdesk/hub_start.h"
#include "hubdesk/hub_texts.h"
#include "platform/program_launcher.h"
#include "roomdesk/core/home_page.h"
#include "tests/support/fakes.h"
#include "tests/support/window_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// start succeeds for any name and does not look at installed, so a program missing from started
// shows that the caller asked isInstalled first.
class ListedLauncher : public ProgramLauncher {
public:
    bool isInstalled(const QString& name) const override { return installed.contains(name); }
    bool start(const QString& name) override
    {
        started << name;
        return true;
    }
    QStringList installed;
    QStringList started;
};

class HubWindowTest : public ::testing::Test {
protected:
    HubWindowTest() : window(messages, launcher)
    {
        // Quitting is only counted, so a Yes to the exit question doesn't end the test program.
        window.setQuit([this] { ++quits; });
        window.setWindowMover([this] { ++moves; });
        // openerWorks is read at each call, so a test can make the opener fail after the window is
        // built.
        window.setUrlOpener([this](const QUrl& url) {
            opened << url;
            return openerWorks;
        });
        window.show();
    }

    // messages and launcher are declared before window because its constructor takes them, and
    // members are built in this order.
    RecordingMessageService messages;
    ListedLauncher launcher;
    HubDeskMainWindow window;
    int quits = 0;
    int moves = 0;
    QList<QUrl> opened;
    bool openerWorks = true;
};

TEST_F(HubWindowTest, EachButtonStartsItsProgramOrSaysItIsNotInstalled)
{
    // Four of the six programs are installed; the other two must give a message and no start.
    launcher.installed = QStringList{"roomdesk", "mgrdesk", "memberdesk", "staffdesk"};
    QStringList captions;
    for (const HubProgramButton& entry : hubProgramButtons()) {
        captions << window_probe::child<QPushButton>(window, entry.objectName)->text();
        window_probe::click(window, entry.objectName);
    }
    // The captions follow the order of hubProgramButtons, so a reordered table fails here too.
    EXPECT_EQ(captions, (QStringList{"客房管理", "经理查询", "会员设置", "员工权限", "服务项目", "库房管理"}));
    EXPECT_EQ(launcher.started, (QStringList{"roomdesk", "mgrdesk", "memberdesk", "staffdesk"}));
    EXPECT_EQ(messages.all, (QStringList{QStringLiteral("系统中未安装 servicedesk 程序，无法启动！\n\r\n\r"),
                                         QStringLiteral("系统中未安装 stockdesk 程序，无法启动！\n\r\n\r")}));
    window_probe::click(window, "roomDeskButton");  // a second click starts a second copy
    EXPECT_EQ(launcher.started.count(QStringLiteral("roomdesk")), 2);
}

TEST_F(HubWindowTest, TheExitQuestionFromTheButtonAndTheTrayMenu)
{
    // The question ends in exactly 44 spaces and the line breaks, so trimming the text would fail.
    EXPECT_TRUE(HubText::exitQuestion.endsWith(QString(44, QLatin1Char(' ')) + QStringLiteral("\n\r\n\r")));
    QAction* trayClose = window.trayMenu()->findChild<QAction*>(QStringLiteral("closeAction"));
    ASSERT_NE(trayClose, nullptr);
    EXPECT_EQ(trayClose->text(), QStringLiteral(" 关 闭 "));

    // The answer is set before the click because the question is asked and answered within it.
    messages.answerNext(MessageService::No);
    window_probe::click(window, "closeButton");
    EXPECT_TRUE(window.isVisible());
    messages.answerNext(MessageService::No);
    trayClose->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(quits, 0);
    // Button and tray menu must ask the same question, once each.
    EXPECT_EQ(messages.questions, (QStringList{HubText::exitQuestion, HubText::exitQuestion}));

    messages.answerNext(MessageService::Yes);
    trayClose->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window.isVisible());
}

// Has a window of its own, since the test above has already closed its window through the tray
// menu.
TEST_F(HubWindowTest, YesOnTheCloseButtonEndsHubdesk)
{
    messages.answerNext(MessageService::Yes);
    window_probe::click(window, "closeButton");
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(HubWindowTest, TrayAndRestore)
{
    // Availability is set by hand, so both ways are tested whether or not the machine has a tray.
    window.setTrayAvailable(true);
    window_probe::click(window, "trayButton");
    EXPECT_FALSE(window.isVisible());
    QAction* restore = window.trayMenu()->findChild<QAction*>(QStringLiteral("restoreAction"));
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->text(), QStringLiteral(" 还 原 "));
    restore->trigger();
    EXPECT_TRUE(window.isVisible());

    // Without a tray the window is minimised and not hidden, so it stays within the user's reach;
    // the same restore action must undo either state.
    window.setTrayAvailable(false);
    window_probe::click(window, "trayButton");
    EXPECT_TRUE(window.isMinimized());
    restore->trigger();
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(HubWindowTest, OnlyTheLeftButtonDragsThePicture)
{
    // The right button goes first, so the count of 0 is checked before a move has happened; a left
    // press and release then ask for one move, not two.
    QWidget* picture = window_probe::child<QWidget>(window, "backgroundPicture");
    QTest::mousePress(picture, Qt::RightButton, {}, QPoint(20, 300));
    QTest::mouseRelease(picture, Qt::RightButton, {}, QPoint(20, 300));
    EXPECT_EQ(moves, 0);
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(20, 300));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(20, 300));
    EXPECT_EQ(moves, 1);
}

TEST_F(HubWindowTest, TheHeaderAndTheSupportButtonOpenTheSupportPage)
{
    auto* header = window_probe::child<QLabel>(window, "headerLabel");
    EXPECT_TRUE(header->text().startsWith(QStringLiteral("【  服 务 端  】")));
    EXPECT_EQ(window_probe::child<QPushButton>(window, "supportButton")->text(), QStringLiteral("    服务支持       "));
    QTest::mouseClick(header, Qt::LeftButton);
    window_probe::click(window, "supportButton");
    // Both ways open the same address, and a working opener gives no message.
    EXPECT_EQ(opened, (QList<QUrl>{HomePage::url(), HomePage::url()}));
    EXPECT_TRUE(messages.all.isEmpty());

    // A failed opening is told to the user, not passed over in silence.
    openerWorks = false;
    window_probe::click(window, "supportButton");
    EXPECT_EQ(messages.all, QStringList{HomePageText::homePageFailed});
}

// A real program in a real folder: the launched copy records its arguments and working folder.
TEST(ProcessLauncher, StartsTheProgramOfItsFolderInTheDataFolderWithoutArguments)
{
    QTemporaryDir programs;
    QTemporaryDir data;
    // The inner block closes the script before it is launched; a file still open for writing may
    // be incomplete or refused by the system.
    const QString program = QDir(programs.path()).filePath(QStringLiteral("roomdesk"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script records its argument count and its working folder. It writes under another
        // name and renames at the end, so launched.txt appears only when complete and the wait
        // below can't read half of it.
        script.write("#!/bin/sh\necho \"$#\" > launched.tmp\npwd -P >> launched.tmp\nmv launched.tmp launched.txt\n");
    }
    // Without the execute permission the system could not start the script.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ProcessLauncher launcher(programs.path(), data.path());
    RecordingMessageService messages;
    // A name with no file in the program folder must give the message and return false.
    EXPECT_FALSE(startProgram(launcher, messages, QStringLiteral("mgrdesk")));
    EXPECT_EQ(messages.all, QStringList{QStringLiteral("系统中未安装 mgrdesk 程序，无法启动！\n\r\n\r")});
    EXPECT_TRUE(startProgram(launcher, messages, QStringLiteral("roomdesk")));

    const QString record = QDir(data.path()).filePath(QStringLiteral("launched.txt"));
    // The script runs as a separate process, so its file may come later; the wait is at most 100
    // times 50 ms, about 5 seconds.
    for (int i = 0; i < 100 && !QFile::exists(record); ++i)
        QThread::msleep(50);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("0"));
    // pwd -P prints the folder with links resolved, so it is compared with the canonical path.
    EXPECT_EQ(lines[1], QDir(data.path()).canonicalPath());
    // A single file shows that the script ran in the data folder and that its temporary file was
    // renamed.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), QStringList{"launched.txt"});
}

}  // namespace
