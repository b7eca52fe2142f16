// The telephone window under the offscreen platform, opened through the window host on the
// board's current occupied room: what it shows of the stored row, a confirm through its
// controls against the fake billing responder, and a refusal that keeps it open. With
// WINDOW_SHOTS set to a folder, a picture of the window is written there.

#include "platform/window_host.h"
#include "roomdesk/inhouse/room_telephone_window.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/roomdesk/inhouse/phone_room.h"
#include "tests/support/fake_billing_responder.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Responder = FakeBillingResponder;

namespace {

using window_probe::child;

class RoomTelephoneWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addPhoneRoom(hotel.main(), QStringLiteral("801"), QStringLiteral("801"));
        // The window is not told its room; it takes it from the desk's board, so the occupied page
        // needs a current row and a room before open() is called.
        desk.board.rows[BoardPage::Occupied] = 1;
        desk.board.rooms[BoardPage::Occupied] = QStringLiteral("801");
    }

    void store(const QString& assignments)
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET %1 WHERE "客房号" = '801')").arg(assignments));
    }
    // Sends the billing traffic of this test to the responder on the local machine. The port is
    // stored as text, and the update has no WHERE, so it applies to the whole table.
    void pointAt(const Responder& responder)
    {
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "话费IP" = '127.0.0.1', "计费端口" = ?)"),
                   {QString::number(responder.port())});
    }

    void open()
    {
        // Opening through the host is what lets the tests ask host.isOpen() later and close the
        // window the way the program does.
        host.open(window);
        QApplication::setActiveWindow(&window);
    }

    bool checked(const char* name) { return child<QAbstractButton>(window, name)->isChecked(); }
    // On the box itself: a button stretched over its column takes clicks on its text only.
    void tick(const char* name)
    {
        auto* button = child<QAbstractButton>(window, name);
        // Eight pixels from the left edge at half height lands on the box or circle. A click
        // toggles a check box, so a second tick of the same one would undo the first.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }


    // Reads one column of room 801 straight from the table, so a test sees what was saved and not
    // what the window still shows. The column name goes in as an identifier, which cannot be bound
    // as a value.
    QString phoneColumn(const char* column)
    {
        return scalarOrFail(hotel.main(),
                            QStringLiteral(R"(SELECT "%1" FROM "kfztk" WHERE "客房号" = '801')").arg(QString::fromUtf8(column)))
            .toString();
    }

    // The order of these members matters: the desk is built from the database, clock and messages,
    // and the window from the desk's services. Members are destroyed in reverse, so the window
    // goes before what it was built from.
    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    WindowHost& host = desk.host;
    RoomTelephoneWindow window{desk.services};
};

}  // namespace

TEST_F(RoomTelephoneWindowTest, ShowsTheStoredSettingsOfTheCurrentOccupiedRoom)
{
    // The row mixes set and unset fields, so one opening shows stored values (right 4, interval
    // 150) beside presets (the clock's time for NULL, 3 for an empty count).
    store(QStringLiteral(R"("电话权限" = '4', "电话服务语言" = 'e', "免打扰" = NULL, "电话叫醒" = '1',)"
                         R"( "叫醒时间" = NULL, "叫醒次数" = '', "叫醒间隔" = '150', "叫醒语言" = 'e')"));
    open();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("有客房间电话相关操作"));
    EXPECT_EQ(child<QLabel>(window, "roomLabel")->text(), QStringLiteral("房间号：  801       "));
    EXPECT_TRUE(checked("right4Radio"));
    EXPECT_TRUE(checked("serviceLanguageEnglish"));
    EXPECT_FALSE(checked("doNotDisturbCheck"));
    EXPECT_TRUE(checked("wakeUpCheck"));
    EXPECT_TRUE(child<QWidget>(window, "wakeUpPanel")->isVisible());
    EXPECT_TRUE(checked("wakeLanguageEnglish"));
    // The date and the time sit in two controls; only joined do they give the moment to compare,
    // here the fake clock's 14:00:00.
    EXPECT_EQ(QDateTime(child<QDateEdit>(window, "wakeDateEdit")->date(),
                        child<QTimeEdit>(window, "wakeTimeEdit")->time()),
              clock.now());
    EXPECT_EQ(child<QSpinBox>(window, "wakeCountBox")->value(), 3);
    EXPECT_EQ(child<QSpinBox>(window, "wakeIntervalBox")->value(), 150);
    saveWindowShot(window, "room_telephone_window");

    // A stored right and language no entry stands for leave the choice shown before.
    host.close(window);
    // The window object is the same as before, so right 4 and English can only be left over from
    // the first opening. The mark 0 for the wake-up reads as off and hides the panel again.
    store(QStringLiteral(R"("电话权限" = '9', "电话服务语言" = 'x', "电话叫醒" = '0')"));
    open();
    EXPECT_TRUE(checked("right4Radio"));
    EXPECT_TRUE(checked("serviceLanguageEnglish"));
    EXPECT_FALSE(checked("wakeUpCheck"));
    EXPECT_FALSE(child<QWidget>(window, "wakeUpPanel")->isVisible());
    // By here the window has been opened twice and closed once; a read for each opening would have
    // given 2.
    EXPECT_EQ(desk.boardReads, 1);
}

