/*
 * Checks the printed slips, bills, forms and lists by position, font and page, and by the ink they
 * leave. The tests build a slip's data, let slipJobs turn it into print jobs, and look into each
 * job's pages for texts and rules at given millimetres. Helpers for filled slips, long texts and
 * whole sets of pages supply the data. The later tests go beyond single positions: they fit and
 * paint texts to see that these stay in their boxes, compare boxes with rules on each page, and
 * read a saved PDF back as text.
 */
#include "roomdesk/core/slip_layouts.h"
#include "platform/page_renderer.h"
#include "tests/support/print_test_support.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPainter>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const HotelHeader kHotel{QStringLiteral("东方酒店"), QStringLiteral("西湖路1号"), QStringLiteral("0571-8888")};

// What should stand at one spot, measured in millimetres from the page's corner. The defaults are
// Arial, 10 points, bold, so a case spells out the font only where it differs.
struct Expected {
    double top;
    double left;
    const char16_t* text;
    const char* family = "Arial";
    double points = 10;
    bool bold = true;
};

void expectTexts(const PageContent& page, std::initializer_list<Expected> cases)
{
    for (const Expected& e : cases) {
        const QString text = QString::fromUtf16(e.text);
        const PrintText* item = page.textAt(e.top, e.left);
        // A missing text ends this helper at once, because the checks below read through the
        // pointer; the remaining cases are then not looked at, though the calling test goes on.
        ASSERT_NE(item, nullptr) << "nothing at " << e.top << ", " << e.left << " (" << text.toStdString() << ")";
        EXPECT_EQ(item->text, text) << "at " << e.top << ", " << e.left;
        EXPECT_EQ(item->font.family, QString::fromUtf8(e.family)) << text.toStdString();
        EXPECT_EQ(item->font.pointSize, e.points) << text.toStdString();
        EXPECT_EQ(item->font.bold, e.bold) << text.toStdString();
    }
}

int countLines(const PageContent& page, double penWidth)
{
    int n = 0;
    // Pen widths are compared exactly, which works because callers pass the same constants the
    // layouts draw with.
    for (const PrintLine& line : page.lines)
        n += line.penWidth == penWidth ? 1 : 0;
    return n;
}

bool hasHorizontalRule(const PageContent& page, double y, double from, double to, double penWidth)
{
    for (const PrintLine& line : page.lines) {
        // The ends are compared in order, so a rule drawn from right to left would not be found.
        // qFuzzyCompare is relative and unsuited to zero, so it must be given coordinates away
        // from zero.
        if (qFuzzyCompare(line.from.y(), y) && qFuzzyCompare(line.to.y(), y) && qFuzzyCompare(line.from.x(), from)
            && qFuzzyCompare(line.to.x(), to) && line.penWidth == penWidth)
            return true;
    }
    return false;
}

// A filled check-in slip with rooms 101, 102 and so on. The blanks inside the operator, the
// deposit and the print time belong to the texts and are expected on the page unchanged.
CheckInSlip checkInSlip(int rooms)
{
    CheckInSlip slip;
    slip.hotel = kHotel;
    slip.paymentKind = QStringLiteral("【储值卡  0001】");
    slip.stayNumber = QStringLiteral("10023");
    slip.operatorName = QStringLiteral("张三    ");
    slip.guestName = QStringLiteral("李四");
    slip.deposit = QStringLiteral(" ￥500");
    slip.printTime = QStringLiteral("2024-03-01       14:00:00");
    for (int i = 1; i <= rooms; ++i)
        slip.rooms.push_back({QStringLiteral("%1").arg(100 + i), QStringLiteral("标准间"),
                              QStringLiteral("￥180元/天"), QStringLiteral("2024-03-01 14:00:00")});
    return slip;
}

// A filled bill with rooms 201, 202 and so on. Each row adds up: 360 + 12 + 0 + 6 + 0 = 378. The
// balance word and the print time stay unset, so tests that look at them set them on their own.
CheckOutBill bill(int rooms)
{
    CheckOutBill bill;
    bill.hotel = kHotel;
    bill.paymentKind = QStringLiteral("【现金】");
    bill.stayNumber = QStringLiteral("10023");
    bill.operatorName = QStringLiteral("张三    ");
    bill.guestName = QStringLiteral("李四");
    bill.settlementTime = QStringLiteral("2024-03-03 12:00:00");
    bill.prepaid = QStringLiteral("￥500");
    bill.balanceAmount = QStringLiteral("￥-120");
    bill.totalDue = QStringLiteral("￥380");
    for (int i = 1; i <= rooms; ++i)
        bill.rooms.push_back({QStringLiteral("%1").arg(200 + i), QStringLiteral("￥180元/天"), QStringLiteral("2天"),
                              QStringLiteral("￥360"), QStringLiteral("￥12"), QStringLiteral("￥0"),
                              QStringLiteral("￥6"), QStringLiteral("￥0"), QStringLiteral("￥378")});
    return bill;
}

// A signed stay's form with rooms 301, 302, … at one price.
SignedForm signedForm(int rooms, const QString& price = QStringLiteral("￥200元/天"))
{
    SignedForm form;
    form.hotel = kHotel;
    form.stayNumber = QStringLiteral("10024");
    form.guestName = QStringLiteral("李四");
    form.signingUnit = QStringLiteral("市政府办公室");
    form.checkInTime = QStringLiteral("2024-03-01 14:00:00");
    form.checkInOperator = QStringLiteral("张三    ");
    // Numbers start at 301, so room 307 is the last that fits on the form's first page.
    for (int i = 1; i <= rooms; ++i)
        form.rooms.push_back({QStringLiteral("%1").arg(300 + i), price});
    return form;
}

// The texts of one column within the room rows.
QStringList roomNumbersAt(const PageContent& page, double left)
{
    QStringList out;
    for (const PrintText& text : page.texts) {
        // The bounds take in the first row of the settlement at 33.9 and the seventh row of the
        // check-in slip at 73.6. Column headings in that range are kept out by their different
        // left edge.
        if (qFuzzyCompare(text.left, left) && text.top > 33 && text.top < 75)
            out << text.text;
    }
    return out;
}

}  // namespace

