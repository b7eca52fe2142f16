/*
 * Drives the room map, goods sales and dish sales windows through the window host, on tables the
 * tests seed themselves. opened() opens a window by its id; the tests then click its buttons by
 * object name and read back widgets, grid models or the text of a PDF made from the last print
 * preview. Both sales windows share the fixture's session, which carries the sort direction from
 * one to the other. The clock stands at 2024-06-15 10:00, and that date decides which orders fall
 * on the current day.
 */
#include "mgrdesk/dish_sales_stats_window.h"
#include "mgrdesk/goods_sales_status_window.h"
#include "mgrdesk/mgrdesk_windows.h"
#include "mgrdesk/room_status_overview_window.h"
#include "platform/page_renderer.h"
#include "tests/roomdesk/access/module_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTableView>
#include <gtest/gtest.h>

using namespace window_probe;

namespace {

class MgrDeskSalesWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* table : {"kfztk", "krrzk", "kfspk", "cycp", "cyddk"})
            execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        registerMgrDeskWindows(fixture.services);
    }

    template <typename W>
    W* opened()
    {
        EXPECT_TRUE(fixture.host.open(windowId<W>()));
        // The cast gives null when the host holds no window of type W under that id, which is why
        // callers check the result with ASSERT_NE before using it.
        return dynamic_cast<W*>(window(fixture.host, windowId<W>()));
    }

    void room(const QString& number, const QString& state)
    {
        execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"kfztk\" (\"客房号\", \"客房状态\") VALUES (?, ?)"),
                   {number, state});
    }
    void goods(const char* name, double takings)
    {
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"kfspk\" (\"代码\", \"商品名称\", \"所属部门\", \"商品类别\", \"总销售额\") "
                                  "VALUES ('S', ?, '客房部', '饮料', ?)"),
                   {QString::fromUtf8(name), takings});
    }
    void dish(const char* name, double yearSales)
    {
        // Only the year total is seeded, so a test can tell whether a count replaced it.
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"cycp\" (\"编号\", \"名称\", \"类别\", \"年销售量\") VALUES ('C', ?, '热菜', ?)"),
                   {QString::fromUtf8(name), yearSales});
    }
    QString writtenPdf(const char* name)
    {
        EXPECT_FALSE(fixture.preview.shown.empty());
        // EXPECT_FALSE does not stop the function, so this return keeps back() from being called
        // on an empty container.
        if (fixture.preview.shown.empty())
            return QString();
        const QString path = QDir(hotel.folder()).filePath(QString::fromUtf8(name));
        // writePdf returns an error text; an empty string means the file was written.
        EXPECT_EQ(writePdf(fixture.preview.shown.back(), path), QString());
        return pdfText(path);
    }
    static QList<QFrame*> cells(const RoomStatusOverviewWindow& window)
    {
        // QLabel derives from QFrame, so a recursive search would also count the label inside each
        // cell. Looking at direct children only gives one frame per room.
        return window.area()->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
    }
    static QString firstName(QTableView& grid, const QString& field)
    {
        // Casting to a reference throws std::bad_cast if the grid has another kind of model, so
        // the test fails at once instead of reading through a null pointer.
        auto& model = dynamic_cast<KeyedQueryModel&>(*grid.model());
        return model.value(0, field).toString();
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-06-15 10:00:00")};
    RecordingMessageService messages;
    // Declared last because it is built from the database, clock and messages above; members are
    // destroyed in reverse order, so it also goes before them.
    TestModuleServices fixture{hotel.db(), clock, messages};
};

