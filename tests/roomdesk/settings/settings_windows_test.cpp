// The settings windows under the offscreen platform: each opened through the window host,
// one save driven through its controls. With WINDOW_SHOTS set to a folder, each window's
// picture is written there for looking at.

#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/settings/base_data_settings_window.h"
#include "roomdesk/settings/door_lock_settings_window.h"
#include "roomdesk/settings/legacy_member_list_window.h"
#include "roomdesk/settings/phone_billing_settings_window.h"
#include "roomdesk/settings/room_settings_window.h"
#include "roomdesk/settings/room_type_settings_window.h"
#include "roomdesk/settings/slip_print_settings_window.h"
#include "schema/sql_run.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using window_probe::child;
using window_probe::click;

// Base of the tests below. GoogleTest builds a new object for each TEST_F, so every test has its
// own sample hotel, message list and clock.
class SettingsWindowTest : public ::testing::Test {
protected:
    // Reads what the model offers for display, so a cell can be checked without scrolling to it or
    // painting it.
    static QString gridText(QTableView& grid, int row, int column)
    {
        return grid.model()->index(row, column).data().toString();
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    RecordingMessageService messages;
    FakeSystemClock clock;
    // Takes references to the three members above, so it has to be declared after them: members
    // are built in declaration order and destroyed in reverse. The session and host references
    // below point into this object.
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskSession& session = desk.session;
    WindowHost& host = desk.host;
};

}  // namespace

TEST_F(SettingsWindowTest, RoomSettingsAddsARoomAndReturnsToTheBoard)
{
    // A local of the test body, so it is destroyed before the fixture's desk, whose services it
    // was given.
    RoomSettingsWindow window(desk.services);
    host.open(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("客房基础设置"));
    // An open settings window blocks the main window; the return at the end has to release it.
    EXPECT_FALSE(session.mainWindow().isEnabled());
    // The first room is shown, its cleaning fee with it.
    EXPECT_EQ(child<QLineEdit>(window, "roomNumberEdit")->text(), QStringLiteral("201"));
    EXPECT_EQ(child<QComboBox>(window, "roomTypeBox")->currentText(), QStringLiteral("标准间"));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "cleaningFeeBox")->value(), 5);
    auto* grid = child<QTableView>(window, "roomGrid");
    EXPECT_EQ(grid->model()->rowCount(), 30);
    EXPECT_EQ(gridText(*grid, 0, 1), QStringLiteral("201"));

    // The save leaves an existing room's state alone: the box does not offer a change.
    auto* state = child<QComboBox>(window, "stateBox");
    EXPECT_FALSE(state->isEnabled()) << "201 exists";
    // Typing a number that isn't stored turns the form from changing 201 into adding a room, and
    // the state box follows at once.
    auto* number = child<QLineEdit>(window, "roomNumberEdit");
    number->clear();
    QTest::keyClicks(number, QStringLiteral("909"));
    ASSERT_TRUE(state->isEnabled()) << "a new room takes its state from the box";
    state->lineEdit()->clear();
    QTest::keyClicks(state->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(state->currentText(), QStringLiteral("清洁")) << "any other text becomes 清洁";
    // Choosing a type fills in its three prices. The hourly price of 40 is the one roomTypePrices
    // gives for a rule-2 type.
    child<QComboBox>(window, "roomTypeBox")->setCurrentIndex(1);  // 大床房, rule 2
    EXPECT_EQ(child<QDoubleSpinBox>(window, "dayPriceBox")->value(), 198);
    EXPECT_EQ(child<QDoubleSpinBox>(window, "hourlyPriceBox")->value(), 40);
    EXPECT_EQ(child<QDoubleSpinBox>(window, "earlyPriceBox")->value(), 118);
    // Emptying the code provokes the refusal that comes last in the order of checks; everything
    // else in the form is valid by now.
    auto* code = child<QLineEdit>(window, "codeEdit");
    code->clear();
    click(window, "saveButton");
    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_EQ(messages.infos.back(), QStringLiteral("客房电话分机代码不能为空！        \n\r\n\r"));
    // focusWidget of the window tells which child would have the focus, even if the window itself
    // isn't active.
    EXPECT_EQ(window.focusWidget(), code);

    QTest::keyClicks(code, QStringLiteral("8909"));
    click(window, "saveButton");
    EXPECT_EQ(messages.infos.back(), QStringLiteral("房间信息添加成功！       \n\r\n\r"));
    EXPECT_EQ(grid->model()->rowCount(), 31);
    EXPECT_EQ(grid->currentIndex().row(), 30) << "the grid goes to the last room";
    EXPECT_EQ(gridText(*grid, 30, 1), QStringLiteral("909"));
    EXPECT_FALSE(state->isEnabled()) << "909 exists now";
    // Read from the table, because the grid alone wouldn't show that the chosen type was stored.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"房间类型\" FROM \"kfztk\" WHERE \"客房号\" = '909'")).toString(),
              QStringLiteral("大床房"));
    saveWindowShot(window, "room_settings");

    click(window, "returnButton");
    // One reread for the whole visit, although a room was saved in between.
    EXPECT_EQ(desk.boardReads, 1);
    EXPECT_FALSE(host.isOpen(window));
    EXPECT_TRUE(session.mainWindow().isEnabled());
}

