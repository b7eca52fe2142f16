// The audit window opened through its command: the first date's rows, a run and its message,
// the audited range shown after success and failure, the print and the close hook.

#include "platform/page_renderer.h"
#include "roomdesk/cash/business_audit_window.h"
#include "roomdesk/cash/cash_windows.h"
#include "roomdesk/desk/desk_commands.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QDateEdit>
#include <QDir>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Opens the audit window by running its command, as the desk does, against a sample hotel, a fixed
// clock and recorded messages. The fixture seeds rooms and one standing audit row before the
// window exists. The tests then set dates and click buttons, and read the effect back from the
// grid, the message list, the preview or a counter. Expected figures follow from the seeded rows
// and the clock together, so a change to either one moves them.
const QString kDone = QStringLiteral("审核成功完成！         \n\r\n\r");
const QString kFailed =
    QStringLiteral("数据有错，审核失败，请检查所进行的操作是否有误并重新选择审核！         \n\r\n\r");

class BusinessAuditWindowTest : public ::testing::Test {
protected:
    BusinessAuditWindowTest()
    {
        // The hook only counts its calls, so a test can tell whether and how often the window
        // asked for a reread.
        commands.setMonthViewsReread([this] { ++monthRereads; });
        registerCashWindows(commands, desk.services);
        // Two rooms in house since 8 March; an audited row of 9 March already stands.
        for (const char* room : {"101", "102"})
            EXPECT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("rzjl"),
                                  {{QStringLiteral("业务单编号"), 10001},
                                   {QStringLiteral("所开房间号"), QString::fromLatin1(room)},
                                   {QStringLiteral("计费方式"), BillingMode::byDay},
                                   {QStringLiteral("客人姓名"), QStringLiteral("张三")},
                                   {QStringLiteral("开房价"), 150.0},
                                   {QStringLiteral("开房时间"), QStringLiteral("2024-03-08 14:00:00")}}).ok());
        // Room 999 has no stay among those seeded above, so this row can be told apart from the
        // rows a run writes for 101 and 102.
        EXPECT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ywk"),
                              {{QStringLiteral("房间号"), QStringLiteral("999")},
                               {QStringLiteral("审核日期"), QStringLiteral("2024-03-09")}}).ok());
    }

    BusinessAuditWindow& open()
    {
        // The recorded messages are added to a failed expectation, so the text of a refusal shows
        // up in the test output.
        EXPECT_EQ(commands.run(QStringLiteral("BusinessAuditWindow")), DeskCommands::Outcome::Opened)
            << messages.all.join(u'|').toStdString();
        auto* window = dynamic_cast<BusinessAuditWindow*>(desk.host.window(QStringLiteral("BusinessAuditWindow")));
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // The grid's texts of a field, from the first row down.
    static QStringList column(QTableView& grid, const QString& field)
    {
        QAbstractItemModel& model = *grid.model();
        QStringList texts;
        // The column is found by its header text, so the tests do not depend on column order. A
        // field that matches no header gives the same empty list as a grid without rows, so the
        // name must match exactly.
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.headerData(c, Qt::Horizontal).toString() == field)
                for (int row = 0; row < model.rowCount(); ++row)
                    texts << model.index(row, c).data().toString();
        return texts;
    }

    // The declaration order matters: desk is built from hotel, clock and messages, and commands
    // from parts of desk, so these must be constructed first and destroyed last.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-11 10:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
    int monthRereads = 0;
};

TEST_F(BusinessAuditWindowTest, ShowsYesterdayAndFiltersOnTheFirstDateOnly)
{
    BusinessAuditWindow& window = open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("营业审核"));
    // The clock stands at 11 March, so both dates open on the day before, 10 March. No audit row
    // has been seeded for that day, hence the empty grid.
    EXPECT_EQ(window.firstDate().date(), QDate(2024, 3, 10));
    EXPECT_EQ(window.lastDate().date(), QDate(2024, 3, 10));
    EXPECT_TRUE(column(window.grid(), QStringLiteral("审核日期")).isEmpty());
    EXPECT_TRUE(window.grid().isColumnHidden(0));

    // Changing the date is enough to refill the grid; no button is clicked here.
    window.firstDate().setDate(QDate(2024, 3, 9));
    EXPECT_EQ(column(window.grid(), QStringLiteral("房间号")), QStringList{QStringLiteral("999")});
    // A last date eleven days later leaves the same single row, so this edit does not widen what
    // is shown before a run.
    window.lastDate().setDate(QDate(2024, 3, 20));
    EXPECT_EQ(column(window.grid(), QStringLiteral("房间号")), QStringList{QStringLiteral("999")});
    saveWindowShot(window, "business_audit");
}

