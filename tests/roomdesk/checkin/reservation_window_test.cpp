// The reservation windows under the offscreen platform, opened through the program's
// registrations on a sample hotel: a reservation made and a room added through the controls,
// the close refusal, the availability search opened from the reservation window, and the
// reminder opened by its command. With WINDOW_SHOTS set to a folder, pictures are written there.

#include "platform/message_service.h"
#include "platform/window_host.h"
#include "roomdesk/checkin/availability_search.h"
#include "roomdesk/checkin/checkin_windows.h"
#include "roomdesk/checkin/reservations.h"
#include "roomdesk/core/counters.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/desk/desk_commands.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

using window_probe::child;
using window_probe::click;

// Each test gets its own sample hotel, fixed clock, message recorder and desk services. A window
// is opened by command or through the host, driven through its child controls, then checked three
// ways: what its controls show, which messages were recorded, and what the database holds.
class ReservationWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Operator, rights and window registrations are in place before refresh. The same rights
        // string goes to the session and, through ApplyRoomFineRights, to the switches the
        // commands were built with.
        desk.session.setOperator(QStringLiteral("王丽"), OperatorLevel::manager);
        const QString rights(71, QLatin1Char('1'));
        desk.session.roomFineRights = rights;
        ApplyRoomFineRights(RoomFineRights(rights), desk.switches);
        registerCheckinWindows(commands, desk.services);
        commands.refresh();
    }

    // The id is the same string that commands.run and host.open take.
    QWidget* window(const char* id) { return window_probe::window(desk.host, QLatin1String(id)); }
    int rows(const char* sql) { return scalarOrFail(hotel.main(), QString::fromUtf8(sql)).toInt(); }

    // The order of these members matters. Each later one is built from earlier ones, and C++
    // destroys them in reverse, so the commands and desk services go before the messages, clock
    // and database they were given.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

