// The report window opened through its menu command: yesterday's row made at the showing,
// typed values saved at a date change, at the print and at the close, the messages before the
// preview.

#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/reports/daily_revenue_report_window.h"
#include "roomdesk/reports/reports_windows.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The same id runs the menu command and finds the window in the host.
const QString kId = QStringLiteral("DailyRevenueReportWindow");

// The clock stands at 2024-03-11, so the window opens on 2024-03-10. That day has two audited
// rows, 200 + 150 = 350, which the tests expect as its room income.
class DailyRevenueReportWindowTest : public ::testing::Test {
protected:
    DailyRevenueReportWindowTest()
    {
        // The command has to be registered before open() can run it.
        registerReportsWindows(commands, desk.services);
        for (double total : {200.0, 150.0})
            execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "ywk" ("审核日期", "合计金额") VALUES (?, ?))"),
                       {QStringLiteral("2024-03-10"), total});
    }

    DailyRevenueReportWindow& open()
    {
        // Messages raised during the opening are added to the failure text, since they may tell
        // why the window did not open.
        EXPECT_EQ(commands.run(kId), DeskCommands::Outcome::Opened) << messages.all.join(u'|').toStdString();
        auto* window = dynamic_cast<DailyRevenueReportWindow*>(desk.host.window(kId));
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // Types into a money box as the operator does: the text replaced, not yet committed.
    static void typeAmount(QDoubleSpinBox& box, const char* text)
    {
        // No Enter or Tab follows the keys, so the box is still being edited when a test goes on
        // to change the date, print or close.
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, QString::fromLatin1(text));
    }

    QVariant stored(const char* day, const char* column)
    {
        // Reads the table itself, so a value that exists just in the window does not pass. A
        // column name cannot be bound as a parameter and is put into the SQL text, while the day
        // is bound.
        return scalarOrFail(hotel.db().connection(DbFile::Revenue),
                            QStringLiteral("SELECT \"%1\" FROM \"rbb\" WHERE \"日期\" = ?").arg(QString::fromUtf8(column)),
                            {QString::fromLatin1(day)});
    }

    // Members are built in the order they are declared. desk takes the hotel's database, the clock
    // and the messages, and commands takes parts of desk, so this order has to stay.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-11 10:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

TEST_F(DailyRevenueReportWindowTest, ShowsYesterdaysRowMadeFromTheAuditAndMovesWithTheDate)
{
    DailyRevenueReportWindow& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("营业收入日报表"));
    EXPECT_EQ(window.reportDate().date(), QDate(2024, 3, 10));
    EXPECT_EQ(window.dayText().text(), QStringLiteral("2024-03-10"));
    EXPECT_TRUE(window.dayText().isReadOnly());
    // The row is already in the table after the showing, before anything is typed or printed.
    EXPECT_DOUBLE_EQ(stored("2024-03-10", "客房").toDouble(), 350);
    // The seventeen fields take 300 without cutting it.
    EXPECT_GE(window.amount(0).maximum(), 99999999);
    EXPECT_LE(window.amount(0).minimum(), -99999999);
    saveWindowShot(window, "daily_revenue_report_window");

    typeAmount(window.amount(0), "300");
    // The typed 300 has to be saved under the day being left, 2024-03-10, and not under the new
    // date. The window then makes a row for 2024-03-09, which has no audited rows, so its room
    // income is 0.
    window.reportDate().setDate(QDate(2024, 3, 9));
    EXPECT_DOUBLE_EQ(stored("2024-03-10", "客房吧").toDouble(), 300);
    EXPECT_EQ(window.dayText().text(), QStringLiteral("2024-03-09"));
    EXPECT_DOUBLE_EQ(window.amount(0).value(), 0);
    EXPECT_DOUBLE_EQ(stored("2024-03-09", "客房").toDouble(), 0);

    // Going back reads the row again, which shows that the 300 came from the table and not from a
    // box left unchanged.
    window.reportDate().setDate(QDate(2024, 3, 10));
    EXPECT_DOUBLE_EQ(window.amount(0).value(), 300);
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
}

