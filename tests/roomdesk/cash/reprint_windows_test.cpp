// The two reprint windows under the offscreen platform, opened by their commands (F9, F10):
// their defaults at each showing, a run that leaves them open with number and reason as they
// were, and Esc. With WINDOW_SHOTS set to a folder, both are pictured there.

#include "roomdesk/cash/cash_windows.h"
#include "roomdesk/cash/reprints.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/desk/desk_commands.h"
#include "tests/roomdesk/desk/desk_services_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/window_probe.h"
#include "tests/support/window_shot.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Commands and windows meet through a shared desk: the fixture registers the cash windows with the
// commands, a test triggers an action, and the window is then found in the desk's host by its id
// and driven through its named child boxes. The ids below serve both as command names and as
// window names, so they must match what registerCashWindows registers. A window has to be opened
// before its boxes are read.
const QString kSlip = QStringLiteral("CheckInSlipReprintWindow");
const QString kBill = QStringLiteral("BillReprintWindow");

// Members are built in the order they are declared: the desk needs the database, clock and
// messages, and the commands need the desk. Moving one up would hand an unbuilt object to a
// constructor.
class ReprintWindowsTest : public ::testing::Test {
protected:
    ReprintWindowsTest()
    {
        registerCashWindows(commands, desk.services);
        // Sets 71 rights positions to '1' on the same switches the commands were given, before a
        // test triggers an action.
        ApplyRoomFineRights(RoomFineRights(QString(71, QLatin1Char('1'))), desk.switches);
    }

    // Looked up afresh on every call, so a test that closes and reopens a window reads the present
    // one and holds no stale pointer.
    QWidget* window(const QString& id) { return window_probe::window(desk.host, id); }
    QSpinBox* number(const QString& id) { return window_probe::child<QSpinBox>(window(id), "numberBox"); }
    QComboBox* reason(const QString& id) { return window_probe::child<QComboBox>(window(id), "reasonBox"); }

    HotelFixture hotel{HotelFixture::Content::SampleHotel};
    FakeSystemClock clock{QStringLiteral("2024-03-01 15:30:00")};
    RecordingMessageService messages;
    TestDeskServices desk{hotel.db(), clock, messages};
    DeskCommands commands{hotel.main(), desk.session, desk.host, messages, desk.switches};
};

}  // namespace

TEST_F(ReprintWindowsTest, TheCommandsOpenBothWindowsWithTheirDefaults)
{
    const struct {
        QString id;
        QString title;
        QStringList reasons;
        bool focusOnNumber;
    } windows[] = {
        {kSlip, QStringLiteral("入住单补打印"), {QStringLiteral("客人遗失补打印"), QStringLiteral("内部需要补打印")}, true},
        {kBill, QStringLiteral("结账单补打印"), {QStringLiteral("客人需要补打印"), QStringLiteral("内部需要补打印")}, false},
    };
    for (const auto& w : windows) {
        commands.action(w.id)->trigger();
        // Stops the test here if nothing opened, because the next lines dereference the window.
        ASSERT_TRUE(window_probe::isOpen(desk.host, w.id));
        EXPECT_EQ(window(w.id)->windowTitle(), w.title);
        EXPECT_EQ(number(w.id)->value(), 10000);
        EXPECT_EQ(reason(w.id)->currentText(), w.reasons[0]);
        EXPECT_TRUE(reason(w.id)->isEditable());
        QStringList items;
        for (int i = 0; i < reason(w.id)->count(); ++i)
            items << reason(w.id)->itemText(i);
        EXPECT_EQ(items, w.reasons);
        // Comparing two booleans checks both directions: the slip window must start in the number
        // box, the bill window must start somewhere else.
        EXPECT_EQ(window(w.id)->focusWidget() == number(w.id), w.focusOnNumber);
        saveWindowShot(*window(w.id), w.id == kSlip ? "check_in_slip_reprint_window" : "bill_reprint_window");
        QTest::keyClick(window(w.id), Qt::Key_Escape);
        EXPECT_FALSE(window_probe::isOpen(desk.host, w.id));
    }
}

TEST_F(ReprintWindowsTest, ARunLeavesTheWindowOpenWithNumberAndReasonUnchanged)
{
    execOrFail(hotel.main(), QStringLiteral(R"(INSERT INTO "rzjl" ("业务单编号", "所开房间号", "客人姓名", "付款方式")
                                               VALUES (987654, '201', '张三', '现金'))"));
    commands.action(kSlip)->trigger();
    number(kSlip)->setValue(987654);
    // A text outside the two offered reasons, so finding it after the run cannot be mistaken for a
    // reset to a default.
    reason(kSlip)->setEditText(QStringLiteral("另要一份"));
    // Queued before the click, since the question is asked while the click is being handled.
    // Answering No does not keep the reason out of bdyjlk, as the query below shows.
    messages.answerNext(MessageService::No);

    window_probe::click(window(kSlip), "confirmButton");

    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(window_probe::isOpen(desk.host, kSlip));
    EXPECT_EQ(number(kSlip)->value(), 987654);
    EXPECT_EQ(reason(kSlip)->currentText(), QStringLiteral("另要一份"));
    EXPECT_EQ(scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT "补打印原因" FROM "bdyjlk" WHERE "补打印业务单号" = '987654')"))
                  .toString(),
              QStringLiteral("另要一份"));

    // Opened again: the defaults once more.
    QTest::keyClick(window(kSlip), Qt::Key_Escape);
    commands.action(kSlip)->trigger();
    EXPECT_EQ(number(kSlip)->value(), 10000);
    EXPECT_EQ(reason(kSlip)->currentText(), QStringLiteral("客人遗失补打印"));
}
