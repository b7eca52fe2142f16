// The interim-bill window under the offscreen platform, opened through its command on the
// board's current stay: computing and printing from the buttons (no printer, so the slips land
// in PDFs that are read back), a print after another stay was selected, and a failed print.
// With WINDOW_SHOTS set to a folder, a picture of the window is written there.

#include "roomdesk/core/slip_print_report.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/inhouse/inhouse_windows.h"
#include "roomdesk/inhouse/interim_bill_window.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using window_probe::click;

// Opens the real window through DeskCommands and drives it with clicks and keys, then checks three
// places: the total it shows, the rows in zdyjlsk and the printed PDFs.
class InterimBillWindowTest : public ::testing::Test {
protected:
    InterimBillWindowTest()
    {
        // DeskClock is set to 11:00 while the system clock below says 11:30; the printed slip is
        // expected to carry the latter.
        desk.session.deskClock().refresh(QDateTime::fromString(QStringLiteral("2024-03-03 11:00:00"),
                                                               QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        desk.session.hotelHeader = {QStringLiteral("西湖宾馆"), QStringLiteral("杭州市西湖区"), QStringLiteral("0571-8888")};
        commands.setBoardSelection(&desk.board);
        registerInhouseWindows(commands, desk.services);
        // Day rooms at 180 since 2024-03-01 10:00: 360 each by DeskClock.
        addStay(10001, QStringLiteral("张三"), {"201", "202", "204"});
        addStay(10002, QStringLiteral("李四"), {"203"});
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "票据打印预览" = 0)"));
        // The window takes its first stay from this selection. 10002 is the second stay added, so
        // a window that merely picked the first tile would fail the test.
        desk.board.rows[BoardPage::Stays] = 2;
        desk.board.stay = 10002;
    }

    // The records have no room type or planned stay; billing by day gets its price without them,
    // but hourly records would need a type.
    void addStay(qint64 stay, const QString& guest, std::initializer_list<const char*> rooms)
    {
        SqlResult r = insertRow(hotel.main(), DbFile::Main, QStringLiteral("zzkrk"),
                                {{QStringLiteral("业务单编号"), stay}, {QStringLiteral("客人姓名"), guest}});
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        for (const char* room : rooms) {
            r = insertRow(hotel.main(), DbFile::Main, QStringLiteral("rzjl"),
                          {{QStringLiteral("业务单编号"), stay},
                           {QStringLiteral("所开房间号"), QString::fromLatin1(room)},
                           {QStringLiteral("开房价"), 180.0},
                           {QStringLiteral("计费方式"), BillingMode::byDay},
                           {QStringLiteral("开房时间"), QStringLiteral("2024-03-01 10:00:00")}});
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
        }
    }

    // The command name is also the key under which the host keeps the window. When the command is
    // refused, the recorded messages are printed, as they usually tell why.
    InterimBillWindow& open()
    {
        EXPECT_EQ(commands.run(QStringLiteral("InterimBillWindow")), DeskCommands::Outcome::Opened)
            << messages.all.join(u'|').toStdString();
        auto* window = dynamic_cast<InterimBillWindow*>(desk.host.window(QStringLiteral("InterimBillWindow")));
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // Finds the tile by its stay number and makes it current, so tests don't depend on the tiles'
    // order. The cast holds as long as the tiles' model is a BoardView.
    static void select(InterimBillWindow& window, qint64 stay)
    {
        auto* stays = static_cast<BoardView*>(window.stayTiles().model());
        window.stayTiles().setCurrentIndex(stays->index(stays->locate(QStringLiteral("业务单编号"), stay), 0));
    }

    QStringList pdfs() const
    {
        const QDir folder(printsFolderPath(hotel.folder()));
        QStringList paths;
        for (const QString& name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            paths << folder.filePath(name);
        return paths;
    }

    // Each row as "stay/room" in rid order, enough to tell whose computation the table holds at
    // the moment.
    QStringList scratchStays() const
    {
        QStringList stays;
        for (const QVariantMap& row :
             rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT "业务单编号", "房间号" FROM "zdyjlsk" ORDER BY "rid")")))
            stays << row.value(QStringLiteral("业务单编号")).toString() + QLatin1Char('/') +
                         row.value(QStringLiteral("房间号")).toString();
        return stays;
    }


    // The order of these members matters: desk is built from hotel, clock and messages, and
    // commands from desk. They are destroyed in reverse, so nothing outlives what it refers to.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-03 11:30:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

}  // namespace

// The whole path for one room: nothing is computed on opening, the compute button fills the total
// and the table, and the print button writes one PDF.
TEST_F(InterimBillWindowTest, ComputesAndPrintsTheBoardsStayFromTheButtons)
{
    InterimBillWindow& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("客人实时账单预结打印"));
    EXPECT_EQ(window.stayTiles().model()->rowCount(), 2);
    EXPECT_EQ(window.currentStay(), 10002);
    EXPECT_EQ(window.totalText(), QString());
    const auto* sentence = window.findChild<QLabel*>(QStringLiteral("sentenceLabel"));
    ASSERT_NE(sentence, nullptr);
    // Before a computation the sentence has a gap of 61 spaces where the amount belongs; the
    // amount itself is read through totalText().
    EXPECT_EQ(sentence->text(), QStringLiteral("选中客人至目前共消费：") + QString(61, QLatin1Char(' ')) +
                                    QStringLiteral("元，详细费用查询请打印预结单。"));

    click(window, "computeButton");
    EXPECT_EQ(window.totalText(), QStringLiteral("360"));
    EXPECT_EQ(scratchStays(), QStringList{QStringLiteral("10002/203")});
    saveWindowShot(window, "interim_bill_window");

    click(window, "printButton");
    ASSERT_EQ(pdfs().size(), 1) << messages.all.join(u'|').toStdString();
    const PdfInfo page = pdfInfo(pdfs()[0]);
    EXPECT_NEAR(page.widthPt, mmToPt(210), 1);
    // The page grows with the bill: 8 mm for its single line plus 50 gives 58 mm.
    EXPECT_NEAR(page.heightPt, mmToPt(8 * 1 + 50), 1);
    const QString text = pdfText(pdfs()[0]);
    for (const QString& expected :
         {QStringLiteral("西湖宾馆 退房结账单（预结单）"), QStringLiteral("10002"), QStringLiteral("203"),
          QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("360 0 0 0 360"), QStringLiteral("360 元"),
          QStringLiteral("2024-03-03 11:30:00"), QStringLiteral("地址：杭州市西湖区")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    // Closing with Escape must also leave the main window enabled, or the desk couldn't be used
    // afterwards.
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
}

// Printing must follow the selected stay and not the last computed one. Selecting 10001 leaves the
// old 360 on show; the print then computes three rooms at 360, 1080 in all, before the slip is
// laid out.
TEST_F(InterimBillWindowTest, PrintingAnotherSelectedStayComputesItFirst)
{
    InterimBillWindow& window = open();
    click(window, "computeButton");
    ASSERT_EQ(window.totalText(), QStringLiteral("360"));

    select(window, 10001);
    EXPECT_EQ(window.currentStay(), 10001);
    EXPECT_EQ(window.totalText(), QStringLiteral("360"));  // selecting alone computes nothing
    click(window, "printButton");

    EXPECT_EQ(window.totalText(), QStringLiteral("1080"));
    EXPECT_EQ(scratchStays(),
              QStringList({QStringLiteral("10001/201"), QStringLiteral("10001/202"), QStringLiteral("10001/204")}));
    ASSERT_EQ(pdfs().size(), 1);
    EXPECT_NEAR(pdfInfo(pdfs()[0]).heightPt, mmToPt(8 * 3 + 50), 1);
    const QString text = pdfText(pdfs()[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("10001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1080 元"))) << text.toStdString();
    // 203 is the other stay's room. Its number suits a search in the whole text because no date on
    // the slip contains it, whereas "202" would be found in every 2024.
    EXPECT_FALSE(text.contains(QStringLiteral("203"))) << text.toStdString();

    // Printed again without a change: the held lines, even after another desk's computation.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "zdyjlsk")"));
    click(window, "printButton");
    ASSERT_EQ(pdfs().size(), 2);
    EXPECT_TRUE(pdfText(pdfs()[1]).contains(QStringLiteral("1080 元")));
    // A new computation would have written three rows again. The table staying empty shows that
    // the second slip came from the lines the window holds.
    EXPECT_TRUE(scratchStays().isEmpty());
}

TEST_F(InterimBillWindowTest, EnterComputesAndAFailedPrintSaysSo)
{
    // With a printer available the slip goes there instead of to a PDF, and failWith makes that
    // print fail.
    desk.printers.available = true;
    desk.printers.failWith = QStringLiteral("paper jam");
    InterimBillWindow& window = open();

    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(window.totalText(), QStringLiteral("360"));
    click(window, "printButton");

    // One message with the fixed text; the printer's own "paper jam" isn't shown. The total stays
    // and the window remains open, so the clerk can print again.
    EXPECT_EQ(messages.all, QStringList{kSlipPrintFailureText});
    EXPECT_EQ(window.totalText(), QStringLiteral("360"));
    EXPECT_TRUE(window.isVisible());
}
