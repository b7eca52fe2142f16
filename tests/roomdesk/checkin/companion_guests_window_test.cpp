// The companions window under the offscreen platform over a sample hotel with two stays:
// the opening on the board's stay, an add and a delete through the controls, the pickers
// kept over a mouse movement, and the two look-ups. With WINDOW_SHOTS set to a folder, a
// picture of the window is written there.

#include "platform/window_host.h"
#include "roomdesk/checkin/companion_guests_window.h"
#include "roomdesk/core/desk_session.h"
#include "schema/database.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/stay_seed.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

using window_probe::child;

// Runs a real companions window over a seeded hotel and checks both what its controls show and
// which rows reach the tables. The fixture seeds the stays and sets the board's stay before it
// builds and opens the window, so the window starts from that state. The tests reach controls by
// object name, queue the answer to a question before the click that raises it, and read the
// outcome back through the small readers below or through SQL. Messages are recorded, so a test
// can also show that nothing was asked or reported.
class CompanionGuestsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Gives the hotel a known location: the tests expect it as the preset native place, and
        // again in the row an add writes.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "酒店所在地" = '江浙')"));
        addStay(10001, QStringLiteral("张三"), QStringLiteral("2024-03-01 09:15:42"));
        addStay(10002, QStringLiteral("王五"), QStringLiteral("2024-03-02 18:40:07"));
        // The second of the two stays, so opening on it shows that the board's choice was followed
        // and not simply the first tile.
        desk.board.stay = 10002;
        window = std::make_unique<CompanionGuestsWindow>(desk.services);
        desk.host.open(*window);
        // Activated by hand, because Qt gives keyboard focus only to widgets of the active window.
        QApplication::setActiveWindow(window.get());
    }

    // The stay row and its guest.
    void addStay(qint64 number, const QString& guest, const QString& opened)
    {
        // The main guest is also seeded as a guest row of the stay, so each history starts with
        // one name. The opening time is the value the arrival pickers are expected to show for the
        // stay.
        seedStay(hotel.main(), {.number = number,
                                .stay = ColumnValues{{QStringLiteral("客人姓名"), guest},
                                                     {QStringLiteral("性质"), GuestKind::individual},
                                                     {QStringLiteral("团队名称"), GuestKind::noGroupName},
                                                     {QStringLiteral("开房时间"), opened}},
                                .guests = {{{QStringLiteral("姓名"), guest}}}});
    }

    // Seeds one earlier guest for the name look-up. Document kind, native place and address are
    // fixed to values unlike the window's presets (护照 against 身份证, 美国 against 江浙), so a test can
    // tell picked values from untouched ones.
    void addGuestMaster(const QString& name, const QString& number, const QString& sex)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("lskr"),
                              {{QStringLiteral("姓名"), name},
                               {QStringLiteral("证件号码"), number},
                               {QStringLiteral("证件类型"), QStringLiteral("护照")},
                               {QStringLiteral("性别"), sex},
                               {QStringLiteral("籍贯"), QStringLiteral("美国")},
                               {QStringLiteral("地址"), QStringLiteral("Boston")},
                               {QStringLiteral("入住次数"), 2},
                               {QStringLiteral("类别"), QStringLiteral("VIP")}})
                        .ok());
    }

    // Joins the two pickers into the text form the tables use, so the result compares directly
    // with a seeded or stored time: 2024-03-02 and 18:40:07 give "2024-03-02 18:40:07".
    QString pickers() { return child<QDateEdit>(*window, "arrivalDateEdit")->date().toString(Qt::ISODate) + u' '
                               + child<QTimeEdit>(*window, "arrivalTimeEdit")->time().toString(QStringLiteral("HH:mm:ss")); }

    // Finds the name column by its header and not by a fixed index, so a moved column does not
    // break the tests. Names come in the grid's row order; without such a header the list is
    // empty.
    QStringList historyNames()
    {
        QAbstractItemModel& model = *window->historyGrid().model();
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            for (int c = 0; c < model.columnCount(); ++c)
                if (model.headerData(c, Qt::Horizontal).toString() == QStringLiteral("姓名"))
                    names << model.index(row, c).data().toString();
        return names;
    }


    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock;
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    // Declared last and so destroyed first, while the services it was built with still exist.
    std::unique_ptr<CompanionGuestsWindow> window;
};

}  // namespace