TEST_F(MgrDeskSalesWindowsTest, TheMapDrawsEveryStateAndARefreshDropsDeletedRooms)
{
    const QString states[] = {QStringLiteral("清扫中"), QStringLiteral("清洁"), QStringLiteral("维修中"),
                              QStringLiteral("有客"), QStringLiteral("开房中"), QStringLiteral("空房")};
    // Rooms 101 to 136 cycle through the six states. Index 3 of each cycle is the occupied one,
    // which makes 104, 110, 116, 122, 128 and 134 occupied.
    for (int i = 0; i < 36; ++i)
        room(QString::number(101 + i), states[i % 6]);
    // Three of the six occupied rooms get a stay: 104 pays 500 in cash, 110 pays 500 by
    // stored-value card and 116 pays 2000 in cash. The other three stay occupied without a guest
    // row, so the map has to draw that case too.
    for (int i : {3, 9, 15})
        execOrFail(hotel.main(),
                   QStringLiteral("INSERT INTO \"krrzk\" (\"业务单编号\", \"所开房间号\", \"客人姓名\", \"付款方式\", "
                                  "\"预收款\") VALUES (1, ?, '王五', ?, ?)"),
                   {QString::number(101 + i), i == 9 ? QStringLiteral("储值卡") : QStringLiteral("现金"),
                    i == 15 ? 2000 : 500});
    auto* map = opened<RoomStatusOverviewWindow>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->windowTitle(), QStringLiteral("客房房间状态查询"));
    EXPECT_EQ(map->area()->size(), QSize(905, 587));
    EXPECT_EQ(cells(*map).size(), 36);
    auto* occupied = map->area()->findChild<QFrame*>(QStringLiteral("cell_104"));
    ASSERT_NE(occupied, nullptr);
    // Room 104 is the fourth cell, so x is 3 * 90 = 270. With 36 rooms the map has 36 / 10 + 1 = 4
    // rows, each 586 / 4 = 146 high.
    EXPECT_EQ(occupied->geometry(), QRect(270, 0, 90, 146));
    EXPECT_EQ(occupied->findChild<QLabel*>()->text(), QStringLiteral("104\n王五\n现金\n500\n"));
    saveWindowShot(*map, "room_status_overview");

    // The room numbers are text, but all have three digits, so this comparison agrees with numeric
    // order and leaves 101 to 120.
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"kfztk\" WHERE \"客房号\" > '120'"));
    click(map, "refreshButton");
    const QList<QFrame*> left = cells(*map);
    EXPECT_EQ(left.size(), 20);
    for (const QFrame* cell : left)
        EXPECT_LE(cell->objectName(), QStringLiteral("cell_120"));
    // The remaining cells are laid out afresh: 20 rooms give 20 / 10 + 1 = 3 rows of 586 / 3 =
    // 195, so the first cell grows from 146 to 195.
    EXPECT_EQ(map->area()->findChild<QFrame*>(QStringLiteral("cell_101"))->geometry(), QRect(0, 0, 90, 195));

    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"kfztk\""));
    click(map, "refreshButton");
    EXPECT_TRUE(cells(*map).isEmpty());
    // With no rooms left the drawing area itself must stay on screen, merely without cells.
    EXPECT_TRUE(map->area()->isVisible());
    click(map, "returnButton");
    EXPECT_TRUE(fixture.mainWindow.isEnabled());
}

TEST_F(MgrDeskSalesWindowsTest, TitleClicksAlternateAcrossBothSalesWindows)
{
    goods("可乐", 10);
    goods("雪碧", 30);
    goods("矿泉水", 20);
    dish("鸡", 50);
    dish("鱼", 5);
    auto* goodsWindow = opened<GoodsSalesStatusWindow>();
    ASSERT_NE(goodsWindow, nullptr);
    auto* goodsGrid = child<QTableView>(goodsWindow, "goodsGrid");
    auto& goodsModel = dynamic_cast<KeyedQueryModel&>(*goodsGrid->model());
    EXPECT_EQ(goodsModel.rowCount(), 3);
    EXPECT_EQ(goodsModel.columnCount(), 9);
    EXPECT_TRUE(goodsGrid->isColumnHidden(goodsModel.fieldIndex(QStringLiteral("rid"))));
    const int takings = goodsModel.fieldIndex(QStringLiteral("总销售额"));

    EXPECT_FALSE(fixture.session.sortAscending);
    // Emitting the header's signal stands in for a mouse click on the column title. The click
    // sorts by the direction the session holds, here descending, and then flips it for the next
    // click in either window.
    emit goodsGrid->horizontalHeader()->sectionClicked(takings);
    EXPECT_EQ(firstName(*goodsGrid, QStringLiteral("商品名称")), QStringLiteral("雪碧"));
    goodsWindow->close();

    auto* dishWindow = opened<DishSalesStatsWindow>();
    ASSERT_NE(dishWindow, nullptr);
    click(dishWindow, "countButton");  // nothing ordered: every count becomes 0
    auto* dishGrid = child<QTableView>(dishWindow, "dishGrid");
    auto& dishModel = dynamic_cast<KeyedQueryModel&>(*dishGrid->model());
    emit dishGrid->horizontalHeader()->sectionClicked(dishModel.fieldIndex(QStringLiteral("名称")));
    // The previous click left the direction ascending. 鱼 has the lower code point and comes first,
    // although 鸡 was inserted before it.
    EXPECT_EQ(firstName(*dishGrid, QStringLiteral("名称")), QStringLiteral("鱼"));
    EXPECT_FALSE(fixture.session.sortAscending);
    dishWindow->close();

    goodsWindow = opened<GoodsSalesStatusWindow>();
    goodsGrid = child<QTableView>(goodsWindow, "goodsGrid");
    emit goodsGrid->horizontalHeader()->sectionClicked(takings);
    // This is the second click on goods but the third overall, so it sorts descending again. A
    // direction kept per window would have put 可乐 first here.
    EXPECT_EQ(firstName(*goodsGrid, QStringLiteral("商品名称")), QStringLiteral("雪碧"));
    EXPECT_TRUE(fixture.session.sortAscending);
    emit goodsGrid->horizontalHeader()->sectionClicked(takings);
    EXPECT_EQ(firstName(*goodsGrid, QStringLiteral("商品名称")), QStringLiteral("可乐"));
}

