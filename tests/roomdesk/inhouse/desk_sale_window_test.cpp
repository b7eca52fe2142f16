// The goods-retail and cash-service windows under the offscreen platform, opened through
// their commands: the list of a store in code order, a sale by code and Enter with a
// commission person, the amount lists following the name, the voucher field of each window
// across openings, and the keyboard back in the window after a sale. With WINDOW_SHOTS set
// to a folder, the goods window is pictured there.

#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/inhouse/desk_sale.h"
#include "roomdesk/inhouse/inhouse_windows.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using window_probe::child;

// Each id serves both as the command to run and as the name by which the window is found.
const QString kGoods = QStringLiteral("GoodsRetailWindow");
const QString kServices = QStringLiteral("CashServiceSaleWindow");

// Sets up two stores and a service class with items whose prices and commissions all differ, so a
// value shown in a window tells which item it came from. An operator is signed on before any
// window is opened.
class DeskSaleWindowTest : public ::testing::Test {
protected:
    DeskSaleWindowTest()
    {
        // The commands have to be registered before a test can run one by its id.
        registerInhouseWindows(commands, desk.services);
        // The rights go into the same switches that the commands object was built with.
        ApplyRoomFineRights(RoomFineRights(QString(71, QLatin1Char('1'))), desk.switches);
        desk.session.setOperator(QStringLiteral("李明"), OperatorLevel::operatorLevel, QStringLiteral("liming"));
        // The order matters: the tests expect 总台 to be selected on opening and 酒吧 at index 1.
        for (const char* store : {"总台", "酒吧"})
            execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "bmmc" ("部门名称") VALUES (?))"),
                       {QString::fromUtf8(store)});
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "fwlb" ("服务类别") VALUES ('洗衣服务'))"));
        // "1001" comes before "999": codes sort as text.
        addGoods(hotel.main(), GoodsRow{.code = "999", .name = "矿泉水"});  // 5, commissions 0.5 0.3 0.2
        // Added second but listed first, since the text "1001" sorts before "999".
        addGoods(hotel.main(), GoodsRow{.code = "1001", .name = "可乐", .price = 3, .commissions = {1, 0.8, 0.6}});
        addGoods(hotel.main(), GoodsRow{.code = "002", .name = "啤酒", .store = "酒吧", .price = 8,
                                        .commissions = {0.4, 0, 0}});
        addService(hotel.main(), ServiceRow{});
    }

    QWidget* window(const QString& id) { return window_probe::window(desk.host, id); }
    void click(const QString& id, const char* button) { window_probe::click(window(id), button); }
    bool isOpen(const QString& id) { return window_probe::isOpen(desk.host, id); }
    // Reads the lists of the first two persons, which is enough to tell the items apart.
    QStringList amounts(const QString& id)
    {
        QStringList shown;
        for (const char* box : {"commissionBox1", "commissionBox2"})
            shown << child<QComboBox>(window(id), box)->currentText();
        return shown;
    }

    // Declared in order of dependence: the desk services use the hotel, the clock and the
    // messages, and the commands use the desk.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 15:30:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

TEST_F(DeskSaleWindowTest, SaleByCodeAndEnterWithACommissionPerson)
{
    ASSERT_EQ(commands.run(kGoods), DeskCommands::Outcome::Opened);
    EXPECT_EQ(window(kGoods)->windowTitle(), QStringLiteral("商品零售登记"));
    EXPECT_EQ(child<QComboBox>(window(kGoods), "groupBox")->currentText(), QStringLiteral("总台"));
    auto* name = child<QComboBox>(window(kGoods), "nameBox");
    // Two of the three goods: 啤酒 belongs to the other store.
    ASSERT_EQ(name->count(), 2);
    EXPECT_EQ(name->itemText(0), QStringLiteral("可乐"));
    EXPECT_EQ(name->currentText(), QStringLiteral("可乐"));
    EXPECT_EQ(child<QDoubleSpinBox>(window(kGoods), "priceBox")->value(), 3);
    // The quantity starts at 0, so the total is 0 although a price of 3 is already shown.
    EXPECT_EQ(child<QSpinBox>(window(kGoods), "quantityBox")->value(), 0);
    EXPECT_EQ(child<QLabel>(window(kGoods), "totalLabel")->text(), QStringLiteral("0"));

    // Selects the shown name so that the typed code replaces it instead of being added to it.
    name->lineEdit()->selectAll();
    QTest::keyClicks(name->lineEdit(), QStringLiteral("999"));
    // Enter turns the code into the item: the box then shows its name and the price changes from 3
    // to 5.
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(name->currentText(), QStringLiteral("矿泉水"));
    EXPECT_EQ(child<QDoubleSpinBox>(window(kGoods), "priceBox")->value(), 5);
    child<QSpinBox>(window(kGoods), "quantityBox")->setValue(3);
    // Three at 5. Setting the quantity is enough to refresh the total.
    EXPECT_EQ(child<QLabel>(window(kGoods), "totalLabel")->text(), QStringLiteral("15"));

    child<QCheckBox>(window(kGoods), "personBox1")->click();
    auto* staff = child<QLineEdit>(window(kGoods), "staffNumberEdit1");
    QTest::keyClicks(staff, QStringLiteral("0103"));
    // Enter looks up the employee by number and fills in the name.
    QTest::keyClick(staff, Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(window(kGoods), "staffNameEdit1")->text(), QStringLiteral("赵芳"));
    // The amount follows from the item and cannot be chosen by hand.
    EXPECT_FALSE(child<QComboBox>(window(kGoods), "commissionBox1")->isEnabled());
    saveWindowShot(*window(kGoods), "goods_retail_window");

    // Queued before the click, because the click runs the whole sale, question included.
    messages.answerNext(MessageService::Yes);
    click(kGoods, "saleButton");
    EXPECT_EQ(messages.infos, QStringList{DeskSaleText::goodsSold});
    const auto sold = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "sptc")"));
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_EQ(sold[0].value(QStringLiteral("商品名称")).toString(), QStringLiteral("矿泉水"));
    EXPECT_EQ(sold[0].value(QStringLiteral("金额")).toDouble(), 15);
    // Three units at the first commission of 矿泉水: 3 x 0.5 = 1.5. With 可乐 it would be 3.
    EXPECT_EQ(sold[0].value(QStringLiteral("提成金额")).toDouble(), 1.5);
    EXPECT_EQ(sold[0].value(QStringLiteral("提成者姓名")).toString(), QStringLiteral("赵芳"));
    // Open with its inputs as they were.
    EXPECT_TRUE(isOpen(kGoods));
    // The sale does not reset the form, so name, fetched before the sale, must still show the item
    // sold.
    EXPECT_EQ(name->currentText(), QStringLiteral("矿泉水"));
    EXPECT_EQ(child<QSpinBox>(window(kGoods), "quantityBox")->value(), 3);

    click(kGoods, "returnButton");
    EXPECT_FALSE(isOpen(kGoods));
}

