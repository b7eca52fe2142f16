// The check-in window under the offscreen platform, opened through the window host on a
// sample hotel: a guest checked in through the controls, refusals, the close question, a
// stored-value card through its dialog, an opening from a reservation and the picker's
// entries. With WINDOW_SHOTS set to a folder, pictures of the window are written there.

#include "platform/window_host.h"
#include "roomdesk/access/stored_value_card_check_dialog.h"
#include "roomdesk/checkin/check_in_window.h"
#include "roomdesk/checkin/room_picker.h"
#include "roomdesk/core/counters.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/stored_value_card_check.h"
#include "roomdesk/desk/board_view.h"
#include "roomdesk/desk/customer_display_window.h"
#include "schema/password.h"
#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using window_probe::child;

// Runs the real window against a sample hotel database, with the clock, message boxes and board
// selection replaced by fakes. A test prepares rows, board state and queued answers first, then
// calls open(), because the opening itself reads them: it draws a stay number, lists the clean
// rooms and sets the defaults. After that it works the controls by object name and checks the
// widgets, the recorded messages and the database. Renaming a control in the window therefore
// breaks these tests.
class CheckInWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.setOperator(QStringLiteral("王丽"), OperatorLevel::manager);
        // The hotel's own place becomes the native place preselected for a guest, so it has to be
        // stored before the window opens.
        execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "酒店所在地" = '江浙')"));
    }

    // The window is built on the first call only and reused afterwards, so a second open() in a
    // test checks that the same object returns to its defaults. The customer display is put into
    // the services before the constructor receives them.
    void open()
    {
        if (!window) {
            desk.services.customerDisplay = &display;
            window = std::make_unique<CheckInWindow>(desk.services);
        }
        host.open(*window);
        // Qt gives keyboard focus only inside the active window. Without this call, hasFocus() and
        // focusWidget() in the tests would not follow setFocus().
        QApplication::setActiveWindow(window.get());
    }

    void type(const char* name, const QString& text) { window_probe::type(*window, name, text); }
    void click(const char* name) { window_probe::click(*window, name); }
    // Sets the index from code, so the window hears of the change only through the combo's index
    // signals, and of nothing when that entry is already current. A text not in the list gives
    // index -1, which clears the selection instead of failing here.
    void choose(const char* combo, const QString& text)
    {
        auto* box = child<QComboBox>(*window, combo);
        box->setCurrentIndex(box->findText(text));
    }
    RoomPicker& picker() { return window->roomPicker(); }
    double deposit() { return child<QDoubleSpinBox>(*window, "depositBox")->value(); }
    double price() { return child<QDoubleSpinBox>(*window, "priceBox")->value(); }
    double rate() { return child<QDoubleSpinBox>(*window, "rateBox")->value(); }
    void setPlannedStay(int days) { child<QSpinBox>(*window, "plannedStayBox")->setValue(days); }
    // Reads the room's state from the database and not from the picker, so it shows what other
    // desks would see.
    QString roomState(const QString& room)
    {
        return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "客房状态" FROM "kfztk" WHERE "客房号" = ?)"), {room})
            .toString();
    }
    // The last stay number given out. The sample hotel stands at 10000, so an opening shows 10001
    // and a number given back leaves 10000 again.
    qint64 counter() { return readCounter(hotel.main(), Counter::StayNumber).value; }
    // Looks for a label with exactly this text anywhere in the display. It does not tell which
    // label it was or whether it is visible.
    bool displayShows(const QString& text)
    {
        for (const QLabel* label : display.findChildren<QLabel*>())
            if (label->text() == text)
                return true;
        return false;
    }
    // Adds card 6001 with password 1234, an 80 % room rate and a full set of guest details. The
    // password column holds a hash, so the dialog has to match the typed text against that. The
    // ASSERT leaves only this helper: after a failure the calling test still runs on.
    void addStoredValueCard(double balance)
    {
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("hyzl"),
                              {{QStringLiteral("会员卡号"), QStringLiteral("6001")},
                               {QStringLiteral("性质"), CardKind::storedValue},
                               {QStringLiteral("密码"), hashPassword(QStringLiteral("1234"))},
                               {QStringLiteral("储值金额"), balance},
                               {QStringLiteral("姓名"), QStringLiteral("赵六")},
                               {QStringLiteral("性别"), QStringLiteral("女")},
                               {QStringLiteral("证件类型"), QStringLiteral("护照")},
                               {QStringLiteral("证件号码"), QStringLiteral("E1234567")},
                               {QStringLiteral("地址"), QStringLiteral("广州")},
                               {QStringLiteral("客房折扣"), 80.0}})
                        .ok());
    }
    // Needs the dialog to be open already, which choosing the stored-value payment does. The card
    // number is fixed to the one addStoredValueCard() inserts, so only the password can vary.
    void passCardCheck(const QString& password)
    {
        StoredValueCardCheckDialog& dialog = window->cardCheck();
        QTest::keyClicks(window_probe::child<QLineEdit>(dialog, "cardNumberEdit"), QStringLiteral("6001"));
        QTest::keyClicks(window_probe::child<QLineEdit>(dialog, "passwordEdit"), password);
        window_probe::click(dialog, "confirmButton");
    }

    // The order of the members matters. The desk services are built from the database, clock and
    // messages above them, and the references below bind to parts of the desk services.
    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    // Ten in the morning lies outside the early-morning hours, which the picker test relies on
    // before it moves the clock to six.
    FakeSystemClock clock{QStringLiteral("2024-03-05 10:00:00")};
    // Takes the place of modal boxes: it records each text and answers questions from the queue
    // filled by answerNext(), in order. A test must queue its answers before the click that asks.
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskSession& session = desk.session;
    WindowHost& host = desk.host;
    CustomerDisplayWindow display;
    FakeBoardSelection& board = desk.board;
    // References to running counts, so a test reads the value of the moment and needs no getter.
    const int& boardReads = desk.boardReads;
    const int& recounts = desk.recounts;
    // Declared last and so destroyed first, while the display, host and database it was given
    // still exist.
    std::unique_ptr<CheckInWindow> window;
};

