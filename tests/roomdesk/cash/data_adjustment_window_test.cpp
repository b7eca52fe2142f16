// The data-adjustment window opened through its command: lookups on the settled rooms and the
// written-off documents (found and not found), what each showing resets and keeps, a reversal
// re-reading the list, the cash display, the time page's rooms and changes, the goods group
// with the room it holds while goods are staged, and years of settled rooms read only as far
// as the grids show them. With WINDOW_SHOTS set to a folder, its pages are pictured.

#include "roomdesk/cash/cash_windows.h"
#include "roomdesk/cash/data_adjustment.h"
#include "roomdesk/cash/data_adjustment_window.h"
#include "roomdesk/cash/goods_line_adjustment.h"
#include "roomdesk/cash/time_adjustment.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_commands.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/cash_chain.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/stay_seed.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

using window_probe::child;

// One id serves twice: DeskCommands::run takes it to open the window, and window() uses it to find
// that window in the desk's host.
const QString kId = QStringLiteral("DataAdjustmentWindow");

// Each test gets its own hotel database with three settled rooms and two signed documents, opens
// the window through DeskCommands and works its controls by object name. Results are read from
// three places: the grids and labels, the texts gathered in messages, and the tables themselves by
// SQL. Rows a test adds before running the command are there for the window to load. Rows changed
// behind an open window show only once something makes it read again.
class DataAdjustmentWindowTest : public ::testing::Test {
protected:
    // The checks here are EXPECT because a gtest ASSERT returns from its function and cannot stand
    // in a constructor.
    DataAdjustmentWindowTest()
    {
        // Registration comes before any test calls run, since kId has to be known to commands by
        // then.
        registerCashWindows(commands, desk.services);
        desk.session.setOperator(QStringLiteral("李明"), OperatorLevel::operatorLevel, QStringLiteral("liming"));
        // The rooms go in as 3003, 3001, 3002, out of number order on purpose: a grid that begins
        // at 3001 has sorted them and not just kept the order of insertion. Each room owes 200,
        // its room fee alone.
        for (const auto& [number, room] : std::vector<std::pair<qint64, const char*>>{{3003, "303"}, {3001, "101"}, {3002, "202"}})
            EXPECT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("tfzk"),
                                  {{QStringLiteral("业务单编号"), number}, {QStringLiteral("房间号"), QString::fromUtf8(room)},
                                   {QStringLiteral("房费"), 200.0}, {QStringLiteral("应收款"), 200.0}})
                            .ok());
        // Only 3001 and 3002 get a document, both signed bills of 200. 3001's is written off and
        // 3002's is open, so 3001 is the one that can be reversed and 3002 the one whose goods can
        // be changed. 3003 has no document at all.
        for (qint64 number : {3001, 3002})
            EXPECT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ywdzk"),
                                  {{QStringLiteral("业务单编号"), number}, {QStringLiteral("付款方式"), PaymentKind::signedBill},
                                   {QStringLiteral("应收金额"), 200.0}, {QStringLiteral("实收金额"), 200.0},
                                   {QStringLiteral("签单核销"), number == 3001 ? WriteOffFlag::writtenOff : WriteOffFlag::open}})
                            .ok());
    }
    // Runs after every test body, while hotel is still alive because members are destroyed after
    // this body. Any test that leaves the cash rows inconsistent fails here, even if it never
    // looked at cash.
    ~DataAdjustmentWindowTest() override { EXPECT_FALSE(firstBrokenCashRow(hotel.main())); }

    // Looks the window up in the host at each call, so a test that closes and reopens it does not
    // go on with a pointer from the earlier showing.
    QWidget* window() { return window_probe::window(desk.host, kId); }
    void click(const char* button) { window_probe::click(*window(), button); }
    QString label(const char* name) { return child<QLabel>(window(), name)->text(); }
    // Reads the stored value, to set against what a grid or picker shows. SQL cannot bind table
    // and field names, so these are spliced in between quotes, while the document number is bound.
    QVariant column(const char* table, const char* field, qint64 number)
    {
        return scalarOrFail(hotel.main(),
                            QStringLiteral(R"(SELECT "%1" FROM "%2" WHERE "业务单编号" = ?)")
                                .arg(QString::fromUtf8(field), QString::fromUtf8(table)),
                            {number});
    }
    // Counts the stored lines of all rooms. Goods that are only staged do not appear here, which
    // is how the tests tell staging from a commit.
    int goodsLines() { return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "spxfzk")")).toInt(); }
    // Goods for the goods group: 可乐 at 10 on the list, one line of it on 3002's room.
    void addGoods()
    {
        // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
        // The stock of 50 is the figure a later test reads again to see that staging left it
        // alone.
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("kfspk"),
                              {{QStringLiteral("商品名称"), QStringLiteral("可乐")}, {QStringLiteral("所属部门"), QStringLiteral("商场")},
                               {QStringLiteral("价格"), 10.0}, {QStringLiteral("数量"), 50.0}, {QStringLiteral("预警值"), 5.0},
                               {QStringLiteral("总销售额"), 0.0}, {QStringLiteral("总销售数量"), 0.0},
                               {QStringLiteral("本班消费数"), 0.0}})
                        .ok());
        // One piece at 10 gives a line of 10, the same amount the room row is given below.
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("spxfzk"),
                              {{QStringLiteral("业务单编号"), 3002}, {QStringLiteral("消费房间号"), QStringLiteral("202")},
                               {QStringLiteral("商品名称"), QStringLiteral("可乐")}, {QStringLiteral("所属部门"), QStringLiteral("商场")},
                               {QStringLiteral("消费价格"), 10.0}, {QStringLiteral("数量"), 1}, {QStringLiteral("消费金额"), 10.0},
                               {QStringLiteral("消费日期"), QStringLiteral("2024-03-02 20:00:00")}, {QStringLiteral("标志"), 0}})
                        .ok());
        // Brings 3002's room row into step with its line: 200 room fee plus 10 goods makes 210
        // receivable.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "tfzk" SET "房间消费商品价" = 10, "应收款" = 210,
                                                   "退房时间" = '2024-03-03 12:00:00' WHERE "业务单编号" = 3002)"));
        // 3003 gets a goods total of 25 with no goods line behind it. A label reading 25 can then
        // only have come from the room row, not from adding up lines.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "tfzk" SET "房间消费商品价" = 25 WHERE "业务单编号" = 3003)"));
    }
    // Works for any lookup made of a number box and a button. setValue keeps to the box's range,
    // so a number outside it would be searched as the nearest limit.
    void locate(const char* box, const char* button, int number)
    {
        child<QSpinBox>(window(), box)->setValue(number);
        click(button);
    }
    // The titles of a grid's columns that show, in order.
    QStringList shownFields(const char* grid)
    {
        // Follows the model's column order, so a header section dragged elsewhere would not change
        // the list. Hidden columns are skipped, which lets two grids on one model give different
        // lists.
        auto* view = child<QTableView>(window(), grid);
        QStringList fields;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (!view->isColumnHidden(c))
                fields << view->model()->headerData(c, Qt::Horizontal).toString();
        return fields;
    }
    // The rows a grid highlights.
    std::vector<int> selectedRows(const char* grid)
    {
        // selectedRows reports rows selected across their full width. The highlight is separate
        // from the current index in Qt, so a refused move has to be checked on both.
        std::vector<int> rows;
        for (const QModelIndex& index : child<QTableView>(window(), grid)->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return rows;
    }
    // Finds the column by its title, which in these grids is the database field name, and searches
    // hidden columns too. A title that is not there yields an empty QVariant, so a misspelt field
    // reads as 0 or an empty string in the comparison.
    QVariant current(const char* grid, const char* field)
    {
        auto* view = child<QTableView>(window(), grid);
        const int row = view->currentIndex().row();
        auto* model = view->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(field))
                return model->index(row, c).data();
        return {};
    }

    // Tells how many rows the grid's model has fetched, as against rowCount, which gives the
    // length of the whole list.
    int rowsRead(const char* grid) { return window_probe::rowsRead(*child<QTableView>(window(), grid)->model()); }

    // Members are built in the order declared: desk takes the database, clock and messages, and
    // commands takes parts of desk. Moving one above what it uses would hand over a reference to
    // an object not yet built.
    HotelFixture hotel;
    // A fixed time, so the pickers that show now can be compared with 5 March 2024, 15:30.
    FakeSystemClock clock{QStringLiteral("2024-03-05 15:30:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

}  // namespace

TEST_F(DataAdjustmentWindowTest, LocatesSettledRoomsSortedByDocument)
{
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("营业性数据调整"));
    // 3001 is the lowest number although 3003 was inserted first.
    EXPECT_EQ(current("roomGrid", "业务单编号").toLongLong(), 3001);
    EXPECT_EQ(child<QLineEdit>(window(), "roomFeeOldEdit")->text(), QStringLiteral("200"));
    child<QSpinBox>(window(), "roomNumberBox")->setValue(3003);
    window_probe::click(*window(), "locateRoomButton");
    EXPECT_EQ(current("roomGrid", "房间号").toString(), QStringLiteral("303"));
    // No room has this number. The lookup must say so and leave 303 current, not clear the grid or
    // jump to a neighbour.
    child<QSpinBox>(window(), "roomNumberBox")->setValue(4000);
    window_probe::click(*window(), "locateRoomButton");
    // The whole list is compared, so this also shows that the successful lookup of 3003 gave no
    // message.
    EXPECT_EQ(messages.infos, QStringList{AdjustmentText::roomNotFound});
    EXPECT_EQ(current("roomGrid", "房间号").toString(), QStringLiteral("303"));
    saveWindowShot(*window(), "data_adjustment_fees");

    // A fee adjustment of the in-house room commits and leaves the window open.
    window_probe::type(*window(), "feeRemarkEdit", QStringLiteral("补记"));
    // The amount goes to 3003, still current after the failed lookup.
    child<QDoubleSpinBox>(window(), "phoneAmountBox")->setValue(5);
    window_probe::click(*window(), "phoneButton");
    // Only the start of the message is compared, which leaves open whatever text follows it.
    EXPECT_TRUE(messages.infos.last().startsWith(AdjustmentText::succeeded(FeeKind::Phone)));
    EXPECT_TRUE(window_probe::isOpen(desk.host, kId));
}