TEST_F(SettingsWindowTest, RoomSettingsDeletesOnlyACleanRoom)
{
    RoomSettingsWindow window(desk.services);
    // Done before opening. 201 is the first room and therefore the one shown, so the first click
    // on delete concerns an occupied room.
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = '有客' WHERE \"客房号\" = '201'"));
    host.open(window);
    auto* grid = child<QTableView>(window, "roomGrid");
    click(window, "deleteButton");
    EXPECT_EQ(messages.infos.value(0), QStringLiteral("该客房不是清洁房或维修房，不能删除！      \n\r\n\r"));
    EXPECT_EQ(grid->model()->rowCount(), 30);
    // A real click at the centre of the cell, as a user would choose the room. visualRect is in
    // viewport coordinates, so the click has to go to the viewport and not to the grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    EXPECT_EQ(child<QLineEdit>(window, "roomNumberEdit")->text(), QStringLiteral("202"));
    click(window, "deleteButton");
    // Still the one message from the refusal: a successful delete is silent.
    EXPECT_EQ(messages.infos.size(), 1);
    EXPECT_EQ(grid->model()->rowCount(), 29);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"kfztk\" WHERE \"客房号\" = '202'")).toInt(), 0);
    // Closing by the frame has to release the main window just as the return button does.
    window.close();
    EXPECT_TRUE(session.mainWindow().isEnabled());
}

