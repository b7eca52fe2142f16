// The damage price list, the goods list and the desk goods list under the offscreen platform,
// each opened through its command: one add per window, an edit in the price list taken back on
// a refusal, a goods stock-in, and the stock list printed to a PDF that is read back. With
// WINDOW_SHOTS set to a folder, the goods list is pictured there.

#include "platform/page_renderer.h"
#include "platform/row_colour_delegate.h"
#include "platform/text_format.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/inhouse/damage_kinds.h"
#include "roomdesk/inhouse/desk_goods_list.h"
#include "roomdesk/inhouse/goods_list_window.h"
#include "roomdesk/inhouse/inhouse_windows.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/consumption_rows.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using window_probe::child;
using window_probe::click;

// Opens the windows by their command ids, works their child widgets by object name and checks the
// grid models, the recorded messages and the database rows. The fixture sets up the commands,
// rights and operator once, and open() hands each test its window. A test then fills fields,
// clicks, and reads the result from the model or through SQL. Edits made in a grid take effect
// through queued calls, so the test must deliver those before it looks at the outcome.
class PriceListWindowsTest : public ::testing::Test {
protected:
    PriceListWindowsTest()
    {
        // The commands must be registered before open() can run one by its id. Rights, board and
        // operator are also in place before a window is built.
        registerInhouseWindows(commands, desk.services);
        ApplyRoomFineRights(RoomFineRights(QString(71, QLatin1Char('1'))), desk.switches);
        commands.setBoardSelection(&desk.board);
        desk.session.setOperator(QStringLiteral("王丽"), OperatorLevel::manager, QStringLiteral("wangli"));
    }

    QWidget* open(const char* id)
    {
        // Only EXPECT is possible here, as a failing ASSERT returns without a value and this
        // function has to return the window. The cast gives null if the host holds no widget under
        // the id.
        EXPECT_EQ(commands.run(QString::fromLatin1(id)), DeskCommands::Outcome::Opened) << id;
        return dynamic_cast<QWidget*>(desk.host.window(QString::fromLatin1(id)));
    }
    // Refers to the live model of the view, so later reads through the reference see the changes a
    // click has made.
    static QAbstractItemModel& grid(QWidget* window, const char* name) { return *child<QTableView>(window, name)->model(); }
    std::vector<QVariantMap> rows(const char* sql) const { return rowsOrFail(hotel.main(), QString::fromUtf8(sql)); }

    // The order of these members matters: desk takes the hotel, clock and messages, and commands
    // takes desk's parts. C++ builds members in declaration order and destroys them in reverse.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 15:30:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

TEST_F(PriceListWindowsTest, DamagePriceListAddsAndTakesARefusedEditBack)
{
    QWidget* window = open("DamagePriceListWindow");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("赔偿设置"));
    // The second amount is negative on purpose; the list accepts it, as the empty message list
    // below shows.
    for (const auto& [kind, amount] : {std::pair{"镜子破损", 50}, std::pair{"床单污损", -30}}) {
        child<QLineEdit>(window, "nameEdit")->setText(QString::fromUtf8(kind));
        child<QSpinBox>(window, "amountBox")->setValue(amount);
        click(window, "addButton");
    }
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(child<QLineEdit>(window, "nameEdit")->text().isEmpty());
    QAbstractItemModel& kinds = grid(window, "kindGrid");
    ASSERT_EQ(kinds.rowCount(), 2);
    // The row just added becomes the current one, index 1 of two. The delete further down relies
    // on this.
    EXPECT_EQ(child<QTableView>(window, "kindGrid")->currentIndex().row(), 1);

    // The second row renamed to the first's: refused and shown as stored.
    EXPECT_TRUE(kinds.flags(kinds.index(1, 1)) & Qt::ItemIsEditable);
    // setData reports true even for the name that is then refused, so the return value says
    // nothing about whether the edit was stored.
    EXPECT_TRUE(kinds.setData(kinds.index(1, 1), QStringLiteral("镜子破损")));
    // No event loop runs in the test, so the queued calls must be delivered by hand. The refusal
    // text and the restored name are expected only after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(messages.infos, QStringList{DamageKindText::duplicate});
    EXPECT_EQ(kinds.index(1, 1).data().toString(), QStringLiteral("床单污损"));
    // Its amount edited: saved.
    EXPECT_TRUE(kinds.setData(kinds.index(1, 2), 35));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(kinds.index(1, 2).data().toLongLong(), 35);