TEST_F(ReservationWindowTest, NewReservationWithARoomEndToEnd)
{
    // Read before the window opens, so that the number shown and the number stored can both be
    // compared with it.
    const qint64 next = readCounter(hotel.main(), Counter::Reservation).value;
    ASSERT_EQ(commands.run(QStringLiteral("ReservationWindow")), DeskCommands::Outcome::Opened);
    QWidget* w = window("ReservationWindow");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("预订管理"));
    // The odd second is the window's starting arrival time. It comes back in the stored arrival
    // below, where only the date is changed.
    EXPECT_EQ(child<QTimeEdit>(w, "arrivalTimeEdit")->time(), QTime(12, 0, 1));
    // Today by the fake clock, not by the machine's.
    EXPECT_EQ(child<QDateEdit>(w, "arrivalDateEdit")->date(), QDate(2024, 3, 1));
    EXPECT_EQ(child<QDoubleSpinBox>(w, "stayBox")->value(), 1.0);
    // Nothing listed: the first room's price stands.
    EXPECT_EQ(child<QDoubleSpinBox>(w, "priceBox")->value(), 168.0);
    EXPECT_EQ(child<QComboBox>(w, "companyBox")->currentText(), QStringLiteral("未知"));
    EXPECT_TRUE(child<QLineEdit>(w, "nameEdit")->isReadOnly());

    // A room before the reservation exists is refused.
    click(w, "newButton");
    // New already shows the counter's number although nothing is saved yet. The same number must
    // still stand after confirming.
    EXPECT_EQ(child<QLineEdit>(w, "numberEdit")->text(), QString::number(next));
    click(w, "addRoomButton");
    // The index counts messages since the test began, so an extra message earlier would shift
    // every later check. For an index past the end, value gives an empty string instead of
    // stopping the test.
    EXPECT_EQ(messages.infos.value(0), ReservationText::noReservation);

    auto* name = child<QLineEdit>(w, "nameEdit");
    EXPECT_FALSE(name->isReadOnly());
    name->insert(QStringLiteral("张三"));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    // Return moves the focus on to the phone number. The offscreen platform may give no widget the
    // focus at all, and that is accepted too.
    EXPECT_TRUE(child<QLineEdit>(w, "phoneEdit")->hasFocus() || !QApplication::focusWidget());
    child<QLineEdit>(w, "phoneEdit")->insert(QStringLiteral("13800000000"));
    click(w, "confirmButton");
    EXPECT_EQ(messages.infos.value(1), ReservationText::created);
    EXPECT_EQ(child<QListWidget>(w, "reservationList")->count(), 1);
    // Confirming ends the entry: the name can no longer be typed over until New or Edit.
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(child<QLineEdit>(w, "numberEdit")->text(), QString::number(next));

    // Closing without a room is refused, by the button as by the frame.
    click(w, "returnButton");
    EXPECT_EQ(messages.infos.value(2), ReservationText::roomsMissing);
    EXPECT_TRUE(w->isVisible());

    auto* room = child<QComboBox>(w, "roomBox");
    room->setCurrentIndex(room->findText(QStringLiteral("801")));
    // Choosing the room in the box brings up its own price, 198 in place of the first room's 168.
    EXPECT_EQ(child<QDoubleSpinBox>(w, "priceBox")->value(), 198.0);
    child<QDateEdit>(w, "arrivalDateEdit")->setDate(QDate(2024, 3, 10));
    child<QDoubleSpinBox>(w, "stayBox")->setValue(2);
    // Taken just before the click, so that a rise can come only from adding the room. The test
    // asks for at least one more read, not an exact number.
    const int boardReads = desk.boardReads;
    click(w, "addRoomButton");
    // A successful add is silent: the three messages are the two refusals and the confirmation. If
    // a fourth appears, its text is printed with the failure.
    EXPECT_EQ(messages.infos.size(), 3) << messages.infos.last().toStdString();
    EXPECT_GT(desk.boardReads, boardReads);
    EXPECT_EQ(child<QTableView>(w, "roomGrid")->model()->rowCount(), 1);
    // The entry controls are reset after the add, the price to 0 and the stay to 1, while the
    // saved row below keeps the 2 days entered.
    EXPECT_EQ(child<QDoubleSpinBox>(w, "priceBox")->value(), 0.0);
    EXPECT_EQ(child<QDoubleSpinBox>(w, "stayBox")->value(), 1.0);
    const auto stored = rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT * FROM "ydfxk")"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()["预订单号"].toLongLong(), next);
    // The date set above joined with the untouched starting time.
    EXPECT_EQ(stored.front()["入住日期"].toString(), QStringLiteral("2024-03-10 12:00:01"));
    EXPECT_EQ(stored.front()["预住时间"].toDouble(), 2.0);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "是否预订" FROM "kfztk" WHERE "客房号" = '801')"))
                  .toString(),
              QStringLiteral("订"));
    saveWindowShot(*w, "reservation_window");

    // The button refused above now closes the window, because the reservation has a room.
    click(w, "returnButton");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
}