TEST_F(DataAdjustmentWindowTest, ReversalPageKeepsItsFilterAndResetsItsInputs)
{
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    // With no filter chosen both documents are listed, the open one and the written-off one, and
    // the signed group cannot be used yet.
    EXPECT_EQ(child<QTableView>(window(), "documentGrid")->model()->rowCount(), 2);
    EXPECT_FALSE(child<QGroupBox>(window(), "signedGroup")->isEnabled());
    child<QRadioButton>(window(), "signedRadio")->click();
    // Of the two signed bills only 3001's is written off, so the filter drops 3002.
    EXPECT_EQ(child<QTableView>(window(), "documentGrid")->model()->rowCount(), 1);
    EXPECT_TRUE(child<QGroupBox>(window(), "signedGroup")->isEnabled());
    // The box starts at 10000, a number no document here has, so the click below tests the failed
    // lookup without setting a value first.
    EXPECT_EQ(child<QSpinBox>(window(), "signedNumberBox")->value(), 10000);
    window_probe::click(*window(), "signedLocateButton");
    EXPECT_EQ(messages.infos.last(), QStringLiteral("在已核销签单记录中无此业务单号！\n\r\n\r"));
    child<QSpinBox>(window(), "signedNumberBox")->setValue(3001);
    window_probe::click(*window(), "signedLocateButton");
    EXPECT_EQ(current("documentGrid", "业务单编号").toLongLong(), 3001);
    // The page is brought forward for the picture; the clicks above reached its controls without
    // it.
    child<QTabWidget>(window(), "pages")->setCurrentIndex(1);
    saveWindowShot(*window(), "data_adjustment_reversals");

    window_probe::type(*window(), "changeRemarkEdit", QStringLiteral("误核销"));
    // Unticked so that the reopened window has something to reset: the box must come back ticked
    // and the remark typed above must be gone.
    child<QCheckBox>(window(), "signedCashBox")->setChecked(false);
    window_probe::click(*window(), "signedReverseButton");
    EXPECT_EQ(messages.infos.last(), QStringLiteral("签单核销已成功变更！\n\r\n\r"));
    // The filter is still on and 3001 is no longer written off, so the list falls from one row to
    // none. A list that had not been read again would still show it.
    EXPECT_EQ(child<QTableView>(window(), "documentGrid")->model()->rowCount(), 0);

    window_probe::click(*window(), "returnButton");
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    // What a new showing keeps and resets differs: the radio button is cleared, yet its group
    // stays enabled, unlike at the first opening, when it was disabled.
    EXPECT_FALSE(child<QRadioButton>(window(), "signedRadio")->isChecked());
    EXPECT_TRUE(child<QGroupBox>(window(), "signedGroup")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(window(), "signedCashBox")->isChecked());
    EXPECT_TRUE(child<QLineEdit>(window(), "changeRemarkEdit")->text().isEmpty());
}

