/*
 * Tests the manager desk's main window and the statistics and target windows opened from it. SetUp
 * registers the windows with the fixture's services and then shows the main window; tests open a
 * window by button, by menu entry or directly through opened(), act on its widgets and read the
 * results from widgets, messages or the targets database. While a window is open the main windows
 * are disabled, so each one is closed before the next is opened. The fixed clock supplies the
 * current day, month and year for the statistics.
 */
#include "mgrdesk/combined_business_stats_window.h"
#include "mgrdesk/dish_sales_stats_window.h"
#include "mgrdesk/goods_sales_status_window.h"
#include "mgrdesk/room_status_overview_window.h"
#include "mgrdesk/mgr_desk_main_window.h"
#include "mgrdesk/mgrdesk_windows.h"
#include "mgrdesk/target_completion_window.h"
#include "mgrdesk/target_settings_window.h"
#include "mgrdesk/targets.h"
#include "schema/database.h"
#include "tests/roomdesk/access/module_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QAction>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace window_probe;

namespace {

class MgrDeskWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main window is a member and already exists when this runs, so registration comes
        // after its construction but before it is shown.
        registerMgrDeskWindows(fixture.services);
        mainWindow.show();
    }

    template <typename W>
    W* opened()
    {
        EXPECT_TRUE(fixture.host.open(windowId<W>()));
        return dynamic_cast<W*>(window(fixture.host, windowId<W>()));
    }

    void saveTargets(const Targets& targets)
    {
        // save() returns an error text, so the empty string means the targets were stored.
        EXPECT_EQ(TargetStore(hotel.db().connection(DbFile::Targets)).save(targets), QString());
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-06-15 10:00:00")};
    RecordingMessageService messages;
    TestModuleServices fixture{hotel.db(), clock, messages};
    // Needs fixture.services and so must be declared after fixture; it is also destroyed before
    // it.
    MgrDeskMainWindow mainWindow{fixture.services};
};

TEST_F(MgrDeskWindowsTest, EachButtonOpensItsWindowOverADisabledMainWindow)
{
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("经理查询"));
    EXPECT_FALSE(fixture.session.sortAscending);
    // Pairs each button's object name with the id of the window it must open. A new button on the
    // main window needs its own entry here to be covered.
    const std::pair<const char*, QString> built[] = {
        {"targetSettingsButton", windowId<TargetSettingsWindow>()},
        {"combinedStatsButton", windowId<CombinedBusinessStatsWindow>()},
        {"targetCompletionButton", windowId<TargetCompletionWindow>()},
        {"roomStatusButton", windowId<RoomStatusOverviewWindow>()},
        {"dishSalesButton", windowId<DishSalesStatsWindow>()},
        {"goodsSalesButton", windowId<GoodsSalesStatusWindow>()},
    };
    for (const auto& [button, id] : built) {
        SCOPED_TRACE(button);
        EXPECT_TRUE(child<QPushButton>(mainWindow, button)->isEnabled());
        click(mainWindow, button);
        ASSERT_TRUE(isOpen(fixture.host, id));
        // Two separate windows are checked: fixture.mainWindow belongs to the test services, while
        // mainWindow is the manager desk under test. Opening a window has to block both, and
        // closing it has to release both.
        EXPECT_FALSE(fixture.mainWindow.isEnabled());
        EXPECT_FALSE(child<QPushButton>(mainWindow, "closeButton")->isEnabled());
        EXPECT_FALSE(mainWindow.menuBar()->isEnabled());
        window(fixture.host, id)->close();
        EXPECT_FALSE(isOpen(fixture.host, id));
        EXPECT_TRUE(fixture.mainWindow.isEnabled());
        EXPECT_TRUE(child<QPushButton>(mainWindow, "closeButton")->isEnabled());
    }
}