TEST_F(BusinessAuditWindowTest, ARunShowsItsMessageThenTheAuditedRange)
{
    BusinessAuditWindow& window = open();
    // Reversed dates: the range 9 .. 10 March.
    window.firstDate().setDate(QDate(2024, 3, 10));
    window.lastDate().setDate(QDate(2024, 3, 9));
    window_probe::click(window, "auditButton");
    EXPECT_EQ(messages.all, QStringList{kDone});
    // Two rooms in house over two dates make four rows. The standing row of room 999 for 9 March
    // would be a fifth, so auditing that date has to replace it.
    EXPECT_EQ(column(window.grid(), QStringLiteral("审核日期")),
              (QStringList{QStringLiteral("2024-03-09"), QStringLiteral("2024-03-09"), QStringLiteral("2024-03-10"),
                           QStringLiteral("2024-03-10")}));
    // The seeded stays have no checkout, and their audit rows carry this far-future time in its
    // place.
    EXPECT_EQ(column(window.grid(), QStringLiteral("退房时间")).front(), QStringLiteral("2049-12-31 23:59:59"));

    // A failure on 11 March leaves 10 March as it was and says so.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "fail_audit" BEFORE INSERT ON "ywk"
        WHEN NEW."审核日期" = '2024-03-11' BEGIN SELECT RAISE(ABORT, 'forced'); END)"));
    // The 1 is a marker on both rows of 10 March. Had the failing run kept a fresh audit of that
    // date, the room fee would have been written anew, so finding both ones shows that nothing of
    // it stayed.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywk" SET "房费" = 1 WHERE "审核日期" = '2024-03-10')"));
    window.lastDate().setDate(QDate(2024, 3, 11));
    window_probe::click(window, "auditButton");
    // Only the last message is compared, because the success text of the first run is still in the
    // list.
    EXPECT_EQ(messages.all.back(), kFailed);
    EXPECT_EQ(column(window.grid(), QStringLiteral("房费")),
              (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
}

TEST_F(BusinessAuditWindowTest, PrintsTheGridWithItsSums)
{
    BusinessAuditWindow& window = open();
    // The grid is empty until this run. It writes two rows for 10 March at 150 a room, which gives
    // the 2 records and the sum of 300 looked for in the print.
    window_probe::click(window, "auditButton");
    window_probe::click(window, "printButton");
    ASSERT_EQ(desk.preview.shown.size(), 1u) << messages.all.join(u'|').toStdString();
    const QString path = QDir(hotel.folder()).filePath(QStringLiteral("audit.pdf"));
    // writePdf hands back an error text, so an empty string means that the file was written.
    ASSERT_EQ(writePdf(desk.preview.shown.front(), path), QString());
    const QString text = pdfText(path);
    for (const QString& expected : {QStringLiteral("营业审核"), QStringLiteral("第 1/1 页"), QStringLiteral("共有 2 条记录"),
                                    QStringLiteral("打印日期: 2024-03-11"), QStringLiteral("300")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in " << text.toStdString();
}

TEST_F(BusinessAuditWindowTest, ClosingRereadsTheMonthView)
{
    BusinessAuditWindow& window = open();
    // Zero before the click shows that opening the window does not call the hook, so the one
    // counted afterwards comes from closing it.
    EXPECT_EQ(monthRereads, 0);
    window_probe::click(window, "closeButton");
    EXPECT_EQ(monthRereads, 1);
    EXPECT_FALSE(window_probe::isOpen(desk.host, QStringLiteral("BusinessAuditWindow")));
}

}  // namespace
