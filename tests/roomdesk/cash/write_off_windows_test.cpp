// The signing-units window and the three write-off windows under the offscreen platform, opened
// through their commands: the units window's defaults, add and delete (an empty grid too); the
// signed window's unit box (a shared code, the parent box shown, hidden and exclusive), a
// parent query, a write-off keeping the filter and the row, and the grid's preview read back
// as PDF; the other two windows' differences. With WINDOW_SHOTS set to a folder, each window is
// pictured there.

#include "platform/page_renderer.h"
#include "roomdesk/cash/cash_windows.h"
#include "roomdesk/cash/signing_unit_list.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/desk/desk_commands.h"
#include "tests/roomdesk/cash/write_off_fixture.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/print_test_support.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using window_probe::child;
using window_probe::click;

// Opens the real windows on the inherited database: the desk services get the same database, clock
// and messages, so what a click writes can be read back with the helpers of WriteOffTest.
class WriteOffWindowsTest : public WriteOffTest {
protected:
    WriteOffWindowsTest()
    {
        // Has to come before the first open(), which runs the windows' commands by id.
        registerCashWindows(commands, desk.services);
        // A string of kPositions ones, so each position of the rights is set. The commands read
        // the same switches.
        ApplyRoomFineRights(RoomFineRights(QString(RoomFineRights::kPositions, QLatin1Char('1'))), desk.switches);
        // The desk has a session of its own, apart from the inherited one, and the commands use
        // the desk's; the operator must be signed in there as well.
        desk.session.setOperator(QStringLiteral("李明"), OperatorLevel::operatorLevel, QStringLiteral("liming"));
    }

    // The id serves twice, as the command to run and as the name under which the window is found
    // in the host.
    QWidget* open(const char* id)
    {
        EXPECT_EQ(commands.run(QString::fromLatin1(id)), DeskCommands::Outcome::Opened) << id;
        return window_probe::window(desk.host, QString::fromLatin1(id));
    }
    // A reference to the live model. Tests hold on to it across clicks, which relies on the window
    // refilling its model and not replacing it.
    static QAbstractItemModel& grid(QWidget* window, const char* name) { return *child<QTableView>(window, name)->model(); }
    static int currentRow(QWidget* window, const char* name) { return child<QTableView>(window, name)->currentIndex().row(); }
    // Texts of all labels in the window, for checking notes and captions that are compared to the
    // last space.
    static QStringList labels(QWidget* window)
    {
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
    // Adds through the real function with a rate of 100, in the order of the calls, which is the
    // order that decides between units sharing a code.
    void addUnit(const char* name, const char* code, const char* parent)
    {
        ASSERT_EQ(AddSigningUnit(hotel.main(), {QString::fromUtf8(name), QString::fromUtf8(code), 100, QString::fromUtf8(parent)},
                                 messages)
                      .outcome,
                  OperationOutcome::Committed);
    }

    // Must stay declared before the commands, which take references to its session, host and
    // switches; members are built in this order.
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

// Runs the window through one life cycle: defaults, an add with a quoted name and an empty parent,
// then deletes until the grid is empty. No step may show a message, which the recorder proves at
// the end.
TEST_F(WriteOffWindowsTest, SigningUnitsWindowAddsAndDeletes)
{
    addUnit("华东公司", "ZZZ", "华东集团");
    QWidget* window = open("SigningUnitsWindow");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("签单单位设置"));
    EXPECT_TRUE(child<QLineEdit>(window, "nameEdit")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>(window, "parentEdit")->text(), QStringLiteral("无"));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "discountBox")->value(), 100);
    const QStringList texts = labels(window);
    for (const QString& note : QStringList{SigningUnitText::codeNote} + SigningUnitText::parentNote)
        EXPECT_TRUE(texts.contains(note)) << note.toStdString();
    EXPECT_EQ(child<QPushButton>(window, "addButton")->text(), QStringLiteral("   添  加  &A"));

    child<QLineEdit>(window, "nameEdit")->setText(QStringLiteral("O'Neil公司"));
    // Sorts before the ZZZ already there, so the grid's order differs from the order of adding.
    child<QLineEdit>(window, "codeEdit")->setText(QStringLiteral("AAA"));
    child<QLineEdit>(window, "parentEdit")->clear();
    click(window, "addButton");
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
    QAbstractItemModel& units = grid(window, "unitsGrid");
    ASSERT_EQ(units.rowCount(), 2);
    // The grid keeps its code order; the last row is current after an add.
    EXPECT_EQ(currentRow(window, "unitsGrid"), 1);
    // The parent box was cleared before the click, and the stored value is the default all the
    // same.
    EXPECT_EQ(rowsOrFail(hotel.main(), QStringLiteral(R"(SELECT "上级单位" FROM "qddw" WHERE "代码" = 'AAA')")).front()["上级单位"],
              QStringLiteral("无"));
    // After the add the form shows its default again, ready for the next unit.
    EXPECT_EQ(child<QLineEdit>(window, "parentEdit")->text(), QStringLiteral("无"));

    saveWindowShot(*window, "signing_units_window");
    // The values are the rows left after each delete: two units, then 1, then 0. Row 0 is chosen
    // each time because it exists as long as a row is left.
    for (int left : {1, 0}) {
        child<QTableView>(window, "unitsGrid")->selectRow(0);
        click(window, "deleteButton");
        EXPECT_EQ(units.rowCount(), left);
    }
    click(window, "deleteButton");  // an empty grid: nothing
    EXPECT_TRUE(messages.all.isEmpty()) << messages.all.join(u'|').toStdString();
}

