/*
 * Fills an empty hotel database with the rows of a stay that is already settled, one adder per
 * table, and reads them back through readSettledStay. Rows belong together only by the values they
 * share, such as stay number, room and check-in time, so a test passes the same LineRow to addLine
 * and addRecord. The adders do not check the figures against one another. For printing, the fakes
 * feed the output, the output feeds the report, and the context hands the report to the code under
 * test; pdfs and pdfOf then find the files written.
 */
#pragma once
// Settled stays written straight into the ledgers (tfzk, ywdzk, rzjl, fjlx, spxfzk, fwzk,
// hfzk) as a settlement leaves them, and the printing path to PDF files in a temporary folder.

#include "roomdesk/checkout/checkout_printing.h"
#include "roomdesk/core/slip_print_report.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Default of the adders and of readStay, so rows join up without a test naming the number.
inline constexpr qint64 kStay = 10023;

// One check-out line; the fee figures sum to its subtotal.
struct LineRow {
    const char* room = "201";
    const char* type = "标准间";
    const char* mode = "天";
    double price = 168;
    // Not multiplied out by the fixture: price 168 for a time of 2 goes with the room fee 336, and
    // changing one means changing the others by hand.
    double time = 2;
    double roomFee = 336;
    double goods = 0;
    double services = 0;
    double phone = 0;
    double damages = 0;
    // Written to the line and, through addRecord, to the check-in record; lines with equal places
    // keep their table order on the bill.
    int printPlace = 1;
    const char* checkIn = "2024-03-01 10:00:00";
    const char* checkOut = "2024-03-03 11:00:00";
    const char* kind = "现金";
    const char* guest = "张三";
};

// Amounts default to 0 and are not summed from the lines, so a test that looks at totals gives
// them itself.
struct DocumentRow {
    const char* kind = "现金";
    const char* card = "";
    double due = 0;
    double received = 0;
    double totalDeposit = 0;  // 合计预收款, as the settlement wrote it
    const char* settled = "2024-03-03 11:05:00";
};

