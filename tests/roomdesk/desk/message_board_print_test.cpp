/*
 * Prints the message board to a recorded preview, writes the job as a PDF and searches the text
 * read back from it. The first test goes the whole way from the panel's button; the second builds
 * the job directly, to see what a page setup file in the hotel folder changes. Both store messages
 * and reload the panel before printing, since the job is made from the panel's model.
 */
#include "platform/page_renderer.h"
#include "platform/print_output.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/message_board.h"
#include "roomdesk/desk/message_board_panel.h"
#include "roomdesk/desk/message_board_print.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"

#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <gtest/gtest.h>

class MessageBoardPrintTest : public ::testing::Test {
protected:
    HotelFixture hotel;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    RecordingMessageService messages;
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:05:09")};
    // The output works with the fakes declared above it and the grid printer with the output, so
    // this order of members has to stay.
    PrintOutput output{printers, preview, messages, clock, printsFolderPath(hotel.folder())};
    GridPrinter printer{output, hotel.folder(), clock};
    DeskSession session;

    void send(const char* text, bool urgent)
    {
        // A failed ASSERT leaves only this helper; the calling test records the failure and runs
        // on.
        ASSERT_TRUE(sendBoardMessage(hotel.main(), QString::fromUtf8(text), urgent, QStringLiteral("王丽    "),
                                     clock.now(), messages));
    }
};

TEST_F(MessageBoardPrintTest, PrintButtonPreviewsTheBoardWithItsTitles)
{
    send("302 客人需要加床", false);
    send("明早六点叫醒 805", true);
    MessageBoardPanel panel(hotel.main(), session, clock, messages);
    panel.reload();
    // The panel's print button has to be connected before the click below, or no preview is
    // recorded.
    connectMessageBoardPrint(panel, printer, messages);
    panel.findChild<QPushButton*>(QStringLiteral("printButton"))->click();

    ASSERT_EQ(preview.shown.size(), 1u);
    const QString path = QDir(hotel.folder()).filePath(QStringLiteral("board.pdf"));
    ASSERT_EQ(writePdf(preview.shown.front(), path), QString());
    const QString text = pdfText(path);
    for (const QString& expected : {QStringLiteral("留言板 记录"), QStringLiteral("302 客人需要加床"),
                                    QStringLiteral("明早六点叫醒 805"), QStringLiteral("紧急"), QStringLiteral("王丽")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in " << text.toStdString();
    // Title, page header and page footer.
    EXPECT_EQ(text.count(QStringLiteral("留言板 记录")), 3) << text.toStdString();
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(MessageBoardPrintTest, PageSetupFileReplacesTheHeaderCentre)
{
    send("交班前清点备用金", false);
    ASSERT_TRUE(QDir().mkpath(QDir(hotel.folder()).filePath(QStringLiteral("INI"))));
    {
        // The inner block matters: the settings object writes its file when it is destroyed, so
        // the values are on disk before the printer looks for them.
        QSettings file(pageSetupFilePath(hotel.folder(), QStringLiteral("留言板 记录")), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("留言板 记录"));
        // Both placeholders become 1 in the print: the first page, and a board of one message.
        file.setValue(QStringLiteral("HeaderCenter"), QStringLiteral("前台留言 第%PageNo页 共%RecordCount条"));
    }
    MessageBoardPanel panel(hotel.main(), session, clock, messages);
    panel.reload();
    const PrintJob job = printer.job(*panel.view().model(), messageBoardPrintColumns(), messageBoardPrintSettings());
    const QString path = QDir(hotel.folder()).filePath(QStringLiteral("board.pdf"));
    ASSERT_EQ(writePdf(job, path), QString());
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("前台留言 第1页 共1条"))) << text.toStdString();
    // Two instead of the three of the test above: title and footer keep the name, the header
    // centre no longer has it.
    EXPECT_EQ(text.count(QStringLiteral("留言板 记录")), 2) << text.toStdString();
}