TEST_F(DataAdjustmentWindowTest, CashPageAdjustsAndShowsTheBalance)
{
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    // No cash row exists yet, and the display gives 0, not an empty text.
    EXPECT_EQ(child<QLabel>(window(), "cashLabel")->text(), QStringLiteral("0"));
    child<QDoubleSpinBox>(window(), "cashAmountBox")->setValue(200);
    window_probe::type(*window(), "cashRemarkEdit", QStringLiteral("开业"));
    window_probe::click(*window(), "cashAdjustButton");
    EXPECT_EQ(messages.infos.last(), AdjustmentText::cashAdjusted);
    EXPECT_EQ(child<QLabel>(window(), "cashLabel")->text(), QStringLiteral("200"));
    // Another desk's movement reaches the display; an open box holds it back.
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::smallCashReceipt, -50, QString(), clock.now()).ok());
    // Makes the message service report a box as open. The movement of -50 is already stored, so
    // the label staying at 200 shows that showCash skipped its refresh.
    messages.setShowing(true);
    // The slot is called by name, and within one thread invokeMethod runs it at once, so the label
    // can be checked on the next line.
    QMetaObject::invokeMethod(window(), "showCash");
    EXPECT_EQ(child<QLabel>(window(), "cashLabel")->text(), QStringLiteral("200"));
    messages.setShowing(false);
    QMetaObject::invokeMethod(window(), "showCash");
    // 200 put in less the 50 taken out gives 150, once no box is showing.
    EXPECT_EQ(child<QLabel>(window(), "cashLabel")->text(), QStringLiteral("150"));
    child<QTabWidget>(window(), "pages")->setCurrentIndex(2);
    saveWindowShot(*window(), "data_adjustment_cash");
}

