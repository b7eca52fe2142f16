/*
 * Runs the day, month and year statistics against a test database and compares the sums, report
 * texts, scratch rows and messages with figures worked out by hand. The fixture's helpers insert
 * audited rows, desk sales and documents, then runOf starts a run with a fixed time and operator.
 * A run ends as Found, NotFound, Invalid or Failed, and the tests pin down what each ending fills
 * in and what it leaves alone. Month and year runs also write grouped figures into the tables
 * yyytj and ndyytj, so scratch reads those back after the run.
 */
#include "roomdesk/reports/business_stats.h"

#include "tests/support/hotel_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace BusinessStats;

// The run takes its time as an argument, so a fixed value makes the printed time predictable.
const QDateTime kNow(QDate(2024, 6, 1), QTime(9, 30, 0));
// The four trailing blanks belong to the value: the report test expects them back, so a run that
// trimmed the name would fail there.
const QString kOperator = QStringLiteral("张三    ");

// gtest builds a new fixture object for each TEST_F, so a test inserts the rows it needs and does
// not count on an earlier one.
class BusinessStatsTest : public ::testing::Test {
protected:
    // total and fees are stored independently, so a row may add 7 to the room total and nothing to
    // the fees. The array follows the column list: rent, goods, telephone, compensation, service.
    void audited(const char* day, double total, const char* payment, const char* billing = "天",
                 std::array<double, 5> fees = {0, 0, 0, 0, 0})
    {
        execOrFail(hotel.main(),
                   QStringLiteral(R"(INSERT INTO "ywk" ("审核日期", "合计金额", "付款方式", "计费方式", "房费",
                                     "商品费", "电话费", "赔偿费", "服务费") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
                   {QString::fromLatin1(day), total, QString::fromUtf8(payment), QString::fromUtf8(billing), fees[0],
                    fees[1], fees[2], fees[3], fees[4]});
    }
    // Sales under document 888 are the ones summed as desk retail; a test passes another number to
    // show that such a sale stays out.
    void sale(const char* at, double amount, int document = 888)
    {
        execOrFail(hotel.main(),
                   QStringLiteral(R"(INSERT INTO "spxfzk" ("业务单编号", "消费日期", "消费金额") VALUES (?, ?, ?))"),
                   {document, QString::fromLatin1(at), amount});
    }
    // The flags are stored exactly as passed, blanks included, because the run compares them to
    // the character. A signed bill is open for due minus paid, while onAccount and badDebt count
    // whole.
    void document(const char* payment, double due, double paid, const char* signedFlag, double onAccount,
                  const char* onAccountFlag, double badDebt, const char* badDebtFlag)
    {
        execOrFail(hotel.main(),
                   QStringLiteral(R"(INSERT INTO "ywdzk" ("付款方式", "应收金额", "实收金额", "签单核销", "挂账金额",
                                     "挂账核销", "呆账金额", "呆账核销") VALUES (?, ?, ?, ?, ?, ?, ?, ?))"),
                   {QString::fromUtf8(payment), due, paid, QString::fromUtf8(signedFlag), onAccount,
                    QString::fromUtf8(onAccountFlag), badDebt, QString::fromUtf8(badDebtFlag)});
    }
    // Table and column names cannot be bound as SQL parameters, so they are written into the text
    // and only the row number is bound. The three-argument arg() replaces its markers in one pass,
    // so an inserted name is not scanned again.
    double scratch(const char* table, const char* key, int at, const char* column)
    {
        return scalarOrFail(hotel.main(),
                            QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = ?")
                                .arg(QString::fromUtf8(column), QString::fromUtf8(table), QString::fromUtf8(key)),
                            {at})
            .toDouble();
    }
    // The text passes through fromLatin1, which suits plain ASCII periods; the test with
    // full-width digits has to call run directly.
    Outcome runOf(Period period, const char* text)
    {
        return run(hotel.db(), period, QString::fromLatin1(text), kNow, kOperator);
    }

    HotelFixture hotel;
};