TEST_F(SettingsWindowTest, RoomTypeSettingsAddsARule2Type)
{
    RoomTypeSettingsWindow window(desk.services);
    host.open(window);
    QApplication::setActiveWindow(&window);  // focus moves only within the active window
    EXPECT_EQ(window.windowTitle(), QStringLiteral("房间类型设置"));
    auto* name = child<QLineEdit>(window, "typeNameEdit");
    EXPECT_EQ(name->text(), QStringLiteral("标准间"));
    // 标准间 uses rule 1, so its panel is the visible one. Choosing 大床房 below switches to the rule-2
    // panel.
    EXPECT_TRUE(child<QRadioButton>(window, "rule1Choice")->isChecked());
    EXPECT_TRUE(child<QWidget>(window, "rule1Panel")->isVisible());
    EXPECT_FALSE(child<QWidget>(window, "rule2Panel")->isVisible());
    auto* grid = child<QTableView>(window, "typeGrid");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    EXPECT_EQ(name->text(), QStringLiteral("大床房"));
    EXPECT_TRUE(child<QRadioButton>(window, "rule2Choice")->isChecked());
    EXPECT_TRUE(child<QWidget>(window, "rule2Panel")->isVisible());
    EXPECT_EQ(child<QDoubleSpinBox>(window, "nextBandStart6Box")->value(), 12) << "loaded with the band end before it";

    name->clear();
    name->insert(QStringLiteral("商务间"));  // typed through the input method
    auto* lastEnd = child<QDoubleSpinBox>(window, "bandEnd5Box");
    // With the last band ending at 20, the hours from 20 to 24 belong to no band, so the save must
    // be refused and the focus sent to this box.
    lastEnd->setValue(20);
    click(window, "saveButton");
    EXPECT_EQ(messages.infos.value(0), QStringLiteral("计费规则2的计时段必须覆盖24小时，请修改计时设置！    \n\r\n\r"));
    EXPECT_EQ(window.focusWidget(), lastEnd);

    // Typed this time instead of set by setValue, because the copy to the next start hangs on the
    // focus leaving the box. selectAll makes the typed 24 replace the 20.
    lastEnd->setFocus();
    lastEnd->selectAll();
    QTest::keyClicks(lastEnd, QStringLiteral("24"));
    child<QDoubleSpinBox>(window, "bandEnd4Box")->setFocus();  // leaving the end copies it to the next start
    EXPECT_EQ(child<QDoubleSpinBox>(window, "nextBandStart6Box")->value(), 24);
    click(window, "saveButton");
    EXPECT_EQ(messages.infos.value(1), QStringLiteral("成功添加房型设置！   \n\r\n\r"));
    // After an add the form is made ready for the next type, with the name empty and focused.
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(window.focusWidget(), name);
    // The 4 sample types plus the new one.
    EXPECT_EQ(grid->model()->rowCount(), 5);
    // Read as values: a number's text differs between the engines (24.0 on a file, 24 on a server).
    const auto added = rowsOrFail(hotel.main(), QStringLiteral("SELECT \"计费规则\", \"计时5\" FROM \"fjlx\" WHERE \"房型\" = '商务间'"));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].value(QStringLiteral("计费规则")).toInt(), 2);
    EXPECT_EQ(added[0].value(QStringLiteral("计时5")).toDouble(), 24);

    // A sample picture, picked in the file dialog, is shown and not stored.
    QImage bitmap(64, 32, QImage::Format_RGB32);
    bitmap.fill(Qt::darkCyan);
    const QString path = QDir(hotel.folder()).filePath(QStringLiteral("sample.bmp"));
    ASSERT_TRUE(bitmap.save(path));
    // Has to be queued before the click: the dialog runs its own event loop, and the click doesn't
    // return until it closes. The timer fires inside that loop and finds the dialog as the active
    // modal widget. The captured locals outlive it because the click is still waiting.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Bitmaps (*.bmp)")});
        dialog->selectFile(path);
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    click(window, "loadPicture1Button");
    EXPECT_FALSE(child<QLabel>(window, "samplePicture1")->pixmap().isNull());
    saveWindowShot(window, "room_type_settings");

    click(window, "returnButton");
    EXPECT_FALSE(host.isOpen(window));
}

