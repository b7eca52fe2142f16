// The handover window under the offscreen platform, opened through its command: the figures and
// the goods grid of the showing, the entries reset, a refusal keeping it open, the report
// printed on its own, and a handover closing it with the receiver on duty. With WINDOW_SHOTS
// set to a folder, it is pictured.

#include "roomdesk/cash/cash_windows.h"
#include "roomdesk/cash/shift_handover_window.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/rights_map.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/desk/desk_commands.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/cash_chain.h"
#include "tests/support/desk_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using window_probe::child;

// The window is driven as an operator would: a command opens it, probes type into its named fields
// and press its buttons, and the effects are read from the labels, the message and printer fakes,
// the session and jjb. Figures belong to one showing. They are read when the window opens, and if
// that fails the window stays unusable until it is opened again.
const QString kId = QStringLiteral("ShiftHandoverWindow");

// The desk depends on the database, clock and messages, and the commands on the desk, so the
// members must keep this order.
class ShiftHandoverWindowTest : public ::testing::Test {
protected:
    ShiftHandoverWindowTest()
    {
        registerCashWindows(commands, desk.services);
        ApplyRoomFineRights(RoomFineRights(QString(RoomFineRights::kPositions, QLatin1Char('1'))), desk.switches);
        desk.session.setOperator(QStringLiteral("李明"), OperatorLevel::operatorLevel, QStringLiteral("liming"));
        addOperator(hotel.main(), QStringLiteral("wang"), QStringLiteral("王五"), QStringLiteral("794"),
                    OperatorLevel::operatorLevel);
        // The single movement booked here is what the window's labels are later compared with.
        EXPECT_TRUE(appendCashEntry(hotel.main(), CashCategory::checkInReceipt, 1200, QString(), clock.now()).ok());
        EXPECT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("kfspk"),
            {{QStringLiteral("商品名称"), QStringLiteral("矿泉水")}, {QStringLiteral("所属部门"), QStringLiteral("客房部")},
             {QStringLiteral("数量"), 12.5}, {QStringLiteral("价格"), 2.0}}).ok());
    }

    // Runs after every test while the members are still alive, and a failure here still counts
    // against that test. It checks that the cash rows still form a whole chain, whatever the test
    // did.
    ~ShiftHandoverWindowTest() override { EXPECT_FALSE(firstBrokenCashRow(hotel.main())); }

    QWidget* window() { return window_probe::window(desk.host, kId); }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 09:15:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

TEST_F(ShiftHandoverWindowTest, ShowsTheFiguresAndHandsOver)
{
    EXPECT_EQ(RightsMap::positionOf(kId), 15);
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("交接班"));
    EXPECT_EQ(child<QLabel>(window(), "label2")->text(), QStringLiteral("1200"));
    EXPECT_EQ(child<QLabel>(window(), "label10")->text(), QStringLiteral("1200"));
    EXPECT_TRUE(child<QLabel>(window(), "label31")->text().startsWith(QStringLiteral("本班共发生房间费用结账：0")));
    EXPECT_EQ(child<QLineEdit>(window(), "remarkEdit")->text(), QStringLiteral("正常！"));
    EXPECT_EQ(child<QLineEdit>(window(), "passwordEdit")->echoMode(), QLineEdit::Password);
    const QAbstractItemModel* goods = child<QTableView>(window(), "goodsGrid")->model();
    ASSERT_EQ(goods->rowCount(), 1);
    QStringList titles;
    // Hidden columns are skipped, so the expected titles are those an operator sees, in the
    // model's order.
    for (int c = 0; c < goods->columnCount(); ++c)
        if (!child<QTableView>(window(), "goodsGrid")->isColumnHidden(c))
            titles << goods->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"商品名称", "交班库存", "接班库存", "本班库存增加", "本班消费数"}));

    desk.printers.available = true;
    // Printing alone must not hand over: the window stays open and usable for the steps below.
    window_probe::click(*window(), "printButton");
    EXPECT_EQ(desk.printers.printed.size(), 1u);

    window_probe::type(*window(), "userNameEdit", QStringLiteral("wang"));
    window_probe::type(*window(), "passwordEdit", QStringLiteral("795"));
    saveWindowShot(*window(), "shift_handover_window");
    window_probe::click(*window(), "handOverButton");
    EXPECT_EQ(messages.plains.last(), QStringLiteral("密码不正确，请重新输入！\n\r\n\r"));
    EXPECT_TRUE(window_probe::isOpen(desk.host, kId));

    // Emptied first so that 794 stands alone, whatever the refusal left in the field.
    child<QLineEdit>(window(), "passwordEdit")->clear();
    window_probe::type(*window(), "passwordEdit", QStringLiteral("794"));
    window_probe::click(*window(), "handOverButton");
    EXPECT_EQ(messages.plains.last(), QStringLiteral("交接班成功!-----当前当班人员: 王五\n\r\n\r"));
    EXPECT_FALSE(window_probe::isOpen(desk.host, kId));
    EXPECT_EQ(desk.session.operatorCaption(), QStringLiteral("王五    "));
    // One report from the print button and one from the handover; the refused attempt printed
    // nothing.
    EXPECT_EQ(desk.printers.printed.size(), 2u);
}