// A row counts by its audit date. The row of May 2023 shares its month and day with others and
// must still stay out, which would expose a match that ignores the year.
TEST_F(BusinessStatsTest, SumsFeesAndKindsOfThePeriodOnly)
{
    audited("2024-05-10", 100, "现金", "天", {60, 10, 5, 15, 10});
    audited("2024-05-10", 200, "签单", "小时", {200, 0, 0, 0, 0});
    // The 40 still enters the total and the goods, so the kinds of that day add up to 100 + 200 +
    // 7 = 307 against a total of 347.
    audited("2024-05-10", 40, "现金 ", "", {0, 40, 0, 0, 0});  // trailing blank: no kind
    audited("2024-05-10", 7, "储值卡");
    audited("2024-05-11", 30, "信用卡");
    audited("2024-05-31", 3, "积分卡");
    audited("2024-12-01", 1, "支票");
    audited("2023-05-10", 1000, "现金");

    struct Case {
        Period period;
        const char* text;
        double total, cash, signedBill, card, cheque, stored, points, rent;
    };
    // The day is 100 + 200 + 40 + 7 = 347 with rent 60 + 200 = 260. The month adds 30 and 3 for
    // 380, and the year adds the cheque of 1 for 381.
    const Case cases[] = {
        {Period::Day, "2024-05-10", 347, 100, 200, 0, 0, 7, 0, 260},
        {Period::Month, "2024-05", 380, 100, 200, 30, 0, 7, 3, 260},
        {Period::Year, "2024", 381, 100, 200, 30, 1, 7, 3, 260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome out = runOf(c.period, c.text);
        ASSERT_EQ(out.status, Status::Found) << out.error.toStdString();
        EXPECT_DOUBLE_EQ(out.sums.roomTotal, c.total);
        EXPECT_DOUBLE_EQ(out.sums.cash, c.cash);
        EXPECT_DOUBLE_EQ(out.sums.signedBill, c.signedBill);
        EXPECT_DOUBLE_EQ(out.sums.creditCard, c.card);
        EXPECT_DOUBLE_EQ(out.sums.cheque, c.cheque);
        EXPECT_DOUBLE_EQ(out.sums.storedValue, c.stored);
        EXPECT_DOUBLE_EQ(out.sums.points, c.points);
        EXPECT_DOUBLE_EQ(out.sums.rent, c.rent);
        // Goods and fees need no column in Case, because the rows outside 10 May carry no fees:
        // goods stay 10 + 40 = 50 and fees 100 + 200 + 40 = 340 in the three periods.
        EXPECT_DOUBLE_EQ(out.sums.goods, 50);
        EXPECT_DOUBLE_EQ(out.sums.fees(), 340);
    }
}

TEST_F(BusinessStatsTest, PanelAndReportTextsByteForByte)
{
    // The fees add up to the row's total, 60 + 10 + 5 + 15 + 10.5. The half shows that a fraction
    // is printed while whole amounts appear without decimals.
    audited("2024-05-10", 100.5, "现金", "天", {60, 10, 5, 15, 10.5});
    audited("2024-05-10", 20, "储值卡", "天", {20, 0, 0, 0, 0});
    audited("2024-05-10", 3, "积分卡", "天", {3, 0, 0, 0, 0});
    sale("2024-05-10 12:00:00", 8);
    // This leaves 500 - 120 = 380 open. The signed-bill figure in the second line is summed from
    // audited rows instead, so it stays 0 there.
    document("签单", 500, 120, "  ?", 0, "　√", 0, "　√");

    const Outcome day = runOf(Period::Day, "2024-05-10");
    ASSERT_EQ(day.status, Status::Found);
    EXPECT_EQ(day.firstLine, QStringLiteral("2024-05-10日  客房营业应收金额: 123.5 元      "));
    // The last two kinds have no blank between the number and 元, unlike the four before them.
    EXPECT_EQ(day.secondLine, QStringLiteral("现金客户：100.5 元    签单客户：0 元    信用卡客户：0 元    "
                                             "支票客户：0 元    储值卡客户：20元  积分卡客户：3元  "));
    EXPECT_EQ(day.outstanding, QStringLiteral("签单未核销 380 元    挂账未核销 0 元    呆账未核销 0 元    "));
    const ReportFields& r = day.report;
    EXPECT_EQ(r.title, QStringLiteral("营    业    收    入    日    报    表"));
    EXPECT_EQ(r.periodCaption, QStringLiteral("日  期： "));
    EXPECT_EQ(r.period, QStringLiteral("2024-05-10"));
    EXPECT_EQ(r.roomCaption, QStringLiteral("当日客房营业额"));
    EXPECT_EQ(r.roomTotal, QStringLiteral("123.5  元"));
    EXPECT_EQ(r.deskRetail, QStringLiteral("8  元"));
    // Room total plus desk retail: 123.5 + 8.
    EXPECT_EQ(r.total, QStringLiteral("131.5  元"));
    // The size is asserted first because indexing past the end of kinds would be undefined.
    ASSERT_EQ(r.kinds.size(), 5u);
    EXPECT_EQ(r.kinds[3].caption, QStringLiteral("会员卡"));
    EXPECT_EQ(r.kinds[3].value, QStringLiteral("20  元"));  // 储值卡; 积分卡 is not printed
    QStringList kinds;
    for (const ReportLine& kind : r.kinds)
        kinds << kind.caption + QLatin1Char('=') + kind.value;
    EXPECT_EQ(kinds, (QStringList{"现金=100.5  元", "信用卡=0  元", "支票=0  元", "会员卡=20  元", "签单=0  元"}));
    // The subtotal is the full room total, not the sum of the printed kinds: those give 100.5 + 20
    // = 120.5, since the 3 paid by points card has no line.
    EXPECT_EQ(r.subtotal, QStringLiteral("123.5  元"));
    EXPECT_EQ(r.operatorName, kOperator);
    EXPECT_EQ(r.printTime, QStringLiteral("2024-06-01 09:30:00"));

    // Each window orders the fee block its own way; values follow their captions.
    struct Case {
        Period period;
        const char* text;
        const char* title;
        QStringList headings;  // period, room total, kinds, fee block
        QStringList captions;
        QStringList values;
    };
    // Rent is 60 + 20 + 3 = 83. The day puts telephone before compensation, the month swaps them,
    // and the year moves service to the end. The fees differ in amount, so a value under the wrong
    // caption shows.
    const Case cases[] = {
        {Period::Day, "2024-05-10", "营    业    收    入    日    报    表",
         {"日  期： ", "当日客房营业额", "当日客房营业额分类：", "当日客房营业数据动态："},
         {"客房租费", "房间商品费", "服务费", "电  话  费", "赔  偿  费"},
         {"83  元", "10  元", "10.5  元", "5  元", "15  元"}},
        {Period::Month, "2024-05", "营    业    收    入    月    报    表",
         {"月  份： ", "当月客房营业额", "当月客房营业额分类：", "当月客房营业数据动态："},
         {"客房租费", "房间商品费", "服务费", "赔  偿  费", "电  话  费"},
         {"83  元", "10  元", "10.5  元", "15  元", "5  元"}},
        {Period::Year, "2024", "营    业    收    入    年    报    表",
         {"年  度： ", "当年客房营业额", "当年客房营业额分类：", "当年客房营业数据动态："},
         {"客房租费", "房间商品费", "电  话  费", "赔  偿  费", "服  务  费"},
         {"83  元", "10  元", "5  元", "15  元", "10.5  元"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome out = runOf(c.period, c.text);
        ASSERT_EQ(out.status, Status::Found);
        EXPECT_EQ(out.report.title, QString::fromUtf8(c.title));
        EXPECT_EQ((QStringList{out.report.periodCaption, out.report.roomCaption, out.report.classCaption,
                               out.report.dynamicCaption}),
                  c.headings);
        EXPECT_EQ(designReport(c.period).dynamicCaption, c.headings[3]) << "the captions are there before a run";
        ASSERT_EQ(out.report.fees.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(out.report.fees[i].caption, c.captions[i]);
            EXPECT_EQ(out.report.fees[i].value, c.values[i]);
        }
    }
    EXPECT_EQ(runOf(Period::Month, "2024-05").firstLine,
              QStringLiteral("2024-05月  客房营业总应收金额: 123.5 元      "));
    EXPECT_EQ(runOf(Period::Year, "2024").firstLine, QStringLiteral("2024年  客房营业总应收金额: 123.5 元      "));
    EXPECT_EQ(runOf(Period::Year, "2024").report.dynamicCaption, QStringLiteral("当年客房营业数据动态："));
    // The month caption starts with three blanks and the year caption with two.
    EXPECT_EQ(chartCaption(Period::Month, QStringLiteral("2024-05")),
              QStringLiteral("   2024-05 月  营业统计图 (单位:元)"));
    EXPECT_EQ(chartCaption(Period::Year, QStringLiteral("2024")), QStringLiteral("  2024 年  营业统计图 (单位:元)"));
}

// The three amounts of a document are judged separately, each by its own flag, and a signed bill
// also needs the exact payment kind. The first document alone gives 300 - 100 = 200, 50 and 20;
// the cash document has an open signed flag and 999 due, yet adds nothing.
TEST_F(BusinessStatsTest, OpenBalancesFollowEachFlagExactly)
{
    document("签单", 300, 100, "  ?", 50, "  ?", 20, "  ?");   // all three open
    document("签单", 999, 0, "　√", 0, "  ?", 0, "  ?");        // written off; zero amounts never count
    document("签单 ", 999, 0, "  ?", 999, "　√", 999, "　√");   // not exactly 签单
    document("现金", 999, 0, "  ?", 7, " ?", 9, "?");           // flags not exactly "  ?"
    audited("2024-05-10", 1, "现金");

    const Outcome out = runOf(Period::Day, "2024-05-10");
    EXPECT_DOUBLE_EQ(out.sums.open.signedBills, 200);
    EXPECT_DOUBLE_EQ(out.sums.open.onAccount, 50);
    EXPECT_DOUBLE_EQ(out.sums.open.badDebt, 20);
    // Open now, whatever the period.
    EXPECT_EQ(runOf(Period::Year, "2030").report.outstanding, out.outstanding);
}

// The sales are powers of ten, so each one shows as its own digit. The day keeps 1 + 10 = 11, the
// month 1111 and the year 11111; a sale wrongly taken in at a boundary would show as an extra
// digit.
TEST_F(BusinessStatsTest, DeskSalesCountFromMidnightToTheNextMidnight)
{
    // Audited rows decide whether a run is Found; desk sales alone do not.
    audited("2024-01-01", 1, "现金");
    audited("2024-01-31", 1, "现金");
    sale("2024-01-01 00:00:00", 1);
    sale("2024-01-01 23:59:59", 10);
    sale("2024-01-02 00:00:00", 100);
    sale("2024-01-31 23:59:59", 1000);
    sale("2024-02-01 00:00:00", 10000);
    sale("2023-12-31 23:59:59", 100000);
    sale("2024-01-01 12:00:00", 1000000, 887);  // not desk retail

    struct Case {
        Period period;
        const char* text;
        double retail;
    };
    for (const Case& c : {Case{Period::Day, "2024-01-01", 11}, Case{Period::Month, "2024-01", 1111},
                          Case{Period::Year, "2024", 11111}}) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(runOf(c.period, c.text).sums.deskRetail, c.retail);
    }
}

TEST_F(BusinessStatsTest, MonthRewritesAllThirtyOneRowsAndYearGroupsByMonth)
{
    // The 555 marks the rows beforehand, so a day that the month run skipped would still show it.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "yyytj" SET "营业额" = 555)"));
    audited("2024-02-01", 100, "现金", "天");
    audited("2024-02-01", 50, "现金", "小时");
    // An empty billing kind is counted with the hourly rooms, so this 30 is expected in 钟点房费用 for
    // day 29.
    audited("2024-02-29", 30, "现金", "");
    audited("2024-04-30", 9, "现金", "天");

    const Outcome feb = runOf(Period::Month, "2024-02");
    ASSERT_EQ(feb.status, Status::Found) << feb.error.toStdString();
    EXPECT_DOUBLE_EQ(scratch("yyytj", "日", 1, "营业额"), 150);
    EXPECT_DOUBLE_EQ(scratch("yyytj", "日", 1, "总出租房间"), 2);
    EXPECT_DOUBLE_EQ(scratch("yyytj", "日", 1, "日租房数量"), 1);
    EXPECT_DOUBLE_EQ(scratch("yyytj", "日", 1, "日租房费用"), 100);
    EXPECT_DOUBLE_EQ(scratch("yyytj", "日", 1, "钟点房数量"), 1);
    EXPECT_DOUBLE_EQ(scratch("yyytj", "日", 29, "钟点房费用"), 30);
    // Day 2 had no business, and days 30 and 31 do not exist in February 2024; the run must still
    // set them to 0.
    for (int day : {2, 30, 31})
        EXPECT_DOUBLE_EQ(scratch("yyytj", "日", day, "营业额"), 0) << day;

    // The second run replaces the first: day 1 held 150 from February and must now read 0.
    ASSERT_EQ(runOf(Period::Month, "2024-04").status, Status::Found);
    EXPECT_DOUBLE_EQ(scratch("yyytj", "日", 30, "营业额"), 9);
    EXPECT_DOUBLE_EQ(scratch("yyytj", "日", 31, "营业额"), 0);
    EXPECT_DOUBLE_EQ(scratch("yyytj", "日", 1, "营业额"), 0);

    ASSERT_EQ(runOf(Period::Year, "2024").status, Status::Found);
    // February adds up to 100 + 50 + 30 = 180 over three rows.
    EXPECT_DOUBLE_EQ(scratch("ndyytj", "月", 2, "营业额"), 180);
    EXPECT_DOUBLE_EQ(scratch("ndyytj", "月", 2, "总出租房间"), 3);
    EXPECT_DOUBLE_EQ(scratch("ndyytj", "月", 4, "日租房费用"), 9);
    EXPECT_DOUBLE_EQ(scratch("ndyytj", "月", 3, "营业额"), 0);
}

// The sale and the open bill have no audited row in the periods asked for, so they reach the
// report although the status is NotFound. The row of 30 June lies one day before July and must not
// be picked up.
TEST_F(BusinessStatsTest, NotFoundFillsTheReportAndLeavesTheScratchRows)
{
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "yyytj" SET "营业额" = 555)"));
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ndyytj" SET "营业额" = 555)"));
    sale("2024-07-03 10:00:00", 12);
    document("签单", 10, 0, "  ?", 0, "", 0, "");
    audited("2024-06-30", 1, "现金");

    struct Case {
        Period period;
        const char* text;
        QString message;
    };
    for (const Case& c : {Case{Period::Day, "2024-07-03", Text::noDay}, Case{Period::Month, "2024-07", Text::noMonth},
                          Case{Period::Year, "2025", Text::noYear}}) {
        SCOPED_TRACE(c.text);
        const Outcome out = runOf(c.period, c.text);
        EXPECT_EQ(out.status, Status::NotFound);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.report.roomTotal, QStringLiteral("0  元"));
        EXPECT_EQ(out.report.outstanding, QStringLiteral("签单未核销 10 元    挂账未核销 0 元    呆账未核销 0 元    "));
        EXPECT_EQ(out.report.period, QString::fromLatin1(c.text));
        EXPECT_TRUE(out.firstLine.isEmpty());
    }
    EXPECT_EQ(runOf(Period::Day, "2024-07-03").report.deskRetail, QStringLiteral("12  元"));
    // The rewrite depends on finding rows, so the 555 survives in both scratch tables.
    EXPECT_DOUBLE_EQ(scratch("yyytj", "日", 1, "营业额"), 555);
    EXPECT_DOUBLE_EQ(scratch("ndyytj", "月", 6, "营业额"), 555);
    // The blanks and the \n\r pairs, in that order, are part of the message.
    EXPECT_TRUE(Text::noYear.endsWith(QStringLiteral("！            \n\r\n\r")));
}

