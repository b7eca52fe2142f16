/*
 * Tests how the slip report turns hotel data into pages and where those pages end up. Builder
 * functions make sample slips, and the fixture's report prints them through an output wired to a
 * fake printer, preview, message service and clock. A job then shows up as a recorded print job, a
 * recorded preview or a PDF in a temporary folder. Which one depends on the preview switch in the
 * database and on whether the fake printer is available, so tests set both before calling print.
 * The cases cover page splitting, copies, failures, the PDF fallback and the text of the layouts.
 */
#include "roomdesk/core/slip_print_report.h"

#include "platform/print_output.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const HotelHeader kHotel{QStringLiteral("东方酒店"), QStringLiteral("西湖路1号"), QStringLiteral("0571-8888")};
// Same moment as the fixture's fake clock. The lists take their printed time from this value
// through setSummary, while PDF file names take theirs from the clock.
const QDateTime kNow(QDate(2024, 3, 3), QTime(12, 0, 5));

// Rooms are numbered from 101, so room n prints as 100 + n and a test can tell from the number on
// which page a room landed. Nine rooms need two pages: 101 to 107 on the first, 108 and 109 on the
// second.
CheckInSlip checkInSlip(int rooms)
{
    CheckInSlip slip;
    slip.hotel = kHotel;
    slip.paymentKind = QStringLiteral("【现金】");
    slip.stayNumber = QStringLiteral("10023");
    slip.operatorName = QStringLiteral("张三    ");
    slip.guestName = QStringLiteral("李四");
    slip.deposit = QStringLiteral(" ￥500");
    // The seven spaces are part of the data. The PDF test looks for this time with a single space,
    // so it relies on pdfText collapsing runs of spaces.
    slip.printTime = QStringLiteral("2024-03-01       14:00:00");
    for (int i = 1; i <= rooms; ++i)
        slip.rooms.push_back({QString::number(100 + i), QStringLiteral("标准间"), QStringLiteral("￥180元/天"),
                              QStringLiteral("2024-03-01 14:00:00")});
    return slip;
}

// The amounts are ready-made strings, so they need not add up over the rooms. Within one row they
// do: 360 + 12 + 0 + 6 + 0 = 378. The prepaid 500 against the 380 total leaves the 120 refund,
// written as a negative amount.
CheckOutBill checkOutBill(int rooms)
{
    CheckOutBill bill;
    bill.hotel = kHotel;
    bill.paymentKind = QStringLiteral("【现金】");
    bill.stayNumber = QStringLiteral("10023");
    bill.operatorName = QStringLiteral("张三    ");
    bill.guestName = QStringLiteral("李四");
    bill.settlementTime = QStringLiteral("2024-03-03 12:00:00");
    bill.prepaid = QStringLiteral("￥500");
    bill.balanceWord = QStringLiteral("退款：");
    bill.balanceAmount = QStringLiteral("￥-120");
    bill.totalDue = QStringLiteral("￥380");
    bill.printTime = QStringLiteral("2024-03-03  12:00:05");
    for (int i = 1; i <= rooms; ++i)
        bill.rooms.push_back({QString::number(200 + i), QStringLiteral("￥180元/天"), QStringLiteral("2天"),
                              QStringLiteral("￥360"), QStringLiteral("￥12"), QStringLiteral("￥0"),
                              QStringLiteral("￥6"), QStringLiteral("￥0"), QStringLiteral("￥378")});
    return bill;
}

SignedForm signedForm(int rooms)
{
    SignedForm form;
    form.hotel = kHotel;
    form.stayNumber = QStringLiteral("10024");
    form.guestName = QStringLiteral("王五");
    form.signingUnit = QStringLiteral("市政府办公室");
    form.checkInTime = QStringLiteral("2024-03-01 14:00:00");
    form.checkInOperator = QStringLiteral("张三    ");
    for (int i = 1; i <= rooms; ++i)
        form.rooms.push_back({QString::number(300 + i), QStringLiteral("￥200元/天")});
    return form;
}