TEST_F(DailyRevenueReportWindowTest, PrintSavesWhatWasTypedAndPreviewsTheReport)
{
    DailyRevenueReportWindow& window = open();
    // Boxes count from 0 without 客房, which comes from the audit, so 其它收入 is box 16 although it is
    // item 17 of the report.
    typeAmount(window.amount(16), "88.5");  // 其它收入
    window_probe::click(window, "printButton");

    EXPECT_DOUBLE_EQ(stored("2024-03-10", "其它收入").toDouble(), 88.5);
    ASSERT_EQ(desk.preview.shown.size(), 1u);
    const PageContent& page = desk.preview.shown[0].pages.at(0);
    const QStringList texts = page.allTexts();
    const int other = texts.indexOf(QStringLiteral("其  它  收  入"));
    ASSERT_GE(other, 0);
    // The first text after a caption is the day's amount. Finding 88.5 there means the save came
    // before the figures were read for the preview.
    EXPECT_EQ(texts.at(other + 1), QStringLiteral("88.5"));
    // Two audited rows of 350 in all: the rent of the day is 175.
    EXPECT_EQ(texts.at(texts.indexOf(QStringLiteral("平均房租：")) + 1), QStringLiteral("175"));
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
}

TEST_F(DailyRevenueReportWindowTest, CloseSavesWhatWasTyped)
{
    DailyRevenueReportWindow& window = open();
    typeAmount(window.amount(4), "66");  // 中餐厅
    // Escape closes the window with the box still being edited. What follows asks the host and the
    // table, not the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window_probe::isOpen(desk.host, kId));
    EXPECT_DOUBLE_EQ(stored("2024-03-10", "中餐厅").toDouble(), 66);
}

TEST_F(DailyRevenueReportWindowTest, WhatWasTypedOutlivesAnotherProgramDeletingTheDaysRow)
{
    DailyRevenueReportWindow& window = open();
    typeAmount(window.amount(0), "300");  // 客房吧
    // The row vanishes between typing and saving, so an update alone would find nothing to change.
    // The save has to write the row again, with the room income of 350 as well as the typed 300.
    execOrFail(hotel.db().connection(DbFile::Revenue), QStringLiteral(R"(DELETE FROM "rbb")"));
    window.reportDate().setDate(QDate(2024, 3, 9));

    EXPECT_DOUBLE_EQ(stored("2024-03-10", "客房吧").toDouble(), 300);
    EXPECT_DOUBLE_EQ(stored("2024-03-10", "客房").toDouble(), 350);
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
}

TEST_F(DailyRevenueReportWindowTest, MessagesComeBeforeThePreviewAndDoNotStopIt)
{
    execOrFail(hotel.main(), QStringLiteral(R"(DELETE FROM "ywk")"));
    DailyRevenueReportWindow& window = open();
    // The day's row given another 日期 elsewhere while the window is open: no row carries the day.
    execOrFail(hotel.db().connection(DbFile::Revenue), QStringLiteral(R"(UPDATE "rbb" SET "日期" = '2024/03/10')"));
    bool messagesBeforePreview = false;
    // The count is taken at the moment the preview is shown. Looking at the messages after the
    // click would not tell which came first.
    desk.preview.onShow = [&] { messagesBeforePreview = messages.all.size() == 2; };
    window_probe::click(window, "printButton");
    EXPECT_EQ(messages.all,
              (QStringList{QStringLiteral("当日无审核记录，请使用审核功能先对当日营业情况进行审核！           \n\r\n\r"),
                           QStringLiteral("当日的各种营业数据没录入，请录入数据后再执行预览打印！           \n\r\n\r")}));
    EXPECT_TRUE(messagesBeforePreview);
    EXPECT_EQ(desk.preview.shown.size(), 1u);
}

}  // namespace