TEST_F(RoomTelephoneWindowTest, ConfirmSendsWhatTheControlsSayShowsTheResultAndCloses)
{
    // Each answer is chosen by the letter its command starts with, so all three commands of this
    // confirm get their OK.
    Responder responder({{'X', Responder::reply("XOK")}, {'Q', Responder::reply("QOK")}, {'Y', Responder::reply("YOK")}});
    pointAt(responder);
    open();

    tick("right3Radio");
    tick("doNotDisturbCheck");
    tick("wakeUpCheck");
    // The wake-up controls must be on view before they are filled in, hence an ASSERT: the steps
    // below make no sense without them.
    ASSERT_TRUE(child<QWidget>(window, "wakeUpPanel")->isVisible());
    child<QDateEdit>(window, "wakeDateEdit")->setDate(QDate(2024, 3, 2));
    child<QTimeEdit>(window, "wakeTimeEdit")->setTime(QTime(6, 30));
    auto* interval = child<QSpinBox>(window, "wakeIntervalBox");
    // Selecting the shown number first makes the typed 5 replace it; otherwise the digit would be
    // added to those already there.
    interval->selectAll();
    QTest::keyClicks(interval, QStringLiteral("5"));
    auto* confirm = child<QPushButton>(window, "confirmButton");
    EXPECT_EQ(confirm->shortcut(), QKeySequence(QStringLiteral("Alt+C")));
    // The checks below run straight after the click, so sending, saving, the message and the
    // closing must all be done when it returns.
    QTest::mouseClick(confirm, Qt::LeftButton);

    // The service language was not touched, so c goes out beside the newly chosen right 3.
    EXPECT_EQ(responder.commands(), (std::vector<QByteArray>{"X 801 3 c 0", "Q 801 1", "Y 801 240302 063000 c 3 005"}));
    // The three results arrive as lines of a single message, so the clerk has one box to dismiss.
    EXPECT_EQ(messages.all, QStringList{QStringLiteral("修改房间电话权限以及语言请求话费软件返回成功!    \n\r\n\r"
                                                       "房间电话免打扰设置请求话费软件返回成功!    \n\r\n\r"
                                                       "电话叫醒设置请求话费软件返回成功!    \n\r\n\r")});
    EXPECT_EQ(phoneColumn("叫醒时间"), QStringLiteral("2024-03-02 06:30:00"));
    // The padding to 005 belongs to the command only; the row stores the plain 5.
    EXPECT_EQ(phoneColumn("叫醒间隔"), QStringLiteral("5"));
    EXPECT_FALSE(host.isOpen(window));
    EXPECT_EQ(desk.boardReads, 1);
}

TEST_F(RoomTelephoneWindowTest, ARefusalKeepsTheWindowOpen)
{
    // A port that is no number is refused before any sending, so this test needs no responder.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "计费端口" = 'none')"));
    open();
    QTest::mouseClick(child<QPushButton>(window, "confirmButton"), Qt::LeftButton);
    EXPECT_EQ(messages.all, QStringList{QStringLiteral("话费系统计费端口设置错误，请检查基础数据！\n\r\n\r")});
    EXPECT_TRUE(host.isOpen(window));

    // After the refusal the window must still take keys, and Escape leaves it without a confirm.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(host.isOpen(window));
}