// One visit with two saves: the first is refused for the audit time and must write nothing, the
// second writes all the choices made before it.
TEST_F(SettingsWindowTest, BaseDataRefusesABadAuditTimeThenSavesAndCloses)
{
    BaseDataSettingsWindow window(desk.services);
    int rereads = 0;
    // Counts how often the window tells the program to take up the new base data. The refused save
    // must not add to it, so the final count is 1.
    window.setBaseDataReread([&] { ++rereads; });
    host.open(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("基础数据设置"));
    EXPECT_EQ(child<QComboBox>(window, "earlyHourBox")->currentText(), QStringLiteral("6"));
    EXPECT_EQ(child<QComboBox>(window, "partDayBox")->currentText(), QStringLiteral("0.5"));
    EXPECT_EQ(child<QLineEdit>(window, "auditTimeEdit")->text(), QStringLiteral("03:00:00"));
    EXPECT_TRUE(child<QCheckBox>(window, "previewCheck")->isChecked());

    // Goes from 12 to 13. This column later shows whether the refused save wrote anything.
    child<QComboBox>(window, "noonHourBox")->setCurrentText(QStringLiteral("13"));
    child<QComboBox>(window, "afternoonMirrorBox")->setCurrentText(QStringLiteral("20"));
    EXPECT_EQ(child<QComboBox>(window, "afternoonHourBox")->currentText(), QStringLiteral("20")) << "the two boxes follow each other";
    child<QComboBox>(window, "partDayBox")->setCurrentText(QStringLiteral("1.0"));
    auto* always = child<QCheckBox>(window, "hourRule2Check");
    // A click would normally clear a checked box; here the window sets it again.
    always->click();
    EXPECT_TRUE(always->isChecked()) << "the hour rules stay checked";
    // The two devices exclude each other: choosing the card reader clears the scanner just chosen.
    child<QCheckBox>(window, "scannerCheck")->click();
    child<QCheckBox>(window, "cardReaderCheck")->click();
    EXPECT_FALSE(child<QCheckBox>(window, "scannerCheck")->isChecked()) << "one ID device at most";
    // Half a copy makes no sense; the row read at the end holds 1.0 for it.
    child<QDoubleSpinBox>(window, "cashBillCopiesBox")->setValue(0.5);
    child<QCheckBox>(window, "skipNumbersCheck")->click();
    auto* auditTime = child<QLineEdit>(window, "auditTimeEdit");
    auditTime->clear();
    // Right in form but outside the range, since hours end at 23.
    QTest::keyClicks(auditTime, QStringLiteral("25:00:00"));
    click(window, "saveButton");
    EXPECT_EQ(messages.infos.value(0), QStringLiteral("每天自动审核时间格式不正确！    \n\r\n\r"));
    // A refusal keeps the window open, so the choices made so far aren't lost and just the time
    // needs typing again.
    EXPECT_TRUE(host.isOpen(window));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"时间二\" FROM \"ywdbh\"")).toInt(), 12) << "nothing written";
    saveWindowShot(window, "base_data_settings");

    auditTime->clear();
    QTest::keyClicks(auditTime, QStringLiteral("04:15:00"));
    click(window, "saveButton");
    EXPECT_EQ(messages.infos.value(1), QStringLiteral("基础运行数据修改成功！\n\r\n\r"));
    EXPECT_FALSE(host.isOpen(window));
    EXPECT_EQ(rereads, 1);
    QSqlQuery row = execOrFail(hotel.main(), QStringLiteral(
        "SELECT \"时间二\", \"时间三\", \"计费天数\", \"现金结账单份数\", \"跳单\", \"自动审核时间\" FROM \"ywdbh\""));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toInt(), 13);
    EXPECT_EQ(row.value(1).toInt(), 20);
    EXPECT_EQ(row.value(2).toDouble(), 1.0);
    EXPECT_EQ(row.value(3).toDouble(), 1.0);
    EXPECT_EQ(row.value(4).toString(), QStringLiteral("是"));
    // The column holds a date and a time, so the bare time is stored on the fixed day 1899-12-30.
    // A reader has to take the time part alone.
    EXPECT_EQ(row.value(5).toString(), QStringLiteral("1899-12-30 04:15:00"));
    // Both device boxes share one number in the settings database, not in the main one; with the
    // card reader chosen it is 2.
    EXPECT_EQ(scalarOrFail(hotel.db().settings(), QStringLiteral("SELECT \"是否使用扫描仪识别\" FROM \"sjk\"")).toInt(), 2);
}

