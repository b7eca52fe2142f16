// The reprint after adding rooms, through the real printing path (SlipPrintReport to PDF
// files in a temporary folder, or to the recording preview), read back.

#include "roomdesk/checkin/add_room.h"
#include "roomdesk/core/slip_print_report.h"
#include "tests/roomdesk/checkin/check_in_fixture.h"
#include "tests/support/print_test_support.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Adds rooms to a real stay and lets the reprint run through to files, so the tests can read the
// text that lands on the page. The printout handed to the printing step is recorded as well.
class AddRoomSlipTest : public CheckInTest {
protected:
    void SetUp() override
    {
        CheckInTest::SetUp();
        // With the preview off, slips go to PDF files. The copy counts below differ on purpose,
        // one for cash and two for signed bills, so a mix-up of the two settings shows in the
        // results.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "票据打印预览" = 0)"));
        slip.copies.cashCheckInSlip = 1;
        slip.copies.signedBillSlips = 2;
    }

    // A stay of 201 and 202 checked in without its slip; then the pick list is empty again.
    void checkInStay(const QString& kind)
    {
        // Rooms 201 and 202 become the stay's first two records; rooms added later continue from
        // the third.
        pick(QStringLiteral("201"), QStringLiteral("标准间"), 168);
        pick(QStringLiteral("202"), QStringLiteral("标准间"), 168);
        CheckInRequest request = cashRequest();
        request.paymentKind = kind;
        request.signingUnit = QStringLiteral("西湖集团");
        // Yes confirms the check-in and No declines its slip, so no file from the check-in mixes
        // with those of the reprint.
        messages.answerNext(MessageService::Yes);
        messages.answerNext(MessageService::No);
        ASSERT_EQ(confirm(request).outcome, OperationOutcome::Committed);
        // Clears the rooms just checked in, so the addition finds only what the test picks next.
        execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "kflsk")"));
        messages.infos.clear();
    }

    AddRoomsResult addWithReprint()
    {
        // The first Yes confirms the addition, the second accepts the reprint offered after it.
        messages.answerNext(MessageService::Yes);
        messages.answerNext(MessageService::Yes);
        AddRoomsContext context{clock, QStringLiteral("李明    "), messages, {}, slip,
                                [this](const CheckInSlipPrintout& p) {
                                    // The printout is kept before it is printed, so it can be
                                    // inspected even if printing fails.
                                    printed.push_back(p);
                                    return printCheckInSlip(report, p);
                                }};
        return confirmAddRooms(hotel.db(), stayNumber, context);
    }

    // Sorted by name, so that files[0] is the first page. The list is empty as long as nothing has
    // been written.
    QStringList pdfs() const
    {
        QStringList files;
        for (const QString& name : QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            files << QDir(pdfFolder).filePath(name);
        return files;
    }

    // The order of these members matters, because each is built from earlier ones: the folder path
    // from dir, output from the printers, the preview and the path, and report from output. Moving
    // one up would hand over an object not yet constructed.
    QTemporaryDir dir;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    QString pdfFolder = dir.filePath(QStringLiteral("prints"));
    PrintOutput output{printers, preview, messages, clock, pdfFolder};
    SlipPrintReport report{hotel.main(), output};
};

}  // namespace

// Two old rooms and six new ones make eight. Seven fit on the first page, up to 207, and 208 moves
// to a second, which refers back to the first for the prepayment instead of repeating ￥300.
TEST_F(AddRoomSlipTest, ACashStayReprintsEveryRoomOnTwoPages)
{
    checkInStay(PaymentKind::cash);
    for (const char* room : {"203", "204", "205", "206", "207", "208"})
        pick(QString::fromLatin1(room), QStringLiteral("大床房"), 198);

    ASSERT_EQ(addWithReprint().outcome, OperationOutcome::Committed);

    const QStringList files = pdfs();
    ASSERT_EQ(files.size(), 2);
    // The order counts: the operator is told to collect the old slip before the new one is
    // reported as saved.
    EXPECT_EQ(messages.infos, QStringList({AddRoomText::collectOldSlip, savedPdfMessage(files)}));
    const QString first = pdfText(files[0]);
    const QString second = pdfText(files[1]);
    for (const QString& expected : {QStringLiteral("【现金】"), QStringLiteral("宾客姓名： 张三 预付费： ￥300"),
                                    QStringLiteral("201 标准间 ￥168元/天 2024-03-05 10:00:00"),
                                    QStringLiteral("207 大床房 ￥198元/天"), QStringLiteral("操作员： 李明")})
        EXPECT_TRUE(first.contains(expected)) << expected.toStdString() << " not in " << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("预付费： 见首页"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("208 大床房 ￥198元/天"))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("￥300"))) << second.toStdString();
}

