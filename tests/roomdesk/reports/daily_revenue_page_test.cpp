// The printed report as data (texts in their order and place), then as a PDF read back.

#include "platform/page_renderer.h"
#include "roomdesk/core/hotel_header.h"
#include "roomdesk/reports/daily_revenue_page.h"
#include "tests/support/print_test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace DailyRevenue;

const HotelHeader kHotel{QStringLiteral("金桥宾馆"), QStringLiteral("江城市解放路8号"), QStringLiteral("1234567")};

// Every amount follows from its item index i, so an expected text can be worked out by hand. Item
// 4 gives 5 for the day, 50 for the month and 500.5 for the year. The half makes the yearly texts
// carry a decimal, while day and month stay whole.
Figures sampleFigures()
{
    Figures f;
    f.day = QDate(2024, 3, 10);
    for (int i = 0; i < kItemCount; ++i) {
        f.daySums[i] = i + 1;
        f.monthSums[i] = 10 * (i + 1);
        f.yearSums[i] = 100 * (i + 1) + 0.5;
    }
    // The two averages are plain inputs here and do not follow from the sums. The page has to
    // print 167 and 38 as given.
    f.dayRows = 1;
    f.averageRent = 167;
    f.averageOccupancy = 38;
    return f;
}

// The day, month and year texts that follow the n-th (from 0) appearance of a caption.
QStringList amountsAfter(const PageContent& page, const QString& caption, int nth = 0)
{
    // The list search compares whole texts, so a caption has to match with all its padding spaces.
    const QStringList texts = page.allTexts();
    int from = -1;
    // Each round starts one past the last hit, so nth = 1 lands on the second row with the same
    // caption.
    for (int seen = 0; seen <= nth; ++seen)
        from = texts.indexOf(caption, from + 1);
    // A caption that is not found gives an empty list, which equals none of the expected triples,
    // so the case fails instead of reading the first texts of the page.
    return from < 0 ? QStringList() : texts.mid(from + 1, 3);
}

TEST(DailyRevenuePage, WeekdaysRunFromMondayToSundayAsTian)
{
    // 2024-03-10 is a Sunday, the last day of Qt's week (7), and has to read 天 rather than a
    // number or 日.
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2024, 3, 10), "天"}, {QDate(2024, 3, 11), "一"}, {QDate(2024, 3, 13), "三"}, {QDate(2024, 3, 16), "六"}};
    for (const auto& [day, text] : cases)
        EXPECT_EQ(weekdayText(day), QString::fromUtf8(text)) << day.toString().toStdString();
}

TEST(DailyRevenuePage, RowsSubtotalsAndFootOfTheDay)
{
    const PageContent page = reportPage(sampleFigures(), kHotel);
    const QStringList texts = page.allTexts();

    // The title spreads the hotel's name with a space between its characters, while the address is
    // printed unchanged.
    EXPECT_TRUE(texts.contains(QStringLiteral("金 桥 宾 馆  营 业 收 入 日 报 表")));
    EXPECT_TRUE(texts.contains(kHotel.address));
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("日期：")), 4),
              (QStringList{QStringLiteral("日期："), QStringLiteral("2024-03-10"), QStringLiteral("星期："),
                           QStringLiteral("天")}));
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("序  号")), 5),
              (QStringList{QStringLiteral("序  号"), QStringLiteral("收 入 项 目"), QStringLiteral(" 当 日 收 入 "),
                           QStringLiteral("本 月 累 计 收 入"), QStringLiteral("本 年 累 计 收 入")}));

    // Numbers skip the subtotal rows.
    for (int n = 1; n <= 18; ++n)
        EXPECT_EQ(texts.count(QStringLiteral("    ") + QString::number(n)), 1) << n;
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("    5")), 2),
              (QStringList{QStringLiteral("    5"), QStringLiteral("会     议     室")}));
    // A subtotal row has no number: its caption and three amounts are the four texts right before
    // number 6, hence the step back of 4.
    EXPECT_EQ(texts.at(texts.indexOf(QStringLiteral("    6")) - 4), QStringLiteral("客  房  合  计"));

    struct Case {
        const char* caption;
        int nth;
        QStringList amounts;
    };
    // Subtotals add up the item rows: 1+2+3+4+5 = 15 for the rooms, 6+7+8 = 21 for catering, 9 to
    // 13 = 55 for recreation. The grand total adds items 14 to 18 as well: 15+21+55+80 = 171. For
    // the year the eighteen halves add 9, so 17100 becomes 17109, printed without a decimal.
    const Case cases[] = {
        {"客             房", 0, {"1", "10", "100.5"}},
        {"会     议     室", 0, {"5", "50", "500.5"}},   // 会议室1
        {"会     议     室", 1, {"8", "80", "800.5"}},   // 会议室2
        {"棋     牌     室", 0, {"4", "40", "400.5"}},   // 棋牌室
        {"棋     牌     室", 1, {"12", "120", "1200.5"}}, // 棋牌室2
        {"其  它  收  入", 0, {"18", "180", "1800.5"}},
        {"客  房  合  计", 0, {"15", "150", "1502.5"}},
        {"餐 饮 部 合 计", 0, {"21", "210", "2101.5"}},
        {"康乐中心合计", 0, {"55", "550", "5502.5"}},
        {"     合            计", 0, {"171", "1710", "17109"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amountsAfter(page, QString::fromUtf8(c.caption), c.nth), c.amounts) << c.caption << " " << c.nth;

    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("平均房租：")), 6),
              (QStringList{QStringLiteral("平均房租："), QStringLiteral("167"), QStringLiteral("元"),
                           QStringLiteral("平均出租率："), QStringLiteral("38"), QStringLiteral("%")}));
    // The breakfast lines carry captions only.
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("房含早餐：")), 4),
              (QStringList{QStringLiteral("房含早餐："), QStringLiteral("元"), QStringLiteral("累计房含早餐："),
                           QStringLiteral("元")}));
    EXPECT_TRUE(texts.contains(QStringLiteral("制表人：                              复核人：           ")));
}

TEST(DailyRevenuePage, TheJobIsOneA4PortraitPageWhosePdfReadsBack)
{
    const PrintJob job = reportJob(sampleFigures(), kHotel);
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.page.size, QSizeF(210, 297));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("daily-revenue.pdf"));
    // The result is an error text, and an empty one means the file was written. The checks below
    // need that file, so a failure stops the test here.
    ASSERT_EQ(writePdf(job, path), QString());
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    // The tolerance of one point leaves room for rounding when millimetres become points: 210 mm
    // is about 595.28 pt.
    EXPECT_NEAR(info.widthPt, mmToPt(210), 1);
    EXPECT_NEAR(info.heightPt, mmToPt(297), 1);
    // Captions are padded with spaces, so these are dropped before comparing, and the expected
    // texts are written without them.
    const QString text = pdfText(path).remove(QLatin1Char(' '));
    for (const char* expected : {"金桥宾馆营业收入日报表", "江城市解放路8号", "日期：2024-03-10", "星期：天",
                                 "本年累计收入", "客房合计", "餐饮部合计", "康乐中心合计", "17109",
                                 "平均房租：167元", "平均出租率：38%", "制表人：复核人："})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The temporary folder goes away with the test. Setting WINDOW_SHOTS to a folder keeps a copy
    // of the PDF to look at.
    if (const QByteArray shots = qgetenv("WINDOW_SHOTS"); !shots.isEmpty())
        QFile::copy(path, QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("daily_revenue_report.pdf")));
}

}  // namespace