TEST_F(ReservationWindowTest, ShowingStandsOnTheBoardsReservationByNumberAndAnEditKeepsItsUnit)
{
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "qddw" ("签单单位名称") VALUES ('东方公司'))"));
    // Both reservations carry the same guest name, so only the number tells them apart. They also
    // hold room 201 for the same day, which adding through the window would refuse as an overlap;
    // hence the direct inserts.
    for (const auto& [number, unit] : {std::pair{7, "未知"}, std::pair{8, "东方公司"}}) {
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "ydk" ("预订单号", "预订人姓名", "单位", "预订有效否")
            VALUES (?, '同名', ?, '是'))"), {number, QString::fromUtf8(unit)});
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "ydfxk" ("预订单号", "房间号", "入住日期", "预住时间", "时间单位")
            VALUES (?, '201', '2024-04-01 12:00:01', 1, '天'))"), {number});
    }
    // The direct inserts do not touch the room's mark, so it is set by hand. Without it the last
    // check would have no mark to see cleared.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "是否预订" = '订' WHERE "客房号" = '201')"));
    // Set before opening, since the window picks its reservation from the board as it is shown.
    desk.board.reservation = 8;
    ASSERT_TRUE(desk.host.open(QStringLiteral("ReservationWindow")));
    QWidget* w = window("ReservationWindow");
    EXPECT_EQ(child<QLineEdit>(w, "numberEdit")->text(), QStringLiteral("8"));
    EXPECT_EQ(child<QComboBox>(w, "companyBox")->currentText(), QStringLiteral("东方公司"));

    // Only the remark is changed. The unit must be written back as it was and not fall to the
    // unknown unit that reservation 7 has.
    click(w, "editButton");
    child<QLineEdit>(w, "remarkEdit")->insert(QStringLiteral("改"));
    click(w, "confirmButton");
    EXPECT_EQ(messages.infos.value(0), ReservationText::edited);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "单位" FROM "ydk" WHERE "预订单号" = 8)")).toString(),
              QStringLiteral("东方公司"));

    // Deleted at another desk meanwhile: the edit writes nothing and the list is read again.
    ASSERT_EQ(deleteReservation(hotel.main(), 8).outcome, ReservationOutcome::Done);
    click(w, "editButton");
    click(w, "confirmButton");
    EXPECT_EQ(messages.infos.value(1), ReservationText::deletedElsewhere);
    EXPECT_EQ(child<QListWidget>(w, "reservationList")->count(), 1);
    EXPECT_EQ(child<QLineEdit>(w, "numberEdit")->text(), QStringLiteral("7"));

    // Deleting asks first.
    messages.answerNext(MessageService::Yes);
    click(w, "deleteButton");
    EXPECT_EQ(messages.questions.value(0), ReservationText::deleteQuestion);
    EXPECT_EQ(child<QListWidget>(w, "reservationList")->count(), 0);
    // The rooms of 8 went with the direct delete and those of 7 with this one. Nothing holds 201
    // any more, so its mark returns to a single space.
    EXPECT_EQ(rows(R"(SELECT COUNT(*) FROM "ydfxk")"), 0);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "是否预订" FROM "kfztk" WHERE "客房号" = '201')"))
                  .toString(),
              QStringLiteral(" "));
}

// A unit removed from the signing units since the reservation was made: an edit of the phone
// number keeps it, and the next reservation's box no longer lists it.
TEST_F(ReservationWindowTest, AnEditKeepsAUnitNoLongerListed)
{
    // Only one of the two units is listed. The other exists solely in the row of reservation 8.
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "qddw" ("签单单位名称") VALUES ('东方公司'))"));
    for (const auto& [number, unit] : {std::pair{7, "东方公司"}, std::pair{8, "旧单位"}})
        execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "ydk" ("预订单号", "预订人姓名", "单位", "预订有效否")
            VALUES (?, '同名', ?, '是'))"), {number, QString::fromUtf8(unit)});
    desk.board.reservation = 8;
    ASSERT_TRUE(desk.host.open(QStringLiteral("ReservationWindow")));
    QWidget* w = window("ReservationWindow");
    ASSERT_EQ(child<QLineEdit>(w, "numberEdit")->text(), QStringLiteral("8"));
    auto* company = child<QComboBox>(w, "companyBox");
    // The box must show the unlisted unit, or confirming an edit would replace it with whatever
    // the box shows instead.
    EXPECT_EQ(company->currentText(), QStringLiteral("旧单位"));

    click(w, "editButton");
    child<QLineEdit>(w, "phoneEdit")->setText(QStringLiteral("13900000000"));
    click(w, "confirmButton");
    EXPECT_EQ(messages.infos.value(0), ReservationText::edited);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "单位" FROM "ydk" WHERE "预订单号" = 8)")).toString(),
              QStringLiteral("旧单位"));

    auto* list = child<QListWidget>(w, "reservationList");
    // The list's order is not assumed: rows are tried until the number shown is 7. Setting the
    // current row does not emit itemClicked, so the signal is sent by hand.
    for (int row = 0; row < list->count(); ++row) {
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
        if (child<QLineEdit>(w, "numberEdit")->text() == QStringLiteral("7"))
            break;
    }
    ASSERT_EQ(child<QLineEdit>(w, "numberEdit")->text(), QStringLiteral("7"));
    EXPECT_EQ(company->currentText(), QStringLiteral("东方公司"));
    // The entry added for reservation 8 must not stay behind, or it could be chosen for another
    // reservation.
    EXPECT_EQ(company->findText(QStringLiteral("旧单位")), -1);
}

