// The settings windows under the offscreen platform: each opened through the window host,
// one save driven through its controls. With WINDOW_SHOTS set to a folder, each window's
// picture is written there for looking at.

#include "platform/window_host.h"
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/room_settings_window.h"
#include "roomdesk/core/room_type_settings_window.h"
#include "schema/sql_run.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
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

// Holds what a settings window needs: a sample hotel, a message service that records texts instead
// of showing them, the session with its main window, and the host that opens windows over it. The
// tests find controls by object name and drive them with mouse and key events.
class SettingsWindowTest : public ::testing::Test {
protected:
    template <typename T>
    T* child(QWidget& window, const char* name)
    {
        // Searches all levels below the window, so a control can move to another panel without
        // changing the tests. The object names are the contract between window and test.
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(QWidget& window, const char* button)
    {
        // Sends a real press and release to the button, so its enabled state and its connections
        // take part as they would for a user.
        QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    }
    static void snap(QWidget& window, const char* name)
    {
        // Without the variable no picture is taken, so an ordinary run writes no files.
        const QString folder = qEnvironmentVariable("WINDOW_SHOTS");
        if (!folder.isEmpty())
            window.grab().save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }
    static QString gridText(QTableView& grid, int row, int column)
    {
        return grid.model()->index(row, column).data().toString();
    }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    RecordingMessageService messages;
    // Must stay above host: members are built in the order they are declared, and host takes this
    // session's main window.
    DeskSession session;
    WindowHost host{session.mainWindow()};
};

}  // namespace

TEST_F(SettingsWindowTest, RoomSettingsAddsARoomAndReturnsToTheBoard)
{
    RoomSettingsWindow window(hotel.db(), session, host, messages);
    int rereads = 0;
    // Counts the calls the window makes to reread the board; the check at the end expects a single
    // one, on return.
    window.setBoardReread([&] { ++rereads; });
    host.open(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("客房基础设置"));
    // While the settings window is open the host keeps the main window disabled; returning must
    // enable it again.
    EXPECT_FALSE(session.mainWindow().isEnabled());
    // The first room is shown, its cleaning fee with it.
    EXPECT_EQ(child<QLineEdit>(window, "roomNumberEdit")->text(), QStringLiteral("201"));
    EXPECT_EQ(child<QComboBox>(window, "roomTypeBox")->currentText(), QStringLiteral("标准间"));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "cleaningFeeBox")->value(), 5);
    auto* grid = child<QTableView>(window, "roomGrid");
    EXPECT_EQ(grid->model()->rowCount(), 30);
    // Column 1 of the grid holds the room number.
    EXPECT_EQ(gridText(*grid, 0, 1), QStringLiteral("201"));

    auto* state = child<QComboBox>(window, "stateBox");
    state->lineEdit()->clear();
    // Typed into the box's line edit, so the text passes through the handling of typed input,
    // which choosing an entry would skip.
    QTest::keyClicks(state->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(state->currentText(), QStringLiteral("清洁")) << "any other text becomes 清洁";

    auto* number = child<QLineEdit>(window, "roomNumberEdit");
    number->clear();
    QTest::keyClicks(number, QStringLiteral("909"));
    // Choosing the type fills in the three prices checked next, so they need not be typed.
    child<QComboBox>(window, "roomTypeBox")->setCurrentIndex(1);  // 大床房, rule 2
    EXPECT_EQ(child<QDoubleSpinBox>(window, "dayPriceBox")->value(), 198);
    EXPECT_EQ(child<QDoubleSpinBox>(window, "hourlyPriceBox")->value(), 40);
    EXPECT_EQ(child<QDoubleSpinBox>(window, "earlyPriceBox")->value(), 118);
    auto* code = child<QLineEdit>(window, "codeEdit");
    // An empty code must stop the save with a message and put the focus on the field to be filled.
    code->clear();
    click(window, "saveButton");
    ASSERT_EQ(messages.infos.size(), 1);
    EXPECT_EQ(messages.infos.back(), QStringLiteral("客房电话分机代码不能为空！        \n\r\n\r"));
    // focusWidget() of the window tells which of its children has its focus, and needs no active
    // window for that.
    EXPECT_EQ(window.focusWidget(), code);

    QTest::keyClicks(code, QStringLiteral("8909"));
    // The second save goes through with the number and type entered before, so the refused save
    // must not have cleared the fields.
    click(window, "saveButton");
    EXPECT_EQ(messages.infos.back(), QStringLiteral("房间信息添加成功！       \n\r\n\r"));
    EXPECT_EQ(grid->model()->rowCount(), 31);
    // 30 rooms and the new one make 31 rows, the last of them with index 30.
    EXPECT_EQ(grid->currentIndex().row(), 30) << "the grid goes to the last room";
    EXPECT_EQ(gridText(*grid, 30, 1), QStringLiteral("909"));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"房间类型\" FROM \"kfztk\" WHERE \"客房号\" = '909'")).toString(),
              QStringLiteral("大床房"));
    snap(window, "room_settings");

    click(window, "returnButton");
    // One reread in all: the save did not ask for one, the return did.
    EXPECT_EQ(rereads, 1);
    EXPECT_FALSE(host.isOpen(window));
    EXPECT_TRUE(session.mainWindow().isEnabled());
}