TEST_F(MgrDeskWindowsTest, TheStockMenuOpensEveryStockWindow)
{
    auto* menu = child<QMenu>(mainWindow, "stockMenu");
    // The menu is not popped up here, so its signal is emitted by hand to run whatever is
    // connected to its opening before the entries are read.
    emit menu->aboutToShow();
    QStringList captions;
    for (QAction* action : menu->actions()) {
        // Separators are recorded as |, so the expected string fixes the grouping of the entries
        // as well as their captions and order.
        captions << (action->isSeparator() ? QStringLiteral("|") : action->text());
        if (!action->isSeparator()) {
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        }
    }
    EXPECT_EQ(captions.join(QLatin1Char(' ')),
              QStringLiteral("服务项目设置 商品类型设置 | 商品采购单 采购退货 报损报溢 库存调拨 领料出货 | 往来账务 库存查询 "
                             "成本分析 商品销售查询 库存非销售变动查询 库存盘点"));

    // The indexes count separators too: those sit at 2 and 8, so the last group runs from 9 to 14.
    // Adding or moving an entry shifts these numbers. The entries before index 9 are checked for
    // caption and enabled state but not triggered.
    const std::pair<int, QString> items[] = {
        {9, MgrWindowId::supplierAccounts},  {10, MgrWindowId::stockQuery},
        {11, MgrWindowId::costAnalysis},     {12, MgrWindowId::goodsSalesQuery},
        {13, MgrWindowId::stockMovementQuery}, {14, MgrWindowId::stockTaking},
    };
    for (const auto& [index, id] : items) {
        SCOPED_TRACE(id.toStdString());
        menu->actions().at(index)->trigger();
        ASSERT_TRUE(isOpen(fixture.host, id));
        EXPECT_FALSE(fixture.mainWindow.isEnabled());
        window(fixture.host, id)->close();
        EXPECT_TRUE(fixture.mainWindow.isEnabled());
    }
}

TEST_F(MgrDeskWindowsTest, CombinedStatsStartOnTodayAndFillTheMemo)
{
    execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"spxfzk\" (\"业务单编号\", \"消费日期\", \"消费金额\") VALUES (888, "
                                            "'2024-06-15 00:00:00', 12.5)"));
    auto* stats = opened<CombinedBusinessStatsWindow>();
    ASSERT_NE(stats, nullptr);
    // Both dates come from the fake clock, so a count without touching them covers just the
    // current day.
    EXPECT_EQ(child<QDateEdit>(stats, "fromDate")->date(), QDate(2024, 6, 15));
    EXPECT_EQ(child<QDateEdit>(stats, "toDate")->date(), QDate(2024, 6, 15));
    EXPECT_TRUE(child<QPlainTextEdit>(stats, "reportMemo")->isReadOnly());

    click(stats, "countButton");
    QStringList lines = child<QPlainTextEdit>(stats, "reportMemo")->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 22);
    // The memo names 00:00:01 as the start, yet the row stamped 00:00:00 is included in the 12.5
    // below. The printed period must not be taken for the exact filter.
    EXPECT_EQ(lines[2], QStringLiteral("统计时间段:  2024-06-15 00:00:01  至  2024-06-15 23:59:59"));
    EXPECT_EQ(lines[4], QStringLiteral("前台商品零售：  12.5  元"));
    saveWindowShot(*stats, "mgrdesk_combined_stats");

    // Counting again rebuilds the memo from empty.
    child<QDateEdit>(stats, "fromDate")->setDate(QDate(2024, 6, 16));
    click(stats, "countButton");
    lines = child<QPlainTextEdit>(stats, "reportMemo")->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 22);
    // The start date now lies one day past the only row, so the takings fall to 0; the line count
    // of 22 shows that the first report was not kept above the second.
    EXPECT_EQ(lines[4], QStringLiteral("前台商品零售：  0  元"));
    // A period without any takings is an ordinary result and raises no message.
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();
}

TEST_F(MgrDeskWindowsTest, TargetSettingsSaveTheOneRowAboveTheSpinBoxDefault)
{
    // The values are room month, room year, catering month and catering year, in that order, which
    // is why roomYearTarget shows 2.
    saveTargets({1, 2, 3, 4});
    auto* settings = opened<TargetSettingsWindow>();
    ASSERT_NE(settings, nullptr);
    auto* roomYear = child<QDoubleSpinBox>(settings, "roomYearTarget");
    EXPECT_EQ(roomYear->value(), 2);
    EXPECT_EQ(roomYear->minimum(), 0);
    EXPECT_EQ(roomYear->singleStep(), 0.1);
    // A QDoubleSpinBox stops at 99.99 by default and would clamp 120, so the value survives only
    // if the window raised the maximum.
    roomYear->setValue(120);
    // The box clamps -5 to its minimum, so 0 is what gets saved for the catering month.
    child<QDoubleSpinBox>(settings, "cateringMonthTarget")->setValue(-5);
    click(settings, "saveButton");
    EXPECT_EQ(messages.plains, QStringList{QStringLiteral("保存数据成功!")});
    const Targets stored = TargetStore(hotel.db().connection(DbFile::Targets)).read().value;
    EXPECT_EQ(stored.roomYear, 120);
    EXPECT_EQ(stored.cateringMonth, 0);
    // Targets existed before the click, so a count of 1 shows that saving replaces the row and
    // does not add a second one.
    EXPECT_EQ(scalarOrFail(hotel.db().connection(DbFile::Targets), QStringLiteral("SELECT COUNT(*) FROM \"sjk\"")).toInt(), 1);
    saveWindowShot(*settings, "mgrdesk_target_settings");
}