TEST(SlipLayouts, CheckInSlipPlacesEveryText)
{
    // Seven rooms fill the slip exactly, so the first and the last row can both be checked on one
    // page.
    const std::vector<PrintJob> jobs = slipJobs(checkInSlip(7));
    ASSERT_EQ(jobs.size(), 1u);
    const PrintJob& job = jobs.front();
    EXPECT_EQ(job.page.size, QSizeF(210.06, 106.06));
    EXPECT_EQ(job.page.margins, QMarginsF(2.54, 2.54, 2.54, 2.54));
    EXPECT_EQ(job.zoom, PreviewZoom::WholePage);
    EXPECT_EQ(job.title, QStringLiteral("宾客入住登记单")) << "the preview's title";
    ASSERT_EQ(job.pages.size(), 1u);
    const PageContent& page = job.pages.front();
    expectTexts(page, {
        {8.5, 55.0, u"东方酒店   宾 客 入 住 登 记 单", "宋体", 18},
        {14.8, 10.6, u"【储值卡  0001】"},
        {21.2, 16.9, u"业务单编号： "},
        {21.2, 42.3, u"10023"},
        {21.2, 101.6, u"操作员："},
        {21.2, 122.8, u"张三    "},
        {21.2, 160.9, u"电话：0571-8888", "宋体", 9, false},
        {27.5, 42.3, u"李四"},
        {27.5, 114.3, u"预付费："},
        {27.5, 135.5, u" ￥500"},
        {33.9, 22.2, u"房间号", "Arial", 9, false},
        {33.9, 150.3, u"入住时间", "Arial", 9, false},
        {40.2, 23.3, u"101"},
        {40.2, 65.6, u"标准间"},
        {40.2, 113.8, u"￥180元/天"},
        {40.2, 148.2, u"2024-03-01 14:00:00"},
        // Row 7: the room number 0.2 mm higher than the rest of the row.
        {73.6, 23.3, u"107"},
        {73.8, 65.6, u"标准间"},
        {79.6, 12.7, u"尊贵的宾客，感谢您的下榻 ，请您妥善保管此单，退房时凭此单一个月内退回余款。  ", "宋体", 9, false},
        {79.6, 137.6, u"地址：西湖路1号", "宋体", 9, false},
        {84.4, 19.1, u"打印时间：", "Arial", 8, false},
        {84.4, 38.1, u"2024-03-01       14:00:00", "Arial", 8, false},
        {84.4, 124.9, u"宾客签字：", "Arial", 8, false},
    });
    // The heavy rule lies between the last row, at 73.8, and the closing lines, at 79.6.
    EXPECT_TRUE(hasHorizontalRule(page, 78.7, 10.6, 201.3, kHeavyPenMm));
    EXPECT_EQ(countLines(page, kHeavyPenMm), 1);
    EXPECT_EQ(countLines(page, kThinPenMm), 3);
}

TEST(SlipLayouts, CheckInSlipPagesBySeven)
{
    const std::vector<PrintJob> nine = slipJobs(checkInSlip(9));
    // Each page of this slip is a print job of its own, so the pages are counted as jobs: seven
    // rooms and then two.
    ASSERT_EQ(nine.size(), 2u);
    EXPECT_EQ(roomNumbersAt(nine[0].pages[0], 23.3).size(), 7);
    EXPECT_EQ(roomNumbersAt(nine[1].pages[0], 23.3), (QStringList{"108", "109"}));
    EXPECT_NE(nine[1].pages[0].textAt(40.2, 23.3), nullptr);  // room 8 starts again at row 1
    // The first page prints the deposit and the next one a reference to the first page, so the
    // amount does not appear twice.
    EXPECT_EQ(nine[0].pages[0].textAt(27.5, 135.5)->text, QStringLiteral(" ￥500"));
    EXPECT_EQ(nine[1].pages[0].textAt(27.5, 135.5)->text, QStringLiteral(" 见首页   "));
    for (const PrintJob& job : nine) {
        EXPECT_NE(job.pages[0].findText(QStringLiteral("李四")), nullptr);
        EXPECT_NE(job.pages[0].findText(QStringLiteral("东方酒店   宾 客 入 住 登 记 单")), nullptr);
    }

    // Exactly 7 or 14 rooms leave no empty trailing page.
    struct Case { int rooms; std::size_t pages; };
    // Seven rooms to a page, rounded up: 14 rooms give 2 pages and 15 give 3.
    for (const Case c : {Case{7, 1}, Case{8, 2}, Case{14, 2}, Case{15, 3}})
        EXPECT_EQ(slipJobs(checkInSlip(c.rooms)).size(), c.pages) << c.rooms << " rooms";
}

TEST(SlipLayouts, UnsetFieldsPrintTheDesignTexts)
{
    // A fresh layout: no hotel, no rows, every design text in place.
    const PageContent billPage = slipJobs(CheckOutBill{}).front().pages.front();
    expectTexts(billPage, {
        {6.3, 57.1, u"    宾 客 退 房 结 账 单", "宋体", 18},
        {76.2, 86.8, u"退 款："},
        {82.6, 173.6, u"打印时间:  ", "Arial", 8, false},
        {82.6, 158.8, u"打印时间:  ", "Arial", 8, false},
        {19.1, 160.9, u"电话：", "宋体", 9, false},
        {82.6, 101.6, u"地址：", "宋体", 9, false},
    });
    EXPECT_EQ(billPage.textAt(76.2, 103.7), nullptr);  // empty labels print nothing

    const PageContent formPage = slipJobs(SignedForm{}).front().pages.front();
    expectTexts(formPage, {
        {5.0, 59.3, u"  签单宾客入住登记结算单", "宋体", 18},
        {28.8, 201.1, u"第 ", "Arial", 8, false},
        {35.2, 201.1, u"一", "Arial", 8, false},
        {41.5, 201.1, u"联", "Arial", 8, false},
        {52.1, 201.1, u"存", "Arial", 8, false},
        {58.5, 201.1, u"根", "Arial", 8, false},
        {64.8, 201.1, u"联", "Arial", 8, false},
    });

    // The lists have placeholder texts too: a zero total and a word in place of the time.
    const PageContent goods = slipJobs(GoodsList{}).front().pages.front();
    EXPECT_NE(goods.findText(QStringLiteral("0")), nullptr);
    EXPECT_NE(goods.findText(QStringLiteral("现在")), nullptr);
    const PageContent interim = slipJobs(InterimBill{}).front().pages.front();
    EXPECT_NE(interim.findText(QStringLiteral("元")), nullptr);
    EXPECT_NE(interim.findText(QStringLiteral("现在")), nullptr);

    // Set, they give way.
    CheckOutBill set = bill(1);
    set.balanceWord = QStringLiteral("退款：");
    set.printTime = QStringLiteral("2024-03-03  12:00:01");
    const PageContent setPage = slipJobs(set).front().pages.front();
    EXPECT_EQ(setPage.textAt(76.2, 86.8)->text, QStringLiteral("退款："));
    EXPECT_EQ(setPage.textAt(82.6, 173.6)->text, QStringLiteral("2024-03-03  12:00:01"));
}

