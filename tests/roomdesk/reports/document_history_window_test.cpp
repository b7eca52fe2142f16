// The document history window opened through its command: the board's stay, a query typed in,
// not found after found, and no number.

#include "roomdesk/core/document_history_context.h"
#include "roomdesk/core/window_ids.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/reports/document_history.h"
#include "roomdesk/reports/document_history_window.h"
#include "roomdesk/reports/reports_windows.h"
#include "schema/sql_run.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using namespace window_probe;

// Opens the document history window on a fixture database and reads its widgets by object name.
// The constructor registers the report windows and stores two documents: 10001 is in house in room
// 201, and 10002 has checked out of room 202. A number reaches the window from the board's current
// stay when the command runs, from the number box and query button, or from a caller of
// openDocumentHistoryWindow. The tests follow the labels, grids and memo through these ways in,
// through a number that is not found and through closing and reopening.
class DocumentHistoryWindowTest : public ::testing::Test {
protected:
    DocumentHistoryWindowTest()
    {
        desk.session.roomFineRights = QString(70, QLatin1Char('1'));
        commands.setBoardSelection(&desk.board);
        registerReportsWindows(commands, desk.services);
        add("rzjl", {{s("业务单编号"), 10001}, {s("所开房间号"), s("201")}, {s("开房时间"), s("2024-03-01 12:00:00")},
                     {s("客人姓名"), s("张三")}});
        add("krrzk", {{s("业务单编号"), 10001}, {s("所开房间号"), s("201")}, {s("开房价"), 168}});
        add("rzjl", {{s("业务单编号"), 10002}, {s("所开房间号"), s("202")}, {s("开房时间"), s("2024-03-01 13:00:00")},
                     {s("客人姓名"), s("李四")}});
        // The 99.5 stored here is the total that the card of document 10002 must show.
        add("tfzk", {{s("业务单编号"), 10002}, {s("房间号"), s("202")}, {s("应收款"), 99.5}});
    }

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // The constructor calls this helper, and ASSERT_TRUE is possible only because the helper is a
    // void function of its own.
    void add(const char* table, const ColumnValues& values)
    {
        const SqlResult result = insertRow(hotel.main(), DbFile::Main, QString::fromUtf8(table), values);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
    }

    // The ASSERT forms need a void function, so this one, returning a reference, uses EXPECT. The
    // recorded messages are printed if the command does not open the window.
    DocumentHistoryWindow& open()
    {
        EXPECT_EQ(commands.run(WindowId::documentHistory), DeskCommands::Outcome::Opened)
            << messages.all.join(u'|').toStdString();
        auto* window = dynamic_cast<DocumentHistoryWindow*>(desk.host.window(WindowId::documentHistory));
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // The guest labels have the database column as their object name, so "客人姓名" finds the guest's
    // name.
    QString text(QWidget& window, const char* label) { return child<QLabel>(window, label)->text(); }

    // The order of these members matters: desk is built from the database, clock and messages
    // above it, and commands from parts of desk. Destruction runs the other way round.
    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-02 11:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

}  // namespace

TEST_F(DocumentHistoryWindowTest, OpensOnTheBoardsStayAndQueriesTypedNumbers)
{
    // The stay is set before opening, because the window loads it at once, with no click on the
    // query button.
    desk.board.stay = 10001;
    DocumentHistoryWindow& window = open();
    EXPECT_EQ(window.windowTitle(), s("业务单实时查询"));
    EXPECT_FALSE(desk.session.mainWindow().isEnabled());
    EXPECT_EQ(child<QSpinBox>(window, "numberBox")->value(), 10001);
    EXPECT_EQ(text(window, "numberLabel"), s("10001"));
    EXPECT_EQ(text(window, "roomCount"), s("1"));
    EXPECT_EQ(text(window, "inHouseCount"), s("1"));
    EXPECT_EQ(text(window, "checkedOutCount"), s("0"));
    EXPECT_EQ(text(window, "客人姓名"), s("张三"));
    EXPECT_FALSE(child<QWidget>(window, "guestFields")->isHidden());
    EXPECT_FALSE(child<QListWidget>(window, "inHouseCards")->isHidden());
    // Document 10001 has no check-out row, so this grid has had nothing to show yet and stays
    // hidden.
    EXPECT_TRUE(child<QListWidget>(window, "checkedOutCards")->isHidden());
    EXPECT_TRUE(child<QPlainTextEdit>(window, "eventMemo")->toPlainText().startsWith(s("  业  务  单  编  号：10001")));

    // Another document: the in-house grid shown before stays shown, though empty.
    child<QSpinBox>(window, "numberBox")->setValue(10002);
    click(window, "queryButton");
    EXPECT_EQ(text(window, "客人姓名"), s("李四"));
    EXPECT_EQ(child<QListWidget>(window, "inHouseCards")->count(), 0);
    EXPECT_FALSE(child<QListWidget>(window, "inHouseCards")->isHidden());
    EXPECT_FALSE(child<QListWidget>(window, "checkedOutCards")->isHidden());
    EXPECT_TRUE(child<QListWidget>(window, "checkedOutCards")->item(0)->text().contains(s("本房总费用：   99.5")));
    // The memo of 10002 is kept for comparison: the query for 888 below must leave it as it is.
    const QString memo = child<QPlainTextEdit>(window, "eventMemo")->toPlainText();
    saveWindowShot(window, "document_history");

    // Not found: counts zeroed, label emptied, grids and guest hidden, the memo kept.
    child<QSpinBox>(window, "numberBox")->setValue(888);
    click(window, "queryButton");
    EXPECT_EQ(messages.all, QStringList{DocumentHistoryText::notFound});
    EXPECT_EQ(text(window, "numberLabel"), QString());
    for (const char* count : {"roomCount", "inHouseCount", "checkedOutCount"})
        EXPECT_EQ(text(window, count), s("0"));
    EXPECT_TRUE(child<QWidget>(window, "guestFields")->isHidden());
    EXPECT_TRUE(child<QListWidget>(window, "inHouseCards")->isHidden());
    EXPECT_TRUE(child<QListWidget>(window, "checkedOutCards")->isHidden());
    EXPECT_EQ(child<QPlainTextEdit>(window, "eventMemo")->toPlainText(), memo);

    click(window, "closeButton");
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
}

TEST_F(DocumentHistoryWindowTest, WithoutANumberItWaitsAndAnOpenersNumberWins)
{
    // With no number to load, the window opens empty and gives no "not found" message.
    DocumentHistoryWindow& window = open();  // no current stay on the board
    EXPECT_TRUE(messages.all.isEmpty());
    EXPECT_EQ(text(window, "numberLabel"), QString());
    EXPECT_EQ(text(window, "roomCount"), s("0"));
    EXPECT_TRUE(child<QPlainTextEdit>(window, "eventMemo")->toPlainText().isEmpty());
    click(window, "closeButton");

    desk.board.stay = 10001;
    // The board points to 10001, but the number handed over by the caller wins. The same window
    // reference is read after closing and reopening, so the test relies on the host keeping that
    // object.
    ASSERT_TRUE(openDocumentHistoryWindow(desk.host, 10002, nullptr));
    EXPECT_EQ(text(window, "numberLabel"), s("10002"));
    click(window, "closeButton");
    // The board's 10001 is not used as a fallback here, and the 10002 of the previous opening must
    // be cleared from the label.
    ASSERT_TRUE(openDocumentHistoryWindow(desk.host, std::nullopt, nullptr));  // an empty desk
    EXPECT_EQ(text(window, "numberLabel"), QString());
    EXPECT_TRUE(messages.all.isEmpty());
}