TEST_F(DataAdjustmentWindowTest, TimePageLoadsLooksUpAndChangesTimes)
{
    // Nobody in house: the in-house pickers show now.
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    EXPECT_EQ(child<QDateEdit>(window(), "inHouseDate")->date(), QDate(2024, 3, 5));
    EXPECT_EQ(child<QTimeEdit>(window(), "inHouseTime")->time(), QTime(15, 30));
    // Closed here so that the stays and times written below are loaded by the next opening.
    click("returnButton");

    // 3001 gets a stay of 25 hours, from 10:00 on 1 March to 11:00 on 2 March, charged by the day.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "tfzk" SET "开房时间" = '2024-03-01 10:00:00',
                                               "退房时间" = '2024-03-02 11:00:00', "计费方式" = '天' WHERE "业务单编号" = 3001)"));
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("rzjl"),
                          {{QStringLiteral("业务单编号"), 3001}, {QStringLiteral("所开房间号"), QStringLiteral("101")},
                           {QStringLiteral("开房时间"), QStringLiteral("2024-03-01 10:00:00")},
                           {QStringLiteral("退房时间"), QStringLiteral("2024-03-02 11:00:00")}})
                    .ok());
    // The two in-house rooms differ in both date and time of check-in, so pickers left over from
    // the other room would be noticed. 3101 checked in later than 3102 but is listed first.
    seedStay(hotel.main(), {3101, {{QStringLiteral("开房时间"), QStringLiteral("2024-03-05 08:00:00")}}, ColumnValues{},
                            {{QStringLiteral("501"), {}, {}, ColumnValues{}}}});
    seedStay(hotel.main(), {3102, {{QStringLiteral("开房时间"), QStringLiteral("2024-03-04 21:10:00")}}, ColumnValues{},
                            {{QStringLiteral("502"), {}, {}, ColumnValues{}}}});
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    child<QTabWidget>(window(), "pages")->setCurrentIndex(3);
    // The settled grid shows its own columns although it shares the fee page's model.
    EXPECT_EQ(shownFields("settledTimeGrid"),
              (QStringList{QStringLiteral("业务单编号"), QStringLiteral("房间号"), QStringLiteral("客人姓名"),
                           QStringLiteral("开房时间"), QStringLiteral("退房时间"), QStringLiteral("房费")}));
    // The row id column may be in the model but must not be shown.
    EXPECT_FALSE(shownFields("roomGrid").contains(QStringLiteral("rid")));
    // No title of the fee page's grid is cut short.
    auto* rooms = child<QTableView>(window(), "roomGrid");
    // The failing column's index is printed with the message, since the loop checks them all.
    for (int c = 0; c < rooms->model()->columnCount(); ++c)
        EXPECT_GE(rooms->columnWidth(c), rooms->horizontalHeader()->sectionSizeHint(c)) << c;
    EXPECT_EQ(label("settledRoomLabel"), TimeAdjustmentText::roomLabel(3001, QStringLiteral("101")));
    // Spells out the label's exact spacing once; the other label checks rely on roomLabel to build
    // it.
    EXPECT_EQ(label("settledRoomLabel"), QStringLiteral("业务单编号： 3001     房间号：101         "));
    EXPECT_EQ(child<QDateEdit>(window(), "checkInDate")->date(), QDate(2024, 3, 1));
    EXPECT_EQ(child<QTimeEdit>(window(), "checkOutTime")->time(), QTime(11, 0));
    EXPECT_EQ(label("inHouseRoomLabel"), TimeAdjustmentText::roomLabel(3101, QStringLiteral("501")));
    EXPECT_EQ(child<QTimeEdit>(window(), "inHouseTime")->time(), QTime(8, 0));
    // A move with the keys loads the room the in-house grid shows.
    QTest::keyClick(child<QTableView>(window(), "inHouseGrid"), Qt::Key_Down);
    EXPECT_EQ(label("inHouseRoomLabel"), TimeAdjustmentText::roomLabel(3102, QStringLiteral("502")));
    EXPECT_EQ(child<QDateEdit>(window(), "inHouseDate")->date(), QDate(2024, 3, 4));
    EXPECT_EQ(child<QTimeEdit>(window(), "inHouseTime")->time(), QTime(21, 10));
    // Going back up reloads 3101's own time, and leaves 3101 current for the check-in change made
    // at the end of this test.
    QTest::keyClick(child<QTableView>(window(), "inHouseGrid"), Qt::Key_Up);
    EXPECT_EQ(label("inHouseRoomLabel"), TimeAdjustmentText::roomLabel(3101, QStringLiteral("501")));
    EXPECT_EQ(child<QTimeEdit>(window(), "inHouseTime")->time(), QTime(8, 0));

    // The lookups, and the settled grid sharing the fee page's current row.
    locate("settledNumberBox", "locateSettledButton", 4000);
    locate("inHouseNumberBox", "locateInHouseButton", 4000);
    EXPECT_EQ(messages.infos, (QStringList{TimeAdjustmentText::settledNotFound, TimeAdjustmentText::inHouseNotFound}));
    // The lookup is made on the time page, yet the fee page's grid has to land on 303 as well,
    // because both follow one current row.
    locate("settledNumberBox", "locateSettledButton", 3003);
    EXPECT_EQ(current("settledTimeGrid", "房间号").toString(), QStringLiteral("303"));
    EXPECT_EQ(current("roomGrid", "房间号").toString(), QStringLiteral("303"));
    EXPECT_EQ(label("settledRoomLabel"), TimeAdjustmentText::roomLabel(3003, QStringLiteral("303")));
    // Ctrl+Home goes to the first row, 3001. Besides testing the link in the other direction, this
    // makes 3001 the room that the check-out change below applies to.
    QTest::keyClick(child<QTableView>(window(), "settledTimeGrid"), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(current("roomGrid", "房间号").toString(), QStringLiteral("101"));
    saveWindowShot(*window(), "data_adjustment_times");

    // A check-out change: the row re-read, the pickers kept as changed.
    child<QDateEdit>(window(), "checkOutDate")->setDate(QDate(2024, 3, 2));
    // Moves the check-out from 11:00 to 19:00. From the stored check-in of 10:00 the day before,
    // that is 33 hours, which the check below expects to be counted as 2.
    child<QTimeEdit>(window(), "checkOutTime")->setTime(QTime(19, 0));
    // Moved but never applied: the check-out button must neither store this time nor count from
    // it.
    child<QTimeEdit>(window(), "checkInTime")->setTime(QTime(5, 0));
    // Typed once; the in-house change further down is made without typing another remark.
    window_probe::type(*window(), "timeRemarkEdit", QStringLiteral("停电"));
    click("checkOutButton");
    EXPECT_EQ(messages.infos.last(), TimeAdjustmentText::checkOutChanged);
    EXPECT_EQ(column("tfzk", "退房时间", 3001).toString(), QStringLiteral("2024-03-02 19:00:00"));
    EXPECT_EQ(column("tfzk", "开房时间", 3001).toString(), QStringLiteral("2024-03-01 10:00:00"));
    // Counted from the stored check-in, not the check-in picker moved without its button.
    EXPECT_DOUBLE_EQ(column("tfzk", "系统计时", 3001).toDouble(), 2);
    EXPECT_EQ(current("settledTimeGrid", "退房时间").toString(), QStringLiteral("2024-03-02 19:00:00"));
    EXPECT_EQ(child<QTimeEdit>(window(), "checkInTime")->time(), QTime(5, 0));

    // Half an hour earlier than the stored 08:00, for 3101, the room left current above.
    child<QTimeEdit>(window(), "inHouseTime")->setTime(QTime(7, 30));
    click("inHouseButton");
    EXPECT_EQ(messages.infos.last(), TimeAdjustmentText::checkInChanged);
    EXPECT_EQ(column("krrzk", "开房时间", 3101).toString(), QStringLiteral("2024-03-05 07:30:00"));
    EXPECT_EQ(current("inHouseGrid", "开房时间").toString(), QStringLiteral("2024-03-05 07:30:00"));
    // One record for each of the two changes that went through; the failed lookups left none.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "sjgdjl")")).toInt(), 2);
}