TEST_F(CheckInWindowTest, GuestCheckedInThroughTheWindow)
{
    // Without this choice on the board the picker starts at the first clean room, 201, as the
    // other tests show.
    board.rooms[BoardPage::Clean] = QStringLiteral("203");
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("入住登记"));
    EXPECT_EQ(window->size(), QSize(791, 606));
    EXPECT_EQ(window->x(), 112);
    // While the check-in is open the main window takes no input. Each way of closing has to enable
    // it again, which is checked after the confirm, the cancel and the failed opening.
    EXPECT_FALSE(session.mainWindow().isEnabled());
    EXPECT_EQ(child<QLabel>(*window, "stayNumberLabel")->text(), QStringLiteral("10001"));
    EXPECT_EQ(child<QComboBox>(*window, "nativePlaceBox")->currentText(), QStringLiteral("江浙"));
    EXPECT_EQ(child<QComboBox>(*window, "signingUnitBox")->currentText(), QStringLiteral("请选择签单单位名称"));
    EXPECT_EQ(picker().currentRoom(), QStringLiteral("203")) << "the board's current clean room";
    EXPECT_EQ(price(), 168);
    EXPECT_EQ(deposit(), 100);
    EXPECT_EQ(child<QLabel>(*window, "countLabel")->text(), QStringLiteral("移入房间数量：  0   "));

    type("nameEdit", QStringLiteral("张三"));
    // The first six characters of a resident ID name its region, and reaching that length fills
    // the address. The number is typed in two parts so that the test can look at the address
    // between them.
    type("documentNumberEdit", QStringLiteral("110105"));
    EXPECT_EQ(child<QLineEdit>(*window, "addressEdit")->text(), QStringLiteral("北京市朝阳区"))
        << "six characters: the region";
    // A hand-made address replaces the region before the rest is typed. A lookup run again at 18
    // characters would overwrite the clerk's text.
    child<QLineEdit>(*window, "addressEdit")->setText(QStringLiteral("北京市朝阳区建国路1号"));
    type("documentNumberEdit", QStringLiteral("19491231002X"));
    EXPECT_EQ(child<QLineEdit>(*window, "addressEdit")->text(), QStringLiteral("北京市朝阳区建国路1号"))
        << "later characters leave the address";

    click("moveInButton");
    // The room is marked in the shared database as soon as it moves in, before any confirm, so
    // that other desks no longer offer it.
    EXPECT_EQ(roomState(QStringLiteral("203")), RoomState::opening);
    // The deposit is a base of 100 plus price times planned stay for each pick: 100 + 168 × 1 =
    // 268.
    EXPECT_EQ(deposit(), 268);
    EXPECT_EQ(picker().currentRoom(), QStringLiteral("204")) << "the room that followed";
    EXPECT_EQ(price(), 168);
    setPlannedStay(2);
    click("moveInButton");
    // The second room is planned for two days: 268 + 168 × 2 = 604. The first room keeps its
    // single day, as the rows read back below confirm.
    EXPECT_EQ(deposit(), 604);
    EXPECT_EQ(child<QLabel>(*window, "countLabel")->text(), QStringLiteral("移入房间数量：  2   "));
    EXPECT_TRUE(displayShows(QStringLiteral("604"))) << "the customer display follows the deposit";

    choose("paymentKindBox", PaymentKind::creditCard);
    EXPECT_EQ(deposit(), 604) << "a credit card keeps the deposit";
    EXPECT_TRUE(child<QLineEdit>(*window, "sharedEntryEdit")->isVisible());
    EXPECT_EQ(child<QLabel>(*window, "sharedEntryLabel")->text(), QStringLiteral("卡号:  "));
    EXPECT_EQ(child<QComboBox>(*window, "bankBox")->currentText(), QStringLiteral("工商银行"));
    // The address entry shrinks from 625 to 377 pixels to make room for the card number and bank.
    // Going back to cash has to restore the full width.
    EXPECT_EQ(child<QLineEdit>(*window, "addressEdit")->width(), 377);
    type("sharedEntryEdit", QStringLiteral("6222020000000001"));
    saveWindowShot(*window, "check_in_filled");

    bool confirmOffWhileAsked = false;
    // The hook runs while the question is being asked and before its text is recorded, so an empty
    // list means the first question. It catches the confirm button switched off at that moment,
    // which keeps a second press from starting the same check-in again.
    messages.onQuestion = [&](const QString&) {
        if (messages.questions.isEmpty())
            confirmOffWhileAsked = !child<QPushButton>(*window, "confirmButton")->isEnabled();
    };
    // Yes goes to the check-in question and No to the offer to print the slip, in the order in
    // which they are asked.
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);
    click("confirmButton");

    EXPECT_TRUE(confirmOffWhileAsked);
    EXPECT_EQ(messages.questions,
              QStringList({QStringLiteral("确定客人 张三 入住？       \n\r\n\r"), QStringLiteral("入住登记成功,是否打印客人入住单？\n\r\n\r")}));
    EXPECT_TRUE(messages.infos.isEmpty()) << messages.infos.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(host.isOpen(*window));
    EXPECT_TRUE(session.mainWindow().isEnabled());
    EXPECT_EQ(recounts, 1);
    // A lower bound only, so that further reads of the board do not fail the test.
    EXPECT_GE(boardReads, 2);

    // Ordered by row id, so the rows come back in the order the rooms were picked: 203, then 204.
    QSqlQuery rooms = execOrFail(hotel.main(), QStringLiteral(
        R"(SELECT "业务单编号", "所开房间号", "开房价", "预住时间", "付款方式", "信用卡号", "开户银行", "预收款",
                  "开房操作员", "客人姓名", "证件号码", "国籍", "地址", "性别" FROM "krrzk" ORDER BY "rid")"));
    const QStringList expectedRooms{QStringLiteral("203"), QStringLiteral("204")};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(rooms.next());
        EXPECT_EQ(rooms.value(0).toLongLong(), 10001);
        EXPECT_EQ(rooms.value(1).toString(), expectedRooms[i]);
        EXPECT_EQ(rooms.value(2).toDouble(), 168);
        // The planned days belong to each room, 1 for 203 and 2 for 204, while the guest and
        // payment columns are the same in both rows.
        EXPECT_EQ(rooms.value(3).toDouble(), i + 1);
        EXPECT_EQ(rooms.value(4).toString(), PaymentKind::creditCard);
        EXPECT_EQ(rooms.value(5).toString(), QStringLiteral("6222020000000001"));
        EXPECT_EQ(rooms.value(6).toString(), QStringLiteral("工商银行"));
        // Both rows carry the whole deposit of 604, not a share of it. Adding this column up over
        // a stay's rooms would count the money twice, giving 1208.
        EXPECT_EQ(rooms.value(7).toDouble(), 604);
        // The operator's name is stored with four trailing spaces, and the comparison is exact.
        // Code that looks rows up by operator has to allow for the padding.
        EXPECT_EQ(rooms.value(8).toString(), QStringLiteral("王丽    "));
        EXPECT_EQ(rooms.value(9).toString(), QStringLiteral("张三"));
        EXPECT_EQ(rooms.value(10).toString(), QStringLiteral("11010519491231002X"));
        EXPECT_EQ(rooms.value(11).toString(), QStringLiteral("江浙"));
        EXPECT_EQ(rooms.value(12).toString(), QStringLiteral("北京市朝阳区建国路1号"));
        EXPECT_EQ(rooms.value(13).toString(), QStringLiteral("男"));
        EXPECT_EQ(roomState(expectedRooms[i]), RoomState::occupied);
    }
    EXPECT_FALSE(rooms.next());
    // The cash table holds the stay's deposit as a single sum of 604, although two rooms were
    // opened.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "收支现金数" FROM "dqxjk" WHERE "业务单编号" = 10001)"))
                  .toDouble(),
              604);
    EXPECT_EQ(counter(), 10001) << "the number used is kept";
}

