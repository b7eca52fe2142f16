/*
 * Drives the stock document windows through their widgets: it opens them by id in a window host,
 * types into the boxes, clicks the buttons, and checks both what the window shows and what reached
 * the database. The lines being entered live in "cgdmx" from the moment they are added, so the
 * tests can count them there and can delete them behind a window's back. Registering, cancelling
 * and closing by the frame are the three ways out of a window, and each must leave the right rows
 * behind. Message answers are queued before the click that asks.
 */
#include "mgrdesk/mgrdesk_windows.h"
#include "mgrdesk/stock_document_window.h"
#include "roomdesk/core/counters.h"
#include "schema/database.h"
#include "tests/roomdesk/access/module_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace window_probe;

namespace {

class StockDocumentWindowTest : public ::testing::Test {
protected:
    // Leaves one store, one supplier and one goods row. The tests set no selection before adding a
    // line, so there must be just one candidate for each.
    void SetUp() override
    {
        for (const char* table : {"kfspk", "gyszl", "bmmc", "cgd", "cgdmx"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"bmmc\" (\"部门名称\") VALUES ('A')"));
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"gyszl\" (\"名称\", \"供货商应收金额\", "
                                                "\"供货商实收金额\", \"欠款\") VALUES ('S', 0, 0, 0)"));
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"kfspk\" (\"所属部门\", \"商品名称\", \"数量\", "
                                                "\"总成本\", \"本班库存增加\") VALUES ('A', '茶', 10, 20, 0)"));
        // The host opens windows by id, so they are registered before a test calls opened().
        registerMgrDeskWindows(fixture.services);
    }

    // Uses EXPECT because a fatal gtest assertion cannot stand in a function that returns a value.
    // The cast gives null when the window is of another type.
    template <typename W>
    W* opened()
    {
        EXPECT_TRUE(fixture.host.open(windowId<W>()));
        return dynamic_cast<W*>(window(fixture.host, windowId<W>()));
    }

    // Price and quantity must be in the boxes before the click, since the button takes the line
    // from them.
    void addLine(QWidget* w, double price, double quantity)
    {
        child<QDoubleSpinBox>(w, "priceBox")->setValue(price);
        child<QDoubleSpinBox>(w, "quantityBox")->setValue(quantity);
        click(w, "addButton");
    }

    // Counts unregistered lines of whatever kind, since the query does not look at the document
    // number columns. Lines carry 标识 77 while a document is being entered.
    int editingLines()
    {
        return scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"cgdmx\" WHERE \"标识\" = 77")).toInt();
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-06-15 10:00:00")};
    RecordingMessageService messages;
    // Declared last because its initialiser uses the hotel, the clock and the messages, and
    // members are built in declaration order.
    TestModuleServices fixture{hotel.db(), clock, messages};
};

// The paid box is reset to the amount whenever the lines change, so a figure typed earlier is
// lost: 5 becomes 8.5 after the second line. A figure typed after the last change is kept and is
// what the header stores.
TEST_F(StockDocumentWindowTest, PaidFollowsTheAmountAndAPurchaseRegisters)
{
    auto* w = opened<PurchaseDocumentWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("商品采购单"));
    EXPECT_EQ(child<QLineEdit>(w, "remarkEdit")->text(), QStringLiteral(" "));
    addLine(w, 2.5, 3);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(w, "amountBox")->value(), 7.5);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(w, "paidBox")->value(), 7.5);
    child<QDoubleSpinBox>(w, "paidBox")->setValue(5);
    addLine(w, 1, 1);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(w, "paidBox")->value(), 8.5);
    // Removes the first line, 2.5 × 3 = 7.5, which leaves the second at 1.
    click(w, "deleteButton");
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(w, "amountBox")->value(), 1);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(w, "paidBox")->value(), 1);
    child<QDoubleSpinBox>(w, "paidBox")->setValue(0.5);

    messages.answerNext(MessageService::Yes);
    click(w, "registerButton");
    EXPECT_EQ(messages.infos.back(), QStringLiteral("采购登记成功！\n\r\n\r"));
    EXPECT_FALSE(isOpen(fixture.host, windowId<PurchaseDocumentWindow>()));
    const auto header = rowsOrFail(hotel.main(), QStringLiteral("SELECT * FROM \"cgd\""));
    ASSERT_EQ(header.size(), 1u);
    EXPECT_DOUBLE_EQ(header[0]["已付账款"].toDouble(), 0.5);
    EXPECT_EQ(header[0]["操作员"].toString(), QStringLiteral("admin"));
    // The counter holds the next number to give, so 2 means that this purchase took 1.
    EXPECT_EQ(readCounter(hotel.main(), Counter::Purchase).value, 2);
}

