/*
 * Drives the staffdesk main window and the fine rights editor through their widgets, which the
 * window_probe helpers find by object name, and compares what they show with the czyglk rows. An
 * operator is added by filling in the form, and then a grid row is made current, because deleting
 * and editing act on the current row. Messages go to a recorder, so an answer has to be queued
 * before the click that asks for it. The editor opens through the fixture's window host, which the
 * tests ask whether it is open.
 */
#include "staffdesk/fine_rights_editor_window.h"
#include "staffdesk/staff_desk_main_window.h"
#include "staffdesk/staffdesk_windows.h"
#include "tests/roomdesk/access/module_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSqlQuery>
#include <QTableView>
#include <gtest/gtest.h>

using namespace window_probe;

namespace {

// Returns a copy with the position, counted from 1, set to 1; the caller's text is left alone.
QString withOne(QString text, int position)
{
    text[position - 1] = QLatin1Char('1');
    return text;
}

class StaffDeskWindowsTest : public ::testing::Test {
protected:
    // The editor is registered before any button can ask the host for it. Showing the main window
    // is what fills the grid and starts the empty entry.
    void SetUp() override
    {
        registerStaffDeskWindows(fixture.services);
        mainWindow.show();
    }

    // The column name is put into the statement, since an identifier cannot be bound; the user
    // name is bound as a value.
    QString stored(const char* column, const QString& user)
    {
        return scalarOrFail(hotel.main(),
                            QStringLiteral("SELECT \"%1\" FROM \"czyglk\" WHERE \"用户名\" = ?").arg(QString::fromUtf8(column)),
                            {user})
            .toString();
    }

    // Fills three fields only. The level boxes and ticks stay as they are, so a test can set them
    // before calling this.
    void addClerk(const char* user, const char* staffNumber)
    {
        type(mainWindow, "userNameEdit", QString::fromUtf8(user));
        type(mainWindow, "nameEdit", QStringLiteral("张三"));
        type(mainWindow, "staffNumberEdit", QString::fromUtf8(staffNumber));
        click(mainWindow, "addButton");
    }

    QString currentUser() { return mainWindow.operators().currentValue(QStringLiteral("用户名")).toString(); }

    // Looked up anew on each call, because the editor is closed and opened again within a test.
    // The result is null if the host's window is of another class.
    FineRightsEditorWindow* editor()
    {
        return dynamic_cast<FineRightsEditorWindow*>(window(fixture.host, StaffWindowId::fineRightsEditor));
    }

    // The order of the members matters: C++ builds them from top to bottom, fixture takes the
    // database, clock and messages above it, and mainWindow takes the services of fixture.
    // Destruction runs the other way round, so the window goes first.
    HotelFixture hotel;
    FakeSystemClock clock;
    RecordingMessageService messages;
    TestModuleServices fixture{hotel.db(), clock, messages};
    StaffDeskMainWindow mainWindow{fixture.services};
};

TEST_F(StaffDeskWindowsTest, TheEditorIsRegisteredUnderItsClassName)
{
    // The class name and the id constant are kept apart in the code, and a rename of either would
    // leave the host looking for the wrong window.
    EXPECT_EQ(windowId<FineRightsEditorWindow>(), StaffWindowId::fineRightsEditor);
    EXPECT_TRUE(fixture.host.isRegistered(StaffWindowId::fineRightsEditor));
}

TEST_F(StaffDeskWindowsTest, ShowingStartsAnEmptyEntryAndAnAddEmptiesItAgain)
{
    auto* grid = child<QTableView>(mainWindow, "operatorGrid");
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("GOLF管理级别"));
    for (const char* level : {"roomLevelBox", "cateringLevelBox", "entertainmentLevelBox", "golfLevelBox"}) {
        EXPECT_EQ(child<QComboBox>(mainWindow, level)->currentText(), QStringLiteral("操作员")) << level;
        EXPECT_EQ(child<QComboBox>(mainWindow, level)->count(), 3);
    }

    // Both are set before the add: the level must lead to its preset, 69 zeros and two ones, and
    // the tick must be stored as 有权.
    child<QComboBox>(mainWindow, "roomLevelBox")->setCurrentText(QStringLiteral("服务员"));
    child<QCheckBox>(mainWindow, "stockRightBox")->setChecked(true);
    addClerk("clerk", "0101");
    // A successful add says nothing at all.
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(stored("客房细化权限", QStringLiteral("clerk")), QString(69, QLatin1Char('0')) + QStringLiteral("11"));
    EXPECT_EQ(stored("库房管理", QStringLiteral("clerk")), QStringLiteral("有权"));
    EXPECT_EQ(child<QLineEdit>(mainWindow, "userNameEdit")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(mainWindow, "staffNumberEdit")->text(), QString());
    EXPECT_FALSE(child<QCheckBox>(mainWindow, "stockRightBox")->isChecked());
    // Texts and ticks are cleared by the add, but the chosen level stays for the next operator.
    EXPECT_EQ(child<QComboBox>(mainWindow, "roomLevelBox")->currentText(), QStringLiteral("服务员"));
    EXPECT_EQ(mainWindow.focusWidget(), child<QLineEdit>(mainWindow, "userNameEdit"));

    // A refusal keeps the fields and moves the focus as its check says.
    type(mainWindow, "userNameEdit", QStringLiteral("second"));
    // The name field is still empty from the add before, so this entry passes the checks on 工号 and
    // user name and fails at the name.
    type(mainWindow, "staffNumberEdit", QStringLiteral("0202"));
    click(mainWindow, "addButton");
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("请输入姓名！   ")});
    EXPECT_EQ(child<QLineEdit>(mainWindow, "userNameEdit")->text(), QStringLiteral("second"));
    EXPECT_EQ(mainWindow.focusWidget(), child<QLineEdit>(mainWindow, "nameEdit"));
}