// Joins the three marks that tell the copies of a signed form apart, reading the job's first page.
// Each textAt result is dereferenced unchecked, so all three positions must hold text; pass only
// signed form jobs.
QString marksOf(const PrintJob& job)
{
    const PageContent& page = job.pages.front();
    return page.textAt(35.2, 201.1)->text + page.textAt(52.1, 201.1)->text + page.textAt(58.5, 201.1)->text;
}

}  // namespace

// Members are initialised in declaration order, and output and report are built from the ones
// above them. Keep dir before pdfFolder, pdfFolder before output, and hotel and output before
// report.
class SlipPrintReportTest : public ::testing::Test {
protected:
    HotelFixture hotel;
    QTemporaryDir dir;
    FakePrinterAccess printers;
    RecordingPrintPreview preview;
    RecordingMessageService messages;
    FakeSystemClock clock{QStringLiteral("2024-03-03 12:00:05")};
    QString pdfFolder = dir.filePath(QStringLiteral("out"));
    PrintOutput output{printers, preview, messages, clock, pdfFolder};
    SlipPrintReport report{hotel.main(), output};

    // Writes the switch to every row of the table, as the update has no WHERE clause. 0 sends
    // pages to the printer; the tests use 2 as a value that previews.
    void setPreviewSwitch(int value)
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "票据打印预览" = ?)"), {value});
    }
    // Returns the path only if exactly one PDF of that layout exists, and an empty string for none
    // or several. The hyphen in the pattern matters: without it, SignedForm would also match the
    // files of SignedFormAddedRooms and SignedFormSettlement.
    QString pdfOf(const QString& layout) const
    {
        const QStringList files = QDir(pdfFolder).entryList({layout + QStringLiteral("-*.pdf")}, QDir::Files, QDir::Name);
        return files.size() == 1 ? QDir(pdfFolder).filePath(files.front()) : QString();
    }
};