TEST_F(ReservationWindowTest, SearchKeepsTheReservationWindowDisabledUntilItCloses)
{
    ASSERT_TRUE(desk.host.open(QStringLiteral("ReservationWindow")));
    QWidget* w = window("ReservationWindow");
    click(w, "searchButton");
    QWidget* search = window("AvailabilitySearchWindow");
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(search->windowTitle(), QStringLiteral("可预定房间查询"));
    EXPECT_FALSE(w->isEnabled());
    // Counted from the table, so the check holds if the sample hotel gains rooms. Before a search
    // the list shows all of them.
    const int rooms = rows(R"(SELECT COUNT(*) FROM "kfztk")");
    EXPECT_EQ(child<QListWidget>(search, "roomList")->count(), rooms);
    EXPECT_EQ(child<QComboBox>(search, "typeBox")->itemText(0), QStringLiteral("所有房型"));

    auto* type = child<QComboBox>(search, "typeBox");
    type->setCurrentIndex(type->findText(QStringLiteral("豪华套房")));
    click(search, "searchButton");
    // The sample hotel has four rooms of this type; the message and the list must agree on that.
    EXPECT_EQ(messages.infos.value(0), AvailabilityText::resultText(4));
    EXPECT_EQ(child<QListWidget>(search, "roomList")->count(), 4);
    saveWindowShot(*search, "availability_search_window");

    click(search, "returnButton");
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(w->isEnabled());
    // Closing gives control back one level only. The reservation window is still open, so the main
    // window stays disabled.
    EXPECT_FALSE(desk.session.mainWindow().isEnabled());
}

TEST_F(ReservationWindowTest, ReminderOpensFromItsCommandAtTodaysArrivals)
{
    // By the fake clock, 2024-03-01, reservation 3 arrives today and reservation 4 tomorrow.
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "ydk" ("预订单号", "预订人姓名", "联系电话", "预订有效否")
        VALUES (3, '今天到', '138', '是'), (4, '明天到', '139', '是'))"));
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "ydfxk" ("预订单号", "房间号", "入住日期", "预住时间", "时间单位")
        VALUES (3, '201', '2024-03-01 18:00:00', 1, '天'), (3, '202', '2024-03-01 18:00:00', 1, '天'),
               (4, '203', '2024-03-02 12:00:01', 1, '天'))"));
    ASSERT_EQ(commands.run(QStringLiteral("ReservationReminderWindow")), DeskCommands::Outcome::Opened);
    QWidget* w = window("ReservationReminderWindow");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(child<QRadioButton>(w, "todayRadio")->isChecked());
    // Reservation 3 has two room rows but is listed once; the two rooms appear in the count label.
    // The spaces in that label are part of the expected text.
    EXPECT_EQ(child<QListWidget>(w, "reservationList")->count(), 1);
    EXPECT_EQ(child<QLabel>(w, "nameLabel")->text(), QStringLiteral("今天到"));
    EXPECT_EQ(child<QLabel>(w, "roomCountLabel")->text(), QStringLiteral("预订房间列表：   共   2   间  "));
    saveWindowShot(*w, "reservation_reminder_window");

    // A real mouse click, so the button's click handling runs as well as its checked state
    // changing.
    QTest::mouseClick(child<QRadioButton>(w, "tomorrowRadio"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(w, "nameLabel")->text(), QStringLiteral("明天到"));
    // Nothing expired: the details are blank.
    QTest::mouseClick(child<QRadioButton>(w, "expiredRadio"), Qt::LeftButton);
    EXPECT_EQ(child<QListWidget>(w, "reservationList")->count(), 0);
    EXPECT_TRUE(child<QLabel>(w, "nameLabel")->text().isEmpty());
    EXPECT_EQ(child<QLabel>(w, "roomCountLabel")->text(), QStringLiteral("预订房间列表：   共   0   间  "));

    click(w, "closeButton");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(desk.session.mainWindow().isEnabled());
}

}  // namespace