TEST_F(MgrDeskWindowsTest, CompletionMeasuresAgainstTheTargetsReadAtTheShowing)
{
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"ywk\""));
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"cyyyk\""));
    // The room takings fall in June and count for both month and year. The catering takings below
    // are dated 1 January, so they count for the year alone and leave the catering month at 0.
    execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"ywk\" (\"审核日期\", \"合计金额\") VALUES ('2024-06-02', 8750.5)"));
    execOrFail(hotel.main(), QStringLiteral("INSERT INTO \"cyyyk\" (\"结账时间\", \"营业收入\") VALUES ('2024-01-01 00:00:00', 13450)"));
    saveTargets({5, 100, 0, 1});
    auto* completion = opened<TargetCompletionWindow>();
    ASSERT_NE(completion, nullptr);
    for (const char* panel : {"roomMonthPanel", "roomYearPanel", "cateringMonthPanel", "cateringYearPanel"})
        EXPECT_TRUE(child<QWidget>(completion, panel)->isHidden()) << panel;
    EXPECT_FALSE(child<QDoubleSpinBox>(completion, "roomYearTarget")->isEnabled());
    EXPECT_EQ(child<QDoubleSpinBox>(completion, "roomYearTarget")->value(), 100);

    // Targets changed meanwhile (another window, another desk) wait for the next showing.
    saveTargets({50, 100, 0, 1});
    click(completion, "countButton");
    for (const char* panel : {"roomMonthPanel", "roomYearPanel", "cateringMonthPanel", "cateringYearPanel"})
        EXPECT_FALSE(child<QWidget>(completion, panel)->isHidden()) << panel;
    EXPECT_EQ(child<QLabel>(completion, "roomMonthTakings")->text(), QStringLiteral("本月当前完成：8750.5   元               "));
    // Targets are in units of 10000. The target of 5 read at opening gives 8750.5 / 50000 = 17.5
    // %; the 50 saved since then would have given 1.75 %.
    EXPECT_EQ(child<QLabel>(completion, "roomMonthPercent")->text(), QStringLiteral("进度： 17.5 %               "));
    // The bar holds whole numbers and drops the fraction, so 17.5 becomes 17.
    EXPECT_EQ(child<QProgressBar>(completion, "roomMonthBar")->value(), 17);
    EXPECT_EQ(child<QLabel>(completion, "roomYearTakings")->text(), QStringLiteral("本年当前完成：8750.5   元               "));
    // 8750.5 / 1000000 is 0.87505 %, which is cut to two decimals; rounding would show 0.88.
    EXPECT_EQ(child<QLabel>(completion, "roomYearPercent")->text(), QStringLiteral("进度： 0.87 %               "));
    // Target 0: the takings as usual, 0 % and an empty bar.
    EXPECT_EQ(child<QLabel>(completion, "cateringMonthTakings")->text(), QStringLiteral("本月当前完成：0   元               "));
    EXPECT_EQ(child<QLabel>(completion, "cateringMonthPercent")->text(), QStringLiteral("进度： 0 %               "));
    EXPECT_EQ(child<QProgressBar>(completion, "cateringMonthBar")->value(), 0);
    EXPECT_EQ(child<QLabel>(completion, "cateringYearPercent")->text(), QStringLiteral("进度： 134.5 %               "));
    // 13450 against a target of 10000 is 134.5 %. The label shows the full figure while the bar
    // stops at 100.
    EXPECT_EQ(child<QProgressBar>(completion, "cateringYearBar")->value(), 100);
    saveWindowShot(*completion, "mgrdesk_target_completion");

    completion->close();
    // The test goes on using the same pointer after close(), so it relies on the window object
    // outliving the close and being shown again by the host.
    ASSERT_TRUE(fixture.host.open(windowId<TargetCompletionWindow>()));
    EXPECT_TRUE(child<QWidget>(completion, "roomMonthPanel")->isHidden());
    click(completion, "countButton");
    // This showing read the new target of 50, so the same takings now come to 8750.5 / 500000 =
    // 1.75 %.
    EXPECT_EQ(child<QLabel>(completion, "roomMonthPercent")->text(), QStringLiteral("进度： 1.75 %               "));
}

TEST_F(MgrDeskWindowsTest, TheMainWindowLooksRight)
{
    // A set size gives the saved picture known dimensions.
    mainWindow.resize(480, 260);
    saveWindowShot(mainWindow, "mgrdesk_main_window");
}

}  // namespace