TEST_F(ShiftHandoverWindowTest, FiguresThatCannotBeReadKeepTheHandoverAndReportOff)
{
    SQLITE_ONLY_TEST("a file made read-only under the connection");
    // Queries on each call, so the same name gives the count before and after a handover.
    auto handovers = [&] { return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "jjb")")).toInt(); };
    // The showing's first step writes the goods' sales: a read-only file stops the figures.
    execOrFail(hotel.main(), QStringLiteral("PRAGMA query_only = ON"));
    // Opening succeeds even though the figures could not be read; the failure shows as a message,
    // an empty label and two disabled buttons.
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_TRUE(messages.infos.front().startsWith(QStringLiteral("数据库操作失败：")));
    EXPECT_TRUE(messages.infos.front().contains(QStringLiteral("原因：数据库文件为只读")));
    EXPECT_EQ(child<QLabel>(window(), "label2")->text(), QString());
    EXPECT_FALSE(child<QPushButton>(window(), "handOverButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window(), "printButton")->isEnabled());

    // The file writable again, the figures of this showing are still unread: nothing goes on.
    execOrFail(hotel.main(), QStringLiteral("PRAGMA query_only = OFF"));
    desk.printers.available = true;
    window_probe::type(*window(), "userNameEdit", QStringLiteral("wang"));
    window_probe::type(*window(), "passwordEdit", QStringLiteral("794"));
    // The button is disabled, so this click has no effect. The two direct calls below go past the
    // buttons to check that the methods refuse by themselves.
    window_probe::click(*window(), "handOverButton");
    qobject_cast<ShiftHandoverWindow*>(window())->handOver();
    qobject_cast<ShiftHandoverWindow*>(window())->printReport();
    // One message from the opening and one from each direct call make three; the click added none.
    // They repeat the first reason although the file is writable again, because nothing is read
    // anew within a showing.
    EXPECT_EQ(messages.infos.size(), 3);
    EXPECT_EQ(messages.infos.last(), messages.infos.front());
    EXPECT_TRUE(messages.plains.isEmpty());
    EXPECT_EQ(handovers(), 0);
    EXPECT_TRUE(desk.printers.printed.empty());
    EXPECT_TRUE(window_probe::isOpen(desk.host, kId));
    EXPECT_EQ(desk.session.operatorCaption(), QStringLiteral("李明    "));

    // Opened again, the figures are read and the handover goes through.
    window_probe::click(*window(), "returnButton");
    // A new showing reads the figures again, which is what brings back the label and the buttons.
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    EXPECT_EQ(child<QLabel>(window(), "label2")->text(), QStringLiteral("1200"));
    EXPECT_TRUE(child<QPushButton>(window(), "handOverButton")->isEnabled());
    window_probe::type(*window(), "userNameEdit", QStringLiteral("wang"));
    window_probe::type(*window(), "passwordEdit", QStringLiteral("794"));
    window_probe::click(*window(), "handOverButton");
    EXPECT_EQ(messages.plains.last(), QStringLiteral("交接班成功!-----当前当班人员: 王五\n\r\n\r"));
    // Exactly one record: the earlier attempts left nothing behind that this handover could add
    // to.
    EXPECT_EQ(handovers(), 1);
}

}  // namespace