TEST(SlipLayouts, BillPagesEachCarryHeaderAndTotals)
{
    CheckOutBill nine = bill(9);
    nine.balanceWord = QStringLiteral("退款：");
    const std::vector<PrintJob> jobs = slipJobs(nine);
    // As with the check-in slip, a bill's further page is a job of its own.
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(roomNumbersAt(jobs[1].pages[0], 14.8), (QStringList{"208", "209"}));
    // Unlike the deposit on the check-in slip, prepayment, balance and total are printed in full
    // on both pages.
    for (const PrintJob& job : jobs) {
        EXPECT_EQ(job.zoom, PreviewZoom::WholePage);
        expectTexts(job.pages[0], {
            {6.3, 57.1, u"东方酒店    宾 客 退 房 结 账 单", "宋体", 18},
            {12.7, 10.6, u"【现金】"},
            {19.1, 46.6, u"10023"},
            {25.4, 120.7, u"2024-03-03 12:00:00"},
            {76.2, 46.6, u"￥500"},
            {76.2, 86.8, u"退款："},
            {76.2, 103.7, u"￥-120"},
            {76.2, 173.6, u"￥380"},
        });
    }
    // The first and the seventh row stand at 38.1 and 70.9. Among the row's cells, price and
    // duration are in 8 points and the others in 10.
    expectTexts(jobs[0].pages[0], {
        {38.1, 14.8, u"201"},      {38.1, 38.1, u"￥180元/天", "Arial", 8},
        {38.1, 58.7, u"2天", "Arial", 8}, {38.1, 74.6, u"￥360"}, {38.1, 91.0, u"￥12"},
        {38.1, 110.1, u"￥0"},     {38.1, 131.2, u"￥6"},   {38.1, 154.5, u"￥0"},
        {70.9, 173.6, u"￥378"},   {70.9, 14.8, u"207"},
    });
    EXPECT_TRUE(hasHorizontalRule(jobs[0].pages[0], 81.6, 8.5, 199.2, kHeavyPenMm));
    EXPECT_EQ(countLines(jobs[0].pages[0], kHeavyPenMm), 1);
}

TEST(SlipLayouts, SignedFormShowsSevenRoomsAndTheMarksOfEachCopy)
{
    // One room more than the page holds, to see that the eighth is left out of the first page.
    const SignedForm form = signedForm(8);
    const PageContent page = slipJobs(form).front().pages.front();
    EXPECT_EQ(roomNumbersAt(page, 14.8), (QStringList{"301", "302", "303", "304", "305", "306", "307"}));
    expectTexts(page, {
        {5.0, 59.3, u"东方酒店  签单宾客入住登记结算单", "宋体", 18},
        {14.8, 40.2, u"10024"},
        {14.8, 160.9, u"电话：0571-8888", "Arial", 8, false},
        {21.2, 86.8, u"市政府办公室"},
        {67.2, 14.8, u"307"},
        {67.2, 38.1, u"￥200元/天", "Arial", 8},
        {79.6, 36.0, u"2024-03-01 14:00:00", "Arial", 8, false},
        {79.6, 124.9, u"张三    ", "Arial", 8, false},
    });
    EXPECT_TRUE(hasHorizontalRule(page, 20.2, 12.7, 197.1, kHeavyPenMm));
    EXPECT_TRUE(hasHorizontalRule(page, 78.2, 12.7, 197.1, kHeavyPenMm));
    EXPECT_EQ(countLines(page, kHeavyPenMm), 2);
    // Eight of the thin lines are counted apart from the other three.
    EXPECT_EQ(countLines(page, kThinPenMm), 3 + 8);

    struct Case { int copy; QString marks; };
    // Copy 4 gets the marks of copy 3. The three marks are joined so that one text covers them.
    for (const Case& c : {Case{1, "一结账"}, Case{2, "二会计"}, Case{3, "三存根"}, Case{4, "三存根"}}) {
        const std::array<QString, 3> marks = signedFormPartMarks(c.copy);
        EXPECT_EQ(marks[0] + marks[1] + marks[2], c.marks) << "copy " << c.copy;
    }
}

TEST(SlipLayouts, OverprintsPrintOnlyTheirLines)
{
    SignedFormAddedRooms added;
    // The index is the row on the form. Rows are 5.55 mm apart from 33.9, so index 2 falls at 33.9
    // + 11.1 = 45.0 and index 4 at 33.9 + 22.2 = 56.1. Rows left unset print nothing.
    added.lines[2] = SignedFormRoom{QStringLiteral("303"), QStringLiteral("￥200元/天")};
    added.lines[4] = SignedFormRoom{QStringLiteral("305"), QStringLiteral("￥150元/4小时")};
    const PrintJob addedJob = slipJobs(added).front();
    const PageContent& addedPage = addedJob.pages.front();
    EXPECT_EQ(addedPage.allTexts(), (QStringList{"303", "￥200元/天", "305", "￥150元/4小时"}));
    expectTexts(addedPage, {{45.0, 14.8, u"303"}, {56.1, 38.1, u"￥150元/4小时", "Arial", 8}});
    // The paper already carries the form's rules, so an overprint must bring none.
    EXPECT_TRUE(addedPage.lines.empty());
    EXPECT_EQ(addedJob.page.size, QSizeF(210.06, 106.06));
    EXPECT_TRUE(addedJob.title.isEmpty()) << "the preview takes the printing window's caption";

    SignedFormSettlement settlement;
    // Amounts of 100 to 800 add up to the total of 3600, and the seventh row shows 700. The braces
    // left empty are cells that print nothing.
    for (int i = 1; i <= 8; ++i)
        settlement.rooms.push_back({QStringLiteral("%1天").arg(i), QStringLiteral("￥%1").arg(i * 100), {}, {}, {}, {},
                                    QStringLiteral("￥%1").arg(i * 100)});
    settlement.totalAmount = QStringLiteral("￥3600");
    settlement.receivedAmount = QStringLiteral("￥0");
    settlement.dueAmount = QStringLiteral("￥3600");
    settlement.settlementTime = QStringLiteral("2024-03-05   11:00:00");
    settlement.settlementOperator = QStringLiteral("王五    ");
    const PageContent settled = slipJobs(settlement).front().pages.front();
    EXPECT_EQ(roomNumbersAt(settled, 58.7).size(), 7);  // the eighth goes on a further page
    EXPECT_TRUE(settled.lines.empty());
    expectTexts(settled, {
        {33.9, 58.7, u"1天", "Arial", 8},
        {67.2, 74.6, u"￥700"},
        {67.2, 173.6, u"￥700"},
        {73.0, 74.1, u"￥3600"},
        {73.0, 124.9, u"￥0"},
        {73.0, 173.6, u"￥3600"},
        {83.9, 36.0, u"2024-03-05   11:00:00", "Arial", 8, false},
        {83.9, 124.9, u"王五    ", "Arial", 8, false},
    });
}