TEST_F(CheckInWindowTest, RefusalsAndTheCloseQuestion)
{
    execOrFail(hotel.db().settings(), QStringLiteral(R"(UPDATE "sjk" SET "是否使用客显屏" = 1)"));
    // The panel is put up first, since the later check that it is gone would also pass if it had
    // never been shown.
    display.showCheckInPanel();
    open();

    // Confirming with no name stops before any question: only the message is recorded, the window
    // stays open and the button is on again for another try.
    click("confirmButton");
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("请输入入住客人的姓名！\n\r\n\r")});
    EXPECT_TRUE(host.isOpen(*window));
    EXPECT_TRUE(child<QPushButton>(*window, "confirmButton")->isEnabled());

    // The first room is picked; another program takes the next one meanwhile.
    click("moveInButton");
    EXPECT_EQ(picker().currentRoom(), QStringLiteral("202"));
    // Changes the room behind the picker's back: its list still offers 202 as clean. Moving a room
    // in must therefore check the state in the database and not trust the list.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '有客' WHERE "客房号" = '202')"));
    click("moveInButton");
    EXPECT_EQ(messages.infos.back(), QStringLiteral("此房间状态已改变，请重新选择房间！\n\r\n\r"));
    // The refused move leaves no trace: still one pick, and the deposit stays at 268 for room 201
    // alone.
    EXPECT_EQ(picker().pickCount(), 1);
    EXPECT_EQ(deposit(), 268);
    EXPECT_EQ(picker().currentRoom(), QStringLiteral("203")) << "the list read again, without the taken room";

    // Esc in an entry reaches the window.
    messages.answerNext(MessageService::No);
    QTest::keyClick(child<QLineEdit>(*window, "nameEdit"), Qt::Key_Escape);
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("确定要关闭入住登记窗口？\n\r\n\r")});
    EXPECT_TRUE(host.isOpen(*window));

    messages.answerNext(MessageService::Yes);
    click("cancelButton");
    EXPECT_FALSE(host.isOpen(*window));
    EXPECT_EQ(roomState(QStringLiteral("201")), RoomState::clean) << "the picks are released";
    // The opening had raised the counter to 10001. Closing without a check-in puts it back to
    // 10000, so the sequence keeps no gap.
    EXPECT_EQ(counter(), 10000) << "the unused number is given back";
    EXPECT_FALSE(display.isCheckInPanelShown());
    EXPECT_EQ(recounts, 1);
    EXPECT_TRUE(session.mainWindow().isEnabled());
}

TEST_F(CheckInWindowTest, WithoutANumberTheWindowShowsTheFailureAndCloses)
{
    // The counter cannot be posted (as when the database stays busy past its timeout).
    execOrFail(hotel.main(), QStringLiteral(
        R"(CREATE TRIGGER "busy" BEFORE UPDATE ON "ywdbh" BEGIN SELECT RAISE(ABORT, 'database is locked'); END)"));
    // Plants a room left in the opening state with no pick in this window, so the test can see
    // that the failed opening still runs the full closing work and frees it.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '开房中' WHERE "客房号" = '301')"));
    open();

    // The failure arises inside the opening itself, so the host must not be left believing the
    // window is open, or the main window would stay disabled.
    EXPECT_FALSE(host.isOpen(*window));
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(messages.infos.size(), 1);
    // The driver's text: a server's leads with its "ERROR:".
    EXPECT_TRUE(messages.infos[0].startsWith(QStringLiteral("数据库操作失败：")) &&
                messages.infos[0].contains(QStringLiteral("database is locked")))
        << messages.infos[0].toStdString();
    EXPECT_TRUE(session.mainWindow().isEnabled());
    // The posting was refused, so there is no number to give back. Lowering the counter here would
    // hand out a used number later.
    EXPECT_EQ(counter(), 10000);
    EXPECT_EQ(roomState(QStringLiteral("301")), RoomState::clean) << "the close released the picks";
    EXPECT_EQ(recounts, 1);

    // Once the counter can be posted again, the next opening is an ordinary one.
    execOrFail(hotel.main(), QStringLiteral(R"(DROP TRIGGER "busy")"));
    open();
    EXPECT_TRUE(host.isOpen(*window));
    EXPECT_EQ(child<QLabel>(*window, "stayNumberLabel")->text(), QStringLiteral("10001"));
}

