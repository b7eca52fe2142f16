// The payment-kind, billing-standard and fee-addition windows under the offscreen platform,
// opened through the window host on stays checked in by the check-in's own confirm. With
// WINDOW_SHOTS set to a folder, a picture of each window is written there.

#include "platform/query_grid.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/inhouse/billing_standard_change_window.h"
#include "roomdesk/inhouse/fee_addition_window.h"
#include "roomdesk/inhouse/payment_kind_change.h"
#include "roomdesk/inhouse/payment_kind_change_window.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/roomdesk/inhouse/in_house_stay_fixture.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

namespace {

using window_probe::child;
using window_probe::click;

// Joins the check-in fixture with the desk services the windows are built from. A test sets the
// board's selection, opens a window through desk.host, drives its widgets by object name and then
// reads the messages and the database.
class StayTermsWindowsTest : public InHouseStayTest {
protected:
    void SetUp() override
    {
        InHouseStayTest::SetUp();
        desk.session.setOperator(QStringLiteral("王丽"), OperatorLevel::manager);
    }

    // QComboBox emits activated only for a user's choice, so setting the text alone would not
    // reach code that listens to that signal. It is emitted by hand with the index the text led
    // to.
    static void choose(QComboBox* box, const QString& text)
    {
        box->setCurrentText(text);
        emit box->activated(box->currentIndex());
    }

    // Built from the fixture's own database, clock and messages, so what a window shows ends up in
    // the same messages object the tests read and answer through. Those base members exist before
    // this one is constructed.
    TestDeskServices desk{hotel.db(), clock, messages};
};

// Two stays are checked in and the second is put on the board, so a window that simply took the
// first stay would fail. The test goes through a refused kind, a successful change and a repeat of
// the same kind in one open window.
TEST_F(StayTermsWindowsTest, PaymentKindChangeTakesAUnitByItsCodeAndStaysOnTheStay)
{
    addSigningUnit(QStringLiteral("西湖区人民政府接待办"), QStringLiteral("a01"));
    addSigningUnit(QStringLiteral("杭州东方贸易有限公司"), QStringLiteral("a02"));
    checkIn({QStringLiteral("201")});
    const qint64 stay = checkIn({QStringLiteral("202"), QStringLiteral("203")});
    // Has to be set before the window opens, because the expectations right after opening are
    // about this stay with its two rooms, 202 and 203.
    desk.board.stay = stay;
    PaymentKindChangeWindow window(desk.services);
    desk.host.open(window);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("在店客人付款方式变更"));
    EXPECT_EQ(window.currentStay(), stay);
    EXPECT_EQ(child<QLabel>(window, "付款方式")->text(), QStringLiteral("现金"));
    EXPECT_EQ(child<QTableView>(window, "roomsGrid")->model()->rowCount(), 2);
    auto* unit = child<QComboBox>(window, "signingUnitBox");
    EXPECT_EQ(unit->count(), 2);
    EXPECT_TRUE(unit->isHidden());
    EXPECT_EQ(child<QComboBox>(window, "bankBox")->currentText(), QStringLiteral("工商银行"));

    // The stored-value card has no reader: its number box stays empty and locked.
    choose(child<QComboBox>(window, "kindBox"), PaymentKind::storedValueCard);
    EXPECT_FALSE(child<QLineEdit>(window, "numberEdit")->isEnabled());
    click(window, "confirmButton");
    // The whole list is compared, so this also shows that no question was asked before the
    // refusal.
    EXPECT_EQ(messages.all, QStringList{PaymentKindChangeText::storedValueCardMissing});