    click(window, "deleteButton");  // the current row, at once
    EXPECT_EQ(rows(R"(SELECT "损坏现象" FROM "kfyswpk")").size(), 1u);
    click(window, "returnButton");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PriceListWindowsTest, GoodsListAddsTakesStockInAndPrintsTheStockList)
{
    // Put in before the window opens, with a higher code than the goods added later, so the new
    // row has to sort ahead of it.
    addGoods(hotel.main(), GoodsRow{.code = "002", .name = "啤酒", .store = "商品", .price = 8});
    QWidget* window = open("GoodsListWindow");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("商品管理"));
    QAbstractItemModel& goods = grid(window, "goodsGrid");
    EXPECT_EQ(goods.headerData(3, Qt::Horizontal).toString(), QStringLiteral("商品类别"));
    EXPECT_EQ(child<QComboBox>(window, "categoryBox")->currentText(), QStringLiteral("商品"));

    child<QLineEdit>(window, "nameEdit")->setText(QStringLiteral("矿泉水"));
    // Sent as key presses because setText would pass by the key handling of the field and emit no
    // textEdited.
    QTest::keyClicks(child<QLineEdit>(window, "codeEdit"), QStringLiteral("001"));
    child<QDoubleSpinBox>(window, "priceBox")->setValue(3);
    click(window, "addButton");
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(goods.rowCount(), 2);
    EXPECT_EQ(goods.index(0, 2).data().toString(), QStringLiteral("矿泉水"));  // by 代码
    // The selection follows the new goods to its sorted place, row 0, rather than staying on the
    // old row or going to the end.
    EXPECT_EQ(child<QTableView>(window, "goodsGrid")->currentIndex().row(), 0);

    // Enter in the stock-in quantity field goes to the code field.
    auto* quantity = child<QDoubleSpinBox>(window, "quantityBox");
    quantity->setFocus();
    QTest::keyClick(quantity, Qt::Key_Return);
    // Asks the window for its focus child, which works even if the offscreen window is not active.
    EXPECT_EQ(window->focusWidget(), child<QLineEdit>(window, "codeEdit"));

    quantity->setValue(10);
    child<QDoubleSpinBox>(window, "costBox")->setValue(1.5);
    click(window, "stockInButton");
    // A stock-in clears the quantity but keeps the cost price, so a second click would not book
    // the same amount again.
    EXPECT_EQ(quantity->value(), 0);
    EXPECT_EQ(child<QDoubleSpinBox>(window, "costBox")->value(), 1.5);
    // The new goods starts with no stock, so 0 + 10 gives 10. The current row is the one that
    // receives it.
    EXPECT_EQ(goods.index(0, 5).data().toDouble(), 10);
    EXPECT_EQ(rows(R"(SELECT * FROM "rkjl")").size(), 1u);

    saveWindowShot(*window, "goods_list_window");

    click(window, "printButton");
    // Has to be an ASSERT, because front() below needs an entry in the list.
    ASSERT_EQ(desk.preview.shown.size(), 1u) << messages.all.join(u'|').toStdString();
    const QString path = QDir(hotel.folder()).filePath(QStringLiteral("stock.pdf"));
    // An empty string means the PDF was written; otherwise the returned text is shown by the
    // failed comparison.
    ASSERT_EQ(writePdf(desk.preview.shown.front(), path), QString());
    const QString text = pdfText(path);
    for (const QString& expected : {QStringLiteral("商品管理"), QStringLiteral("商品类别"), QStringLiteral("矿泉水"),
                                    QStringLiteral("啤酒"), QStringLiteral("第 1/1 页")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in " << text.toStdString();
}

TEST_F(PriceListWindowsTest, GoodsListPaintsItsOwnEvenRowColour)
{
    addGoods(hotel.main(), GoodsRow{});
    // A second row is needed because the colour is checked on model index 1, the second row when
    // counting from one.
    addGoods(hotel.main(), GoodsRow{.code = "002", .name = "啤酒"});
    QWidget* window = open("GoodsListWindow");
    auto* view = child<QTableView>(window, "goodsGrid");
    auto* delegate = qobject_cast<RowColourDelegate*>(view->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 2);
    QImage cell(40, 20, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is read; a pixmap or image should not
        // be inspected while a painter is still active on it.
        QPainter painter(&cell);
        QStyleOptionViewItem option;
        option.rect = cell.rect();
        option.widget = view;
        delegate->paint(&painter, option, view->model()->index(1, 2));
    }
    EXPECT_EQ(cell.pixelColor(2, 2), colorFromBgr(GoodsListWindow::evenRowColour));
}

TEST_F(PriceListWindowsTest, DeskGoodsListAddsOnTheDeskAndTakesStockIn)
{
    QWidget* window = open("DeskGoodsListWindow");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("前台商品设置"));
    auto* department = child<QComboBox>(window, "departmentBox");
    // The department is fixed to the desk, so an entry made in this window cannot lack one.
    EXPECT_FALSE(department->isEnabled());
    EXPECT_EQ(department->currentText(), DeskGoodsText::desk);

    child<QLineEdit>(window, "nameEdit")->setText(QStringLiteral("口香糖"));
    child<QDoubleSpinBox>(window, "priceBox")->setValue(3);
    click(window, "addButton");
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();
    child<QSpinBox>(window, "quantityBox")->setValue(6);
    // No row is selected by the test: the stock-in relies on the add having left its new row
    // current. The stock then goes from 0 to 6.
    click(window, "stockInButton");
    EXPECT_EQ(child<QSpinBox>(window, "quantityBox")->value(), 0);
    const auto desks = rows(R"(SELECT * FROM "qtspk")");
    ASSERT_EQ(desks.size(), 1u);
    EXPECT_EQ(desks[0].value(QStringLiteral("数量")).toLongLong(), 6);
    EXPECT_EQ(desks[0].value(QStringLiteral("所属部门")).toString(), QStringLiteral("前台"));

    click(window, "deleteButton");
    EXPECT_TRUE(rows(R"(SELECT * FROM "qtspk")").empty());
}

}  // namespace
