/*
 * Checks the message board from its storage functions up to the panel that shows it. Sending,
 * loading, deleting and clearing work straight on the database with an operator level and a
 * message service passed in, while the choice of row after a reload is a plain function tested
 * from a table. The panel tests then press the real buttons and compare the selected row with what
 * is stored. Questions put to the user are answered in advance, so an answer has to be queued
 * before the action that asks.
 */
#include "roomdesk/core/desk_session.h"
#include "roomdesk/core/message_board.h"
#include "roomdesk/desk/message_board_panel.h"
#include "schema/sql_run.h"
#include "tests/support/fakes.h"
#include "tests/support/hotel_fixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class MessageBoardTest : public ::testing::Test {
protected:
    // Counts in the table itself, so the delete and clear checks do not lean on the loading code.
    qint64 rows() { return scalarOrFail(hotel.main(), QStringLiteral(R"(SELECT COUNT(*) FROM "lyb")")).toLongLong(); }
    void addMessages(int count)
    {
        // Numbering starts again at 1 in each call, so a second call adds a message with the same
        // text as an earlier one.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(sendBoardMessage(hotel.main(), QStringLiteral("第%1条").arg(i + 1), false,
                                         QStringLiteral("张三    "), clock.now(), messages));
    }

    HotelFixture hotel;
    FakeSystemClock clock{QStringLiteral("2024-03-01 14:00:00")};
    RecordingMessageService messages;
};

TEST_F(MessageBoardTest, SendStoresTheTextWithTheSystemTimeOperatorAndKind)
{
    clock.set(QStringLiteral("2024-03-01 14:05:09"));
    // The trailing space is deliberate: the text must come back from the board exactly as it was
    // typed.
    EXPECT_TRUE(sendBoardMessage(hotel.main(), QStringLiteral("302房客人要求叫醒 "), false,
                                 QStringLiteral("张三    "), clock.now(), messages));
    // The entry's placeholder counts as ordinary text here and is stored; only the empty text
    // below is refused, with the one recorded box.
    EXPECT_TRUE(sendBoardMessage(hotel.main(), QStringLiteral("留言内容....."), true, QStringLiteral("李四    "),
                                 clock.now(), messages));
    EXPECT_FALSE(sendBoardMessage(hotel.main(), QString(), true, QStringLiteral("李四    "), clock.now(), messages));

    EXPECT_EQ(messages.all, QStringList{QStringLiteral("留言内容不能为空！      \n\r\n\r")});
    const auto load = loadMessageBoard(hotel.main());
    ASSERT_TRUE(load.ok());
    ASSERT_EQ(load.value.size(), 2u);
    EXPECT_EQ(load.value[0].time, QStringLiteral("2024-03-01 14:05:09"));
    EXPECT_EQ(load.value[0].author, QStringLiteral("张三    "));
    EXPECT_EQ(load.value[0].kind, QStringLiteral("普通"));
    EXPECT_EQ(load.value[0].text, QStringLiteral("302房客人要求叫醒 "));
    EXPECT_EQ(load.value[1].kind, QStringLiteral("紧急"));
    EXPECT_EQ(load.value[1].text, QStringLiteral("留言内容....."));
}

TEST_F(MessageBoardTest, OnlyManagersClearOrDeleteAndClearingAsksFirst)
{
    struct Case { const char16_t* level; bool allowed; };
    // The level is compared as a whole: a manager level with a space behind it is refused, so
    // callers must not pass a padded one.
    const Case cases[] = {{u"操作员", false}, {u"服务员", false}, {u"无权限", false}, {u"管理员 ", false},
                          {u"管理员", true},  {u"系统管理员", true}};
    for (const Case& c : cases) {
        const QString level = QString::fromUtf16(c.level);
        SCOPED_TRACE(level.toStdString());
        // A refused level leaves its three rows behind, so the table is emptied for each case to
        // begin with exactly three.
        runSql(hotel.main(), QStringLiteral(R"(DELETE FROM "lyb")"));
        addMessages(3);
        messages.all.clear();
        // The key comes from the loaded row, because keys need not start at 1 again after the
        // delete above.
        const qint64 second = loadMessageBoard(hotel.main()).value[1].key;

        EXPECT_EQ(deleteBoardMessage(hotel.main(), level, second, messages), c.allowed);
        if (c.allowed) {
            EXPECT_TRUE(messages.all.isEmpty()) << "deleting one asks nothing";
            EXPECT_EQ(rows(), 2);
            // No is tried before Yes, so the two remaining rows show that asking alone removes
            // nothing.
            messages.answerNext(MessageService::No);
            EXPECT_FALSE(clearMessageBoard(hotel.main(), level, messages));
            EXPECT_EQ(rows(), 2);
            messages.answerNext(MessageService::Yes);
            EXPECT_TRUE(clearMessageBoard(hotel.main(), level, messages));
            EXPECT_EQ(rows(), 0);
            // Both attempts to clear asked the same question, and the delete before them added
            // none.
            EXPECT_EQ(messages.questions, QStringList(2, QStringLiteral("确定要清空留言板？   \n\r\n\r")));
            EXPECT_FALSE(deleteBoardMessage(hotel.main(), level, std::nullopt, messages)) << "nothing current";
            // The recorder lives as long as the test, so the next permitted level would otherwise
            // find four questions instead of two.
            messages.questions.clear();
        } else {
            EXPECT_FALSE(clearMessageBoard(hotel.main(), level, messages));
            EXPECT_EQ(rows(), 3);
            // Delete and clear are refused in the order they were called, each with its own text
            // and without a question first.
            EXPECT_EQ(messages.all, QStringList({QStringLiteral("必须具有管理员的权限才能删除留言信息！    \n\r\n\r"),
                                                 QStringLiteral("必须具有管理员的权限才能清空留言板！    \n\r\n\r")}));
        }
    }
}