TEST_F(CheckInWindowTest, StoredValueCardThroughItsDialog)
{
    // A balance of 500 covers the deposit of 268 and leaves a remainder that can be checked at the
    // end.
    addStoredValueCard(500);
    open();
    click("moveInButton");
    ASSERT_EQ(deposit(), 268);
    // Taken after the move, so it is the price offered for the room now current, not for the one
    // already picked.
    const double nextPrice = price();

    choose("paymentKindBox", PaymentKind::storedValueCard);
    // Choosing the payment kind has already opened the dialog. cardCheck() only gives access to
    // it.
    StoredValueCardCheckDialog& dialog = window->cardCheck();
    ASSERT_TRUE(host.isOpen(dialog));
    EXPECT_FALSE(window->isEnabled()) << "the check-in waits for the card";
    saveWindowShot(dialog, "stored_value_card_dialog");

    passCardCheck(QStringLiteral("1234"));
    EXPECT_FALSE(host.isOpen(dialog));
    EXPECT_TRUE(window->isEnabled());
    auto* entry = child<QLineEdit>(*window, "sharedEntryEdit");
    EXPECT_EQ(entry->text(), QStringLiteral("6001"));
    // The number comes from a card that passed its password, so the entry is locked. Typing over
    // it would charge a card nobody checked.
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_EQ(child<QLabel>(*window, "sharedEntryLabel")->text(), QStringLiteral("卡号:  "));
    EXPECT_EQ(child<QLineEdit>(*window, "addressEdit")->width(), 377);
    EXPECT_EQ(child<QLineEdit>(*window, "remarkEdit")->width(), 625);
    // The card fills the guest and the rate; the price shown stays.
    EXPECT_EQ(child<QLineEdit>(*window, "nameEdit")->text(), QStringLiteral("赵六"));
    EXPECT_TRUE(child<QRadioButton>(*window, "femaleButton")->isChecked());
    EXPECT_EQ(child<QComboBox>(*window, "documentKindBox")->currentText(), QStringLiteral("护照"));
    EXPECT_EQ(child<QLineEdit>(*window, "addressEdit")->text(), QStringLiteral("广州"));
    // The rate becomes the card's 80 while the price keeps the value noted above. The card thus
    // changes no amount already on show, and the deposit is still 268 at the confirm.
    EXPECT_EQ(rate(), 80);
    EXPECT_EQ(price(), nextPrice);

    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);
    click("confirmButton");
    EXPECT_FALSE(host.isOpen(*window));
    // The confirm takes the deposit off the card: 500 - 268 = 232.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "储值金额" FROM "hyzl" WHERE "会员卡号" = '6001')"))
                  .toDouble(),
              232);
    // The stay's own record keeps the card number, which ties the charge to stay 10001.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "会员卡号" FROM "zzkrk" WHERE "业务单编号" = 10001)"))
                  .toString(),
              QStringLiteral("6001"));
}

TEST_F(CheckInWindowTest, CardCancelOrFrameCloseSetsTheWindowBackToCash)
{
    addStoredValueCard(500);
    open();
    // The dialog can be left by its button or by the window frame, and both have to undo the
    // payment choice. Both passes use the same window, so the second also shows that the first
    // left it in working order.
    for (bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame ? "frame" : "cancel");
        choose("paymentKindBox", PaymentKind::creditCard);
        // Values away from the defaults, 555 and 90, so that the return to 100 and 100 can be
        // seen. Left untouched they would pass without any reset.
        child<QDoubleSpinBox>(*window, "depositBox")->setValue(555);
        child<QDoubleSpinBox>(*window, "rateBox")->setValue(90);
        choose("paymentKindBox", PaymentKind::storedValueCard);
        StoredValueCardCheckDialog& dialog = window->cardCheck();
        ASSERT_TRUE(host.isOpen(dialog));
        if (byFrame)
            dialog.close();
        else
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        EXPECT_TRUE(window->isEnabled());
        // With no card accepted, the stored-value kind must not stay selected, or a confirm could
        // go ahead with no card behind it.
        EXPECT_EQ(child<QComboBox>(*window, "paymentKindBox")->currentText(), PaymentKind::cash);
        EXPECT_EQ(deposit(), 100);
        EXPECT_EQ(rate(), 100);
        EXPECT_TRUE(child<QLineEdit>(*window, "sharedEntryEdit")->isHidden());
        EXPECT_TRUE(child<QComboBox>(*window, "bankBox")->isHidden());
        EXPECT_EQ(child<QLineEdit>(*window, "addressEdit")->width(), 625);
    }
}