TEST_F(DataAdjustmentWindowTest, GoodsGroupStagesAndCommitsForOneRoom)
{
    // Added before the command runs, so the window finds the goods and the line when it loads.
    addGoods();
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    EXPECT_FALSE(child<QWidget>(window(), "goodsPanel")->isVisible());
    // 3001's 签单 is written off: refused at 增加, 删除 and the commit.
    window_probe::type(*window(), "feeRemarkEdit", QStringLiteral("漏记"));
    for (const char* button : {"goodsAddButton", "goodsRemoveButton", "goodsAdjustButton"})
        click(button);
    // Exactly three refusals, one for each button, and nothing else said.
    EXPECT_EQ(messages.infos, QStringList(3, AdjustmentText::signedDone));
    EXPECT_FALSE(child<QWidget>(window(), "goodsPanel")->isVisible());

    // 3002's signed bill is still open, so its goods may be changed.
    locate("roomNumberBox", "locateRoomButton", 3002);
    EXPECT_EQ(child<QLineEdit>(window(), "goodsOldEdit")->text(), QStringLiteral("10"));
    EXPECT_EQ(label("goodsTotalLabel"), QStringLiteral("10"));
    EXPECT_EQ(child<QTableView>(window(), "goodsLineGrid")->model()->rowCount(), 1);
    click("goodsAddButton");
    EXPECT_TRUE(child<QWidget>(window(), "goodsPanel")->isVisible());
    // The panel opens with one piece at the list price of 10, ready to be staged.
    EXPECT_EQ(child<QSpinBox>(window(), "goodsQuantityBox")->value(), 1);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(window(), "goodsPriceBox")->value(), 10);
    // The box itself accepts 0; the refusal comes from the stage button.
    child<QSpinBox>(window(), "goodsQuantityBox")->setValue(0);
    click("goodsStageButton");
    EXPECT_EQ(messages.infos.last(), QStringLiteral("商品的数量不能小于1！\n\r\n\r"));
    child<QSpinBox>(window(), "goodsQuantityBox")->setValue(2);
    // Overrides the list price of 10. The total becomes 10 from the stored line plus 2 at 12,
    // which is 34.
    child<QDoubleSpinBox>(window(), "goodsPriceBox")->setValue(12);
    click("goodsStageButton");
    EXPECT_EQ(label("goodsTotalLabel"), QStringLiteral("34"));
    EXPECT_EQ(child<QTableView>(window(), "goodsLineGrid")->model()->rowCount(), 2);
    saveWindowShot(*window(), "data_adjustment_goods");
    // The grid shows two lines but the table still holds one, because staging writes nothing.
    EXPECT_EQ(goodsLines(), 1);

    // Every route to another room is refused while goods are staged.
    const int refusals = int(messages.infos.count(GoodsLineText::roomSwitch));
    locate("roomNumberBox", "locateRoomButton", 3003);
    QTest::keyClick(child<QTableView>(window(), "roomGrid"), Qt::Key_Down);
    // Runs whatever the refused move left in the event queue, so that it is settled before the
    // next route is tried.
    QCoreApplication::processEvents();
    // A sort counts as a route too. The header's signal is emitted directly, which needs no pixel
    // position.
    emit child<QTableView>(window(), "roomGrid")->horizontalHeader()->sectionClicked(2);
    child<QTabWidget>(window(), "pages")->setCurrentIndex(3);
    locate("settledNumberBox", "locateSettledButton", 3003);
    // Ctrl+End aims at the last row, 3003, this time from the time page's grid.
    QTest::keyClick(child<QTableView>(window(), "settledTimeGrid"), Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    child<QTabWidget>(window(), "pages")->setCurrentIndex(0);
    // Five refusals: two lookups, two key moves and one title click. Changing pages adds none,
    // since it does not change the room.
    EXPECT_EQ(int(messages.infos.count(GoodsLineText::roomSwitch)) - refusals, 5);
    // A refused click leaves the highlight on the room that stays current.
    auto* roomGrid = child<QTableView>(window(), "roomGrid");
    // Row 2 is 3003 in number order. The click goes to the viewport because visualRect gives its
    // position in viewport coordinates.
    QTest::mouseClick(roomGrid->viewport(), Qt::LeftButton, {},
                      roomGrid->visualRect(roomGrid->model()->index(2, 2)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(int(messages.infos.count(GoodsLineText::roomSwitch)) - refusals, 6);
    // Row 1 is 3002. Both grids are checked for highlight and current row, since the refused click
    // was made in only one of them.
    EXPECT_EQ(selectedRows("roomGrid"), std::vector<int>{1});
    EXPECT_EQ(selectedRows("settledTimeGrid"), std::vector<int>{1});
    EXPECT_EQ(current("roomGrid", "业务单编号").toLongLong(), 3002);
    EXPECT_EQ(current("settledTimeGrid", "业务单编号").toLongLong(), 3002);
    EXPECT_EQ(label("goodsTotalLabel"), QStringLiteral("34"));

    // The remark typed at the start of the test is still in its box and serves this commit.
    click("goodsAdjustButton");
    EXPECT_TRUE(messages.infos.last().startsWith(AdjustmentText::succeeded(FeeKind::Goods)));
    EXPECT_FALSE(child<QWidget>(window(), "goodsPanel")->isVisible());
    EXPECT_EQ(goodsLines(), 2);
    // The stored total has to match the lines: 10 plus 24.
    EXPECT_DOUBLE_EQ(column("tfzk", "房间消费商品价", 3002).toDouble(), 34);
    EXPECT_EQ(child<QLineEdit>(window(), "goodsOldEdit")->text(), QStringLiteral("34"));
    // window() returns a plain QWidget, so the cast is needed to reach the staging object, which
    // must be empty after a commit or the room would stay held.
    EXPECT_FALSE(dynamic_cast<DataAdjustmentWindow*>(window())->goodsStaging().hasStaged());

    // Free to move again; a lookup sets the new room's total after a refused quantity.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "tfzk" SET "房间消费商品价" = 40 WHERE "业务单编号" = 3002)"));
    // The stored total was just set to 40 while the lines still add up to 34, which tells the two
    // sources apart. A lookup, even of the room already current, shows the stored 40; the refused
    // quantity below makes the label show the sum of the lines, 34.
    locate("roomNumberBox", "locateRoomButton", 3002);
    EXPECT_EQ(label("goodsTotalLabel"), QStringLiteral("40"));
    child<QSpinBox>(window(), "goodsQuantityBox")->setValue(0);
    click("goodsStageButton");
    EXPECT_EQ(label("goodsTotalLabel"), QStringLiteral("34"));
    locate("roomNumberBox", "locateRoomButton", 3003);
    EXPECT_EQ(current("roomGrid", "业务单编号").toLongLong(), 3003);
    // 3003 has no lines, so 25 comes from its room row and nothing of the sum just shown for 3002
    // is left.
    EXPECT_EQ(label("goodsTotalLabel"), QStringLiteral("25"));
}

// A goods item picked by the keys brings its own price, as a click does.
TEST_F(DataAdjustmentWindowTest, GoodsPickedByKeysBringTheirPrice)
{
    addGoods();
    // A second item at a different price; with equal prices the test could not see whether the
    // move brought a new one.
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("kfspk"),
                          {{QStringLiteral("商品名称"), QStringLiteral("雪碧")}, {QStringLiteral("所属部门"), QStringLiteral("商场")},
                           {QStringLiteral("价格"), 6.0}, {QStringLiteral("数量"), 50.0}})
                    .ok());
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    locate("roomNumberBox", "locateRoomButton", 3002);
    click("goodsAddButton");
    auto* list = child<QTableView>(window(), "goodsListGrid");
    ASSERT_EQ(list->model()->rowCount(), 2);
    // Read before any key is pressed, so it belongs to the item the panel opens on.
    const double first = child<QDoubleSpinBox>(window(), "goodsPriceBox")->value();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    const double second = child<QDoubleSpinBox>(window(), "goodsPriceBox")->value();
    EXPECT_NE(first, second);
    // The test does not depend on which item is listed first: 10 then 6 or 6 then 10 will do, but
    // no other price.
    EXPECT_TRUE((first == 10 && second == 6) || (first == 6 && second == 10)) << first << " " << second;
}