    choose(child<QComboBox>(window, "kindBox"), PaymentKind::signedBill);
    EXPECT_FALSE(unit->isHidden());
    // The box is emptied first so that the typed code is its only text. Real key events are sent
    // instead of calling choose(), because turning the code "a02" into the unit's full name is the
    // behaviour under test.
    unit->setEditText(QString());
    QTest::keyClicks(unit->lineEdit(), QStringLiteral("a02"));
    EXPECT_EQ(unit->currentText(), QStringLiteral("杭州东方贸易有限公司"));
    saveWindowShot(window, "payment_kind_change_window");
    // The answer has to be queued before the click, since the question is asked and answered while
    // the click is being handled.
    messages.answerNext(MessageService::Yes);
    click(window, "confirmButton");

    EXPECT_EQ(messages.infos.last(), PaymentKindChangeText::succeeded);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.currentStay(), stay);
    EXPECT_EQ(child<QLabel>(window, "付款方式")->text(), QStringLiteral("签单"));
    // Counts from the start of the test: opening the window, the refused card and the successful
    // change add up to one read of the board.
    EXPECT_EQ(desk.boardReads, 1);
    // The stay keeps the unit's full name, not the code that was typed.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "签单单位" FROM "zzkrk" WHERE "业务单编号" = ?)"), {stay}),
              QStringLiteral("杭州东方贸易有限公司"));

    // The panel's new kind is the one the next change starts from.
    choose(child<QComboBox>(window, "kindBox"), PaymentKind::signedBill);
    // No answer is queued for this click: choosing the kind the stay already has is expected to
    // end in a message.
    click(window, "confirmButton");
    EXPECT_EQ(messages.infos.last(), PaymentKindChangeText::sameKind);
    desk.host.close(window);
}

// Follows the price box through a change from day to hour billing: 198 is the price at check-in,
// 60 appears on the switch to hours and 120 once the six-hour package is chosen. After the confirm
// the same figures must still be shown.
TEST_F(StayTermsWindowsTest, BillingStandardChangeToAPackageRecountsAndRefreshesFromTheRow)
{
    checkIn({QStringLiteral("201")});
    checkIn({QStringLiteral("205")}, PaymentKind::cash, 0, QStringLiteral("大床房"), 198);
    // Room 205 is selected although 201 was checked in first. The opening price of 198 below
    // belongs to 205 and so proves which room the window opened on.
    desk.board.rooms[BoardPage::Occupied] = QStringLiteral("205");
    BillingStandardChangeWindow window(desk.services);
    desk.host.open(window);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("在住房间计时计费标准变更"));
    EXPECT_EQ(window.rooms().rowCount(), 2);
    EXPECT_EQ(child<QLabel>(window, "开房价")->text(), QStringLiteral("198"));
    auto* mode = child<QComboBox>(window, "modeBox");
    auto* price = child<QDoubleSpinBox>(window, "priceBox");
    auto* package = child<QComboBox>(window, "packageBox");
    EXPECT_EQ(mode->currentText(), QStringLiteral("天"));
    EXPECT_TRUE(package->isHidden());

    choose(mode, BillingMode::byHour);
    // The package box was hidden under day billing and must appear with the hourly mode, already
    // filled with its three choices.
    EXPECT_FALSE(package->isHidden());
    EXPECT_EQ(package->count(), 3);
    EXPECT_EQ(price->value(), 60);
    choose(package, QStringLiteral("6小时房"));
    EXPECT_EQ(price->value(), 120);
    saveWindowShot(window, "billing_standard_change_window");
    messages.answerNext(MessageService::Yes);
    click(window, "confirmButton");

    EXPECT_EQ(messages.infos.last(), BillingStandardText::succeeded);
    // One confirmed change leads to one recount.
    EXPECT_EQ(desk.recounts, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(child<QLabel>(window, "计费方式")->text(), QStringLiteral("小时"));
    // The planned length of 6 comes from the package "6小时房". The labels and boxes are checked
    // after the confirm while the window is still open, so a window that kept its old figures
    // would fail here.
    EXPECT_EQ(child<QLabel>(window, "预住时间")->text(), QStringLiteral("6"));
    EXPECT_EQ(package->currentText(), QStringLiteral("6小时房"));
    EXPECT_EQ(price->value(), 120);
    desk.host.close(window);
}