TEST_F(CheckInWindowTest, OpeningFromAReservation)
{
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ydk"),
                          {{QStringLiteral("预订单号"), 12},
                           {QStringLiteral("预订人姓名"), QStringLiteral("李四")},
                           {QStringLiteral("地址"), QStringLiteral("上海")},
                           {QStringLiteral("预订有效否"), QStringLiteral("是")}})
                    .ok());
    // Two reserved rooms for two days at 150 each, a price of the reservation's own that differs
    // from the rooms' list price. One of them is then made occupied, so that just part of the
    // reservation can be moved in.
    for (const char* room : {"301", "302"})
        ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("ydfxk"),
                              {{QStringLiteral("预订单号"), 12},
                               {QStringLiteral("房间号"), QString::fromUtf8(room)},
                               {QStringLiteral("入住日期"), QStringLiteral("2024-03-05 12:00:00")},
                               {QStringLiteral("预住时间"), 2.0},
                               {QStringLiteral("时间单位"), QStringLiteral("天")},
                               {QStringLiteral("单价"), 150.0}})
                        .ok());
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "kfztk" SET "客房状态" = '有客' WHERE "客房号" = '302')"));
    // The board says which reservation is chosen, and the session value says that the opening
    // should use it. Both must be set before open().
    board.reservation = 12;
    session.reservationToCheckIn = 1;
    open();

    EXPECT_EQ(messages.infos, QStringList{QStringLiteral(
        "预定房间列表中有房间未在可开房间列表中，请退出入住登记处理对应房间后再进行预定转入住操作！     "
        "您也可以手工移入其他房间至右边待开房间列表继续登记入住！      \n\r\n\r")});
    // The free room is picked in spite of the message, so the clerk can go on with it or add
    // others by hand.
    EXPECT_EQ(picker().pickCount(), 1);
    EXPECT_EQ(roomState(QStringLiteral("301")), RoomState::opening);
    // Base plus the reserved price for the reserved days: 100 + 150 × 2 = 400. Room 302 adds
    // nothing.
    EXPECT_EQ(deposit(), 400);
    EXPECT_EQ(child<QLineEdit>(*window, "nameEdit")->text(), QStringLiteral("李四"));
    EXPECT_EQ(child<QLineEdit>(*window, "remarkEdit")->text(), QStringLiteral("预定单号:  12"));
    EXPECT_EQ(child<QComboBox>(*window, "documentKindBox")->currentText(), QStringLiteral("其他"));
    EXPECT_EQ(child<QLabel>(*window, "countLabel")->text(), QStringLiteral("移入房间数量：  1   "));

    messages.answerNext(MessageService::Yes);
    click("cancelButton");
    // Closing clears the request. The board still has reservation 12 selected, so without this the
    // next opening would take it up again.
    EXPECT_EQ(session.reservationToCheckIn, 0);
    EXPECT_EQ(roomState(QStringLiteral("301")), RoomState::clean);

    // The next opening starts from the defaults, with an empty pick list.
    open();
    EXPECT_EQ(picker().pickCount(), 0);
    EXPECT_TRUE(child<QLineEdit>(*window, "nameEdit")->text().isEmpty());
    EXPECT_EQ(deposit(), 100);
}

TEST_F(CheckInWindowTest, PickerEntries)
{
    open();
    ASSERT_EQ(picker().currentRoom(), QStringLiteral("201"));

    // A negative rate is refused back to 100.
    auto* rateBox = child<QDoubleSpinBox>(*window, "rateBox");
    // The entry is changed with the focus in it, as when the clerk types. The ASSERT makes sure of
    // that before anything is concluded from the price.
    rateBox->setFocus();
    ASSERT_TRUE(rateBox->hasFocus());
    rateBox->setValue(85);
    EXPECT_DOUBLE_EQ(price(), 142.8) << "168 × 85%, to the fen";
    EXPECT_EQ(child<QDoubleSpinBox>(*window, "priceBox")->text(), QStringLiteral("142.80"));
    // The box itself accepts negative numbers. The refusal comes from the window, which sets the
    // rate to 100 and so the price to the full 168.
    rateBox->setValue(-10);
    EXPECT_EQ(messages.infos.back(), QStringLiteral("折扣率不能为负数！    \n\r\n\r"));
    EXPECT_EQ(rate(), 100);
    EXPECT_EQ(price(), 168);

    // Leaving the price gives the rate; a negative price is refused and changes nothing.
    auto* priceBox = child<QDoubleSpinBox>(*window, "priceBox");
    priceBox->setFocus();
    priceBox->setValue(126);
    // Moving the focus away is what ends the price entry. The rate is then worked out backwards:
    // 126 / 168 = 75 %.
    child<QLineEdit>(*window, "nameEdit")->setFocus();
    EXPECT_EQ(rate(), 75);
    priceBox->setFocus();
    priceBox->setValue(-5);
    child<QLineEdit>(*window, "nameEdit")->setFocus();
    EXPECT_EQ(messages.infos.back(), QStringLiteral("折扣率不能为负数！    \n\r\n\r"));
    EXPECT_EQ(rate(), 75);
    // Unlike the rate, a refused price stays in its box as typed. Only the rate is protected, at
    // its last good value of 75.
    EXPECT_EQ(price(), -5);

    // The type filter shows the clean rooms of one type.
    choose("typeFilterBox", QStringLiteral("豪华套房"));
    // The filter also moves the current room to the first of the new list, 508, so a following
    // move takes a room that is on show.
    EXPECT_EQ(picker().roomList().rowCount(), 4);
    EXPECT_EQ(picker().currentRoom(), QStringLiteral("508"));
    choose("typeFilterBox", QStringLiteral("所有可开房型房间"));
    EXPECT_EQ(picker().roomList().rowCount(), 30);

    // The quick entry by room code: the rule-2 room 205.
    picker().focusQuickEntry();
    QTest::keyClicks(child<QLineEdit>(*window, "quickRoomEdit"), QStringLiteral("8205"));
    EXPECT_EQ(picker().currentRoom(), QStringLiteral("205"));
    EXPECT_TRUE(child<QLineEdit>(*window, "quickRoomEdit")->text().isEmpty());
    EXPECT_TRUE(priceBox->hasFocus());

    // Hourly on a rule-2 type: the packages, their price unscaled by the rate.
    child<QCheckBox>(*window, "hourlyBox")->setChecked(true);
    auto* packages = child<QComboBox>(*window, "packageBox");
    EXPECT_TRUE(packages->isVisible());
    EXPECT_EQ(packages->itemText(0), QStringLiteral("2小时房"));
    EXPECT_EQ(packages->itemText(2), QStringLiteral("12小时房"));
    EXPECT_EQ(price(), 60);
    EXPECT_EQ(child<QLabel>(*window, "plannedStayLabel")->text(), QStringLiteral("标准：  "));
    // The second package costs 120 and stands for a stay of 6, which is what the pick stores
    // below.
    packages->setCurrentIndex(1);
    EXPECT_EQ(price(), 120);
    click("moveInButton");
    // The package price is for the whole package: 100 + 120 = 220. Multiplying it by the stored
    // stay of 6, as is done with days, would give 820.
    EXPECT_EQ(deposit(), 220) << "a package adds its price";
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "预住时间" FROM "kflsk")")).toDouble(), 6);
    // The hourly choice holds for one pick. After the move the picker is back to days, so the next
    // room is not sold by the hour by accident.
    EXPECT_FALSE(child<QCheckBox>(*window, "hourlyBox")->isChecked());
    EXPECT_EQ(child<QLabel>(*window, "plannedStayLabel")->text(), QStringLiteral("预住：  "));
    EXPECT_EQ(child<QLabel>(*window, "unitLabel")->text(), QStringLiteral("天"));

    // Moving the pick out takes its estimate off.
    click("moveOutButton");
    EXPECT_EQ(deposit(), 100);
    EXPECT_EQ(picker().pickCount(), 0);
    // With no picks left the button answers with a message and leaves the deposit alone.
    click("moveOutButton");
    EXPECT_EQ(messages.infos.back(), QStringLiteral("无可操作房间！               \n\r\n\r"));

    // Signed bills take no deposit; back to cash gives a fixed 100.
    choose("paymentKindBox", PaymentKind::signedBill);
    EXPECT_TRUE(child<QDoubleSpinBox>(*window, "depositBox")->isHidden());
    click("moveInButton");
    // A signed bill keeps the deposit at 0 even when a room moves in.
    EXPECT_EQ(deposit(), 0);
    choose("paymentKindBox", PaymentKind::cash);
    // The picked room's 168 is not added when cash comes back, so the deposit is 100 and not 268.
    EXPECT_EQ(deposit(), 100);

    // Outside the early-morning hours the box stays off.
    execOrFail(hotel.main(), QStringLiteral(R"(UPDATE "ywdbh" SET "凌晨房价" = 1)"));
    messages.answerNext(MessageService::Yes);
    click("cancelButton");
    open();
    auto* early = child<QCheckBox>(*window, "earlyMorningBox");
    ASSERT_TRUE(early->isVisible());
    QTest::mouseClick(early, Qt::LeftButton);
    EXPECT_EQ(messages.infos.back(),
              QStringLiteral("现在时间不在凌晨时段内(0点至6点)，不能按凌晨规则开房入住！      \n\r\n\r"));
    EXPECT_FALSE(early->isChecked());
    // Six o'clock exactly still counts as early morning: the upper end of the range is included.
    // The check reads the clock at the click, so no reopening is needed.
    clock.set(QStringLiteral("2024-03-05 06:00:00"));
    QTest::mouseClick(early, Qt::LeftButton);
    EXPECT_TRUE(early->isChecked());
    EXPECT_EQ(child<QDoubleSpinBox>(*window, "earlyPriceBox")->value(), 98);
}