// Two ways of saving in one window: the encoder switch is written as soon as it is clicked, the
// codes wait for the confirm button.
TEST_F(SettingsWindowTest, DoorLockSwitchIsWrittenAtTheClickAndTheCodesAtConfirm)
{
    // The window shows this file from the hotel's folder, so it must be there before opening. It
    // is written as UTF-8, and closing it makes sure the text has reached the disk.
    QFile notes(QDir(hotel.folder()).filePath(QStringLiteral("门锁接口设置说明.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QStringLiteral("发卡器接在 COM1。").toUtf8());
    notes.close();
    DoorLockSettingsWindow window(desk.services);
    host.open(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("电子门锁设置"));
    EXPECT_EQ(child<QPlainTextEdit>(window, "notesBox")->toPlainText(), QStringLiteral("发卡器接在 COM1。"));
    auto* code = child<QLineEdit>(window, "vendorCodeEdit");
    QTest::keyClicks(code, QStringLiteral("LOCK-7"));
    child<QCheckBox>(window, "encoderCheck")->click();
    // Checked while the window is still open, so neither closing nor confirming can have written
    // it.
    EXPECT_EQ(scalarOrFail(hotel.db().settings(), QStringLiteral("SELECT \"是否有刷卡机\" FROM \"sjk\"")).toInt(), 1);
    window.close();  // by the frame: the switch stays, the typed code is dropped
    // An empty QString equals a NULL one here, so the check passes for a column that is NULL or
    // ''.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"厂商授权编码\" FROM \"ywdbh\"")).toString(), QString());

    // The same window object is opened again and must reload from the database: the switch comes
    // back checked, and the code typed earlier is gone.
    host.open(window);
    EXPECT_TRUE(child<QCheckBox>(window, "encoderCheck")->isChecked());
    EXPECT_TRUE(code->text().isEmpty());
    QTest::keyClicks(code, QStringLiteral("LOCK-7"));
    child<QSpinBox>(window, "encoderPortBox")->setValue(2);
    saveWindowShot(window, "door_lock_settings");
    click(window, "confirmButton");
    EXPECT_FALSE(host.isOpen(window));
    // Both columns are read in one text. In SQL a NULL in either would make the whole result NULL,
    // so a match proves that both were written.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"厂商授权编码\" || '/' || \"接口\" FROM \"ywdbh\"")).toString(),
              QStringLiteral("LOCK-7/2"));
    EXPECT_TRUE(messages.all.isEmpty());
}

// Divided as in the door lock window: the switch is written at the click and the path at confirm,
// both into the settings database.
TEST_F(SettingsWindowTest, PhoneBillingSwitchAtTheClickAndThePathAtConfirm)
{
    PhoneBillingSettingsWindow window(desk.services);
    host.open(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("话费计费设置"));
    child<QCheckBox>(window, "useBillingCheck")->click();
    EXPECT_EQ(scalarOrFail(hotel.db().settings(), QStringLiteral("SELECT \"是否调用计费系统\" FROM \"sjk\"")).toInt(), 1);
    QTest::keyClicks(child<QLineEdit>(window, "billingPathEdit"), QStringLiteral("D:\\hf\\"));
    saveWindowShot(window, "phone_billing_settings");
    click(window, "confirmButton");
    EXPECT_FALSE(host.isOpen(window));
    EXPECT_EQ(scalarOrFail(hotel.db().settings(), QStringLiteral("SELECT \"计费系统路径\" FROM \"sjk\"")).toString(),
              QStringLiteral("D:\\hf\\"));
}

TEST_F(SettingsWindowTest, SlipPrintPresetsLimitsAndTheHotelHeaderAtClose)
{
    SlipPrintSettingsWindow window(desk.services);
    host.open(window);
    // Needed for the focus changes below: editing in a spin box is finished by Return or by losing
    // the focus.
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("票据打印设置"));
    EXPECT_EQ(child<QLineEdit>(window, "hotelNameEdit")->text(), QStringLiteral("西湖悦来宾馆")) << "loaded at showing";
    // The paper sizes can't be typed until a printer kind that allows it is chosen.
    EXPECT_FALSE(child<QSpinBox>(window, "widthBox")->isEnabled());

    // Choosing a printer kind loads its preset: 80 wide, 999 high, both copies set for it, and the
    // height locked. Filling boxes this way must not set off the limit messages.
    child<QRadioButton>(window, "printer3Choice")->click();
    EXPECT_EQ(child<QSpinBox>(window, "widthBox")->value(), 80);
    EXPECT_EQ(child<QSpinBox>(window, "heightBox")->value(), 999);
    EXPECT_FALSE(child<QSpinBox>(window, "heightBox")->isEnabled());
    EXPECT_EQ(child<QSpinBox>(window, "cashCheckInCopiesBox")->value(), 2);
    EXPECT_TRUE(messages.all.isEmpty());

    auto* list = child<QSpinBox>(window, "listCopiesBox");
    list->setFocus();
    list->selectAll();
    QTest::keyClicks(list, QStringLiteral("-3"));
    // Return ends the edit. The value -3 is answered with a message and put back to 0, which is
    // also what the row holds after closing.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(messages.infos.value(0), QStringLiteral("打印份数不能小于0！      \n\r\n\r"));
    EXPECT_EQ(list->value(), 0);

    // This kind leaves the height open, but not below 74: the 50 typed here becomes 74.
    child<QRadioButton>(window, "printer1Choice")->click();
    auto* height = child<QSpinBox>(window, "heightBox");
    EXPECT_TRUE(height->isEnabled());
    height->setFocus();
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("50"));
    QTest::keyClick(height, Qt::Key_Return);
    EXPECT_EQ(messages.infos.value(1), QStringLiteral("打印票据高度不能小于74！      \n\r\n\r"));
    EXPECT_EQ(height->value(), 74);

    auto* phone = child<QLineEdit>(window, "phoneEdit");
    phone->clear();
    QTest::keyClicks(phone, QStringLiteral("0571-1234"));
    saveWindowShot(window, "slip_print_settings");
    // There is no separate save step in this test; leaving the window writes the print settings
    // and the hotel's texts.
    click(window, "closeButton");
    EXPECT_FALSE(host.isOpen(window));
    QSqlQuery row = execOrFail(hotel.main(), QStringLiteral(
        "SELECT \"打印机类别\", \"票据宽度\", \"票据高度\", \"消费清单打印份数\", \"酒店宾馆名称\", \"前台电话\" FROM \"dysz\""));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toInt(), 1);
    // The width was never typed. 210 is the preset of the printer kind chosen last, replacing the
    // 80 of the one before.
    EXPECT_EQ(row.value(1).toInt(), 210);
    EXPECT_EQ(row.value(2).toInt(), 74);
    EXPECT_EQ(row.value(3).toInt(), 0);
    EXPECT_EQ(row.value(4).toString(), QStringLiteral("西湖悦来宾馆")) << "the hotel texts are kept";
    EXPECT_EQ(row.value(5).toString(), QStringLiteral("0571-1234"));
    // The session keeps its own copy of the header, so writing the table alone would leave old
    // texts on slips until the next load.
    EXPECT_EQ(session.hotelHeader.name, QStringLiteral("西湖悦来宾馆"));
    EXPECT_EQ(session.hotelHeader.phone, QStringLiteral("0571-1234")) << "the next slip carries the new texts";
}