TEST_F(CompanionGuestsWindowTest, OpensOnTheBoardsStayWithItsHistoryAndFreshEntries)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("随住客人资料登记"));
    EXPECT_EQ(window->stayTiles().model()->rowCount(), 2);
    EXPECT_EQ(window->currentStay(), 10002);
    EXPECT_EQ(historyNames(), QStringList{QStringLiteral("王五")});
    EXPECT_EQ(window->historyGrid().model()->columnCount(), 12) << "rid and the 11 columns";
    EXPECT_EQ(pickers(), QStringLiteral("2024-03-02 18:40:07"));
    EXPECT_EQ(child<QComboBox>(*window, "documentKindBox")->currentText(), QStringLiteral("身份证"));
    EXPECT_EQ(child<QComboBox>(*window, "nativePlaceBox")->currentText(), QStringLiteral("江浙"));
    EXPECT_TRUE(child<QRadioButton>(*window, "maleButton")->isChecked());
    EXPECT_FALSE(child<QFrame>(*window, "historyPicker")->isVisible());
    // The main window stays disabled for as long as this one is open.
    EXPECT_FALSE(desk.session.mainWindow().isEnabled());
    saveWindowShot(*window, "companion_guests");

    // Another stay: its history and its time.
    QListView& tiles = window->stayTiles();
    // An item view takes its mouse events on the viewport, and visualRect answers in viewport
    // coordinates, so the click must go there and not to the view itself.
    QTest::mouseClick(tiles.viewport(), Qt::LeftButton, {}, tiles.visualRect(tiles.model()->index(0, 0)).center());
    EXPECT_EQ(window->currentStay(), 10001);
    EXPECT_EQ(historyNames(), QStringList{QStringLiteral("张三")});
    EXPECT_EQ(pickers(), QStringLiteral("2024-03-01 09:15:42"));
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
}

TEST_F(CompanionGuestsWindowTest, AddKeepsThePickedTimeOverAMouseMoveAndDeleteRemovesTheSelectedRow)
{
    child<QLineEdit>(*window, "nameEdit")->setText(QStringLiteral("李四"));
    QTest::keyClicks(child<QLineEdit>(*window, "documentNumberEdit"), QStringLiteral("P12345678"));
    child<QRadioButton>(*window, "femaleButton")->setChecked(true);
    // Only the time is changed; the date stays the one taken from the stay, hence 2024-03-02
    // 20:05:30 below.
    child<QTimeEdit>(*window, "arrivalTimeEdit")->setTime(QTime(20, 5, 30));
    // Moving over the tiles leaves the operator's time alone.
    QListView& tiles = window->stayTiles();
    QMouseEvent move(QEvent::MouseMove, tiles.visualRect(tiles.model()->index(1, 0)).center(),
                     tiles.viewport()->mapToGlobal(QPoint(5, 5)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the next check already sees whatever the movement
    // caused.
    QApplication::sendEvent(tiles.viewport(), &move);
    EXPECT_EQ(pickers(), QStringLiteral("2024-03-02 20:05:30"));

    // Queued first, because the question is asked and answered inside click().
    messages.answerNext(MessageService::Yes);
    child<QPushButton>(*window, "addButton")->click();
    const auto written = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "lsrzkr" WHERE "姓名" = '李四')"));
    ASSERT_EQ(written.size(), 1u) << messages.all.join(u'|').toStdString();
    EXPECT_EQ(written[0]["业务单编号"].toLongLong(), 10002);
    // The stored time is the one in the pickers, not the clock's and not the stay's opening time.
    EXPECT_EQ(written[0]["入住时间"].toString(), QStringLiteral("2024-03-02 20:05:30"));
    EXPECT_EQ(written[0]["性别"].toString(), QStringLiteral("女"));
    EXPECT_EQ(written[0]["籍贯"].toString(), QStringLiteral("江浙"));
    // Ready for the next companion.
    EXPECT_EQ(historyNames(), (QStringList{QStringLiteral("王五"), QStringLiteral("李四")}));
    EXPECT_TRUE(child<QLineEdit>(*window, "nameEdit")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(*window, "documentNumberEdit")->text().isEmpty());
    EXPECT_TRUE(child<QRadioButton>(*window, "maleButton")->isChecked());
    // The pickers fall back to the stay's own time; the 20:05:30 just used is not carried over to
    // the next companion.
    EXPECT_EQ(pickers(), QStringLiteral("2024-03-02 18:40:07"));

    // The main guest's own row, after the question.
    QTableView& grid = window->historyGrid();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 2)).center());
    messages.answerNext(MessageService::Yes);
    child<QPushButton>(*window, "deleteButton")->click();
    EXPECT_EQ(messages.questions.last(), QStringLiteral(" 确定删除随住客人：王五   的资料？    \n\r\n\r"));
    // Both rows belong to stay 10002, so a delete that went by the stay number would have taken 李四
    // as well.
    EXPECT_EQ(historyNames(), QStringList{QStringLiteral("李四")});
    EXPECT_TRUE(messages.infos.isEmpty()) << messages.infos.join(u'|').toStdString();
}