TEST_F(CheckInWindowTest, GuestHistoryFillsTheGuest)
{
    // The apostrophe in the name matters: pasted into an SQL text it would end the string early,
    // so the lookup only finds this guest if the name is passed on properly.
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("lskr"),
                          {{QStringLiteral("姓名"), QStringLiteral("O'Brien")},
                           {QStringLiteral("证件号码"), QStringLiteral("P778899")},
                           {QStringLiteral("证件类型"), QStringLiteral("护照")},
                           {QStringLiteral("性别"), QStringLiteral("女")},
                           {QStringLiteral("籍贯"), QStringLiteral("英国")},
                           {QStringLiteral("地址"), QStringLiteral("London")},
                           {QStringLiteral("入住次数"), 2},
                           {QStringLiteral("类别"), QStringLiteral("VIP")},
                           {QStringLiteral("习惯"), QStringLiteral("高楼层")}})
                    .ok());
    open();
    type("nameEdit", QStringLiteral("O'Brien"));
    auto* panel = child<QFrame>(*window, "historyPanel");
    // Typing a name that has earlier stays opens the panel by itself, with no button pressed.
    ASSERT_TRUE(panel->isVisible());
    auto* grid = child<QTableWidget>(*window, "historyGrid");
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("P778899"));
    // A resident ID of 18 characters is shown whole.
    const int idWidth = grid->fontMetrics().horizontalAdvance(QStringLiteral("11010519491231002X"));
    // The room needed is the text, the style's margin on both sides and 8 pixels to spare, all
    // measured with the grid's own font so that the check holds on other systems.
    EXPECT_GE(grid->columnWidth(1), idWidth + 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8);
    // At least 40 pixels of the fourth column must lie inside the view, so widening the number
    // column cannot push the last one out.
    EXPECT_LE(grid->columnViewportPosition(3) + 40, grid->viewport()->width()) << "the last column in view";
    click("chooseButton");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(child<QLineEdit>(*window, "nameEdit")->text(), QStringLiteral("O'Brien"));
    EXPECT_EQ(child<QLineEdit>(*window, "documentNumberEdit")->text(), QStringLiteral("P778899"));
    EXPECT_EQ(child<QComboBox>(*window, "documentKindBox")->currentText(), QStringLiteral("护照"));
    EXPECT_TRUE(child<QRadioButton>(*window, "femaleButton")->isChecked());
    EXPECT_EQ(child<QComboBox>(*window, "nativePlaceBox")->currentText(), QStringLiteral("英国"));
    // The remark joins the guest's category and habits with three spaces between them.
    EXPECT_EQ(child<QLineEdit>(*window, "remarkEdit")->text(), QStringLiteral("VIP   高楼层"));
    // The guest's details are complete after the choice, so the focus skips them and waits at the
    // payment.
    EXPECT_TRUE(child<QComboBox>(*window, "paymentKindBox")->hasFocus());

    // A group name typed into the shared entry that is a member card number fills the guest.
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("hyzl"),
                          {{QStringLiteral("会员卡号"), QStringLiteral("9001")},
                           {QStringLiteral("性质"), CardKind::points},
                           {QStringLiteral("姓名"), QStringLiteral("钱七")},
                           {QStringLiteral("客房折扣"), 88.0}})
                    .ok());
    // For a group the shared entry takes the team name instead of a card number, as its label
    // shows. The member lookup works on that text too.
    choose("guestKindBox", GuestKind::group);
    EXPECT_EQ(child<QLabel>(*window, "sharedEntryLabel")->text(), QStringLiteral("团队名称:  "));
    type("sharedEntryEdit", QStringLiteral("9001"));
    // The card's holder replaces the name taken from the history a moment ago, and the card's 88
    // becomes the rate.
    EXPECT_EQ(child<QLineEdit>(*window, "nameEdit")->text(), QStringLiteral("钱七"));
    EXPECT_EQ(rate(), 88);
}

}  // namespace