TEST_F(SlipPrintReportTest, SwitchIsReadBeforeEveryJob)
{
    printers.available = true;
    EXPECT_TRUE(readSlipPreviewSwitch(hotel.main()).value);  // the new database's 1

    setPreviewSwitch(0);
    EXPECT_TRUE(report.print(checkInSlip(1), 1).ok());
    EXPECT_EQ(printers.printed.size(), 1u);
    EXPECT_TRUE(preview.shown.empty());

    // Previewing page 1 switches to printing: page 2 prints.
    setPreviewSwitch(2);
    // The callback runs while page 1 is being previewed, so the switch changes in the middle of
    // the run. Page 2 goes to the printer only if the switch is read again for each page.
    preview.onShow = [this] { setPreviewSwitch(0); };
    const Result<int> result = report.print(checkInSlip(9), 1);
    EXPECT_TRUE(result.ok());
    // Previewed and printed pages both count: one of each gives 2.
    EXPECT_EQ(result.value, 2);
    ASSERT_EQ(preview.shown.size(), 1u);
    EXPECT_EQ(preview.shown[0].pages[0].textAt(27.5, 135.5)->text, QStringLiteral(" ￥500"));
    // The first entry is left from the one-room slip printed earlier, so page 2 of this run is at
    // index 1. It carries a pointer to the first page in place of the deposit.
    ASSERT_EQ(printers.printed.size(), 2u);
    EXPECT_EQ(printers.printed[1].pages[0].textAt(27.5, 135.5)->text, QStringLiteral(" 见首页   "));
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(SlipPrintReportTest, CopiesRepeatEveryPageInOrder)
{
    printers.available = true;
    setPreviewSwitch(0);
    // Zero or negative copies return a count of 0 and print nothing.
    EXPECT_EQ(report.print(checkInSlip(9), 0).value, 0);
    EXPECT_EQ(report.print(checkInSlip(9), -1).value, 0);
    EXPECT_TRUE(printers.printed.empty());

    // Two pages times two copies make four jobs, one per page. The order is page 1, page 2, page
    // 1, page 2, so each copy comes out as a complete set.
    ASSERT_EQ(report.print(checkInSlip(9), 2).value, 4);
    QStringList deposits;
    for (const PrintJob& job : printers.printed)
        deposits << job.pages[0].textAt(27.5, 135.5)->text;
    EXPECT_EQ(deposits, (QStringList{" ￥500", " 见首页   ", " ￥500", " 见首页   "}));

    printers.printed.clear();
    // A signed form stays on one page even with eight rooms, so four copies give four jobs. The
    // marks change with the copy number, and the fourth copy repeats those of the third.
    ASSERT_EQ(report.print(signedForm(8), 4).value, 4);
    QStringList marks;
    for (const PrintJob& job : printers.printed)
        marks << marksOf(job);
    EXPECT_EQ(marks, (QStringList{"一结账", "二会计", "三存根", "三存根"}));
    // The eighth room is left out instead of starting a second page.
    EXPECT_EQ(printers.printed[0].pages[0].findText(QStringLiteral("308")), nullptr);
}

TEST_F(SlipPrintReportTest, FailuresAreReturnedAndStopTheRun)
{
    printers.available = true;
    printers.failWith = QStringLiteral("printer offline");
    setPreviewSwitch(0);
    // Four pages were due, but the first failure ends the run, so the count stays 0 and the
    // printer's own error text comes back.
    const Result<int> failed = report.print(checkInSlip(9), 2);
    EXPECT_EQ(failed.error, QStringLiteral("printer offline"));
    EXPECT_EQ(failed.value, 0);
    EXPECT_EQ(kSlipPrintFailureText, QStringLiteral("票据打印失败，请检查打印机！\n\r\n\r"));

    // With the table renamed the switch can't be read. This has to follow the print above, which
    // still needs the switch.
    execOrFail(hotel.main(), QStringLiteral(R"(ALTER TABLE "ywdbh" RENAME TO "ywdbh_gone")"));
    const Result<bool> unreadable = readSlipPreviewSwitch(hotel.main());
    EXPECT_TRUE(unreadable.error.startsWith(QStringLiteral("数据库操作失败：")));
    // Clearing the printer failure leaves the unreadable switch as the only reason for the next
    // print to fail.
    printers.failWith.clear();
    EXPECT_FALSE(report.print(checkInSlip(1), 1).ok());
    EXPECT_TRUE(printers.printed.empty());
    // Failures reach the caller through the result alone; the report shows no message itself.
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(SlipPrintReportTest, NoPrinterMessageNamesTheFiles)
{
    // The printer is not marked available here, so the pages are saved as PDFs instead.
    setPreviewSwitch(0);
    ASSERT_TRUE(report.print(checkInSlip(9), 1).ok());
    const QStringList files = {pdfFolder + QStringLiteral("/CheckInSlip-20240303-120005-1.pdf"),
                               pdfFolder + QStringLiteral("/CheckInSlip-20240303-120005-2.pdf")};
    // One message covers the whole run and lists both files, one per page, numbered from 1 after
    // the clock's time.
    EXPECT_EQ(messages.all, QStringList{QStringLiteral("本机没有可用的打印机，票据已保存为PDF文件：") + files.join('\n')
                                        + QStringLiteral("\n\r\n\r")});
    EXPECT_TRUE(pdfText(files[0]).contains(QStringLiteral("￥500")));
    EXPECT_TRUE(pdfText(files[1]).contains(QStringLiteral("见首页")));
    EXPECT_TRUE(pdfText(files[1]).contains(QStringLiteral("108")));
    EXPECT_FALSE(pdfText(files[1]).contains(QStringLiteral("107")));
}

TEST_F(SlipPrintReportTest, EveryLayoutAsPdf)
{
    setPreviewSwitch(0);
    GoodsList goods;
    goods.hotel = kHotel;
    // The last field is the amount for the whole row, not a unit price: the total is 0.1 + 0.2 =
    // 0.3, with the quantity of 2 left out of the sum.
    goods.rows = {{10023, QStringLiteral("矿泉水"), QStringLiteral("0101"), 2, 0.1},
                  {10023, QStringLiteral("啤酒"), QStringLiteral("0102"), 1, 0.2}};
    goods.setSummary(kNow);
    ServiceList services;
    services.hotel = kHotel;
    services.rows = {{10023, QStringLiteral("洗衣"), QStringLiteral("0101"), 1, 15}};
    services.setSummary(kNow);
    PhoneList phone;
    phone.hotel = kHotel;
    phone.rows = {{10023, QStringLiteral("8101"), QStringLiteral("2024-03-02 09:10:00"), 125, 1.5}};
    phone.setSummary(kNow);
    InterimBill interim;
    interim.hotel = kHotel;
    interim.rows = {{10023, QStringLiteral("0101"), QStringLiteral("2024-03-01 14:00:00"), 320, 0, 0, 0, 320},
                    {10023, QStringLiteral("0102"), QStringLiteral("2024-03-01 14:00:00"), 360, 6, 35, 0, 401}};
    // Unlike the other lists, this one is given its total: 320 + 401 = 721, where 401 is the
    // second row's 360 + 6 + 35 + 0.
    interim.setSummary(721, kNow);
    SignedFormAddedRooms added;
    // Index 2 is the third room line, the one after rooms 301 and 302 of the signed form.
    added.lines[2] = SignedFormRoom{QStringLiteral("303"), QStringLiteral("￥150元/4小时")};
    SignedFormSettlement settlement;
    settlement.rooms = {{QStringLiteral("2天"), QStringLiteral("￥400"), QStringLiteral("￥12"), QStringLiteral("￥30"),
                         QStringLiteral("￥6"), QStringLiteral("￥0"), QStringLiteral("￥448")}};
    settlement.totalAmount = QStringLiteral("￥448");
    settlement.dueAmount = QStringLiteral("￥448");
    settlement.settlementOperator = QStringLiteral("王五    ");

    ASSERT_TRUE(report.print(checkInSlip(3), 1).ok());
    ASSERT_TRUE(report.print(signedForm(2), 1).ok());
    ASSERT_TRUE(report.print(added, 1).ok());
    ASSERT_TRUE(report.print(checkOutBill(2), 1).ok());
    ASSERT_TRUE(report.print(settlement, 1).ok());
    ASSERT_TRUE(report.print(interim, 1).ok());
    ASSERT_TRUE(report.print(goods, 1).ok());
    ASSERT_TRUE(report.print(services, 1).ok());
    ASSERT_TRUE(report.print(phone, 1).ok());
    // One message for each of the nine prints.
    EXPECT_EQ(messages.infos.size(), 9);

    const QSizeF slip(210.06, 106.06), list(210.6, 99.0), interimSize(209.81, 45.24);
    struct Case {
        QString layout;
        QSizeF size;
        int pages;
        QStringList inOrder;  // present, in this reading order
    };
    const std::vector<Case> cases = {
        {"CheckInSlip", slip, 1,
         {"东方酒店 宾 客 入 住 登 记 单", "【现金】", "业务单编号： 10023", "操作员： 张三", "电话：0571-8888",
          "宾客姓名： 李四", "预付费： ￥500", "房间号 房间类型 房价 入住时间", "101 标准间 ￥180元/天 2024-03-01 14:00:00",
          "103", "尊贵的宾客，感谢您的下榻 ，请您妥善保管此单，退房时凭此单一个月内退回余款。", "地址：西湖路1号",
          "打印时间： 2024-03-01 14:00:00", "宾客签字："}},
        {"SignedForm", slip, 1,
         {"东方酒店 签单宾客入住登记结算单", "业务单编号: 10024", "接待事由:", "电话：0571-8888", "宾客姓名: 王五",
          "签单单位: 市政府办公室", "签单人(签名):", "301", "￥200元/天", "302", "合计金额 实收金额 应收金额",
          "入住接待时间: 2024-03-01 14:00:00", "入住接待操作员: 张三", "结算时间:"}},
        {"SignedFormAddedRooms", slip, 1, {"303", "￥150元/4小时"}},
        {"CheckOutBill", slip, 1,
         {"东方酒店 宾 客 退 房 结 账 单", "【现金】", "业务单编号： 10023", "宾客姓名： 李四", "结账时间： 2024-03-03 12:00:00",
          "201", "￥180元/天", "2天", "￥360", "￥378", "202", "预付金额： ￥500", "退款： ￥-120", "消费金额： ￥380",
          "尊贵的旅客，如果您对此结账单有疑议，请向总台查询消费明细。", "地址：西湖路1号", "打印时间: 2024-03-03 12:00:05"}},
        {"SignedFormSettlement", slip, 1, {"2天", "￥400", "￥12", "￥30", "￥6", "￥448", "王五"}},
        {"InterimBill", interimSize, 2,
         {"东方酒店 退房结账单（预结单）", "业务单编号： 10023", "电话：0571-8888", "房间号 入住时间 房费 电话费 商品费用 损坏赔偿 小 计",
          "0101 2024-03-01 14:00:00 320 0 0 0 320", "0102", "401", "打印时间： 2024-03-03 12:00:05", "地址：西湖路1号",
          "合计金额： 721 元"}},
        {"GoodsList", list, 1,
         {"东方酒店 房间商品消费清单", "业务单编号： 10023", "商品名称 房间号 数量 金额", "矿泉水 0101 2 0.1", "啤酒 0102 1 0.2",
          "合计： 0.3", "打印时间： 2024-03-03 12:00:05", "地址：西湖路1号", "电话：0571-8888"}},
        {"ServiceList", list, 1,
         {"东方酒店 房间服务消费清单", "业务单编号： 10023", "服务名称 房间号 数量 金额", "洗衣 0101 1 15", "合计： 15"}},
        {"PhoneList", list, 1,
         {"东方酒店 房间话费清单", "业务单编号： 10023", "分机号码 开始时间 时长 金额", "8101 2024-03-02 09:10:00 125 1.5",
          "合计： 1.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.toStdString());
        const QString path = pdfOf(c.layout);
        ASSERT_FALSE(path.isEmpty());
        const PdfInfo info = pdfInfo(path);
        EXPECT_EQ(info.pages, c.pages);
        EXPECT_NEAR(info.widthPt, mmToPt(c.size.width()), 1.0);
        EXPECT_NEAR(info.heightPt, mmToPt(c.size.height()), 1.0);
        const QString text = pdfText(path);
        // The search resumes after the last match, which checks order as well as presence. A
        // missing string leaves the position unchanged, so it is reported once without making the
        // later ones fail too.
        qsizetype from = 0;
        for (const QString& expected : c.inOrder) {
            const qsizetype at = text.indexOf(expected, from);
            EXPECT_GE(at, 0) << expected.toStdString() << " (in order) not in: " << text.toStdString();
            if (at >= 0)
                from = at + expected.size();
        }
        EXPECT_TRUE(messages.all.join(QString()).contains(path));
    }
}

// The stay number in the heading comes from the rows, so with no rows its label is followed
// directly by the column titles. The sum is then 0, and the page is still produced.
TEST_F(SlipPrintReportTest, EmptyGoodsListIsOnePageWithTitleAndSummary)
{
    setPreviewSwitch(0);
    GoodsList goods;
    goods.hotel = kHotel;
    goods.setSummary(kNow);
    ASSERT_TRUE(report.print(goods, 1).ok());
    const QString path = pdfOf(QStringLiteral("GoodsList"));
    EXPECT_EQ(pdfInfo(path).pages, 1);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.startsWith(QStringLiteral("东方酒店 房间商品消费清单 业务单编号： 商品名称 房间号 数量 金额 合计： 0")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("打印时间： 2024-03-03 12:00:05")));
}
