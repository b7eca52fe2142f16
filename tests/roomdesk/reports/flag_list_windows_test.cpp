// The settlement and write-off lists opened through their commands: the inputs and rows at
// opening, each line's run showing the rows it marked whatever another desk marks later, a
// failed run keeping the rows, and the prints with the write-off header kept in its page setup.

#include "platform/page_renderer.h"
#include "platform/query_grid.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/reports/flag_list_window.h"
#include "roomdesk/reports/reports_windows.h"
#include "schema/sql_run.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

using namespace window_probe;

// Drives the settlement and write-off list windows through the desk commands, with a clock fixed
// at 2024-05-03 10:00:00 that gives their default dates. A query marks the matching rows in the
// database and the window then shows the rows of that run. The fixture stores rows, opens a window
// by its type and reads the shown rows back as document numbers. The tests check that neither
// another desk's marks nor a failed run changes what is shown, and they read prints from the
// recorded preview, partly by way of a PDF.
QString s(const char* text) { return QString::fromUtf8(text); }

class FlagListWindowsTest : public ::testing::Test {
protected:
    // Registration has to come before open(), which reaches the windows only through the commands.
    FlagListWindowsTest()
    {
        desk.session.roomFineRights = QString(80, QLatin1Char('1'));
        registerReportsWindows(commands, desk.services);
    }

    // The window type supplies the id, the command opens it and the host hands the object back.
    // The cast gives null, and so a failed check, if the id leads to a window of another type.
    template <typename W>
    W& open()
    {
        const QString id = windowId<W>();
        EXPECT_EQ(commands.run(id), DeskCommands::Outcome::Opened) << messages.all.join(u'|').toStdString();
        auto* shown = dynamic_cast<W*>(desk.host.window(id));
        EXPECT_NE(shown, nullptr);
        return *shown;
    }