TEST_F(DeskSaleWindowTest, AmountListsFollowTheNameAndTheStore)
{
    ASSERT_EQ(commands.run(kGoods), DeskCommands::Outcome::Opened);
    // Both persons are ticked before the amounts are read.
    child<QCheckBox>(window(kGoods), "personBox1")->click();
    child<QCheckBox>(window(kGoods), "personBox2")->click();
    EXPECT_EQ(amounts(kGoods), (QStringList{QStringLiteral("1"), QStringLiteral("0.8")}));  // 可乐

    auto* name = child<QComboBox>(window(kGoods), "nameBox");
    // Index 1 is 矿泉水, second in code order.
    name->setCurrentIndex(1);
    EXPECT_EQ(amounts(kGoods), (QStringList{QStringLiteral("0.5"), QStringLiteral("0.3")}));  // 矿泉水
    // Part of a name is not taken for the item: the amounts go empty instead of keeping those of
    // the last one.
    name->setEditText(QStringLiteral("矿泉"));
    EXPECT_EQ(amounts(kGoods), (QStringList{QString(), QString()}));  // names no item
    // Changing the store refills the names and selects the first, which brings its amounts and
    // price along. A commission of zero is shown as 0, unlike the empty text when no item is
    // named.
    child<QComboBox>(window(kGoods), "groupBox")->setCurrentIndex(1);
    EXPECT_EQ(name->currentText(), QStringLiteral("啤酒"));
    EXPECT_EQ(amounts(kGoods), (QStringList{QStringLiteral("0.4"), QStringLiteral("0")}));
    EXPECT_EQ(child<QDoubleSpinBox>(window(kGoods), "priceBox")->value(), 8);
}

// Both windows go through the same steps: type a voucher, set a quantity, return and open again.
// Only the voucher differs afterwards; the quantity is back at 0 in both.
TEST_F(DeskSaleWindowTest, CashServiceWindowKeepsItsVoucherTheGoodsWindowClearsIt)
{
    for (const QString& id : {kGoods, kServices}) {
        ASSERT_EQ(commands.run(id), DeskCommands::Outcome::Opened);
        // The number is only typed and never sold, so its state in the database plays no part.
        QTest::keyClicks(child<QLineEdit>(window(id), "voucherEdit"), QStringLiteral("KF0007590"));
        child<QSpinBox>(window(id), "quantityBox")->setValue(2);
        click(id, "returnButton");
        ASSERT_EQ(commands.run(id), DeskCommands::Outcome::Opened);
        const QString kept = id == kServices ? QStringLiteral("KF0007590") : QString();
        EXPECT_EQ(child<QLineEdit>(window(id), "voucherEdit")->text(), kept) << id.toStdString();
        EXPECT_EQ(child<QSpinBox>(window(id), "quantityBox")->value(), 0);
        click(id, "returnButton");
    }
    // Read after the window has been closed, so window() must find a closed window as well.
    EXPECT_EQ(window(kServices)->windowTitle(), QStringLiteral("服务现金消费登记"));
}

// A box of the sale can close onto the main window, greyed while the sale window is open: the
// keyboard comes back to the sale window, so Esc closes it without a click first.
TEST_F(DeskSaleWindowTest, TheKeyboardComesBackToTheWindowAfterASale)
{
    ASSERT_EQ(commands.run(kGoods), DeskCommands::Outcome::Opened);
    QWidget* sale = window(kGoods);
    // The sale window has to be active first, or the later loss and return of the keyboard would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sale));
    QMainWindow mainWindow;
    mainWindow.show();
    // Stands in for a message box that closes onto the main window: while the success text is
    // being shown, the main window takes the activation away. The wait makes sure it really has it
    // before the sale goes on.
    messages.onInfo = [&mainWindow](const QString&) {
        mainWindow.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    };
    child<QSpinBox>(window(kGoods), "quantityBox")->setValue(1);
    messages.answerNext(MessageService::Yes);
    click(kGoods, "saleButton");
    ASSERT_EQ(messages.infos, QStringList{DeskSaleText::goodsSold});

    // Activation arrives through the event loop, so it has to be waited for and not just read.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sale));
    QWidget* focused = QApplication::focusWidget();
    // focusWidget() is null when no widget of the application has the focus. A window is not its
    // own ancestor, so this also demands that the focus is on a control inside it.
    ASSERT_TRUE(focused && sale->isAncestorOf(focused));
    // Sent to the widget that has the focus, as a real key press would be, and not straight to the
    // sale window.
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_FALSE(isOpen(kGoods));
}

}  // namespace
