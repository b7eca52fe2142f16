// The check-out desk settling a stay from its window under the offscreen platform, with the
// answers scripted: the rooms added by click, "  确定退房    &Y", the bill and the goods list
// through the no-printer path, the board's room "清扫中" and the desk closed; a stale desk
// refused and left open; a failure shown once, the desk closed.

#include "roomdesk/checkout/check_out_window.h"
#include "roomdesk/checkout/checkout_printing.h"
#include "roomdesk/checkout/checkout_windows.h"
#include "roomdesk/desk/desk_commands.h"
#include "tests/roomdesk/checkout/pending_line_rows.h"
#include "tests/roomdesk/checkout/settlement_fixture.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/window_probe.h"

#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace {

using window_probe::child;
using window_probe::click;

// Each test starts from a stay of two occupied rooms, 201 and 202, with goods of 10 pending on
// 201. The desk is opened through its command and driven by clicks. The answers to its questions
// are queued beforehand, and the outcome is then read from the tables, the window and the recorded
// messages.
class CheckOutSettlementWindowTest : public SettlementTest {
protected:
    void SetUp() override
    {
        execOrFail(db(), QStringLiteral(R"(UPDATE "ywdbh" SET "票据打印预览" = 0)"));
        desk.session.setOperator(QStringLiteral("王丽"), OperatorLevel::manager);
        desk.session.deskClock().refresh(clock.now());
        desk.session.roomFineRights = QString(70, QLatin1Char('1'));
        // The commands receive the board's address, so the selection filled in further down is in
        // place by the time open() runs the command.
        commands.setBoardSelection(&desk.board);
        registerCheckoutWindows(commands, desk.services);
        StayPlan stay;
        stay.rooms = {StayRoomPlan{.room = "201"}, StayRoomPlan{.room = "202"}};
        addStay(stay);
        addPendingGoods(db(), {.room = "201", .stayNumber = kStay, .total = 10});
        desk.board.rows[BoardPage::Occupied] = 2;
        desk.board.rooms[BoardPage::Occupied] = QStringLiteral("201");
        desk.board.occupiedRoomStay = kStay;
    }