TEST(SlipLayouts, ListsBandTheirRowsFromTheirOwnData)
{
    GoodsList goods;
    goods.hotel = kHotel;
    // Quantity and amount are separate: the total expected below is 0.1 + 0.2 without multiplying
    // by the quantity. In doubles that sum is 0.30000000000000004, so the 0.3 also shows that it
    // is rounded for printing.
    goods.rows = {{10023, QStringLiteral("矿泉水"), QStringLiteral("0101"), 2, 0.1},
                  {10023, QStringLiteral("啤酒"), QStringLiteral("0102"), 1, 0.2}};
    goods.setSummary(QDateTime(QDate(2024, 3, 3), QTime(12, 0, 5)));
    const PrintJob job = slipJobs(goods).front();
    EXPECT_EQ(job.name, QStringLiteral("GoodsList"));
    EXPECT_EQ(job.title, QStringLiteral("房间商品消费清单"));
    EXPECT_EQ(job.page.size, QSizeF(210.6, 99.0));
    // The left margin of 3 and the top margin of 1 are the offsets written out in the positions
    // below.
    EXPECT_EQ(job.page.margins, QMarginsF(3.0, 1.0, 1.0, 1.0));
    ASSERT_EQ(job.pages.size(), 1u);
    const PageContent& page = job.pages.front();
    // Band corner: left margin 3; title band at 1, details from 1 + 20.6, 6.3 each.
    expectTexts(page, {
        {1 + 2.1, 3 + 65.6, u"东方酒店    房间商品消费清单", "宋体", 12},
        {1 + 8.5, 3 + 38.1, u"10023", "Arial", 10, false},
        {1 + 14.8, 3 + 16.9, u"商品名称"},
        {21.6 + 1.1, 3 + 19.1, u"矿泉水", "Arial", 8, false},
        {21.6 + 1.1, 3 + 112.2, u"2", "Arial", 8, false},
        {21.6 + 6.3 + 1.1, 3 + 163.0, u"0.2", "Arial", 8, false},
        {34.2 + 2.1, 3 + 173.6, u"0.3", "Arial", 8},
        {34.2 + 6.3, 3 + 19.1, u"2024-03-03 12:00:05", "Arial", 8, false},
        {34.2 + 6.9, 3 + 61.4, u"地址：西湖路1号", "Arial", 8, false},
        {34.2 + 7.4, 3 + 135.5, u"电话：0571-8888", "Arial", 8, false},
    });

    ServiceList services;
    // No hotel is set, so the title keeps its leading blanks with no name before them, while the
    // number in the heading comes from the row.
    services.rows = {{10031, QStringLiteral("洗衣"), QStringLiteral("0101"), 1, 15}};
    const PageContent servicePage = slipJobs(services).front().pages.front();
    EXPECT_NE(servicePage.findText(QStringLiteral("    房间服务消费清单")), nullptr);
    EXPECT_NE(servicePage.findText(QStringLiteral("服务名称")), nullptr);
    EXPECT_NE(servicePage.textAt(1 + 8.5, 3 + 38.1), nullptr);
    EXPECT_EQ(servicePage.textAt(1 + 8.5, 3 + 38.1)->text, QStringLiteral("10031"));

    PhoneList phone;
    phone.hotel = kHotel;
    // The second call has no time and no duration but does have a fee, which must still count: 1.5
    // + 0.7 = 2.2.
    phone.rows = {{10023, QStringLiteral("8101"), QStringLiteral("2024-03-02 09:10:00"), 125, 1.5},
                  {10023, QStringLiteral("8101"), QString(), std::nullopt, 0.7}};
    phone.setSummary(QDateTime(QDate(2024, 3, 3), QTime(12, 0, 5)));
    const PageContent phonePage = slipJobs(phone).front().pages.front();
    expectTexts(phonePage, {
        {1 + 2.1, 3 + 74.1, u"东方酒店    房间话费清单", "宋体", 12},
        {1 + 14.8, 3 + 76.2, u"开始时间"},
        {21.6 + 1.1, 3 + 80.4, u"2024-03-02 09:10:00", "Arial", 8, false},  // the end time
        {21.6 + 1.1, 3 + 129.1, u"125", "Arial", 8, false},
        {27.9 + 1.1, 3 + 175.7, u"0.7", "Arial", 8, false},
        {34.2 + 2.1, 3 + 163.0, u"合计：", "Arial", 8},
        {34.2 + 2.1, 3 + 179.9, u"2.2", "Arial", 8},
        {34.2 + 6.9, 3 + 48.7, u"地址：西湖路1号", "Arial", 8, false},
        {34.2 + 7.4, 3 + 131.2, u"电话：0571-8888", "Arial", 8, false},
    });
    // A call whose start is unreadable: no start and no duration.
    EXPECT_EQ(phonePage.textAt(27.9 + 1.1, 3 + 80.4), nullptr);
    // A missing duration must leave the cell empty and not print a zero.
    EXPECT_EQ(phonePage.textAt(27.9 + 1.1, 3 + 129.1), nullptr);
}