TEST_F(DataAdjustmentWindowTest, StagedGoodsAreForgottenOnCloseAndAFailedCommitCloses)
{
    // An empty goods list opens no panel.
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    // 3002 is used because 3001's written-off bill would bring a refusal of its own.
    locate("roomNumberBox", "locateRoomButton", 3002);
    click("goodsAddButton");
    EXPECT_EQ(messages.infos, QStringList{GoodsLineText::noGoods});
    EXPECT_FALSE(child<QWidget>(window(), "goodsPanel")->isVisible());
    click("returnButton");

    addGoods();
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    locate("roomNumberBox", "locateRoomButton", 3002);
    click("goodsAddButton");
    click("goodsStageButton");
    // Stored and staged goods come to 20, one piece at 10 each, so the total is back at 10 after
    // the removal.
    child<QTableView>(window(), "goodsLineGrid")->selectRow(0);
    click("goodsRemoveButton");
    EXPECT_EQ(label("goodsTotalLabel"), QStringLiteral("10"));
    click("returnButton");
    EXPECT_FALSE(window_probe::isOpen(desk.host, kId));
    // Closing drops the staging without writing: still one stored line, and the stock is still the
    // 50 it began with.
    EXPECT_EQ(goodsLines(), 1);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "数量" FROM "kfspk")")).toDouble(), 50);

    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    locate("roomNumberBox", "locateRoomButton", 3002);
    // The reopened window shows the stored line alone, so nothing staged earlier has come back.
    EXPECT_EQ(child<QTableView>(window(), "goodsLineGrid")->model()->rowCount(), 1);
    click("goodsAddButton");
    click("goodsStageButton");
    // Makes the commit fail inside the database, at the insert of the goods line. It is created
    // after addGoods, whose own insert it would otherwise stop.
    execOrFail(hotel.main(), QStringLiteral(R"(CREATE TRIGGER "locked" BEFORE INSERT ON "spxfzk"
                                               BEGIN SELECT RAISE(ABORT, 'locked'); END)"));
    window_probe::type(*window(), "feeRemarkEdit", QStringLiteral("漏记"));
    click("goodsAdjustButton");
    EXPECT_EQ(messages.infos.last(), AdjustmentText::feeFailed(FeeKind::Goods));
    // A failed commit closes the window, where a successful one leaves it open.
    EXPECT_FALSE(window_probe::isOpen(desk.host, kId));
    // Neither the line nor the room's total was changed, so the failure left no half of the commit
    // behind.
    EXPECT_EQ(goodsLines(), 1);
    EXPECT_DOUBLE_EQ(column("tfzk", "房间消费商品价", 3002).toDouble(), 10);
}