TEST_F(MgrDeskSalesWindowsTest, TheDishCountShowsTheGridAndAFullBar)
{
    dish("鱼", 5);
    dish("鸡", 5);
    dish("汤", 5);
    // The only order is for the second dish and falls on the clock's date, so one row must change
    // to 2 while the others drop to 0.
    execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"cyddk\" (\"消费项目\", \"数量\", \"时间\") VALUES ('鸡', 2, "
                                            "'2024-06-15 09:00:00')"));
    auto* dishWindow = opened<DishSalesStatsWindow>();
    ASSERT_NE(dishWindow, nullptr);
    auto* grid = child<QTableView>(dishWindow, "dishGrid");
    auto* bar = child<QProgressBar>(dishWindow, "progressBar");
    EXPECT_FALSE(grid->isVisible());
    EXPECT_FALSE(bar->isVisible());
    click(dishWindow, "countButton");
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(bar->isVisible());
    // The bar runs one step per dish, so three dishes give a maximum and a final value of 3.
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 3);
    auto& model = dynamic_cast<KeyedQueryModel&>(*grid->model());
    EXPECT_EQ(model.value(1, QStringLiteral("日销售量")).toDouble(), 2);
    // The year total was seeded with 5; reading 0 shows that the count overwrites old totals
    // instead of adding to them.
    EXPECT_EQ(model.value(0, QStringLiteral("年销售量")).toDouble(), 0);
    saveWindowShot(*dishWindow, "dish_sales_stats");

    dishWindow->close();
    dishWindow = opened<DishSalesStatsWindow>();
    // A new showing starts without the grid and bar again, even though a count was made in the
    // previous one.
    EXPECT_FALSE(child<QTableView>(dishWindow, "dishGrid")->isVisible());
    EXPECT_FALSE(child<QProgressBar>(dishWindow, "progressBar")->isVisible());
}

TEST_F(MgrDeskSalesWindowsTest, BothListsPrintWithTitlePagesAndCount)
{
    goods("可乐", 10);
    goods("雪碧", 30);
    dish("鱼", 5);
    auto* goodsWindow = opened<GoodsSalesStatusWindow>();
    ASSERT_NE(goodsWindow, nullptr);
    saveWindowShot(*goodsWindow, "goods_sales_status");
    click(goodsWindow, "printButton");
    const QString goodsText = writtenPdf("goods.pdf");
    for (const QString& part : {QStringLiteral("商品售卖状况"), QStringLiteral("第 1/1 页"), QStringLiteral("共有 2 条记录"),
                                QStringLiteral("雪碧")})
        EXPECT_TRUE(goodsText.contains(part)) << part.toStdString() << " in " << goodsText.toStdString();
    goodsWindow->close();

    auto* dishWindow = opened<DishSalesStatsWindow>();
    // The grid appears only after a count, so the dish list is counted before it is printed; the
    // goods list above prints straight after opening.
    click(dishWindow, "countButton");
    click(dishWindow, "printButton");
    const QString dishText = writtenPdf("dishes.pdf");
    for (const QString& part : {QStringLiteral("菜品售卖统计"), QStringLiteral("第 1/1 页"), QStringLiteral("共有 1 条记录")})
        EXPECT_TRUE(dishText.contains(part)) << part.toStdString() << " in " << dishText.toStdString();
}

}  // namespace