// Follows one window through choosing a unit, a parent query, a write-off and the print. The three
// documents are set up so that the parent finds two of them, where the chosen unit alone would
// match one.
TEST_F(WriteOffWindowsTest, SignedBillWindowFindsByUnitOrParentAndWritesOff)
{
    seedCash(1000);
    addUnit("华东公司", "HD1", "华东集团");
    // Shares the code HD1 with the unit before it and has no parent, which serves both the lookup
    // by code and the hiding of the parent box.
    addUnit("北方公司", "HD1", "无");
    addUnit("华东二部", "HD2", "华东集团");
    addDocument({1001, "2024-03-01 10:00:00", "签单", 800, 0, 0, 0, "", "华东公司", "华东集团"});
    addDocument({1002, "2024-03-01 11:00:00", "签单", 300, 100, 0, 0, "", "北方公司", "无"});
    addDocument({1007, "2024-03-01 15:00:00", "签单", 200, 0, 0, 0, "", "华东二部", "华东集团"});

    QWidget* window = open("SignedBillWriteOffWindow");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("签单客户核销"));
    EXPECT_EQ(child<QGroupBox>(window, "listPanel")->title(), QStringLiteral("签单客户列表"));
    EXPECT_EQ(grid(window, "documentsGrid").rowCount(), 3);
    // The first row is current on opening: document 1001, 800 due and nothing received.
    EXPECT_EQ(child<QDoubleSpinBox>(window, "amountBox")->value(), 800);
    EXPECT_EQ(child<QLineEdit>(window, "remarkEdit")->text(), QStringLiteral(" "));
    EXPECT_TRUE(labels(window).contains(QStringLiteral("签单核销备注：    ")));

    auto* unit = child<QComboBox>(window, "unitBox");
    auto* parentCheck = child<QCheckBox>(window, "parentCheck");
    auto* fourthCheck = child<QCheckBox>(window, "fourthCheck");
    EXPECT_EQ(unit->currentText(), QStringLiteral("华东公司"));
    EXPECT_TRUE(parentCheck->isVisible());
    EXPECT_FALSE(parentCheck->isChecked());
    // Two units share a code: the first in table order.
    unit->setEditText(QString());
    // Typed key by key into the emptied box, so the window's own handling of the edit turns the
    // code into a unit name.
    QTest::keyClicks(unit, QStringLiteral("HD1"));
    EXPECT_EQ(unit->currentText(), QStringLiteral("华东公司"));
    // 北方公司, whose parent is "无": with no parent to search by, check box and edit disappear.
    unit->setCurrentIndex(1);
    EXPECT_FALSE(parentCheck->isVisible());
    EXPECT_FALSE(child<QLineEdit>(window, "parentEdit")->isVisible());
    // Back to a unit with a parent, since the check box is needed again below.
    unit->setCurrentIndex(0);
    fourthCheck->setChecked(true);
    parentCheck->setChecked(true);
    // Ticking the parent clears the fourth condition, so the two never filter together.
    EXPECT_FALSE(fourthCheck->isChecked());

    click(window, "queryButton");
    QAbstractItemModel& documents = grid(window, "documentsGrid");
    // 1001 and 1007 carry 华东集团 as their parent; 1002 has "无" and drops out.
    ASSERT_EQ(documents.rowCount(), 2);
    EXPECT_EQ(documents.index(1, 0).data().toLongLong(), 1007);
    child<QTableView>(window, "documentsGrid")->setCurrentIndex(documents.index(1, 0));
    // Setting the current index in code does not emit clicked, so the signal a mouse click would
    // send is sent by hand.
    emit child<QTableView>(window, "documentsGrid")->clicked(documents.index(1, 0));
    EXPECT_EQ(child<QDoubleSpinBox>(window, "amountBox")->value(), 200);

    // The answer has to be waiting before the click, as the question is asked while the click is
    // being handled.
    messages.answerNext(MessageService::Yes);
    click(window, "writeOffButton");
    EXPECT_EQ(messages.infos.last(), QStringLiteral("签单核销成功！  \n\r\n\r"));
    // The filter and the row stay; the row shows its new values.
    ASSERT_EQ(documents.rowCount(), 2);
    EXPECT_EQ(currentRow(window, "documentsGrid"), 1);
    // Column 7 shows the write-off mark. Grid and table are both checked, so a stale display would
    // be noticed.
    EXPECT_EQ(documents.index(1, 7).data().toString(), WriteOffFlag::writtenOff);
    EXPECT_EQ(document(1007)["签单核销"].toString(), WriteOffFlag::writtenOff);

    saveWindowShot(*window, "signed_bill_write_off_window");
    click(window, "printButton");
    // Fatal, because the document is taken with front() below.
    ASSERT_EQ(desk.preview.shown.size(), 1u) << messages.all.join(u'|').toStdString();
    const QString path = QDir(hotel.folder()).filePath(QStringLiteral("signed.pdf"));
    // An empty text means the file was written; otherwise the comparison prints the error.
    ASSERT_EQ(writePdf(desk.preview.shown.front(), path), QString());
    const QString text = pdfText(path);
    // Two records, not three: the print follows the filter. Finding 华东二部 shows that the rows
    // themselves were drawn.
    for (const QString& expected : {QStringLiteral("签单客户核销"), QStringLiteral("华东二部"),
                                    QStringLiteral("第 1/1 页"), QStringLiteral("共有 2 条记录")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in " << text.toStdString();
}

// Years of signed bills: the window counts them all and reads only the rows its grid shows,
// at opening and after writing off the last, which stays current.
TEST_F(WriteOffWindowsTest, SignedBillWindowReadsOnlyTheRowsTheGridShows)
{
    seedCash(1000);
    // The recursive query counts i from 0 to 1999 and so inserts 2000 documents, 5000 to 6999, in
    // one statement.
    execOrFail(hotel.main(), QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 1999)
        INSERT INTO "ywdzk" ("业务单编号", "结算时间", "付款方式", "应收金额", "实收金额")
        SELECT 5000 + "i", '2024-03-01 10:00:00', '签单', 100, 0 FROM "n")"));
    QWidget* window = open("SignedBillWriteOffWindow");
    auto* view = child<QTableView>(window, "documentsGrid");
    QAbstractItemModel& documents = *view->model();
    EXPECT_EQ(documents.rowCount(), 2000);
    // The row count is complete, yet far fewer than the 2000 rows may have been fetched to fill
    // the visible part.
    EXPECT_LT(window_probe::rowsRead(documents), 500);

    // Row 1999 is the last, document 5000 + 1999 = 6999.
    view->setCurrentIndex(documents.index(1999, 0));
    emit view->clicked(documents.index(1999, 0));
    messages.answerNext(MessageService::Yes);
    click(window, "writeOffButton");
    EXPECT_EQ(messages.infos.last(), QStringLiteral("签单核销成功！  \n\r\n\r"));
    EXPECT_EQ(currentRow(window, "documentsGrid"), 1999);
    EXPECT_EQ(documents.index(1999, 0).data().toLongLong(), 6999);
    EXPECT_EQ(documents.index(1999, 7).data().toString(), WriteOffFlag::writtenOff);
    // The refresh after the write-off must not read its way down to the last row, even though that
    // row is current.
    EXPECT_LT(window_probe::rowsRead(documents), 500);
}