TEST_F(SettingsWindowTest, RoomSettingsDeletesOnlyACleanRoom)
{
    RoomSettingsWindow window(hotel.db(), session, host, messages);
    // Changed before the window opens, so that the window loads the room as occupied.
    execOrFail(hotel.main(), QStringLiteral("UPDATE \"kfztk\" SET \"客房状态\" = '有客' WHERE \"客房号\" = '201'"));
    host.open(window);
    auto* grid = child<QTableView>(window, "roomGrid");
    click(window, "deleteButton");
    // value(0) gives an empty text when no message came, so the check fails cleanly instead of
    // reading past the end.
    EXPECT_EQ(messages.infos.value(0), QStringLiteral("该客房不是清洁房或维修房，不能删除！      \n\r\n\r"));
    EXPECT_EQ(grid->model()->rowCount(), 30);
    // The table gets its mouse events through its viewport, and visualRect() is given in the
    // viewport's coordinates. The click lands in row 1, which is room 202.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    EXPECT_EQ(child<QLineEdit>(window, "roomNumberEdit")->text(), QStringLiteral("202"));
    click(window, "deleteButton");
    // Still the one message of the refused delete: deleting a clean room reports nothing here.
    EXPECT_EQ(messages.infos.size(), 1);
    EXPECT_EQ(grid->model()->rowCount(), 29);
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT COUNT(*) FROM \"kfztk\" WHERE \"客房号\" = '202'")).toInt(), 0);
    // Closing the window directly, without the return button, must also enable the main window
    // again.
    window.close();
    EXPECT_TRUE(session.mainWindow().isEnabled());
}

TEST_F(SettingsWindowTest, RoomTypeSettingsAddsARule2Type)
{
    RoomTypeSettingsWindow window(hotel.db(), session, host, messages);
    host.open(window);
    QApplication::setActiveWindow(&window);  // focus moves only within the active window
    EXPECT_EQ(window.windowTitle(), QStringLiteral("房间类型设置"));
    auto* name = child<QLineEdit>(window, "typeNameEdit");
    EXPECT_EQ(name->text(), QStringLiteral("标准间"));
    EXPECT_TRUE(child<QRadioButton>(window, "rule1Choice")->isChecked());
    EXPECT_TRUE(child<QWidget>(window, "rule1Panel")->isVisible());
    EXPECT_FALSE(child<QWidget>(window, "rule2Panel")->isVisible());
    auto* grid = child<QTableView>(window, "typeGrid");
    // The second row is a type under rule 2, so selecting it has to swap the visible panel as well
    // as load the fields.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    EXPECT_EQ(name->text(), QStringLiteral("大床房"));
    EXPECT_TRUE(child<QRadioButton>(window, "rule2Choice")->isChecked());
    EXPECT_TRUE(child<QWidget>(window, "rule2Panel")->isVisible());
    EXPECT_EQ(child<QDoubleSpinBox>(window, "nextBandStart6Box")->value(), 12) << "loaded with the band end before it";

    name->clear();
    name->insert(QStringLiteral("商务间"));  // typed through the input method
    auto* lastEnd = child<QDoubleSpinBox>(window, "bandEnd5Box");
    // With the last band ending at 20 the hours from 20 to 24 are left uncovered, so the save is
    // refused and the focus goes to this field.
    lastEnd->setValue(20);
    click(window, "saveButton");
    EXPECT_EQ(messages.infos.value(0), QStringLiteral("计费规则2的计时段必须覆盖24小时，请修改计时设置！    \n\r\n\r"));
    EXPECT_EQ(window.focusWidget(), lastEnd);

    lastEnd->setFocus();
    // Selects the old 20 so that the typed 24 replaces it.
    lastEnd->selectAll();
    QTest::keyClicks(lastEnd, QStringLiteral("24"));
    child<QDoubleSpinBox>(window, "bandEnd4Box")->setFocus();  // leaving the end copies it to the next start
    EXPECT_EQ(child<QDoubleSpinBox>(window, "nextBandStart6Box")->value(), 24);
    click(window, "saveButton");
    EXPECT_EQ(messages.infos.value(1), QStringLiteral("成功添加房型设置！   \n\r\n\r"));
    // After a successful save the name is empty and has the focus, ready for the next type.
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(window.focusWidget(), name);
    EXPECT_EQ(grid->model()->rowCount(), 5);
    // Joins rule and band end into one text, so a single query checks both; the end is stored as a
    // real number and reads 24.0.
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral("SELECT \"计费规则\" || '/' || \"计时5\" FROM \"fjlx\" WHERE \"房型\" = '商务间'"))
                  .toString(),
              QStringLiteral("2/24.0"));

    // A sample picture, picked in the file dialog, is shown and not stored.
    QImage bitmap(64, 32, QImage::Format_RGB32);
    // A small bitmap made on the spot, in the one format the dialog's filter offers.
    bitmap.fill(Qt::darkCyan);
    const QString path = QDir(hotel.folder()).filePath(QStringLiteral("sample.bmp"));
    ASSERT_TRUE(bitmap.save(path));
    // The click below does not return until the dialog closes, so the answer to the dialog has to
    // be queued first. The timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Bitmaps (*.bmp)")});
        dialog->selectFile(path);
        // accept() is protected in QFileDialog, but as a slot it can be called by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    click(window, "loadPicture1Button");
    EXPECT_FALSE(child<QLabel>(window, "samplePicture1")->pixmap().isNull());
    snap(window, "room_type_settings");

    click(window, "returnButton");
    EXPECT_FALSE(host.isOpen(window));
}