// Adds two check-out lines of one stay, for rooms 203 and 204, and one article at 8 with 10 in
// stock. The stay itself was checked in to room 201, so the line rooms differ from the room of the
// check-in.
class FeeAdditionWindowTest : public StayTermsWindowsTest {
protected:
    void SetUp() override
    {
        StayTermsWindowsTest::SetUp();
        stay = checkIn({QStringLiteral("201")}, PaymentKind::cash, 500);
        first = addCheckOutLine(stay, QStringLiteral("203"), PaymentKind::cash);
        addCheckOutLine(stay, QStringLiteral("204"), PaymentKind::cash);
        addGoods(hotel.main(), {.name = "矿泉水", .price = 8, .stock = 10, .threshold = 1});
    }

    // Finds the stay and stages two bottles of water on its first line.
    void stageWater(FeeAdditionWindow& window)
    {
        // The spin box takes an int, hence the cast of the 64-bit stay number.
        child<QSpinBox>(window, "findNumberBox")->setValue(int(stay));
        click(window, "findButton");
        choose(child<QComboBox>(window, "categoryBox"), QStringLiteral("商品费"));
        // If the panel does not open, this leaves stageWater() only. Nothing is staged then, and
        // the calling test goes on to its own expectations.
        ASSERT_FALSE(window.goodsPanel().isHidden());
        child<QSpinBox>(window, "quantityBox")->setValue(2);
        click(window, "stageButton");
    }

    // Both are filled by SetUp: the stay's number and the "rid" of its first check-out line, the
    // one the tests expect to be changed.
    qint64 stay = 0;
    qint64 first = 0;
};

// Searches once with the number the window opens with, which belongs to no stay, then stages and
// confirms two bottles on the first line.
TEST_F(FeeAdditionWindowTest, FindStageAndAddGoods)
{
    FeeAdditionWindow window(desk.services);
    desk.host.open(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("房间费用追加"));
    EXPECT_EQ(child<QSpinBox>(window, "findNumberBox")->value(), 10000);
    click(window, "findButton");
    EXPECT_EQ(messages.all, QStringList{FeeAdditionText::stayNotFound});

    stageWater(window);
    // While goods are staged the list of lines is locked for the clerk, so the staged goods keep
    // belonging to the line they were entered for.
    EXPECT_FALSE(window.linesGrid().isEnabled());
    auto* amount = child<QDoubleSpinBox>(window, "amountBox");
    EXPECT_TRUE(amount->isReadOnly());
    // Two bottles at 8 make 16. The box is read-only here because the figure comes from the staged
    // goods and not from typing.
    EXPECT_EQ(amount->value(), 16);
    EXPECT_EQ(child<QTableView>(window, "stagedGrid")->model()->rowCount(), 1);
    saveWindowShot(window, "fee_addition_window");
    messages.answerNext(MessageService::Yes);
    click(window, "confirmButton");

    // Only the beginning is compared, as the message may go on after this sentence.
    EXPECT_TRUE(messages.infos.last().startsWith(QStringLiteral("追加数据已成功更新至数据库！")));
    EXPECT_TRUE(window.goodsPanel().isHidden());
    EXPECT_EQ(child<QTableView>(window, "stagedGrid")->model()->rowCount(), 0);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "房间消费商品价" FROM "tfzk" WHERE "rid" = ?)"), {first})
                  .toDouble(),
              16);
    // The current row must still be the changed line after the confirm. It is looked up by "rid",
    // so the check does not depend on the row's position in the grid.
    EXPECT_EQ(window.lines().value(currentGridRow(window.linesGrid()), QStringLiteral("rid")).toLongLong(), first);
    desk.host.close(window);
}