TEST_F(SettingsWindowTest, MemberListAddsFiltersPrintsAndDeletes)
{
    // Set before the add, because the card's issue time is taken from this clock and compared to
    // the second below.
    clock.set(QStringLiteral("2024-03-02 09:30:00"));
    LegacyMemberListWindow window(desk.services);
    host.open(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("会员设置"));
    auto* grid = child<QTableView>(window, "memberGrid");
    // Looks at every heading, so a password column is found wherever it might stand.
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        EXPECT_NE(grid->model()->headerData(column, Qt::Horizontal).toString(), QStringLiteral("密码"));

    // The form is still empty, so this fails on the card number, the first check of addMemberCard.
    click(window, "addButton");
    EXPECT_EQ(messages.infos.value(0), QStringLiteral("会员卡号输入不能为空！\n\r\n\r"));
    QTest::keyClicks(child<QLineEdit>(window, "cardNumberEdit"), QStringLiteral("000888"));
    // The discount has to be raised above 0 or the add would be refused.
    child<QDoubleSpinBox>(window, "discountBox")->setValue(85);
    child<QLineEdit>(window, "nameEdit")->insert(QStringLiteral("周敏"));
    child<QComboBox>(window, "sexBox")->setCurrentText(QStringLiteral("女"));
    click(window, "addButton");
    EXPECT_EQ(messages.infos.size(), 1) << "an add shows nothing";
    EXPECT_EQ(grid->model()->rowCount(), 1);
    // Joins three columns in one text. The type was never touched, so 金卡 comes from the form's
    // default.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"会员卡类型\" || '/' || \"性别\" || '/' || \"办卡时间\" FROM \"hyzl\""))
                  .toString(),
              QStringLiteral("金卡/女/2024-03-02 09:30:00"));
    // The entry starts again from its defaults.
    EXPECT_TRUE(child<QLineEdit>(window, "cardNumberEdit")->text().isEmpty());
    EXPECT_EQ(child<QComboBox>(window, "cardTypeBox")->currentText(), QStringLiteral("金卡"));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "discountBox")->value(), 0);
    EXPECT_EQ(child<QComboBox>(window, "sexBox")->currentText(), QStringLiteral("男"));
    EXPECT_EQ(child<QLineEdit>(window, "documentKindEdit")->text(), QStringLiteral("身份证"));
    saveWindowShot(window, "legacy_member_list");

    click(window, "printButton");
    ASSERT_EQ(desk.preview.shown.size(), 1u);
    EXPECT_FALSE(desk.preview.shown.front().pages.empty());

    // The filter takes typed text, also for a type no card has. That gives an empty grid, and the
    // next query with 金卡 brings the card back.
    child<QComboBox>(window, "filterTypeBox")->setEditText(QStringLiteral("银卡"));
    click(window, "queryButton");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    child<QComboBox>(window, "filterTypeBox")->setEditText(QStringLiteral("金卡"));
    click(window, "queryButton");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // The delete works on the chosen row, and the queries above have refilled the grid, so a row
    // is selected first.
    grid->selectRow(0);
    click(window, "deleteButton");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"hyzl\"")).toInt(), 0);
}