TEST_F(BusinessStatsTest, MalformedPeriodsAreRefusedBeforeAnythingIsRead)
{
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "yyytj" SET "营业额" = 555)"));
    // As a text prefix "2024-1" would match both of these months, so it has to be refused instead
    // of adding them together.
    audited("2024-10-05", 1, "现金");
    audited("2024-11-05", 1, "现金");

    struct Case {
        Period period;
        QString text;
        QString message;
    };
    // A month needs four digits, a hyphen and 01 to 12 with no blank in front; a year needs
    // exactly four digits. Full-width digits and a null string are refused too.
    const Case cases[] = {
        {Period::Month, QStringLiteral("2024-1"), Text::badMonth},
        {Period::Month, QStringLiteral("2024-13"), Text::badMonth},
        {Period::Month, QStringLiteral("2024-00"), Text::badMonth},
        {Period::Month, QStringLiteral("２０２４-05"), Text::badMonth},
        {Period::Month, QStringLiteral(" 2024-05"), Text::badMonth},
        {Period::Year, QStringLiteral("２０２４"), Text::badYear},
        {Period::Year, QStringLiteral("24"), Text::badYear},
        {Period::Year, QStringLiteral("2024-"), Text::badYear},
        {Period::Year, QString(), Text::badYear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Outcome out = run(hotel.db(), c.period, c.text, kNow, kOperator);
        EXPECT_EQ(out.status, Status::Invalid);
        EXPECT_EQ(out.message, c.message);
    }
    EXPECT_DOUBLE_EQ(scratch("yyytj", "日", 5, "营业额"), 555);
}