// The two windows share their layout with the signed one, so the test looks at where they differ:
// titles, captions, which boxes exist and which documents they list.
TEST_F(WriteOffWindowsTest, OnAccountAndBadDebtWindowsFillInTheirDifferences)
{
    seedCash(1000);
    // 1003 and 1004 have amounts on account, 200 and 50; 1006 has a bad debt of 60, the 500
    // received less the 440 due. Each window must list its own kind.
    addDocument({1003, "2024-03-01 12:00:00", "现金", 500, 300, 200, 0, "有挂账", "", "", "O'Neil"});
    addDocument({1004, "2024-03-01 13:00:00", "现金", 500, 450, 50, 0, ""});
    addDocument({1006, "2024-03-01 11:00:00", "现金", 440, 500, 0, 60, "有呆账"});

    QWidget* onAccount = open("OnAccountWriteOffWindow");
    EXPECT_EQ(onAccount->windowTitle(), QStringLiteral("挂账查询核销"));
    EXPECT_EQ(child<QGroupBox>(onAccount, "listPanel")->title(), QStringLiteral("挂账客户列表"));
    EXPECT_EQ(child<QCheckBox>(onAccount, "fourthCheck")->text(), QStringLiteral("客人姓名"));
    EXPECT_EQ(child<QComboBox>(onAccount, "stateBox")->itemText(0), QStringLiteral("所有挂账业务单"));
    EXPECT_EQ(child<QPushButton>(onAccount, "printButton")->text(), QStringLiteral("    预览打印"));
    EXPECT_TRUE(labels(onAccount).contains(QStringLiteral("挂账核销备注：       ")));
    // Searched with findChild because the box is expected not to exist at all here, whereas the
    // signed window hides it.
    EXPECT_EQ(onAccount->findChild<QCheckBox*>(QStringLiteral("parentCheck")), nullptr);
    EXPECT_EQ(grid(onAccount, "documentsGrid").rowCount(), 2);
    // The amount on account of 1003, the first row.
    EXPECT_EQ(child<QDoubleSpinBox>(onAccount, "amountBox")->value(), 200);
    child<QCheckBox>(onAccount, "fourthCheck")->setChecked(true);
    child<QLineEdit>(onAccount, "guestEdit")->setText(QStringLiteral("O'Neil"));
    click(onAccount, "queryButton");
    // The name with a quote matches 1003 alone; 1004 has the default guest.
    EXPECT_EQ(grid(onAccount, "documentsGrid").rowCount(), 1);
    saveWindowShot(*onAccount, "on_account_write_off_window");

    QWidget* badDebt = open("BadDebtWriteOffWindow");
    EXPECT_EQ(badDebt->windowTitle(), QStringLiteral("呆账查询核销"));
    EXPECT_EQ(child<QComboBox>(badDebt, "stateBox")->itemText(0), QStringLiteral("所有呆账业务单"));
    // The amount cannot be edited for a bad debt: there is no box, and the question below names
    // the full 60.
    EXPECT_EQ(badDebt->findChild<QDoubleSpinBox*>(QStringLiteral("amountBox")), nullptr);
    EXPECT_TRUE(labels(badDebt).contains(QStringLiteral("呆账核销备注：      ")));
    ASSERT_EQ(grid(badDebt, "documentsGrid").rowCount(), 1);
    messages.answerNext(MessageService::Yes);
    click(badDebt, "writeOffButton");
    // The number and the amount come from the current row, with 60 written without decimals.
    EXPECT_EQ(messages.questions.last(), QStringLiteral("确定对业务单  1006  核销呆账账务：   60   元？   \n\r\n\r"));
    EXPECT_EQ(messages.infos.last(), QStringLiteral("核 销 成 功 ！    \n\r\n\r"));
    // The seeded 1000 less the 60 written off.
    EXPECT_DOUBLE_EQ(lastCashEntry(hotel.main()).balance(), 940);
    saveWindowShot(*badDebt, "bad_debt_write_off_window");
}

}  // namespace
