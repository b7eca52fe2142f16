/*
 * Drives the service items and goods types windows of the manager desk through their widgets,
 * against a test database. The fixture empties the tables behind them, seeds two service classes,
 * registers the windows and shows the main window. Each test opens its window from the stock menu,
 * fills named child widgets, clicks buttons, and checks the list, the inputs that were cleared or
 * kept and the recorded messages. It ends by closing the window and checking that the main window
 * is enabled again.
 */
#include "mgrdesk/goods_types.h"
#include "mgrdesk/goods_types_window.h"
#include "mgrdesk/mgr_desk_main_window.h"
#include "mgrdesk/mgrdesk_windows.h"
#include "mgrdesk/service_items.h"
#include "mgrdesk/service_items_window.h"
#include "platform/page_renderer.h"
#include "tests/roomdesk/access/module_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace window_probe;

namespace {

class StockListsWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A table name cannot be bound as a parameter, so it is put into the text as a quoted
        // identifier. Starting empty is what lets the tests expect exact row counts.
        for (const char* table : {"fwxm", "fwlb", "splb"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        // The order matters: the entry's class box is expected to open on 洗浴, the first one
        // inserted.
        for (const char* cls : {"洗浴", "保健"})
            execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"fwlb\" (\"服务类别\") VALUES (?)"),
                       {QString::fromUtf8(cls)});
        registerMgrDeskWindows(fixture.services);
        mainWindow.show();
    }

    // Opens the window through its item of the 库房 menu.
    QWidget* openedFromMenu(const QString& caption, const QString& id)
    {
        auto* menu = child<QMenu>(mainWindow, "stockMenu");
        // The menu is never popped up here, so the signal is sent by hand for whatever prepares
        // the actions before they are read.
        emit menu->aboutToShow();
        for (QAction* action : menu->actions())
            if (action->text() == caption)
                action->trigger();
        // A caption that matches no action triggers nothing and shows up here. The check does not
        // stop the test; the callers do that with ASSERT_NE on the cast pointer.
        EXPECT_TRUE(isOpen(fixture.host, id));
        // The window host works with the fixture's own main window, so that one is checked, not
        // the MgrDeskMainWindow that holds the menu.
        EXPECT_FALSE(fixture.mainWindow.isEnabled());
        return window(fixture.host, id);
    }

    void expectClosedAndMainEnabled(QWidget* shown, const QString& id)
    {
        shown->close();
        EXPECT_FALSE(isOpen(fixture.host, id));
        EXPECT_TRUE(fixture.mainWindow.isEnabled());
    }

    // Members are built in this order and destroyed in reverse. The services need the database,
    // clock and messages, and the main window needs the services.
    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-06-15 10:00:00")};
    RecordingMessageService messages;
    TestModuleServices fixture{hotel.db(), clock, messages};
    MgrDeskMainWindow mainWindow{fixture.services};
};

