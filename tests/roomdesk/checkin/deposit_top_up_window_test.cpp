// The top-up window opened through its command, with the real fee monitor behind the
// services' pass: the listed stays and the one it opens on, a top-up typed and confirmed with
// the slip printed to PDF, a refusal that keeps it open, and a close that only ticks.

#include "platform/desk_timers.h"
#include "platform/print_output.h"
#include "roomdesk/checkin/checkin_windows.h"
#include "roomdesk/checkin/deposit_top_up.h"
#include "roomdesk/checkin/deposit_top_up_window.h"
#include "roomdesk/core/fee_monitor.h"
#include "roomdesk/desk/desk_commands.h"
#include "tests/roomdesk/desk/board_test_support.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using window_probe::child;
using window_probe::click;

// Runs the top-up window as the desk does: opened by its command, hosted by the window host, with
// timers and a real fee monitor behind the service the window calls on closing. The constructor
// seeds the stays and ticks once, so that one of them is marked short before a window opens. Each
// test opens the window, types an amount with real key events, and then checks the messages, the
// tables and the main window. The clock stands still, so only a top-up or a monitor pass can
// change a mark.
class TopUpWindowTest : public ::testing::Test {
protected:
    TopUpWindowTest()
    {
        // The session's clock is brought to the fake time first, since the timers and the monitor
        // work with the same session.
        desk.session.deskClock().refresh(clock.now());
        // Has to come before the first tick below, or that tick would leave 10002 unmarked.
        monitor.registerWith(timers);
        // The window's request for a pass goes through the minute tick and not straight to the
        // monitor, which is why closing is seen as a changed tick counter.
        desk.services.feeMonitorPass = [this] { timers.minuteTick(); };
        commands.setBoardSelection(&desk.board);
        registerCheckinWindows(commands, desk.services);
        // Checked in at 12:00: half a day of 168 owed by 14:00. Two guests of one name; a 签单 stay.
        board_test::addStay(hotel.main(), 10001, QStringLiteral("张三"), {QStringLiteral("201")});
        board_test::addStay(hotel.main(), 10002, QStringLiteral("张三"), {QStringLiteral("202")});
        board_test::addStay(hotel.main(), 10003, QStringLiteral("李四"), {QStringLiteral("203")});
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "zzkrk" SET "付款方式" = '签单' WHERE "业务单编号" = 10003)"));
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "zzkrk" SET "预收款" = 10 WHERE "业务单编号" = 10002)"));
        // Lowered in the room row as well as the stay row, since both tables carry the deposit.
        // With half a day of 168, that is 84, owed by now, 10 is too little.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "krrzk" SET "预收款" = 10 WHERE "业务单编号" = 10002)"));
        // Print straight away: no printer here, so the slip lands in a PDF.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "票据打印预览" = 0)"));
        timers.minuteTick();  // 10002 marked short
        desk.board.rows[BoardPage::Occupied] = 3;
        // The second stay under the name 张三, so a window that looked for its stay by name would
        // open on the wrong one.
        desk.board.stay = 10002;
    }

    // Opens the window by its command name and fetches it from the host. Tests still ask the
    // returned reference whether it is visible after closing, so the host has to keep the object
    // beyond the close.
    DepositTopUpWindow& open()
    {
        EXPECT_EQ(commands.run(QStringLiteral("DepositTopUpWindow")), DeskCommands::Outcome::Opened)
            << messages.all.join(u'|').toStdString();
        auto* window = dynamic_cast<DepositTopUpWindow*>(desk.host.window(QStringLiteral("DepositTopUpWindow")));
        EXPECT_NE(window, nullptr);
        return *window;
    }

    static void typeAmount(QWidget& window, const QString& amount)
    {
        auto& box = *child<QDoubleSpinBox>(window, "amountBox");
        // Selects the present value so the typed keys replace it; otherwise they would be added to
        // what the box already shows.
        box.selectAll();
        QTest::keyClicks(&box, amount);
    }

    // Reads the tables in a fixed order and by rowid, so equal snapshots mean the same rows in the
    // same order.
    std::vector<QVariantMap> tables()
    {
        std::vector<QVariantMap> all;
        for (const char* table : {"zzkrk", "krrzk", "rzjl", "kfztk", "dqxjk", "xfjlk"}) {
            auto part = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QLatin1String(table)));
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    // Reads the mark from the table, so it shows what the monitor last wrote and not what a window
    // displays.
    QString shortMark(qint64 stay)
    {
        return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "费用不足" FROM "zzkrk" WHERE "业务单编号" = ?)"), {stay})
            .toString();
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskTimers timers{desk.session.mainWindow(), desk.session.deskClock(), clock, messages};
    FeeMonitor monitor{hotel.main(), desk.session, clock, messages};
    // Declared after the objects it is built from, as are the timers and the monitor; members are
    // constructed in this order and destroyed in reverse.
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

}  // namespace