TEST(SlipLayouts, EmptyListPrintsTitleAndSummaryWithoutNumber)
{
    GoodsList goods;
    goods.hotel = kHotel;
    // The rows stay empty on purpose; the summary must be printed without them.
    goods.setSummary(QDateTime(QDate(2024, 3, 3), QTime(12, 0, 5)));
    const PrintJob job = slipJobs(goods).front();
    ASSERT_EQ(job.pages.size(), 1u);
    const PageContent& page = job.pages.front();
    // The number in the heading is taken from the rows, so without rows its label stands alone.
    EXPECT_EQ(page.textAt(1 + 8.5, 3 + 38.1), nullptr);
    EXPECT_NE(page.findText(QStringLiteral("业务单编号： ")), nullptr);
    EXPECT_EQ(page.textAt(21.6 + 2.1, 3 + 173.6)->text, QStringLiteral("0"));  // summary right under the title
}

TEST(SlipLayouts, InterimBillTotalAndPages)
{
    InterimBill interim;
    interim.hotel = kHotel;
    interim.rows = {{10023, QStringLiteral("0101"), QStringLiteral("2024-03-01 14:00:00"), 320, 0, 0, 0, 320},
                    {10023, QStringLiteral("0102"), QStringLiteral("2024-03-01 14:00:00"), 360, 6, 35, 0, 401}};
    // The total is handed in and not added up by the test's data alone: 320 + 401 = 721.
    interim.setSummary(721, QDateTime(QDate(2024, 3, 3), QTime(12, 0, 5)));
    const PrintJob job = slipJobs(interim).front();
    // A low page of 45.24 mm, so that two rows already push the summary over the end.
    EXPECT_EQ(job.page.size, QSizeF(209.81, 45.24));
    // 22.8 + 8.5 + 8.5 fills the 43.24 mm between the margins: the summary goes to page 2.
    ASSERT_EQ(job.pages.size(), 2u);
    // The rows begin at 1 + 22.8 = 23.8, and the second follows 8.5 mm lower at 32.3.
    expectTexts(job.pages[0], {
        {1 + 2.1, 3 + 67.7, u"东方酒店    退房结账单（预结单）", "宋体", 12},
        {1 + 8.5, 3 + 21.2, u"10023", "Arial", 10, false},
        {1 + 8.5, 3 + 101.6, u"电话：0571-8888", "Arial", 8, false},
        {1 + 14.8, 3 + 175.7, u"小  计", "Arial", 8},
        {23.8 + 2.1, 3 + 6.3, u"0101", "Arial", 10, false},
        {23.8 + 2.1, 3 + 29.6, u"2024-03-01 14:00:00", "Arial", 8, false},
        {32.3 + 2.1, 3 + 86.8, u"6", "Arial", 10, false},
        {32.3 + 2.1, 3 + 175.7, u"401"},
    });
    // On the second page the summary stands at the top margin, with no title above it.
    expectTexts(job.pages[1], {
        {1 + 2.1, 3 + 16.9, u"2024-03-03 12:00:05", "Arial", 8, false},
        {1 + 2.1, 3 + 52.9, u"地址：西湖路1号", "Arial", 8, false},
        {1 + 2.1, 3 + 160.9, u"721  元"},
    });

    // Printed before any computation: a blank total.
    interim.setSummary(std::nullopt, QDateTime(QDate(2024, 3, 3), QTime(12, 0, 5)));
    // With no total the unit is still printed, after blanks where the number would be.
    EXPECT_NE(slipJobs(interim).front().pages.back().findText(QStringLiteral("  元")), nullptr);
    // Its printer may size the page to the rows.
    interim.pageSize = QSizeF(210, 8 * 2 + 50);
    // 66 mm of height hold the title, both rows and the summary together, so the second page goes
    // away.
    EXPECT_EQ(slipJobs(interim).front().pages.size(), 1u);
}