TEST(MessageBoardReload, KeepsTheSelectedRowUnlessANewMessageArrived)
{
    // Only the keys play a part in choosing the row, so the other fields stay empty.
    const auto board = [](std::initializer_list<qint64> keys) {
        std::vector<BoardMessage> messages;
        for (qint64 key : keys)
            messages.push_back({key, {}, {}, {}, {}});
        return messages;
    };
    struct Case { const char* name; std::vector<BoardMessage> messages; std::optional<qint64> selected; qint64 newest; int row; };
    // A key above the newest one seen wins: with 1 to 4 loaded and 3 seen, row 3 is chosen
    // whatever was selected. Otherwise the selected key is looked for, and if it is gone the next
    // larger one: 2 is missing from 1, 3, 4, so key 3 at row 1. With no larger key left the last
    // row is taken, and an empty board gives -1. A first load has seen 0, so it lands on the
    // newest.
    const Case cases[] = {
        {"first load", board({1, 2, 3}), std::nullopt, 0, 2},
        {"nothing new: kept", board({1, 2, 3}), 2, 3, 1},
        {"a new message: the newest", board({1, 2, 3, 4}), 1, 3, 3},
        {"selected one deleted: the one after it", board({1, 3, 4}), 2, 4, 1},
        {"the last deleted: the last", board({1, 2}), 3, 3, 1},
        {"empty board", board({}), 2, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowAfterReload(c.messages, c.selected, c.newest), c.row) << c.name;
}

// The base fixture is complete before the panel is made, so the panel can take its database, clock
// and messages. The first reload runs on an empty board.
class MessageBoardPanelTest : public MessageBoardTest {
protected:
    MessageBoardPanelTest()
    {
        session.setOperator(QStringLiteral("王五"), QStringLiteral("管理员"));
        panel.reload();
    }
    QLineEdit& entry() { return *panel.findChild<QLineEdit*>(QStringLiteral("messageEntry")); }
    void click(const char* name) { panel.findChild<QPushButton*>(QLatin1String(name))->click(); }
    QString selectedText()
    {
        const QModelIndex current = panel.view().currentIndex();
        // Column 3 holds the message text, whichever cell of the row is current.
        return panel.view().model()->index(current.row(), 3).data().toString();
    }

    DeskSession session;
    MessageBoardPanel panel{hotel.main(), session, clock, messages};
};

TEST_F(MessageBoardPanelTest, PlaceholderIsClearedOnEnteringAndSentWhenNeverEntered)
{
    EXPECT_EQ(entry().text(), QStringLiteral("留言内容....."));
    panel.findChild<QRadioButton*>(QStringLiteral("urgentChoice"))->setChecked(true);
    // The entry has not had the focus yet, so the placeholder is still in it and goes out as the
    // message. Sending then empties the entry and puts the kind back to normal, so an urgent
    // choice holds for one message.
    click("sendButton");
    EXPECT_EQ(selectedText(), QStringLiteral("留言内容....."));
    EXPECT_TRUE(entry().text().isEmpty());
    EXPECT_TRUE(panel.findChild<QRadioButton*>(QStringLiteral("normalChoice"))->isChecked());

    entry().setText(QStringLiteral("留言内容....."));
    // The panel is not shown and gets no real focus, so the event is handed to the entry directly.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(&entry(), &focusIn);
    EXPECT_TRUE(entry().text().isEmpty());

    entry().setText(QStringLiteral("会议室已订"));
    emit entry().returnPressed();  // Enter sends too
    EXPECT_EQ(selectedText(), QStringLiteral("会议室已订"));
    const auto load = loadMessageBoard(hotel.main());
    ASSERT_EQ(load.value.size(), 2u);
    EXPECT_EQ(load.value[0].kind, QStringLiteral("紧急"));
    // The stored author is the operator's name with four spaces behind it, not the bare name.
    EXPECT_EQ(load.value[1].author, QStringLiteral("王五    "));
    EXPECT_EQ(load.value[1].kind, QStringLiteral("普通"));
}

TEST_F(MessageBoardPanelTest, ReloadKeepsTheChosenRowSoDeleteHitsIt)
{
    // These rows are stored without the panel knowing; the reload finds keys newer than it had
    // seen and goes to the last one.
    addMessages(3);
    panel.reload();
    EXPECT_EQ(selectedText(), QStringLiteral("第3条"));
    click("topButton");
    panel.reload();  // the five-second reload, nothing new
    EXPECT_EQ(selectedText(), QStringLiteral("第1条"));

    click("deleteButton");
    // The deleted row was the current one, so the selection passes to the message after it, now at
    // row 0.
    EXPECT_EQ(selectedText(), QStringLiteral("第2条"));
    const auto afterDelete = loadMessageBoard(hotel.main());
    ASSERT_EQ(afterDelete.value.size(), 2u);
    EXPECT_EQ(afterDelete.value[0].text, QStringLiteral("第2条"));

    addMessages(1);  // from another desk
    panel.reload();
    // The board now holds numbers 2, 3 and a new 1. This text belongs to the added message at the
    // end, not to the one deleted above.
    EXPECT_EQ(selectedText(), QStringLiteral("第1条")) << "the newest";
    click("bottomButton");
    EXPECT_EQ(panel.view().currentIndex().row(), 2);

    // Queued before the click, since clearing asks its question while the click is still being
    // handled.
    messages.answerNext(MessageService::Yes);
    click("clearButton");
    EXPECT_EQ(panel.view().model()->rowCount(), 0);
    // With no rows left there is no key either, so a delete after this has nothing to act on.
    EXPECT_FALSE(panel.selectedKey().has_value());
}

}  // namespace