TEST_F(TopUpWindowTest, OpensOnTheBoardsStayAndATopUpPrintsTheNewDepositThenTheNextPassClearsTheMark)
{
    // The mark must be set at the start, or its clearing at the end would prove nothing.
    ASSERT_EQ(shortMark(10002), QStringLiteral("是"));
    DepositTopUpWindow& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("客人续费"));
    EXPECT_EQ(window.stayTiles().model()->rowCount(), 2);  // 签单 is not listed
    EXPECT_EQ(window.currentStay(), 10002);                 // not the first 张三
    EXPECT_EQ(child<QLabel>(window, "预收款")->text(), QStringLiteral("10"));
    EXPECT_EQ(child<QLineEdit>(window, "remarkEdit")->text(), QStringLiteral(" "));
    EXPECT_TRUE(child<QPushButton>(window, "confirmButton")->isEnabled());

    typeAmount(window, QStringLiteral("500"));
    messages.answerNext(MessageService::Yes);
    // The first Yes confirms the top-up, the second accepts the reprint.
    messages.answerNext(MessageService::Yes);
    click(window, "confirmButton");

    ASSERT_GE(messages.all.size(), 4) << messages.all.join(u'|').toStdString();
    EXPECT_EQ(messages.all.mid(0, 3), QStringList({QStringLiteral("确定客人  张三  续 费  500  元？\n\r\n\r"),
                                                   TopUpText::offerReprint, TopUpText::takeBackOldSlip}));
    // The file's name is not assumed; the folder has to hold exactly one PDF.
    const QStringList pdfs = QDir(printsFolderPath(hotel.folder())).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QString slip = pdfText(QDir(printsFolderPath(hotel.folder())).filePath(pdfs[0]));
    // 10 + 500: the printed slip carries the new deposit.
    EXPECT_TRUE(slip.contains(QStringLiteral("￥510"))) << slip.toStdString();
    EXPECT_TRUE(slip.contains(QStringLiteral("10002"))) << slip.toStdString();

    // Closed: the close only ticked, so the mark waits for the next pass.
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
    EXPECT_EQ(desk.boardReads, 1);
    EXPECT_EQ(shortMark(10002), QStringLiteral("是"));
    timers.minuteTick();
    EXPECT_EQ(shortMark(10002), QStringLiteral("否"));
}

TEST_F(TopUpWindowTest, RefusalKeepsTheWindowOpenAndTheCloseOnlyTicks)
{
    DepositTopUpWindow& window = open();
    const auto before = tables();
    const QString tick = timers.tickCounter();

    typeAmount(window, QStringLiteral("-20"));
    // Return in the amount box confirms like the button. 10 - 20 would leave -10, so the refusal
    // comes before a question, and no answer is queued.
    QTest::keyClick(child<QDoubleSpinBox>(window, "amountBox"), Qt::Key_Return);

    EXPECT_EQ(messages.all, QStringList{TopUpText::depositBelowZero});
    EXPECT_TRUE(window.isVisible());
    click(window, "cancelButton");

    EXPECT_FALSE(window.isVisible());
    EXPECT_NE(timers.tickCounter(), tick);
    // The close did tick, as the counter shows, yet no row in these tables changed.
    EXPECT_EQ(tables(), before);
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
}

TEST_F(TopUpWindowTest, AStaySettledSinceTheListWasReadIsSaidToHaveLeftAndTheListIsReadAgain)
{
    DepositTopUpWindow& window = open();
    auto* tiles = child<QListView>(window, "stayTiles");
    const int listed = tiles->model()->rowCount();
    ASSERT_EQ(listed, 2);
    // Another desk settles the stay the window stands on.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "zzkrk" WHERE "业务单编号" = 10002)"));
    // The stay's row and its room row both go, as after a settlement, while the open window still
    // lists the stay.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "krrzk" WHERE "业务单编号" = 10002)"));

    typeAmount(window, QStringLiteral("100"));
    QTest::keyClick(child<QDoubleSpinBox>(window, "amountBox"), Qt::Key_Return);

    EXPECT_EQ(messages.all, QStringList{TopUpText::stayLeft});
    EXPECT_TRUE(window.isVisible());
    // Of the two tiles only 10001 is left, so the list was read again without closing the window.
    EXPECT_EQ(tiles->model()->rowCount(), listed - 1);
}