namespace {

constexpr double kInkDpi = 300;
// About 11.8 pixels to the millimetre, so one pixel is less than 0.1 mm and finer than the 0.2 mm
// allowed in the box test.
constexpr double kInkPerMm = kInkDpi / 25.4;

// Where the ink of one text falls when it is painted alone, in millimetres from the page's
// corner; an empty rectangle when nothing is painted.
QRectF inkOf(const PrintText& text, double pageWidth)
{
    const double lineHeight = lineHeightMm(text.font);
    // Full page width, so that ink running past its box is still caught, but only two line heights
    // tall, to keep the painting of many texts cheap.
    QImage image(int(std::ceil(pageWidth * kInkPerMm)), int(std::ceil(lineHeight * 2 * kInkPerMm)),
                 QImage::Format_Grayscale8);
    // The image's resolution sizes the font: the same as the painter's millimetres.
    image.setDotsPerMeterX(qRound(kInkPerMm * 1000));
    image.setDotsPerMeterY(qRound(kInkPerMm * 1000));
    image.fill(Qt::white);
    // Moves the text to half a line below the image's top, which leaves room for ink above and
    // below the line. The shift is added back in the result.
    const double shift = text.top - lineHeight / 2;
    PageContent alone;
    alone.texts.push_back(text);
    alone.texts.back().top -= shift;
    QPainter painter(&image);
    paintPage(painter, alone, kInkPerMm);
    painter.end();

    // The limits start the wrong way round, so the first dark pixel sets them all, and right stays
    // -1 when there is none.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // On a scale from 0 for black to 255 for white this takes dark and medium grey as ink
            // and leaves out the faint edges of smoothed glyphs.
            if (line[x] < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    // The last column and row belong to the ink, hence the + 1: ink in the single column 5 is one
    // pixel wide and not zero.
    return QRectF(left / kInkPerMm, top / kInkPerMm + shift, (right + 1 - left) / kInkPerMm,
                  (bottom + 1 - top) / kInkPerMm);
}

// Name, address and telephone are far longer than the design leaves room for, to force texts to be
// shrunk or cut.
const HotelHeader kLongHotel{QStringLiteral("东方国际大酒店集团有限公司西湖湖滨路分店"),
                             QStringLiteral("浙江省杭州市西湖区北山街道湖滨路一百二十八号东方国际大厦"),
                             QStringLiteral("0571-88888888 转 8001 或 8002")};
const QString kLongName = QStringLiteral("阿卜杜勒·穆罕默德·本·拉希德·阿勒马克图姆·Alexander Maximilian von Hohenzollern-Sig");

// Jobs from four kinds of slip, with overlong values in the fields that users fill in freely. The
// print jobs are put into one list so that a single loop can measure them.
std::vector<PrintJob> longTextJobs()
{
    CheckInSlip slip = checkInSlip(7);
    slip.hotel = kLongHotel;
    slip.paymentKind = QStringLiteral("【储值卡  6222020000000001234567】");
    slip.operatorName = QStringLiteral("欧阳诸葛长孙慕容司马上官");
    slip.guestName = kLongName;
    slip.deposit = QStringLiteral(" ￥1234567890.12");
    // Type and price stand side by side in a row, so a type that ran on would reach the price.
    for (CheckInSlipRoom& room : slip.rooms) {
        room.roomType = QStringLiteral("豪华海景行政套房含双早及下午茶");
        room.price = QStringLiteral("￥123456.78元/4小时");
    }
    SignedForm form;
    form.hotel = kLongHotel;
    form.stayNumber = QStringLiteral("10024");
    form.guestName = kLongName;
    form.signingUnit = QStringLiteral("浙江省杭州市西湖区人民政府办公室接待处");
    form.rooms = {{QStringLiteral("8888"), QStringLiteral("￥123456.78元/4小时")}};
    CheckOutBill longBill = bill(3);
    longBill.hotel = kLongHotel;
    longBill.guestName = kLongName;
    longBill.operatorName = slip.operatorName;
    GoodsList goods;
    goods.hotel = kLongHotel;
    goods.rows = {{10023, QStringLiteral("进口法国波尔多红葡萄酒二零一五年份珍藏版礼盒装（两支装）"), QStringLiteral("0101"),
                   2, 1234.5}};
    goods.setSummary(QDateTime(QDate(2024, 3, 3), QTime(12, 0, 5)));

    std::vector<PrintJob> jobs = slipJobs(slip);
    // Takes each list of jobs by value; they are copied on to the end of the first list.
    for (std::vector<PrintJob> more : {slipJobs(form), slipJobs(longBill), slipJobs(goods)})
        jobs.insert(jobs.end(), more.begin(), more.end());
    return jobs;
}

}  // namespace

TEST(SlipLayouts, LongTextsStayInTheirOwnBoxes)
{
    for (const PrintJob& job : longTextJobs()) {
        for (const PageContent& page : job.pages) {
            for (const PrintText& text : page.texts) {
                // A text must have a width to be fitted into; without one the comparison with its
                // right edge would mean nothing.
                ASSERT_GT(text.width, 0) << text.text.toStdString();
                const QRectF ink = inkOf(text, job.page.size.width());
                // A text of blanks leaves no ink and so has no right edge to check.
                if (ink.isEmpty())
                    continue;
                // A glyph's ink may reach a hair past its advance, well short of the next field.
                EXPECT_LE(ink.right(), text.left + text.width + 0.2)
                    << job.name.toStdString() << ": " << text.text.toStdString() << " crosses its box";
            }
        }
    }

    // The guest name of the check-in slip: smaller, cut short, and clear of "预付费：".
    const std::vector<PrintJob> jobs = slipJobs(checkInSlip(1));
    // A copy of the placed text, so that the page's own box, position and font are used with
    // another name in it.
    PrintText name = *jobs.front().pages.front().textAt(27.5, 42.3);
    // The label beside the name starts at 114.3, and the name's box must end at least 1 mm before
    // it.
    EXPECT_LE(name.left + name.width, 114.3 - 1.0);
    name.text = kLongName;
    const FittedText fitted = fitText(name);
    // Fitting first makes the font smaller, down to the smallest share of its 10 points, and cuts
    // the text once that is not enough. What is left must be the beginning of the name, shorter
    // than the whole but not empty.
    EXPECT_EQ(fitted.font.pointSize, 10 * kSmallestTextShare);
    EXPECT_FALSE(fitted.text.isEmpty());
    EXPECT_TRUE(kLongName.startsWith(fitted.text));
    EXPECT_LT(fitted.text.size(), kLongName.size());
    // The painted ink is measured as well, so the result does not rest on the computed widths
    // alone.
    EXPECT_LT(inkOf(name, 210.06).right(), 114.3);
}

TEST(SlipLayouts, TextsOfUsualLengthPrintWhole)
{
    // The counterpart of the test before: texts of ordinary length must come through fitText with
    // the same characters and the same font size, so that boxes made too narrow would be noticed.
    std::vector<PrintJob> jobs = slipJobs(checkInSlip(7));
    for (std::vector<PrintJob> more : {slipJobs(bill(7))})
        jobs.insert(jobs.end(), more.begin(), more.end());
    for (const PrintJob& job : jobs) {
        for (const PrintText& text : job.pages.front().texts) {
            const FittedText fitted = fitText(text);
            EXPECT_EQ(fitted.text, text.text);
            EXPECT_EQ(fitted.font.pointSize, text.font.pointSize) << text.text.toStdString();
        }
    }
}

namespace {

// Where a text's glyphs stand: its font's em box, from the first to the last character that is
// not a blank, as fitted into its width.
QRectF textBox(const PrintText& text)
{
    // Measured after fitting, because a shrunk or cut text takes less room than the full one.
    const FittedText fitted = fitText(text);
    const QString shown = fitted.text;
    qsizetype first = 0;
    // Blanks at either end leave nothing on the paper, so they must not count as touching a
    // neighbour.
    while (first < shown.size() && shown[first].isSpace())
        ++first;
    qsizetype end = shown.size();
    while (end > first && shown[end - 1].isSpace())
        --end;
    // A text made up of blanks gives an empty box, which the caller leaves out.
    if (end == first)
        return {};
    // The width of the leading blanks is added to the left edge: if two blanks take 2 mm, a text
    // placed at 10 begins at 12.
    const double from = text.left + textWidthMm(fitted.font, shown.left(first));
    const double to = text.left + textWidthMm(fitted.font, shown.left(end));
    // The height comes from the font before fitting, so for a shrunk text the box is the taller of
    // the two.
    return QRectF(from, text.top, to - from, lineHeightMm(text.font));
}

QRectF ruleBand(const PrintLine& line)
{
    // The pen covers half its width on each side of the line's coordinates. Taking the smaller and
    // larger ends makes the result the same whichever way the line was drawn.
    const double half = line.penWidth / 2;
    return QRectF(QPointF(std::min(line.from.x(), line.to.x()) - half, std::min(line.from.y(), line.to.y()) - half),
                  QPointF(std::max(line.from.x(), line.to.x()) + half, std::max(line.from.y(), line.to.y()) + half));
}

bool meet(const QRectF& a, const QRectF& b)
{
    // Boxes may touch or overlap by up to this much without counting as meeting, which absorbs
    // rounding. A box ending at 10.00 and one beginning at 9.995 do not meet; one beginning at
    // 9.98 does, if they overlap in height too.
    constexpr double kTouchMm = 0.01;
    return a.left() < b.right() - kTouchMm && b.left() < a.right() - kTouchMm && a.top() < b.bottom() - kTouchMm
           && b.top() < a.bottom() - kTouchMm;
}

// An overprint is checked on the form it prints onto: the form's page with the overprint's
// texts added.
PageContent printedOnto(const PageContent& form, const PageContent& overprint)
{
    PageContent page = form;
    // Both offsets are zero because form and overprint are measured from the same page corner.
    page.append(overprint, 0, 0);
    return page;
}

// Collects pages of each kind of slip used in these tests, with the job's name for the failure
// text. Overprints are added together with the form under them, since a clash with the form would
// not show on the overprint's own page.
std::vector<std::pair<QString, PageContent>> everyPrintedPage()
{
    std::vector<std::pair<QString, PageContent>> pages;
    const auto add = [&](const std::vector<PrintJob>& jobs) {
        for (const PrintJob& job : jobs) {
            for (const PageContent& page : job.pages)
                pages.emplace_back(job.name, page);
        }
    };
    // Eight rooms each for slip and bill, so that a full page and a further page are both
    // included.
    add(slipJobs(checkInSlip(8)));
    add(slipJobs(bill(8)));

    const SignedForm form = signedForm(7, QStringLiteral("￥200元/4小时"));
    add(slipJobs(form));
    // A copy, so that form keeps its seven rooms for the settlement printed onto it below.
    SignedForm eightRooms = form;
    eightRooms.rooms.push_back({QStringLiteral("308"), QStringLiteral("￥200元/4小时")});
    add(slipJobs(eightRooms));  // its further page: "续页" on the totals line

    SignedFormSettlement settlement;
    // Seven rows with all cells filled, the most that can stand on one page. The cells add up:
    // 1200 + 35 + 120 + 6.5 + 80 = 1441.5, and seven rows make 10090.5.
    for (int i = 1; i <= 7; ++i)
        settlement.rooms.push_back({QStringLiteral("%1小时").arg(i), QStringLiteral("￥1200"), QStringLiteral("￥35"),
                                    QStringLiteral("￥120"), QStringLiteral("￥6.5"), QStringLiteral("￥80"),
                                    QStringLiteral("￥1441.5")});
    settlement.totalAmount = QStringLiteral("￥10090.5");
    settlement.receivedAmount = QStringLiteral("￥0");
    settlement.dueAmount = QStringLiteral("￥10090.5");
    settlement.settlementTime = QStringLiteral("2024-03-05   11:00:00");
    settlement.settlementOperator = QStringLiteral("王五    ");
    const PageContent formPage = slipJobs(form).front().pages.front();
    pages.emplace_back(QStringLiteral("SignedFormSettlement"),
                       printedOnto(formPage, slipJobs(settlement).front().pages.front()));

    SignedForm twoRooms = form;
    // The form already holds rooms in its first two rows, so the added rooms have to begin in the
    // third.
    twoRooms.rooms.resize(2);
    SignedFormAddedRooms added;
    for (std::size_t row = 2; row < added.lines.size(); ++row)
        added.lines[row] = SignedFormRoom{QStringLiteral("%1").arg(301 + row), QStringLiteral("￥150元/4小时")};
    pages.emplace_back(QStringLiteral("SignedFormAddedRooms"),
                       printedOnto(slipJobs(twoRooms).front().pages.front(), slipJobs(added).front().pages.front()));

    InterimBill interim;
    interim.hotel = kHotel;
    interim.rows = {{10023, QStringLiteral("0101"), QStringLiteral("2024-03-01 14:00:00"), 320, 6, 35, 0, 361},
                    {10023, QStringLiteral("0102"), QStringLiteral("2024-03-01 14:00:00"), 360, 0, 0, 0, 360}};
    interim.setSummary(721, QDateTime(QDate(2024, 3, 3), QTime(12, 0, 5)));
    // Tall enough for the rows and the summary on one page, so that they are also checked against
    // each other.
    interim.pageSize = QSizeF(209.81, 80);
    add(slipJobs(interim));

    GoodsList goods;
    goods.hotel = kHotel;
    goods.rows = {{10023, QStringLiteral("矿泉水"), QStringLiteral("0101"), 2, 4},
                  {10023, QStringLiteral("啤酒"), QStringLiteral("0102"), 1, 8}};
    goods.setSummary(QDateTime(QDate(2024, 3, 3), QTime(12, 0, 5)));
    add(slipJobs(goods));
    ServiceList services;
    services.hotel = kHotel;
    services.rows = {{10023, QStringLiteral("洗衣"), QStringLiteral("0101"), 1, 15}};
    services.setSummary(QDateTime(QDate(2024, 3, 3), QTime(12, 0, 5)));
    add(slipJobs(services));
    PhoneList phone;
    phone.hotel = kHotel;
    phone.rows = {{10023, QStringLiteral("8101"), QStringLiteral("2024-03-02 09:10:00"), 125, 1.5}};
    phone.setSummary(QDateTime(QDate(2024, 3, 3), QTime(12, 0, 5)));
    add(slipJobs(phone));
    return pages;
}

}  // namespace

TEST(SlipLayouts, NoRuleCrossesATextAndNoTextsOverlap)
{
    for (const auto& [name, page] : everyPrintedPage()) {
        std::vector<std::pair<QRectF, QString>> boxes;
        for (const PrintText& text : page.texts) {
            const QRectF box = textBox(text);
            if (!box.isEmpty())
                boxes.emplace_back(box, text.text);
        }
        // Each text is held against the page's rules and then against the texts after it; starting
        // at i + 1 takes each pair once and never compares a text with itself.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (const PrintLine& line : page.lines) {
                EXPECT_FALSE(meet(boxes[i].first, ruleBand(line)))
                    << name.toStdString() << ": the rule " << line.from.x() << "," << line.from.y() << " - "
                    << line.to.x() << "," << line.to.y() << " crosses \"" << boxes[i].second.toStdString() << "\"";
            }
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(meet(boxes[i].first, boxes[j].first))
                    << name.toStdString() << ": \"" << boxes[i].second.toStdString() << "\" and \""
                    << boxes[j].second.toStdString() << "\" overlap";
            }
        }
    }
}

