/*
 * Reads and changes the notes in lyb, with one SQL statement for each operation and no state kept
 * here. The writing functions test their conditions first, then run the statement and report a
 * database failure themselves, so the caller needs just the returned bool. The caller carries the
 * selected key and the newest key from one load to the next, and rowAfterReload turns them back
 * into a row.
 */
#include "roomdesk/core/message_board.h"

#include "platform/database_failure.h"
#include "platform/message_service.h"
#include "schema/date_time_text.h"
#include "schema/row_reader.h"
#include "schema/vocabulary.h"

namespace {

constexpr auto kLoad = R"(SELECT "rid", "时间", "留言人", "性质", "内容" FROM "lyb" ORDER BY "rid")";
constexpr auto kClear = R"(DELETE FROM "lyb")";
constexpr auto kDeleteOne = R"(DELETE FROM "lyb" WHERE "rid" = ?)";

// Returns false so that a caller can report and leave in one return statement.
bool failed(const QString& step, const QString& error, MessageService& messages)
{
    reportDatabaseFailure(messages, step, error);
    return false;
}

}  // namespace

Result<std::vector<BoardMessage>> loadMessageBoard(const QSqlDatabase& main)
{
    return readRows(runSql(main, kLoad), [](RowReader& row) {
        return BoardMessage{row.integer("rid"), row.text("时间"), row.text("留言人"), row.text("性质"),
                            row.text("内容")};
    });
}

bool mayEditMessageBoard(const QString& operatorLevel)
{
    return operatorLevel == OperatorLevel::manager || operatorLevel == OperatorLevel::systemAdministrator;
}

bool sendBoardMessage(const QSqlDatabase& main, const QString& text, bool urgent, const QString& operatorTag,
                      const QDateTime& systemNow, MessageService& messages)
{
    // Blanks alone are not empty and are stored as a note.
    if (text.isEmpty()) {
        messages.info(MessageBoardText::emptyText);
        return false;
    }
    const SqlResult inserted = insertRow(main, DbFile::Main, QStringLiteral("lyb"),
        {{QStringLiteral("时间"), DateTimeText::format(systemNow)},
         {QStringLiteral("留言人"), operatorTag},
         {QStringLiteral("性质"), urgent ? MessageBoardText::urgent : MessageBoardText::normal},
         {QStringLiteral("内容"), text}});
    if (!inserted.ok())
        return failed(QStringLiteral("message board: send"), inserted.error, messages);
    return true;
}

bool clearMessageBoard(const QSqlDatabase& main, const QString& operatorLevel, MessageService& messages)
{
    if (!mayEditMessageBoard(operatorLevel)) {
        messages.info(MessageBoardText::clearRefused);
        return false;
    }
    if (messages.question(MessageBoardText::clearQuestion) != MessageService::Yes)
        return false;
    // The statement has no condition, so notes that arrived while the question was open are
    // deleted too.
    const SqlResult cleared = runSql(main, kClear);
    if (!cleared.ok())
        return failed(QStringLiteral("message board: clear"), cleared.error, messages);
    return true;
}

bool deleteBoardMessage(const QSqlDatabase& main, const QString& operatorLevel, std::optional<qint64> key,
                        MessageService& messages)
{
    // The level is tested before the key, so an operator without the right sees the refusal even
    // when no note is selected.
    if (!mayEditMessageBoard(operatorLevel)) {
        messages.info(MessageBoardText::deleteRefused);
        return false;
    }
    if (!key)
        return false;
    const SqlResult deleted = runSql(main, kDeleteOne, {*key});
    if (!deleted.ok())
        return failed(QStringLiteral("message board: delete"), deleted.error, messages);
    // Zero rows means the note was already gone, for example deleted at another desk; that gives
    // false without a text.
    return deleted.query.numRowsAffected() > 0;
}

// Needs the ascending key order of loadMessageBoard. With keys 3, 5, 8, selected 5 and
// previousNewest 8, the result is row 1. If 5 is gone, keys 3, 8 give row 1 again, now key 8. If
// 11 has arrived, its row wins over the selection.
int rowAfterReload(const std::vector<BoardMessage>& messages, std::optional<qint64> selectedKey,
                   qint64 previousNewest)
{
    if (messages.empty())
        return -1;
    const int last = int(messages.size()) - 1;
    if (messages.back().key > previousNewest || !selectedKey)
        return last;
    for (int row = 0; row <= last; ++row) {
        if (messages[row].key == *selectedKey)
            return row;
        if (messages[row].key > *selectedKey)
            return row;  // the selected one is gone: the row that followed it
    }
    return last;
}