namespace {

// Guards the price that goes with a room found by code. Both the box and the stored pick are
// checked, since a right label beside a stale price box would still sell the room wrongly.
TEST_F(CheckInWindowTest, TheQuickEntryTakesTheRoomsOwnPrice)
{
    open();
    ASSERT_EQ(picker().currentRoom(), QStringLiteral("201"));
    ASSERT_EQ(price(), 168);
    auto* quick = child<QLineEdit>(*window, "quickRoomEdit");

    // 305 is a 198 room: it moved in at 201's 168.
    picker().focusQuickEntry();
    QTest::keyClicks(quick, QStringLiteral("8305"));
    EXPECT_EQ(picker().currentRoom(), QStringLiteral("305"));
    EXPECT_EQ(child<QLabel>(*window, "dayPriceLabel")->text(), QStringLiteral("198"));
    EXPECT_EQ(price(), 198);
    EXPECT_TRUE(child<QDoubleSpinBox>(*window, "priceBox")->hasFocus());
    click("moveInButton");
    // The pick table is read and not the box, because its price is what the stay will be charged
    // by.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "开房价" FROM "kflsk" WHERE "客房号" = '305')"))
                  .toDouble(),
              198);

    // With a rate, as a click gives it: not rounded.
    picker().setRate(85);
    picker().focusQuickEntry();
    QTest::keyClicks(quick, QStringLiteral("8307"));
    EXPECT_EQ(picker().currentRoom(), QStringLiteral("307"));
    // The room's own price is 228, and 228 × 85 % = 193.8. The comparison allows for the last bits
    // of floating-point arithmetic.
    EXPECT_DOUBLE_EQ(price(), 193.8);
    EXPECT_EQ(rate(), 85);
}

// Follows the Enter key from entry to entry. The path depends on the payment kind: cash goes
// straight to the address, a cheque first passes the shared entry and the bank.
TEST_F(CheckInWindowTest, EnterMovesThroughTheGuestPanelToTheRooms)
{
    open();
    // Puts the focus on a widget, presses Enter there and returns whatever holds the focus
    // afterwards, so each check covers a single step and does not depend on the one before.
    const auto enterOn = [&](QWidget* widget) {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Return);
        return QApplication::focusWidget();
    };
    // The focus may rest on a part of the expected control, such as the line edit inside an
    // editable combo box, or on a widget that passes its focus on to it. All of these count as
    // having arrived.
    const auto focusedIs = [](QWidget* focused, QWidget* expected) {
        return focused == expected || (focused && focused->focusProxy() == expected)
            || (expected && expected->isAncestorOf(focused));
    };
    EXPECT_TRUE(focusedIs(enterOn(child<QLineEdit>(*window, "nameEdit")),
                          child<QComboBox>(*window, "documentKindBox")));
    EXPECT_TRUE(focusedIs(enterOn(child<QLineEdit>(*window, "documentNumberEdit")),
                          child<QRadioButton>(*window, "maleButton")));
    EXPECT_TRUE(focusedIs(enterOn(child<QRadioButton>(*window, "femaleButton")),
                          child<QComboBox>(*window, "nativePlaceBox")));
    EXPECT_TRUE(focusedIs(enterOn(child<QComboBox>(*window, "guestKindBox")),
                          child<QComboBox>(*window, "paymentKindBox")));
    EXPECT_TRUE(focusedIs(enterOn(child<QComboBox>(*window, "paymentKindBox")),
                          child<QLineEdit>(*window, "addressEdit")));
    // A cheque brings up the shared entry and the bank, which cash keeps hidden, and Enter must
    // now lead through both before the address.
    choose("paymentKindBox", PaymentKind::cheque);
    EXPECT_TRUE(focusedIs(enterOn(child<QComboBox>(*window, "paymentKindBox")),
                          child<QLineEdit>(*window, "sharedEntryEdit")));
    EXPECT_TRUE(focusedIs(enterOn(child<QLineEdit>(*window, "sharedEntryEdit")), child<QComboBox>(*window, "bankBox")));
    EXPECT_TRUE(focusedIs(enterOn(child<QComboBox>(*window, "bankBox")), child<QLineEdit>(*window, "addressEdit")));

    auto* quick = child<QLineEdit>(*window, "quickRoomEdit");
    // From here on the targets are plain widgets, so the pointers can be compared directly.
    EXPECT_EQ(enterOn(child<QLineEdit>(*window, "addressEdit")), quick);
    EXPECT_TRUE(quick->isVisible());
    EXPECT_EQ(enterOn(child<QDoubleSpinBox>(*window, "depositBox")), child<QPushButton>(*window, "moveInButton"));
    EXPECT_EQ(enterOn(child<QDoubleSpinBox>(*window, "priceBox")), child<QPushButton>(*window, "moveInButton"));
    // On a button Enter does the button's work as well as moving the focus, so this line has
    // picked a room, and the next Enter on the move-out button takes it back.
    EXPECT_EQ(enterOn(child<QPushButton>(*window, "moveInButton")), quick);
    EXPECT_EQ(picker().pickCount(), 1) << "Enter presses the button; the move ends in the quick entry";
    enterOn(child<QPushButton>(*window, "moveOutButton"));
    EXPECT_EQ(picker().pickCount(), 0);
    // No name was entered in this test, so the refusal for the missing name proves that the key
    // really set off the confirm.
    enterOn(child<QPushButton>(*window, "confirmButton"));
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("请输入入住客人的姓名！\n\r\n\r")}) << "the confirm ran";

    // Entering the room list hides the quick entry.
    child<QListView>(*window, "roomTiles")->setFocus();
    EXPECT_FALSE(quick->isVisible());
}

}  // namespace