// Rooms past the form's seven lines continue on further pages of the form, each with the
// header, the copy's marks and "续页": every room the total counts is printed.
TEST(SlipLayouts, SignedFormContinuesPastTheSeventhRoom)
{
    // 8 rooms need one further page and 15 need two, each with a single room on the last page.
    for (int rooms : {8, 15}) {
        SignedForm form = signedForm(rooms);
        form.partMarks = signedFormPartMarks(2);
        SignedFormSettlement settlement;
        // The sum of 100, 200 and so on: 3600 for 8 rooms and 12000 for 15.
        settlement.totalAmount = QStringLiteral("￥%1").arg(100 * rooms * (rooms + 1) / 2);
        for (int i = 1; i <= rooms; ++i)
            settlement.rooms.push_back({QStringLiteral("1天"), QStringLiteral("￥%1").arg(i * 100), {}, {}, {}, {},
                                        QStringLiteral("%1").arg(i * 100)});
        // The settlement needs the form's data because its further pages print header and rooms
        // themselves.
        settlement.form = form;
        // Rounds up in whole numbers: (8 + 6) / 7 = 2 and (15 + 6) / 7 = 3.
        const std::size_t pageCount = std::size_t(rooms + 6) / 7;

        const std::vector<PrintJob> formJobs = slipJobs(form);
        const std::vector<PrintJob> settledJobs = slipJobs(settlement);
        // In contrast to the check-in slip and the bill, the further pages stay within one print
        // job.
        ASSERT_EQ(formJobs.size(), 1u);
        ASSERT_EQ(settledJobs.size(), 1u);
        ASSERT_EQ(formJobs.front().pages.size(), pageCount) << rooms;
        ASSERT_EQ(settledJobs.front().pages.size(), pageCount) << rooms;

        QStringList numbers;
        int subtotals = 0;
        for (std::size_t p = 0; p < pageCount; ++p) {
            const PageContent& formPage = formJobs.front().pages[p];
            const PageContent& settledPage = settledJobs.front().pages[p];
            numbers << roomNumbersAt(formPage, 14.8);
            // Adds up what was printed and not what was put in, so a room dropped between two
            // pages would show in the sum.
            for (const QString& subtotal : roomNumbersAt(settledPage, 173.6))
                subtotals += subtotal.toInt();
            const bool further = p > 0;
            for (const PageContent* page : {&formPage, &settledPage}) {
                if (!further && page == &settledPage)
                    continue;  // printed onto the form: no header of its own
                EXPECT_NE(page->findText(QStringLiteral("东方酒店  签单宾客入住登记结算单")), nullptr);
                // A missing number becomes an empty text here, so the comparison fails without
                // reading through a null pointer.
                EXPECT_EQ(page->textAt(14.8, 40.2) ? page->textAt(14.8, 40.2)->text : QString(), QStringLiteral("10024"));
                EXPECT_EQ(page->textAt(35.2, 201.1)->text + page->textAt(52.1, 201.1)->text +
                              page->textAt(58.5, 201.1)->text,
                          QStringLiteral("二会计"));
                // The mark for a continued page must be there on further pages and absent from the
                // first.
                EXPECT_EQ(page->findText(kSignedFormContinued) != nullptr, further) << "page " << p + 1;
            }
            if (further) {
                // On a further page the settlement prints the room numbers too, and they must be
                // the same rooms in the same order as on the form's page.
                EXPECT_EQ(roomNumbersAt(settledPage, 14.8), roomNumbersAt(formPage, 14.8));
                EXPECT_EQ(settledPage.textAt(73.0, 74.1), nullptr) << "the total prints on the first page only";
            }
        }
        QStringList all;
        for (const SignedFormRoom& room : form.rooms)
            all << room.roomNumber;
        // Compares the whole list, so a room missing, printed twice or out of order fails.
        EXPECT_EQ(numbers, all);
        // The rows printed over all pages must add up to the total printed on the first.
        EXPECT_EQ(QStringLiteral("￥%1").arg(subtotals), settlement.totalAmount);
    }
}