class SettledStayTest : public ::testing::Test {
protected:
    // Adds the room type that LineRow uses by default. Rule 1 charges by the plain hour, so its
    // hour figures can stay 0.
    void SetUp() override
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "票据打印预览" = 0)"));
        addRoomType("标准间", 1, 0, 0, 0);
    }

    void insert(const char* table, const ColumnValues& values)
    {
        // A failed ASSERT leaves only this helper, not the test, so later inserts still run and
        // the first failure reported is the one to look at.
        const SqlResult done = insertRow(hotel.main(), DbFile::Main, QString::fromUtf8(table), values);
        ASSERT_TRUE(done.ok()) << done.error.toStdString();
    }

    void addRoomType(const char* type, int rule, double hours1, double hours3, double hours5)
    {
        insert("fjlx", {{QStringLiteral("房型"), QString::fromUtf8(type)},
                        {QStringLiteral("计费规则"), rule},
                        {QStringLiteral("计时1"), hours1},
                        {QStringLiteral("计时3"), hours3},
                        {QStringLiteral("计时5"), hours5}});
    }

    void addRoom(const char* room, const char* code)
    {
        // Without this row a line of the room reads back with an empty room code.
        insert("kfztk", {{QStringLiteral("客房号"), QString::fromUtf8(room)},
                         {QStringLiteral("客房代码"), QString::fromUtf8(code)},
                         {QStringLiteral("客房状态"), RoomState::cleaning}});
    }

    void addLine(const LineRow& line, qint64 stay = kStay)
    {
        // Added from the innermost pair outwards, because the order of additions can change the
        // last bits of a double. Example: 336 + (12.5 + (20 + (3 + 0))) = 371.5.
        const double subtotal = line.roomFee + (line.goods + (line.services + (line.phone + line.damages)));
        insert("tfzk", {{QStringLiteral("业务单编号"), stay},
                        {QStringLiteral("房间号"), QString::fromUtf8(line.room)},
                        {QStringLiteral("客人姓名"), QString::fromUtf8(line.guest)},
                        {QStringLiteral("房间类型"), QString::fromUtf8(line.type)},
                        {QStringLiteral("付款方式"), QString::fromUtf8(line.kind)},
                        {QStringLiteral("计费方式"), QString::fromUtf8(line.mode)},
                        {QStringLiteral("开房价"), line.price},
                        {QStringLiteral("在住时间"), line.time},
                        {QStringLiteral("房费"), line.roomFee},
                        {QStringLiteral("房间消费商品价"), line.goods},
                        {QStringLiteral("服务费"), line.services},
                        {QStringLiteral("电话费"), line.phone},
                        {QStringLiteral("房间设施损坏赔偿"), line.damages},
                        {QStringLiteral("应收款"), subtotal},
                        {QStringLiteral("开房时间"), QString::fromUtf8(line.checkIn)},
                        {QStringLiteral("退房时间"), QString::fromUtf8(line.checkOut)},
                        {QStringLiteral("打印位置"), line.printPlace}});
    }

    // The check-in record of a line, with its planned stay.
    void addRecord(const LineRow& line, double plannedStay, qint64 stay = kStay)
    {
        // Room, check-in time and print place are taken from the line itself, so the two rows
        // cannot drift apart; only the planned stay is new.
        insert("rzjl", {{QStringLiteral("业务单编号"), stay},
                        {QStringLiteral("所开房间号"), QString::fromUtf8(line.room)},
                        {QStringLiteral("开房时间"), QString::fromUtf8(line.checkIn)},
                        {QStringLiteral("预住时间"), plannedStay},
                        {QStringLiteral("打印位置"), line.printPlace}});
    }

    void addDocument(const DocumentRow& document, qint64 stay = kStay)
    {
        // A stay without this row reads back with no document, which leaves the payment labels of
        // the bill empty.
        insert("ywdzk", {{QStringLiteral("业务单编号"), stay},
                         {QStringLiteral("结算时间"), QString::fromUtf8(document.settled)},
                         {QStringLiteral("付款方式"), QString::fromUtf8(document.kind)},
                         {QStringLiteral("会员卡号"), QString::fromUtf8(document.card)},
                         {QStringLiteral("应收金额"), document.due},
                         {QStringLiteral("实收金额"), document.received},
                         {QStringLiteral("合计预收款"), document.totalDeposit}});
    }

    void addGoods(const char* room, const char* name, double quantity, double amount, qint64 stay = kStay)
    {
        // The amount is stored as passed, not multiplied by the quantity, and the line's goods
        // figure is not updated from it.
        insert("spxfzk", {{QStringLiteral("业务单编号"), stay},
                          {QStringLiteral("消费房间号"), QString::fromUtf8(room)},
                          {QStringLiteral("商品名称"), QString::fromUtf8(name)},
                          {QStringLiteral("数量"), quantity},
                          {QStringLiteral("消费金额"), amount}});
    }

    void addService(const char* room, const char* name, double quantity, double amount, qint64 stay = kStay)
    {
        // As with goods, the service figure of the line has to be set separately if the two are to
        // agree.
        insert("fwzk", {{QStringLiteral("业务单编号"), stay},
                        {QStringLiteral("消费房间号"), QString::fromUtf8(room)},
                        {QStringLiteral("服务名称"), QString::fromUtf8(name)},
                        {QStringLiteral("数量"), quantity},
                        {QStringLiteral("消费金额"), amount}});
    }

    void addCall(const char* extension, const char* end, double seconds, double charge, qint64 stay = kStay)
    {
        // A call is filed under the extension, not the room number, so the test passes the
        // extension that belongs to the room.
        insert("hfzk", {{QStringLiteral("业务单编号"), stay},
                        {QStringLiteral("分机号"), QString::fromUtf8(extension)},
                        {QStringLiteral("结束时间"), QString::fromUtf8(end)},
                        {QStringLiteral("通话时长"), seconds},
                        {QStringLiteral("话费"), charge}});
    }

    SettledStay readStay(qint64 stay = kStay)
    {
        Result<SettledStay> read = readSettledStay(hotel.main(), stay);
        // Only an EXPECT, since ASSERT cannot be used in a function that returns a value; after a
        // failed read the test goes on with whatever value holds.
        EXPECT_TRUE(read.ok()) << read.error.toStdString();
        return read.value;
    }

    QStringList pdfs() const
    {
        QStringList files;
        // Sorted by name for a stable order; a folder that does not exist yet gives an empty list.
        for (const QString& name : QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            files << QDir(pdfFolder).filePath(name);
        return files;
    }

    // The file of the one job of that layout.
    QString pdfOf(const char* jobName) const
    {
        // The dash ends the layout's name, so a job "ab" does not pick up a file "abc-1.pdf".
        const QStringList files = pdfs().filter(QString::fromLatin1(jobName) + QLatin1Char('-'));
        EXPECT_EQ(files.size(), 1) << jobName;
        // value(0) gives an empty string when there is no file, where at(0) would be out of range.
        return files.value(0);
    }

    // The members below are built in this order and destroyed in reverse, and later ones use
    // earlier ones: output needs the fakes and pdfFolder, report needs output, context needs
    // report. Keep that order when adding one.
    HotelFixture hotel{HotelFixture::Content::Empty};
    // Differs from the context's 11:02:00 and the document's 11:05:00, so a printed time tells
    // where it came from.
    FakeSystemClock clock{QStringLiteral("2024-03-03 11:06:30")};
    RecordingMessageService messages;
    // Removes the folder with its PDFs when the test ends, after output and report are gone.
    QTemporaryDir dir;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    QString pdfFolder = dir.filePath(QStringLiteral("prints"));
    PrintOutput output{printers, preview, messages, clock, pdfFolder};
    SlipPrintReport report{hotel.main(), output};
    // Holds the date and time as separate texts; the bill and the overprint join them with
    // different numbers of blanks. The operator's trailing blanks are printed as they are.
    CheckoutPrintContext context{QStringLiteral("2024-03-03"),
                                 QStringLiteral("11:02:00"),
                                 clock,
                                 QStringLiteral("王丽    "),
                                 HotelHeader{QStringLiteral("西湖宾馆"), QStringLiteral("西湖路1号"),
                                             QStringLiteral("0571-8888")},
                                 PrintCopies{},
                                 messages,
                                 report,
                                 {}};
};