    // Room and amount are the same on each row, so rows differ only in document number, times and
    // payment kind.
    void checkedOut(qint64 document, const char* in, const char* out, const char* kind)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, s("tfzk"),
                              {{s("业务单编号"), document}, {s("房间号"), s("101")}, {s("开房时间"), s(in)},
                               {s("退房时间"), s(out)}, {s("付款方式"), s(kind)}, {s("应收款"), 100}})
                        .ok());
    }

    // Rows for the write-off list go into dqxjk, while checkedOut() feeds the settlement list from
    // tfzk.
    void cash(qint64 document, const char* at, const char* kind)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, s("dqxjk"),
                              {{s("业务单编号"), document}, {s("时间"), s(at)}, {s("类别"), s(kind)}, {s("收支现金数"), 50}})
                        .ok());
    }

    // The numbers keep the order of the window's rows, so comparing the list also checks the
    // sorting.
    static QStringList documents(RecordQueryWindow& window)
    {
        QStringList out;
        for (int row = 0; row < window.rows().rowCount(); ++row)
            out << window.rows().value(row, s("业务单编号")).toString();
        return out;
    }

    // The last preview written as a PDF and read back.
    QString lastPrintText(const char* name)
    {
        EXPECT_FALSE(desk.preview.shown.empty()) << messages.all.join(u'|').toStdString();
        // EXPECT_FALSE does not stop the function, so this return keeps back() from being called
        // on an empty container.
        if (desk.preview.shown.empty())
            return {};
        const QString path = QDir(hotel.folder()).filePath(s(name) + s(".pdf"));
        // An empty text from writePdf means success, so a failure shows its text in the
        // comparison.
        EXPECT_EQ(writePdf(desk.preview.shown.back(), path), QString());
        return pdfText(path);
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-05-03 10:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

// The check-out query picks 10003 alone: 10001 left at midnight, one second before the range,
// 10002 left on 4 May, and the kind of 10004 has a trailing blank.
TEST_F(FlagListWindowsTest, SettlementLinesShowTheRowsTheirRunMarked)
{
    checkedOut(10003, "2024-05-01 12:00:00", "2024-05-03 12:00:00", "现金");
    checkedOut(10001, "2024-05-01 12:00:00", "2024-05-03 00:00:00", "现金");   // midnight: out
    checkedOut(10002, "2024-05-03 08:00:00", "2024-05-04 12:00:00", "积分卡");  // in within, out after
    checkedOut(10004, "2024-05-01 12:00:00", "2024-05-03 13:00:00", "现金 ");  // a trailing blank misses

    SettlementListWindow& window = open<SettlementListWindow>();
    EXPECT_EQ(window.windowTitle(), s("入住结算报表"));
    EXPECT_FALSE(desk.session.mainWindow().isEnabled());
    // No range applies at opening: all four rows are shown, ordered by document number although
    // 10003 was stored first.
    EXPECT_EQ(documents(window), (QStringList{"10001", "10002", "10003", "10004"}));
    for (const char* line : {"checkOut", "checkIn"}) {
        const QString name = s(line);
        EXPECT_EQ(child<QDateEdit>(window, qPrintable(name + s("FromDate")))->date(), QDate(2024, 5, 3));
        EXPECT_EQ(child<QDateEdit>(window, qPrintable(name + s("ToDate")))->date(), QDate(2024, 5, 3));
        EXPECT_EQ(child<QTimeEdit>(window, qPrintable(name + s("FromTime")))->time(), QTime(0, 0, 1));
        EXPECT_EQ(child<QTimeEdit>(window, qPrintable(name + s("ToTime")))->time(), QTime(23, 59, 59));
        EXPECT_EQ(child<QComboBox>(window, qPrintable(name + s("KindBox")))->currentText(), s("现金"));
    }
    EXPECT_TRUE(child<QRadioButton>(window, "checkOutRadio")->isChecked());
    EXPECT_EQ(child<QPushButton>(window, "queryButton")->text(), s("  查  询  &F"));
    EXPECT_EQ(child<QPushButton>(window, "printButton")->text(), s("    打印报表 &P"));
    EXPECT_EQ(child<QPushButton>(window, "returnButton")->text(), s("  返回主界面 &C"));

    // Alt+F runs the query, as the caption's mnemonic says (the button clicks a moment later).
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(window.windowHandle(), QKeySequence(Qt::ALT | Qt::Key_F));
    // The list still holds four rows right after the key press, so it is polled for up to 2000 ms
    // until one is left.
    EXPECT_TRUE(QTest::qWaitFor([&window] { return documents(window).size() == 1; }, 2000));
    EXPECT_EQ(documents(window), QStringList{"10003"});

    child<QRadioButton>(window, "checkInRadio")->click();
    // The text goes into the box's edit field, as if typed. Document 10002 now matches by its
    // check-in at 08:00 on 3 May, though its check-out falls on 4 May.
    child<QComboBox>(window, "checkInKindBox")->setEditText(s("积分卡"));
    click(window, "queryButton");
    EXPECT_EQ(documents(window), QStringList{"10002"});
    saveWindowShot(window, "settlement_list");

    // Another desk's run changes the marks, not what this desk shows, sorted again.
    ASSERT_EQ(markSettlementList(hotel.main(), SettlementLine::CheckOutTime,
                                 {s("2024-05-03 00:00:01"), s("2024-05-03 23:59:59")}, s("现金"))
                  .outcome,
              OperationOutcome::Committed);
    // The other run left its mark on 10003 alone, so a list that chose rows by the mark would
    // switch to 10003 on this sort. The header's signal is emitted directly in place of a mouse
    // click.
    emit window.grid().horizontalHeader()->sectionClicked(window.rows().fieldIndex(s("房间号")));
    EXPECT_EQ(documents(window), QStringList{"10002"});
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();

    click(window, "printButton");
    const QString printed = lastPrintText("settlement");
    EXPECT_TRUE(printed.contains(s("入住结算报表"))) << printed.toStdString();
    // The printed count follows the one row shown, not the four in the table.
    EXPECT_TRUE(printed.contains(s("共有 1 条记录"))) << printed.toStdString();

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(isOpen(desk.host, windowId<SettlementListWindow>()));
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
}

TEST_F(FlagListWindowsTest, AFailedRunIsToldAndTheListKeepsItsRows)
{
    checkedOut(10001, "2024-05-01 12:00:00", "2024-05-03 12:00:00", "现金");
    checkedOut(10002, "2024-05-01 12:00:00", "2024-05-03 12:00:00", "签单");
    SettlementListWindow& window = open<SettlementListWindow>();
    // This first run succeeds and sets up the rows and the mark that the failed run must leave in
    // place.
    click(window, "queryButton");
    ASSERT_EQ(documents(window), QStringList{"10001"});

    // The trigger refuses an update that sets a mark to 1 but lets one that clears it to 0 pass,
    // so the run fails at its marking step.
    execOrFail(hotel.main(), s(R"(CREATE TRIGGER "refuse" BEFORE UPDATE OF "查询标志" ON "tfzk"
                                  WHEN NEW."查询标志" = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END)"));
    child<QComboBox>(window, "checkOutKindBox")->setEditText(s("签单"));
    click(window, "queryButton");
    EXPECT_EQ(messages.all, QStringList{FlagListText::failed});
    EXPECT_EQ(documents(window), QStringList{"10001"});
    // The mark on 10001 must still be there: whatever the failed run cleared is undone together
    // with the refused update.
    const auto marked = rowsOrFail(hotel.main(), s(R"(SELECT "业务单编号" FROM "tfzk" WHERE "查询标志" = 1)"));
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked.front().value(s("业务单编号")).toString(), s("10001"));
}

// With the range from 2 May 00:00:01 to 3 May 23:59:59, document 10001 is one second too early and
// 10005 one second too late. 10004 lies within the range, but its class is not one of the six.
TEST_F(FlagListWindowsTest, WriteOffListsTheSixClassesOfWholeDaysAndKeepsItsHeader)
{
    cash(10001, "2024-05-02 00:00:00", "签单核销");  // before the first second
    cash(10002, "2024-05-02 00:00:01", "呆账核销");
    cash(10003, "2024-05-03 23:59:59", "挂账变更");
    cash(10004, "2024-05-03 12:00:00", "财务收款");
    cash(10005, "2024-05-04 00:00:00", "签单变更");

    WriteOffListWindow& window = open<WriteOffListWindow>();
    EXPECT_EQ(window.windowTitle(), s("签单呆账挂账核销统计表"));
    // All five rows show at opening, including 10004, whose class the query leaves out.
    EXPECT_EQ(documents(window).size(), 5);
    EXPECT_EQ(child<QDateEdit>(window, "fromDate")->date(), QDate(2024, 5, 3));
    EXPECT_EQ(child<QDateEdit>(window, "toDate")->date(), QDate(2024, 5, 3));
    EXPECT_EQ(child<QPushButton>(window, "queryButton")->text(), s("    查  询"));
    EXPECT_EQ(child<QPushButton>(window, "printButton")->text(), s("    打印报表"));
    EXPECT_EQ(child<QPushButton>(window, "returnButton")->text(), s("  返回主界面"));

    // Only the first date moves; the second stays on the clock's day, 3 May.
    child<QDateEdit>(window, "fromDate")->setDate(QDate(2024, 5, 2));
    click(window, "queryButton");
    EXPECT_EQ(documents(window), (QStringList{"10002", "10003"}));
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
    saveWindowShot(window, "write_off_list");

    const QString header = s("签 单 呆 账 挂 账 核 销 统 计 表    2024-05-02----2024-05-03");
    click(window, "printButton");
    // The file and the group inside it go by the report name 签单呆账挂账核销日统计表, which differs from the
    // window title. It is read only after the print click, which writes the header.
    QSettings file(pageSetupFilePath(hotel.folder(), s("签单呆账挂账核销日统计表")), QSettings::IniFormat);
    EXPECT_EQ(file.value(s("签单呆账挂账核销日统计表/HeaderCenter")).toString(), header);
    ASSERT_EQ(desk.preview.shown.size(), 1u);
    // The preview page keeps the four blanks before the dates, so the exact header is compared
    // here and not on the PDF text.
    EXPECT_NE(desk.preview.shown.back().pages.front().findText(header), nullptr);
    const QString printed = lastPrintText("write_off");
    // pdftotext makes runs of blanks one.
    EXPECT_TRUE(printed.contains(s("签 单 呆 账 挂 账 核 销 统 计 表 2024-05-02----2024-05-03"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(s("签单呆账挂账核销日统计表"))) << printed.toStdString();
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
}

// Printing has to go on when the page setup cannot be stored. The header must therefore reach the
// page without being read back from the file.
TEST_F(FlagListWindowsTest, AnUnwritablePageSetupIsToldAndThePreviewStillCarriesTheHeader)
{
    // A file where the INI folder should be: neither the folder nor the file can be made.
    QFile blocker(QDir(hotel.folder()).filePath(s("INI")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    WriteOffListWindow& window = open<WriteOffListWindow>();
    click(window, "printButton");
    EXPECT_EQ(messages.all, QStringList{FlagListText::pageSetupUnwritable});
    ASSERT_EQ(desk.preview.shown.size(), 1u);
    // Both dates are the clock's day, because the test leaves the inputs untouched.
    EXPECT_NE(desk.preview.shown.back().pages.front().findText(
                  s("签 单 呆 账 挂 账 核 销 统 计 表    2024-05-03----2024-05-03")),
              nullptr);
}

}  // namespace