// Years of settled rooms and documents: each grid reads the rows it shows, never the whole
// ledger, at opening, at a lookup, after an adjustment and after a title-click sort, and the
// lookups, the order and the current room hold as with a short list.
TEST_F(DataAdjustmentWindowTest, ReadsOnlyTheRowsItsGridsShow)
{
    // 2,000 more settled rooms numbered 5000 up, each with its document, its amount on account
    // written off.
    execOrFail(hotel.main(), QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 1999)
        INSERT INTO "tfzk" ("业务单编号", "房间号", "房费", "应收款") SELECT 5000 + "i", 'R' || (1999 - "i"), 100, 100 FROM "n")"));
    // The two placeholders are bound in order, payment kind first and write-off flag second. The
    // numbers repeat those of the new rooms, so each has its document.
    execOrFail(hotel.main(), QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 1999)
        INSERT INTO "ywdzk" ("业务单编号", "付款方式", "应收金额", "实收金额", "挂账核销")
        SELECT 5000 + "i", ?, 100, 100, ? FROM "n")"),
               {PaymentKind::cash, WriteOffFlag::writtenOff});
    // The fixture's 3 rooms and the 2,000 added here.
    constexpr int kSettled = 2003;
    // Wide enough for several fetches of visible rows and far below 2,003, so reading the full
    // list would fail the checks.
    constexpr int kFewPages = 500;

    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    // The row count covers the whole ledger even though few of its rows have been fetched.
    EXPECT_EQ(child<QTableView>(window(), "roomGrid")->model()->rowCount(), kSettled);
    EXPECT_LT(rowsRead("roomGrid"), kFewPages);
    EXPECT_LT(rowsRead("documentGrid"), kFewPages);
    EXPECT_EQ(current("roomGrid", "业务单编号").toLongLong(), 3001);

    // Room names run against the numbers: 5000 is R1999, 6998 is R1 and 6999 is R0. 6998 is
    // therefore next to last by number, row 2001 counting from 0, far from what the opening had to
    // read.
    locate("roomNumberBox", "locateRoomButton", 6998);
    EXPECT_EQ(current("roomGrid", "业务单编号").toLongLong(), 6998);
    EXPECT_EQ(child<QTableView>(window(), "roomGrid")->currentIndex().row(), kSettled - 2);
    EXPECT_EQ(label("settledRoomLabel"), TimeAdjustmentText::roomLabel(6998, QStringLiteral("R1")));
    window_probe::type(*window(), "feeRemarkEdit", QStringLiteral("补记"));
    child<QDoubleSpinBox>(window(), "roomFeeAmountBox")->setValue(20);
    click("roomFeeButton");
    EXPECT_TRUE(messages.infos.last().startsWith(AdjustmentText::succeeded(FeeKind::RoomFee)));
    // The adjustment reads the rooms again, and the grid must come back to 6998 and not to the
    // first row. The old fee now reads 120, the 100 inserted plus the 20 added.
    EXPECT_EQ(current("roomGrid", "业务单编号").toLongLong(), 6998);
    EXPECT_EQ(child<QLineEdit>(window(), "roomFeeOldEdit")->text(), QStringLiteral("120"));
    EXPECT_LT(rowsRead("roomGrid"), kFewPages);

    // By room number, ascending: R1 comes second of the new rooms.
    auto* rooms = child<QTableView>(window(), "roomGrid");
    // The column is found by its title, so the test does not depend on its position.
    for (int c = 0; c < rooms->model()->columnCount(); ++c)
        if (rooms->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("房间号"))
            emit rooms->horizontalHeader()->sectionClicked(c);
    // The sort keeps the room, not the row number: 6998 stays current while its row moves.
    EXPECT_EQ(current("roomGrid", "业务单编号").toLongLong(), 6998);
    // Sorted as text, digits come before letters: 101, 202, 303, R0, R1, which puts R1 at row 4.
    EXPECT_EQ(rooms->currentIndex().row(), 4);
    EXPECT_LT(rowsRead("roomGrid"), kFewPages);

    // 6998's raised fee opened an amount on account again.
    child<QRadioButton>(window(), "onAccountRadio")->click();
    // All 2,000 new documents were written off on account; 6998's no longer is, which leaves
    // 1,999. The fixture's two are signed bills and do not belong to this filter.
    EXPECT_EQ(child<QTableView>(window(), "documentGrid")->model()->rowCount(), 1999);
    // A document near the end of the filtered list, so the lookup has to reach past the rows first
    // shown while the count of rows read stays low.
    locate("onAccountNumberBox", "onAccountLocateButton", 6990);
    EXPECT_EQ(current("documentGrid", "业务单编号").toLongLong(), 6990);
    EXPECT_LT(rowsRead("documentGrid"), kFewPages);
}