TEST_F(AddRoomSlipTest, ASignedStayOverprintsTheAddedRoomsOnTheirRecordsLines)
{
    checkInStay(PaymentKind::signedBill);
    // 202 checked out: its record stays, its room row is gone.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "krrzk" WHERE "所开房间号" = '202')"));
    pick(QStringLiteral("203"), QStringLiteral("标准间"), 158);
    pick(QStringLiteral("204"), QStringLiteral("大床房"), 60, BillingMode::byHour, 6);

    ASSERT_EQ(addWithReprint().outcome, OperationOutcome::Committed);

    ASSERT_EQ(printed.size(), 1u);
    ASSERT_TRUE(printed[0].addedRooms);
    EXPECT_EQ(printed[0].copies, 2);
    const auto& lines = printed[0].addedRooms->lines;
    for (size_t line = 0; line < lines.size(); ++line) {
        SCOPED_TRACE(line + 1);
        EXPECT_EQ(lines[line].has_value(), line == 2 || line == 3);
    }
    // Stops the test before the optional lines are read if either is missing.
    ASSERT_TRUE(lines[2] && lines[3]);
    EXPECT_EQ(lines[2]->roomNumber, QStringLiteral("203"));
    EXPECT_EQ(lines[2]->price, QStringLiteral("￥158元/天"));
    EXPECT_EQ(lines[3]->roomNumber, QStringLiteral("204"));
    EXPECT_EQ(lines[3]->price, QStringLiteral("￥60元/6小时"));

    const QStringList files = pdfs();
    ASSERT_EQ(files.size(), 2) << "one page a copy";
    EXPECT_EQ(messages.infos, QStringList({AddRoomText::insertSignedForm, savedPdfMessage(files)}));
    const QString text = pdfText(files[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("203"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("￥60元/6小时"))) << text.toStdString();
    // Room 201 is already on the form from the check-in; printing it again would strike over the
    // old text.
    EXPECT_FALSE(text.contains(QStringLiteral("201"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("西湖宾馆"))) << "only the lines: " << text.toStdString();
}

// Both halves commit the addition whatever becomes of the slip: the first shows it in the preview
// and writes no file, the second fails at the printer and reports that after the usual prompt.
TEST_F(AddRoomSlipTest, ThePreviewSwitchPreviewsAndAFailedPrintLeavesTheAddition)
{
    checkInStay(PaymentKind::cash);
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "票据打印预览" = 1)"));
    pick(QStringLiteral("203"), QStringLiteral("标准间"), 168);
    ASSERT_EQ(addWithReprint().outcome, OperationOutcome::Committed);
    EXPECT_EQ(preview.shown.size(), 1u);
    EXPECT_TRUE(pdfs().isEmpty());

    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "票据打印预览" = 0)"));
    // With a printer available the slip goes there instead of to a PDF, which is what lets
    // failWith take effect.
    printers.available = true;
    printers.failWith = QStringLiteral("no paper");
    messages.infos.clear();
    // Drops the pick of 203, which already belongs to the stay, so the second addition holds 204
    // alone.
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "kflsk")"));
    pick(QStringLiteral("204"), QStringLiteral("标准间"), 168);
    ASSERT_EQ(addWithReprint().outcome, OperationOutcome::Committed);
    EXPECT_EQ(messages.infos, QStringList({AddRoomText::collectOldSlip, kSlipPrintFailureText}));
    // Two records from the check-in and one from each addition; the failed print removed none.
    EXPECT_EQ(count("rzjl"), 4);
}