// Years of check-out lines: the list reads only the rows its grid shows and keeps no read
// open, so what another program writes meanwhile is seen by this desk and does not lock its
// next addition out.
TEST_F(FeeAdditionWindowTest, ALongListLeavesTheDeskFreeToSeeAndWrite)
{
    // The recursion starts at 0 and adds rows as long as the last one is below 999, which gives
    // 1000 lines numbered 90000 to 90999. With the two lines from SetUp the list holds 1002.
    execOrFail(hotel.main(), QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 999)
        INSERT INTO "tfzk" ("业务单编号", "房间号", "付款方式", "房费", "应收款") SELECT 90000 + "i", '301', '现金', 100, 100 FROM "n")"));
    FeeAdditionWindow window(desk.services);
    desk.host.open(window);
    EXPECT_EQ(window.lines().rowCount(), 1002);
    // The full count is known although fewer than 500 rows were read. A list that fetched
    // everything to count it would fail this limit.
    EXPECT_LT(window_probe::rowsRead(window.lines()), 500);

    // The second connection plays the other program. It gets a unique name because Qt keeps
    // connections in one table by name, and reusing a name would replace the connection already
    // there.
    const QString other = HotelDb::uniqueTag(QStringLiteral("other-program"));
    ASSERT_EQ(openSecondConnection(hotel.db(), DbFile::Main, other), QString());
    // The handle is a temporary that is gone at the end of this statement, before the connection
    // is closed below. The false keeps QSqlDatabase::database() from opening the connection
    // itself.
    execOrFail(QSqlDatabase::database(other, false), QStringLiteral(R"(UPDATE "tfzk" SET "备注" = '另一台' WHERE "rid" = ?)"),
               {first});
    closeSqliteConnection(other);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "备注" FROM "tfzk" WHERE "rid" = ?)"), {first}).toString(),
              QStringLiteral("另一台"));

    // Neither a line nor a category is chosen before typing, so the 10 must land on the room fee
    // of the first line, where the window starts. The expected 178 is then 168 plus 10.
    child<QDoubleSpinBox>(window, "amountBox")->setValue(10);
    messages.answerNext(MessageService::Yes);
    click(window, "confirmButton");
    EXPECT_TRUE(messages.infos.last().startsWith(QStringLiteral("追加数据已成功更新至数据库！"))) << messages.infos.last().toStdString();
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "房费" FROM "tfzk" WHERE "rid" = ?)"), {first}).toDouble(), 178);
    desk.host.close(window);
}

TEST_F(FeeAdditionWindowTest, AMoveToAnotherLineClosesTheGoodsPanelAndACloseWritesNothing)
{
    FeeAdditionWindow window(desk.services);
    desk.host.open(window);
    // Taken after the window has opened and before anything is staged, so the comparison after
    // closing covers the staging, the move and the close.
    const auto before = everything();
    stageWater(window);

    // Moves to the second row. The grid is disabled at this point, which holds back a user's
    // clicks and keys but not a call to setCurrentIndex().
    window.linesGrid().setCurrentIndex(window.lines().index(1, 1));
    EXPECT_TRUE(window.goodsPanel().isHidden());
    EXPECT_TRUE(window.linesGrid().isEnabled());
    // The entry must be back at its starting state, room fee and 0, or the 16 of the staged water
    // could be added to the newly chosen line.
    EXPECT_EQ(child<QComboBox>(window, "categoryBox")->currentText(), QStringLiteral("房费"));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "amountBox")->value(), 0);

    desk.host.close(window);
    EXPECT_EQ(everything(), before);
    // Opened again, nothing staged is left.
    desk.host.open(window);
    // The same window object is opened a second time, so anything it had kept from the first round
    // would show. The goods amount must be 0 and not the earlier 2 × 8 = 16.
    child<QSpinBox>(window, "findNumberBox")->setValue(int(stay));
    click(window, "findButton");
    choose(child<QComboBox>(window, "categoryBox"), QStringLiteral("商品费"));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "amountBox")->value(), 0);
    desk.host.close(window);
}

}  // namespace