TEST_F(StaffDeskWindowsTest, DeleteAsksForTheCurrentOperator)
{
    addClerk("clerk", "0101");
    // Row 0 is admin and row 1 the clerk just added.
    mainWindow.operators().setCurrentRow(1);
    messages.answerNext(MessageService::Yes);
    click(mainWindow, "deleteButton");
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("确定要删除  clerk  用户?")});
    EXPECT_EQ(mainWindow.operators().rowCount(), 1);

    // With the clerk gone only admin is left to be current, so the same button now meets the
    // refusal. The answer is queued again because the question comes before it.
    messages.answerNext(MessageService::Yes);
    click(mainWindow, "deleteButton");
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("不能删除系统管理员:admin 用户 !      ")});
    EXPECT_EQ(mainWindow.operators().rowCount(), 1);
}

TEST_F(StaffDeskWindowsTest, AnEmptyGridDisablesTheEditorAndDeletesNothing)
{
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"czyglk\""));
    // The row was deleted behind the window's back; hiding and showing it makes it read the table
    // again.
    mainWindow.hide();
    mainWindow.show();
    EXPECT_EQ(mainWindow.operators().rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(mainWindow, "fineRightsButton")->isEnabled());
    click(mainWindow, "deleteButton");
    // Not even the question is asked when there is no operator to delete.
    EXPECT_TRUE(messages.all.isEmpty());
}

TEST_F(StaffDeskWindowsTest, TheEditorShowsTheCurrentOperatorAndWritesBackOnEveryClose)
{
    addClerk("clerk", "0101");
    // With a third operator, the clerk is neither the first nor the last row. If closing the
    // editor lost the current row and fell back to either end, the later checks would notice.
    addClerk("third", "0303");
    mainWindow.operators().setCurrentRow(1);
    ASSERT_EQ(currentUser(), QStringLiteral("clerk"));
    const QString preset = stored("客房细化权限", QStringLiteral("clerk"));

    click(mainWindow, "fineRightsButton");
    ASSERT_TRUE(isOpen(fixture.host, StaffWindowId::fineRightsEditor));
    // While the editor is open, the host's own main window and the staffdesk window are both
    // locked; these are two different windows.
    EXPECT_FALSE(fixture.mainWindow.isEnabled());
    EXPECT_FALSE(child<QPushButton>(mainWindow, "addButton")->isEnabled());
    EXPECT_EQ(child<QLabel>(editor(), "operatorLabel")->text(),
              QStringLiteral("用户名:    clerk       姓名:     张三           "));
    EXPECT_EQ(child<QLabel>(editor(), "levelLabel")->text(), QStringLiteral("操作员         "));
    // The clerk has the preset of 操作员, which holds 0 at position 19 and 1 at position 1, so one
    // box of each kind is looked at.
    EXPECT_EQ(child<QCheckBox>(editor(), "fineRight19")->isChecked(), false);
    EXPECT_EQ(child<QCheckBox>(editor(), "fineRight1")->isChecked(), true);
    EXPECT_TRUE(child<QCheckBox>(editor(), "fineRight50")->isHidden());

    // The close box, nothing changed: the same text, the operator still current.
    editor()->close();
    EXPECT_FALSE(isOpen(fixture.host, StaffWindowId::fineRightsEditor));
    EXPECT_TRUE(fixture.mainWindow.isEnabled());
    EXPECT_EQ(stored("客房细化权限", QStringLiteral("clerk")), preset);
    EXPECT_EQ(currentUser(), QStringLiteral("clerk"));

    // A change by the button.
    click(mainWindow, "fineRightsButton");
    child<QCheckBox>(editor(), "fineRight19")->setChecked(true);
    click(editor(), "closeButton");
    // Compared with the text kept from the start, exactly one character may differ.
    EXPECT_EQ(stored("客房细化权限", QStringLiteral("clerk")), withOne(preset, 19));
    EXPECT_EQ(currentUser(), QStringLiteral("clerk"));
}

TEST_F(StaffDeskWindowsTest, AnOperatorDeletedMeanwhileIsToldAndTheFirstRowBecomesCurrent)
{
    addClerk("clerk", "0101");
    mainWindow.operators().setCurrentRow(1);
    click(mainWindow, "fineRightsButton");
    ASSERT_TRUE(isOpen(fixture.host, StaffWindowId::fineRightsEditor));
    // The editor still holds this operator's key and boxes, so the loss comes out only when
    // closing tries to write them back.
    execOrFail(hotel.main(), QStringLiteral("DELETE FROM \"czyglk\" WHERE \"用户名\" = 'clerk'"));
    click(editor(), "closeButton");
    EXPECT_EQ(messages.infos, QStringList{QStringLiteral("该操作员已被删除！\n\r\n\r")});
    // The row that was current no longer exists, so the grid falls back to its first row, admin.
    EXPECT_EQ(mainWindow.operators().currentRow(), 0);
    EXPECT_EQ(currentUser(), QStringLiteral("admin"));
}

// Makes no comparison of its own: it only brings both windows into a typical state and saves their
// pictures. The editor must be opened before its picture, since editor() is dereferenced there.
TEST_F(StaffDeskWindowsTest, Pictures)
{
    addClerk("clerk", "0101");
    saveWindowShot(mainWindow, "staffdesk_main_window");
    click(mainWindow, "fineRightsButton");
    saveWindowShot(*editor(), "fine_rights_editor");
    editor()->close();
}

}  // namespace