// One window is used throughout, so what an add leaves in the inputs is the starting point of the
// next step.
TEST_F(StockListsWindowsTest, ServiceItemsAddQueryAndPrint)
{
    auto* items = dynamic_cast<ServiceItemsWindow*>(openedFromMenu(QStringLiteral("服务项目设置"), MgrWindowId::serviceItems));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->windowTitle(), QStringLiteral("服务项目设置"));
    // focusWidget() names the child that holds the focus within the window, even when the window
    // is not the active one.
    EXPECT_EQ(items->focusWidget(), child<QLineEdit>(items, "nameEdit"));
    EXPECT_EQ(child<QComboBox>(items, "classBox")->currentText(), QStringLiteral("洗浴"));
    EXPECT_EQ(child<QComboBox>(items, "queryClassBox")->count(), 2);
    EXPECT_EQ(child<QStackedWidget>(items, "kindPanels")->currentIndex(), 0);

    // Enter in a numeric input goes to the code edit.
    auto* price = child<QDoubleSpinBox>(items, "priceBox");
    price->setFocus();
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_EQ(items->focusWidget(), child<QLineEdit>(items, "codeEdit"));

    type(*items, "nameEdit", QStringLiteral("桑拿"));
    type(*items, "codeEdit", QStringLiteral("A1"));
    price->setValue(30);
    child<QDoubleSpinBox>(items, "commission1Box")->setValue(5);
    click(items, "addButton");
    EXPECT_TRUE(messages.infos.isEmpty());
    EXPECT_EQ(items->items().rowCount(), 1);
    // A successful add clears the name and price but keeps the code and commission, so the next
    // item must clear its code itself.
    EXPECT_TRUE(child<QLineEdit>(items, "nameEdit")->text().isEmpty());
    EXPECT_EQ(price->value(), 0);
    EXPECT_EQ(child<QLineEdit>(items, "codeEdit")->text(), QStringLiteral("A1"));
    EXPECT_EQ(child<QDoubleSpinBox>(items, "commission1Box")->value(), 5);

    // A timed item takes its price from 计时价格.
    child<QComboBox>(items, "chargingKindBox")->setCurrentIndex(1);
    EXPECT_EQ(child<QStackedWidget>(items, "kindPanels")->currentIndex(), 1);
    type(*items, "nameEdit", QStringLiteral("台球"));
    child<QLineEdit>(items, "codeEdit")->clear();
    child<QDoubleSpinBox>(items, "minutesBox")->setValue(60);
    child<QDoubleSpinBox>(items, "timedPriceBox")->setValue(20);
    child<QDoubleSpinBox>(items, "roundingBox")->setValue(5);
    // QDoubleSpinBox shows two decimals by default, so a bare 60 pins the window's own display of
    // whole minutes.
    EXPECT_EQ(child<QDoubleSpinBox>(items, "minutesBox")->text(), QStringLiteral("60"));
    click(items, "addButton");
    ASSERT_EQ(items->items().rowCount(), 2);
    EXPECT_EQ(items->items().currentRow(), 1);  // the last row, "代码" ascending
    // In ascending order 999 comes before A1, so the current last row is not the new item and it
    // has to be found by name.
    const int timedRow = items->items().locate(QStringLiteral("服务名称"), QStringLiteral("台球"));
    // The first add left priceBox at 0, so the 20 comes from timedPriceBox. The empty code edit
    // was stored as 999.
    EXPECT_EQ(items->items().value(timedRow, QStringLiteral("价格")).toDouble(), 20);
    EXPECT_EQ(items->items().value(timedRow, QStringLiteral("代码")).toString(), QStringLiteral("999"));

    // A new item at price 0 is refused.
    child<QComboBox>(items, "chargingKindBox")->setCurrentIndex(0);
    child<QDoubleSpinBox>(items, "commission1Box")->setValue(0);
    type(*items, "nameEdit", QStringLiteral("足疗"));
    click(items, "addButton");
    // Comparing the whole list also shows that nothing before this refusal left a message.
    EXPECT_EQ(messages.infos, QStringList{ServiceItemText::priceZero});

    child<QCheckBox>(items, "byCodeCheck")->setChecked(true);
    type(*items, "queryCodeEdit", QStringLiteral("A1"));
    click(items, "queryButton");
    EXPECT_EQ(messages.infos.back(), ServiceItemText::countText(1));
    EXPECT_EQ(items->items().rowCount(), 1);
    // A1 stays in the query edit, but with the box unchecked it no longer narrows the list.
    child<QCheckBox>(items, "byCodeCheck")->setChecked(false);
    click(items, "queryButton");
    EXPECT_EQ(items->items().rowCount(), 2);
    saveWindowShot(*items, "service_items");

    click(items, "printButton");
    ASSERT_FALSE(fixture.preview.shown.empty());
    const QString path = QDir(hotel.folder()).filePath(QStringLiteral("service_items.pdf"));
    ASSERT_EQ(writePdf(fixture.preview.shown.back(), path), QString());
    const QString text = pdfText(path);
    // The printed heading is 商品管理, which differs from the window's title.
    for (const char* part : {"商品管理", "桑拿", "台球", "共有 2 条记录", "第 1/1 页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();

    expectClosedAndMainEnabled(items, MgrWindowId::serviceItems);
}

TEST_F(StockListsWindowsTest, GoodsTypesAddAndDelete)
{
    auto* types = dynamic_cast<GoodsTypesWindow*>(openedFromMenu(QStringLiteral("商品类型设置"), MgrWindowId::goodsTypes));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->windowTitle(), QStringLiteral("商品类型设置"));
    EXPECT_EQ(types->focusWidget(), child<QLineEdit>(types, "typeEdit"));
    click(types, "deleteButton");  // an empty list
    type(*types, "typeEdit", QStringLiteral("饮料"));
    click(types, "addButton");
    // The single entry shows that deleting from the empty list said nothing.
    EXPECT_EQ(messages.infos, QStringList{GoodsTypeText::added(QStringLiteral("饮料"))});
    EXPECT_TRUE(child<QLineEdit>(types, "typeEdit")->text().isEmpty());
    EXPECT_EQ(types->types().rowCount(), 1);
    type(*types, "typeEdit", QStringLiteral("饮料"));
    click(types, "addButton");
    EXPECT_EQ(messages.infos.back(), GoodsTypeText::taken);
    // A refused name stays in the edit, while an accepted one is cleared.
    EXPECT_EQ(child<QLineEdit>(types, "typeEdit")->text(), QStringLiteral("饮料"));
    saveWindowShot(*types, "goods_types");
    click(types, "deleteButton");
    // One delete empties the list, so the refused duplicate had added no row. No question is asked
    // first.
    EXPECT_EQ(types->types().rowCount(), 0);
    EXPECT_TRUE(messages.questions.isEmpty());
    expectClosedAndMainEnabled(types, MgrWindowId::goodsTypes);
}

}  // namespace