TEST_F(CompanionGuestsWindowTest, HistoryPickerTakesAllButTheNameAndRegionNeedsSixCharactersOfAnId)
{
    addGuestMaster(QStringLiteral("O'Neil"), QStringLiteral("P1"), QStringLiteral("女士"));
    // Same name, other number and sex: the name alone cannot decide, so the list has to offer
    // both. The apostrophe would also end a text literal early if the name were pasted into an SQL
    // statement.
    addGuestMaster(QStringLiteral("O'Neil"), QStringLiteral("P2"), QStringLiteral("男士"));
    // A name that is the beginning of the other one. The typed text equals it after five keys, yet
    // it must not be among the two rows listed after the sixth.
    addGuestMaster(QStringLiteral("O'Nei"), QStringLiteral("P3"), QStringLiteral("男"));
    auto* name = child<QLineEdit>(*window, "nameEdit");
    auto* number = child<QLineEdit>(*window, "documentNumberEdit");
    auto* address = child<QLineEdit>(*window, "addressEdit");
    auto* picker = child<QTableWidget>(*window, "historyPickerGrid");

    QTest::keyClicks(name, QStringLiteral("O'Neil"));
    ASSERT_TRUE(child<QFrame>(*window, "historyPicker")->isVisible());
    ASSERT_EQ(picker->rowCount(), 2);
    EXPECT_EQ(picker->item(1, 1)->text(), QStringLiteral("P2"));
    // The second row is chosen, so that taking the first match regardless of the selection would
    // fail on P2 and on the sex.
    picker->setCurrentCell(1, 0);
    child<QPushButton>(*window, "chooseButton")->click();
    EXPECT_FALSE(child<QFrame>(*window, "historyPicker")->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("O'Neil"));
    EXPECT_EQ(number->text(), QStringLiteral("P2"));
    EXPECT_EQ(child<QComboBox>(*window, "documentKindBox")->currentText(), QStringLiteral("护照"));
    EXPECT_EQ(child<QComboBox>(*window, "nativePlaceBox")->currentText(), QStringLiteral("美国"));
    EXPECT_EQ(address->text(), QStringLiteral("Boston"));
    EXPECT_TRUE(child<QRadioButton>(*window, "maleButton")->isChecked()) << "男士 begins with 男";

    // A passport number looks nothing up, whatever its length.
    const QString code = scalarOrFail(hotel.db().connection(DbFile::Region),
                                      QStringLiteral(R"(SELECT "BM" FROM "sfz" ORDER BY "rid" LIMIT 1)"))
                             .toString();
    const QString place = scalarOrFail(hotel.db().connection(DbFile::Region),
                                       QStringLiteral(R"(SELECT "DQ" FROM "sfz" WHERE "BM" = ?)"), {code})
                              .toString();
    number->clear();
    QTest::keyClicks(number, code);
    EXPECT_EQ(address->text(), QStringLiteral("Boston"));

    // A resident ID: at the sixth character typed, not the fifth, nor a whole pasted number.
    child<QComboBox>(*window, "documentKindBox")->setCurrentText(QStringLiteral("身份证"));
    // The six characters typed for the passport are still in the box; without the clear the next
    // five would follow them and the length would be wrong.
    number->clear();
    QTest::keyClicks(number, code.left(5));
    EXPECT_EQ(address->text(), QStringLiteral("Boston"));
    // The code plus twelve more characters, put in at once. setText emits textChanged but not
    // textEdited, unlike typed keys.
    number->setText(code + QStringLiteral("198001011234"));
    EXPECT_EQ(address->text(), QStringLiteral("Boston"));
    number->clear();
    QTest::keyClicks(number, code);
    EXPECT_EQ(address->text(), place);
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
}