    // Opens the desk by the command a user would run. The checks are EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    CheckOutWindow& open()
    {
        EXPECT_EQ(commands.run(QStringLiteral("CheckOutWindow")), DeskCommands::Outcome::Opened)
            << messages.all.join(u'|').toStdString();
        auto* window = dynamic_cast<CheckOutWindow*>(desk.host.window(QStringLiteral("CheckOutWindow")));
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // Each room of the stay clicked in the rooms grid, then added.
    static void addEveryRoom(CheckOutWindow& window)
    {
        auto* rooms = child<QListView>(window, "roomTiles");
        ASSERT_NE(rooms, nullptr);
        // An added room keeps its tile, so the row index can simply advance. If tiles left the
        // grid, the loop would stop after the first of two rooms.
        for (int row = 0; row < rooms->model()->rowCount(); ++row) {
            const QRect tile = rooms->visualRect(rooms->model()->index(row, 0));
            // Item views take mouse events on their viewport, and visualRect gives the tile in
            // that viewport's coordinates.
            QTest::mouseClick(rooms->viewport(), Qt::LeftButton, {}, tile.center());
            click(window, "addButton");
        }
    }

    // Finds the file a print job left by its name prefix and expects exactly one, so a second copy
    // of the same bill fails here too. With none, the path is empty.
    QString pdfOf(const char* jobName) const
    {
        const QDir prints(printsFolderPath(hotel.folder()));
        const QStringList files =
            prints.entryList({QString::fromLatin1(jobName) + QStringLiteral("-*.pdf")}, QDir::Files);
        EXPECT_EQ(files.size(), 1) << jobName;
        return files.isEmpty() ? QString() : prints.filePath(files.front());
    }

    // Declared before the commands, which are built from its session, host and switches; members
    // are initialised in declaration order.
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

TEST_F(CheckOutSettlementWindowTest, AWholeStaySettledFromTheWindowPrintsItsBillAndGoodsListAndCloses)
{
    CheckOutWindow& window = open();
    addEveryRoom(window);
    ASSERT_EQ(window.desk().listedCount(), 2) << messages.all.join(u'|').toStdString();
    const int boardReadsBefore = desk.boardReads;
    QPushButton& confirm = *child<QPushButton>(window, "confirmButton");
    EXPECT_EQ(confirm.text(), QStringLiteral("  确定退房    &Y"));
    // Queued before the click, because the questions are asked while the click is still being
    // handled.
    for (int i = 0; i < 3; ++i)  // the settlement, the bill, the goods list
        messages.answerNext(MessageService::Yes);

    QTest::mouseClick(&confirm, Qt::LeftButton);

    EXPECT_EQ(messages.questions,
              (QStringList{SettlementText::question, CheckoutPrintText::offerBill, CheckoutPrintText::offerGoods}));
    EXPECT_FALSE(messages.shownInTransaction);
    EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::cleaning);
    EXPECT_EQ(roomState(QStringLiteral("202")), RoomState::cleaning);
    // Counts cannot be negative, so a zero sum means both tables are empty; the two rooms now have
    // their rows in "tfzk".
    EXPECT_EQ(count("krrzk") + count("zzkrk"), 0);
    EXPECT_EQ(count("tfzk"), 2);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
    EXPECT_GT(desk.boardReads, boardReadsBefore);

    // The expected amounts are 168 + 168 + 10 = 346 spent, and 346 - 500 = -154 as the refund
    // against the deposit.
    const QString bill = pdfText(pdfOf("CheckOutBill"));
    for (const QString& part : {QStringLiteral("宾客退房结账单"), QStringLiteral("【现金】"),
                                QStringLiteral("业务单编号： 10001"), QStringLiteral("宾客姓名： 张三"),
                                QStringLiteral("201 ￥168元/天 1天 ￥168 ￥10"), QStringLiteral("202 ￥168元/天 1天 ￥168"),
                                QStringLiteral("预付金额： ￥500"), QStringLiteral("退款： ￥-154"),
                                QStringLiteral("消费金额： ￥346")})
        EXPECT_TRUE(bill.contains(part)) << part.toStdString() << " not in " << bill.toStdString();
    const QString goods = pdfText(pdfOf("GoodsList"));
    EXPECT_TRUE(goods.contains(QStringLiteral("矿泉水"))) << goods.toStdString();
    EXPECT_EQ(messages.infos, (QStringList{savedPdfMessage({pdfOf("CheckOutBill")}),
                                           savedPdfMessage({pdfOf("GoodsList")})}));
}

// The deposit is changed after the desk has loaded the stay, so the figures it holds no longer
// match the tables. The refusal comes after the question is answered Yes, and the desk stays open.
TEST_F(CheckOutSettlementWindowTest, AStaleDeskIsRefusedAndStaysOpenWithNothingWritten)
{
    CheckOutWindow& window = open();
    addEveryRoom(window);
    // Another desk tops up the deposit while this one is open.
    execOrFail(db(), QStringLiteral(R"(UPDATE "krrzk" SET "预收款" = 800)"));
    execOrFail(db(), QStringLiteral(R"(UPDATE "zzkrk" SET "预收款" = 800)"));
    messages.answerNext(MessageService::Yes);

    click(window, "confirmButton");

    EXPECT_EQ(messages.all, (QStringList{SettlementText::question, SettlementText::stale}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::occupied);
    EXPECT_EQ(count("tfzk"), 0);
}

// Unlike a stale desk, a failed write closes the window. The user sees the general failure text,
// not the database's own "disk full".
TEST_F(CheckOutSettlementWindowTest, AFailedSettlementShowsItsTextOnceAndClosesTheDesk)
{
    // RAISE(ABORT) undoes just the failing statement in SQLite, so the untouched room state and
    // the empty "tfzk" below also show that no other part of the settlement was kept.
    execOrFail(db(), QStringLiteral(R"(CREATE TRIGGER "no_document" BEFORE INSERT ON "ywdzk"
                                       BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
    CheckOutWindow& window = open();
    addEveryRoom(window);
    messages.answerNext(MessageService::Yes);

    click(window, "confirmButton");

    EXPECT_EQ(messages.all, (QStringList{SettlementText::question, SettlementText::failed}));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::occupied);
    EXPECT_EQ(count("tfzk"), 0);
}

}  // namespace