namespace {

TEST_F(CheckInWindowTest, SigningUnitByCodeSetsItsRateAndPrice)
{
    ASSERT_TRUE(insertRow(hotel.main(), DbFile::Main, QStringLiteral("qddw"),
                          {{QStringLiteral("签单单位名称"), QStringLiteral("西湖集团")},
                           {QStringLiteral("代码"), QStringLiteral("a01")},
                           {QStringLiteral("折扣率"), 85.0}})
                    .ok());
    open();
    choose("paymentKindBox", PaymentKind::signedBill);
    auto* unit = child<QComboBox>(*window, "signingUnitBox");
    EXPECT_TRUE(unit->isVisible());
    // The list holds nothing but the prompt although a unit was just inserted. Units are found by
    // typing their code, so an empty-looking list is the normal state.
    EXPECT_EQ(unit->count(), 1);
    EXPECT_EQ(unit->currentText(), QStringLiteral("请选择签单单位名称"));
    // The prompt is ordinary text in the editable box. Left in place, the typed code would be
    // added to it and match no unit.
    unit->lineEdit()->clear();
    QTest::keyClicks(unit->lineEdit(), QStringLiteral("a01"));
    EXPECT_EQ(unit->currentText(), QStringLiteral("西湖集团"));
    EXPECT_EQ(rate(), 85);
    EXPECT_DOUBLE_EQ(price(), 142.8) << "168 × 85%, to the fen";
    EXPECT_EQ(child<QDoubleSpinBox>(*window, "priceBox")->text(), QStringLiteral("142.80"));
    // The pick stores what the box showed, and the next room's box shows the same to the fen.
    click("moveInButton");
    // An exact comparison: the stored price has to be the same number as 142.8 written out, so an
    // unrounded product that differs in its last bits would fail here.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "开房价" FROM "kflsk")")).toDouble(), 142.8);
    EXPECT_EQ(child<QDoubleSpinBox>(*window, "priceBox")->text(), QStringLiteral("142.80"));
    unit->lineEdit()->clear();
    QTest::keyClicks(unit->lineEdit(), QStringLiteral("x"));
    // A text that matches no unit ends the unit's terms: the rate returns to 100. The price is not
    // worked out again and does not go back to 168.
    EXPECT_EQ(rate(), 100);
    EXPECT_DOUBLE_EQ(price(), 142.8) << "no unit: the rate only";
}

}  // namespace

// The server goes away while the clerk reads the confirm's question: its link is broken and no
// new one is let in, as when the server's machine stops answering; ended, it lets them in again.
class ServerAway {
public:
    explicit ServerAway(HotelDb& db) : m_other(HotelDb::uniqueTag(QStringLiteral("server-away")))
    {
        // Asked on the connection under test, so this is the id of the very server process to end.
        // It has to be read now, while that connection still works.
        const QString pid = scalarOrFail(db.main(), QStringLiteral("SELECT pg_backend_pid()")).toString();
        m_database = scalarOrFail(db.main(), QStringLiteral("SELECT current_database()")).toString();
        // A database's own connections cannot shut it: the server's maintenance database does.
        EXPECT_EQ(openServerConnection(testServer(QStringLiteral("postgres")), QStringLiteral("public"), false, m_other),
                  QString());
        // New connections are barred before the old one is ended. The other way round, the program
        // could connect again between the two statements and the outage would not be noticed.
        execOrFail(other(), QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(m_database));
        execOrFail(other(), QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    }
    ~ServerAway()
    {
        execOrFail(other(), QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(m_database));
        closeSqliteConnection(m_other);
        // The link is tried again at most once a second.
        QTest::qWait(1100);
    }
    // A copy would restore the database and close the same named connection a second time.
    ServerAway(const ServerAway&) = delete;
    ServerAway& operator=(const ServerAway&) = delete;

private:
    // Fetches the connection by name whenever it is needed, and false keeps Qt from opening it
    // again. No handle is stored, as Qt wants none left in use when a connection is removed.
    QSqlDatabase other() const { return QSqlDatabase::database(m_other, false); }
    QString m_other;
    QString m_database;
};

// Nothing of the confirm reached the database: the window keeps the guest's entries and picks
// for a confirm once the server answers again, instead of closing as after a failed transaction.
TEST_F(CheckInWindowTest, AServerGoneBeforeTheTransactionLeavesTheWindowOpen)
{
    if (!testsOnServer())
        GTEST_SKIP() << "needs the test server (HOTEL_TEST_SERVER): a broken link to it";
    open();
    type("nameEdit", QStringLiteral("张三"));
    type("documentNumberEdit", QStringLiteral("11010519491231002X"));
    click("moveInButton");
    // Declared outside the hook so that the outage lasts beyond the question. If an ASSERT below
    // ends the test early, its destructor still lets connections in again before the fixture is
    // taken down.
    std::unique_ptr<ServerAway> away;
    // The break comes while the question is open: the work before it has succeeded, and the first
    // database call after the Yes meets a dead link.
    messages.onQuestion = [&](const QString&) { away = std::make_unique<ServerAway>(hotel.db()); };
    messages.answerNext(MessageService::Yes);
    click("confirmButton");
    // The second confirm asks questions too, and the hook would cut the link once more.
    messages.onQuestion = nullptr;

    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_TRUE(messages.infos[0].contains(QStringLiteral("原因：与数据库服务器的连接已断开"))) << messages.infos[0].toStdString();
    EXPECT_TRUE(host.isOpen(*window));
    EXPECT_TRUE(child<QPushButton>(*window, "confirmButton")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(*window, "nameEdit")->text(), QStringLiteral("张三"));
    // The pick is still in the window, so the clerk can confirm again without entering anything
    // twice.
    EXPECT_EQ(picker().pickCount(), 1);

    // Ends the outage and waits until the link may be tried again, so the next confirm runs
    // against a reachable server.
    away.reset();
    messages.answerNext(MessageService::Yes);
    messages.answerNext(MessageService::No);  // no slip
    click("confirmButton");
    EXPECT_FALSE(host.isOpen(*window));
    // One room gives one row. Two would mean that the first attempt had stored something after all
    // and the second had repeated it.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "krrzk" WHERE "客人姓名" = '张三')")).toInt(), 1);
    EXPECT_EQ(messages.infos.size(), 1) << messages.infos.join(QLatin1Char('|')).toStdString();
}