TEST_F(BusinessStatsTest, AFailedScratchWriteRollsBackEveryRow)
{
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "yyytj" SET "营业额" = 555)"));
    // The trigger stops the update of day 20. Days on both sides of it are checked, and day 1
    // would read 100 if the rewrite were not undone as a whole.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "forced" BEFORE UPDATE ON "yyytj" WHEN NEW."日" = 20
                                               BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    audited("2024-05-01", 100, "现金");

    const Outcome out = runOf(Period::Month, "2024-05");
    EXPECT_EQ(out.status, Status::Failed);
    EXPECT_EQ(out.message, Text::failed);
    EXPECT_TRUE(out.firstLine.isEmpty());
    // Unlike NotFound, a failed run returns no filled report, just its message.
    EXPECT_TRUE(out.report.title.isEmpty());
    for (int day : {1, 19, 20, 31})
        EXPECT_DOUBLE_EQ(scratch("yyytj", "日", day, "营业额"), 555) << day;
}

TEST(BusinessStatsText, DesignReportAndMonthText)
{
    // The texts before a run differ in detail from those of a run: "0 元" has one blank instead of
    // two, a fee is a bare "0", and the outstanding line has no trailing blanks.
    const ReportFields r = designReport(Period::Month);
    EXPECT_EQ(r.title, QStringLiteral("营    业    收    入    月    报    表"));
    EXPECT_EQ(r.period, QStringLiteral("1"));
    EXPECT_EQ(r.roomTotal, QStringLiteral("0 元"));
    EXPECT_EQ(r.fees[0].value, QStringLiteral("0"));
    EXPECT_EQ(r.outstanding, QStringLiteral("签单未核销 0 元    挂账未核销 0 元    呆账未核销 0 元"));
    EXPECT_EQ(r.operatorName, QStringLiteral("现在"));
    EXPECT_EQ(r.printTime, QStringLiteral("无 "));
    // The month is padded to two digits, the form a month run accepts.
    EXPECT_EQ(monthText(QDate(2024, 5, 31)), QStringLiteral("2024-05"));
    EXPECT_EQ(monthText(QDate(2024, 10, 1)), QStringLiteral("2024-10"));
}

}  // namespace