// pdftotext of a saved bill and check-in slip gives every printed Chinese text exactly (not
// the radicals that share the ideographs' glyphs).
TEST(SlipLayouts, SavedBillAndSlipReadBackAsPrinted)
{
    QTemporaryDir dir;
    for (const PrintJob& job : {slipJobs(bill(3)).front(), slipJobs(checkInSlip(3)).front()}) {
        const QString path = dir.filePath(job.name + QStringLiteral(".pdf"));
        // An empty text from writePdf means that the file was written; anything else is shown as
        // the failure.
        ASSERT_EQ(writePdf(job, path), QString());
        // pdftotext keeps some blanks between spaced-out characters and drops others.
        const auto unspaced = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        // The blanks are taken out of both sides, because the spaced title may come back with some
        // of its blanks gone.
        const QString text = unspaced(pdfText(path));
        int chinese = 0;
        for (const PrintText& item : job.pages.front().texts) {
            // Looks at texts holding at least one ideograph from U+4E00 to U+9FFF; pure numbers,
            // times and amounts are passed over.
            if (!item.text.contains(QRegularExpression(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"))))
                continue;
            ++chinese;
            EXPECT_TRUE(text.contains(unspaced(item.text))) << job.name.toStdString() << ": "
                                                               << item.text.toStdString() << " in " << text.toStdString();
        }
        // Makes sure the loop really compared something: if the filter let nothing through, the
        // checks above would pass unseen.
        EXPECT_GT(chinese, 10);
        EXPECT_TRUE(text.contains(QStringLiteral("入住")) || text.contains(QStringLiteral("退房")));
    }
}
