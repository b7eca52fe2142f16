// The data-adjustment window opened through its command: lookups on the settled rooms and the
// written-off documents (found and not found), what each showing resets and keeps, a reversal
// re-reading the list, and the cash display. With WINDOW_SHOTS set to a folder, its pages are
// pictured.

#include "roomdesk/cash/cash_windows.h"
#include "roomdesk/cash/data_adjustment.h"
#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/desk/desk_commands.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/cash_chain.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

const QString kId = QStringLiteral("DataAdjustmentWindow");

class DataAdjustmentWindowTest : public ::testing::Test {
protected:
    DataAdjustmentWindowTest()
    {
        registerCashWindows(commands, desk.services);
        desk.session.setOperator(QStringLiteral("李明"), OperatorLevel::operatorLevel, QStringLiteral("liming"));
        for (const auto& [number, room] : std::vector<std::pair<qint64, const char*>>{{3003, "303"}, {3001, "101"}, {3002, "202"}})
            EXPECT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("tfzk"),
                                  {{QStringLiteral("业务单编号"), number}, {QStringLiteral("房间号"), QString::fromUtf8(room)},
                                   {QStringLiteral("房费"), 200.0}, {QStringLiteral("应收款"), 200.0}})
                            .ok());
        for (qint64 number : {3001, 3002})
            EXPECT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ywdzk"),
                                  {{QStringLiteral("业务单编号"), number}, {QStringLiteral("付款方式"), PaymentKind::signedBill},
                                   {QStringLiteral("应收金额"), 200.0}, {QStringLiteral("实收金额"), 200.0},
                                   {QStringLiteral("签单核销"), number == 3001 ? WriteOffFlag::writtenOff : WriteOffFlag::open}})
                            .ok());
    }
    ~DataAdjustmentWindowTest() override { EXPECT_FALSE(firstBrokenCashRow(hotel.main())); }

    QWidget* window() { return window_probe::window(desk.host, kId); }
    template <typename T>
    T* child(const char* name)
    {
        return window_probe::child<T>(window(), name);
    }
    QVariant current(const char* grid, const char* field)
    {
        auto* view = child<QTableView>(grid);
        const int row = view->currentIndex().row();
        auto* model = view->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(field))
                return model->index(row, c).data();
        return {};
    }

    HotelFixture hotel;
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
    EXPECT_EQ(current("roomGrid", "业务单编号").toLongLong(), 3001);
    EXPECT_EQ(child<QLineEdit>("roomFeeOldEdit")->text(), QStringLiteral("200"));
    child<QSpinBox>("roomNumberBox")->setValue(3003);
    window_probe::click(*window(), "locateRoomButton");
    EXPECT_EQ(current("roomGrid", "房间号").toString(), QStringLiteral("303"));
    child<QSpinBox>("roomNumberBox")->setValue(4000);
    window_probe::click(*window(), "locateRoomButton");
    EXPECT_EQ(messages.infos, QStringList{AdjustmentText::roomNotFound});
    EXPECT_EQ(current("roomGrid", "房间号").toString(), QStringLiteral("303"));
    saveWindowShot(*window(), "data_adjustment_fees");

    // A fee adjustment of the in-house room commits and leaves the window open.
    window_probe::type(*window(), "feeRemarkEdit", QStringLiteral("补记"));
    child<QDoubleSpinBox>("phoneAmountBox")->setValue(5);
    window_probe::click(*window(), "phoneButton");
    EXPECT_TRUE(messages.infos.last().startsWith(AdjustmentText::succeeded(FeeKind::Phone)));
    EXPECT_TRUE(window_probe::isOpen(desk.host, kId));
}

TEST_F(DataAdjustmentWindowTest, ReversalPageKeepsItsFilterAndResetsItsInputs)
{
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    EXPECT_EQ(child<QTableView>("documentGrid")->model()->rowCount(), 2);
    EXPECT_FALSE(child<QGroupBox>("signedGroup")->isEnabled());
    child<QRadioButton>("signedRadio")->click();
    EXPECT_EQ(child<QTableView>("documentGrid")->model()->rowCount(), 1);
    EXPECT_TRUE(child<QGroupBox>("signedGroup")->isEnabled());
    EXPECT_EQ(child<QSpinBox>("signedNumberBox")->value(), 10000);
    window_probe::click(*window(), "signedLocateButton");
    EXPECT_EQ(messages.infos.last(), QStringLiteral("在已核销签单记录中无此业务单号！\n\r\n\r"));
    child<QSpinBox>("signedNumberBox")->setValue(3001);
    window_probe::click(*window(), "signedLocateButton");
    EXPECT_EQ(current("documentGrid", "业务单编号").toLongLong(), 3001);
    child<QTabWidget>("pages")->setCurrentIndex(1);
    saveWindowShot(*window(), "data_adjustment_reversals");

    window_probe::type(*window(), "changeRemarkEdit", QStringLiteral("误核销"));
    child<QCheckBox>("signedCashBox")->setChecked(false);
    window_probe::click(*window(), "signedReverseButton");
    EXPECT_EQ(messages.infos.last(), QStringLiteral("签单核销已成功变更！\n\r\n\r"));
    EXPECT_EQ(child<QTableView>("documentGrid")->model()->rowCount(), 0);

    window_probe::click(*window(), "returnButton");
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    EXPECT_FALSE(child<QRadioButton>("signedRadio")->isChecked());
    EXPECT_TRUE(child<QGroupBox>("signedGroup")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("signedCashBox")->isChecked());
    EXPECT_TRUE(child<QLineEdit>("changeRemarkEdit")->text().isEmpty());
}

TEST_F(DataAdjustmentWindowTest, CashPageAdjustsAndShowsTheBalance)
{
    ASSERT_EQ(commands.run(kId), DeskCommands::Outcome::Opened);
    EXPECT_EQ(child<QLabel>("cashLabel")->text(), QStringLiteral("0"));
    child<QDoubleSpinBox>("cashAmountBox")->setValue(200);
    window_probe::type(*window(), "cashRemarkEdit", QStringLiteral("开业"));
    window_probe::click(*window(), "cashAdjustButton");
    EXPECT_EQ(messages.infos.last(), AdjustmentText::cashAdjusted);
    EXPECT_EQ(child<QLabel>("cashLabel")->text(), QStringLiteral("200"));
    // Another desk's movement reaches the display; an open box holds it back.
    ASSERT_TRUE(appendCashEntry(hotel.main(), CashCategory::smallCashReceipt, -50, QString(), clock.now()).ok());
    messages.setShowing(true);
    QMetaObject::invokeMethod(window(), "showCash");
    EXPECT_EQ(child<QLabel>("cashLabel")->text(), QStringLiteral("200"));
    messages.setShowing(false);
    QMetaObject::invokeMethod(window(), "showCash");
    EXPECT_EQ(child<QLabel>("cashLabel")->text(), QStringLiteral("150"));
    child<QTabWidget>("pages")->setCurrentIndex(2);
    saveWindowShot(*window(), "data_adjustment_cash");
}