// The window still counts 7.5 + 2 until registration compares its lines with the table. It then
// refuses, although one line is left, and rereads, so the grid, the amount and the paid box show
// that line's 2. The window stays open for another try.
TEST_F(StockDocumentWindowTest, ARegistrationThatFindsLinesGoneShowsWhatStands)
{
    auto* w = opened<PurchaseDocumentWindow>();
    ASSERT_NE(w, nullptr);
    addLine(w, 2.5, 3);
    // Another purchase window opens meanwhile and deletes every editing line.
    StockDocument other(hotel.main(), stockKind(StockKindId::Purchase));
    ASSERT_EQ(other.open(), QString());
    addLine(w, 2, 1);

    click(w, "registerButton");
    ASSERT_FALSE(messages.infos.isEmpty());
    EXPECT_EQ(messages.infos.back(), QStringLiteral("采购列表中没有任何商品！ "));
    EXPECT_TRUE(isOpen(fixture.host, windowId<PurchaseDocumentWindow>()));
    EXPECT_EQ(child<QTableView>(w, "linesGrid")->model()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(w, "amountBox")->value(), 2);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(w, "paidBox")->value(), 2);
}

TEST_F(StockDocumentWindowTest, HandlerLookupCancelAndFrameClose)
{
    // SetUp inserts no operator, so this row has to come with the hotel fixture's own content.
    const QString number = scalarOrFail(hotel.main(), QStringLiteral("SELECT \"工号\" FROM \"czyglk\" LIMIT 1")).toString();
    const QString name = scalarOrFail(hotel.main(), QStringLiteral("SELECT \"姓名\" FROM \"czyglk\" LIMIT 1")).toString();
    auto* w = opened<StockIssueWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(child<QComboBox>(w, "secondBox")->isVisible());
    auto* handler = child<QLineEdit>(w, "handlerEdit");
    handler->setText(number);
    QTest::keyClick(handler, Qt::Key_Return);
    EXPECT_EQ(handler->text(), name);
    // A number that matches no operator stays in the box as typed, so a free name can be entered
    // too.
    handler->setText(QStringLiteral("无此工号"));
    QTest::keyClick(handler, Qt::Key_Return);
    EXPECT_EQ(handler->text(), QStringLiteral("无此工号"));

    addLine(w, 1, 1);
    EXPECT_EQ(editingLines(), 1);
    // No must keep both the window and its line; Yes below closes the window and deletes the line
    // from the table.
    messages.answerNext(MessageService::No);
    click(w, "cancelButton");
    EXPECT_EQ(messages.questions.back(),
              QStringLiteral("确定取消领料登记？ （注：此次所登记物品将不保存！）      \n\r\n\r"));
    EXPECT_TRUE(isOpen(fixture.host, windowId<StockIssueWindow>()));
    EXPECT_EQ(editingLines(), 1);
    messages.answerNext(MessageService::Yes);
    click(w, "cancelButton");
    EXPECT_FALSE(isOpen(fixture.host, windowId<StockIssueWindow>()));
    EXPECT_EQ(editingLines(), 0);

    // Closed by its frame: no question, the lines go.
    auto* loss = opened<StockLossOverflowWindow>();
    addLine(loss, 1, 1);
    // The recorder still holds the cancel questions from above, so the count is compared instead
    // of expecting an empty list.
    const auto asked = messages.questions.size();
    loss->close();
    EXPECT_EQ(messages.questions.size(), asked);
    EXPECT_EQ(editingLines(), 0);
}

TEST_F(StockDocumentWindowTest, TheFiveWindowsOpen)
{
    const std::pair<QString, QString> windows[] = {
        {windowId<PurchaseDocumentWindow>(), QStringLiteral("商品采购单")},
        {windowId<PurchaseReturnWindow>(), QStringLiteral("采购退货")},
        {windowId<StockLossOverflowWindow>(), QStringLiteral("报损报溢")},
        {windowId<StockTransferWindow>(), QStringLiteral("库存调拨")},
        {windowId<StockIssueWindow>(), QStringLiteral("领料出货")},
    };
    for (const auto& [id, title] : windows) {
        ASSERT_TRUE(fixture.host.open(id));
        QWidget* w = window(fixture.host, id);
        EXPECT_EQ(w->windowTitle(), title);
        w->resize(1366, 768);
        // The temporary byte array lives until the end of this full expression, so the pointer is
        // valid during the call.
        saveWindowShot(*w, (QStringLiteral("stock_") + id).toUtf8().constData());
        // Closed before the next one opens, because opening a stock document deletes the
        // unregistered lines of the others.
        w->close();
    }
}

}  // namespace
