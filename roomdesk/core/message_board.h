#pragma once
// The front-desk message board (lyb): operators leave short notes for each other. Every
// desk reloads it every five seconds, so a note appears on the other workstations.

#include "schema/result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

class MessageService;

namespace MessageBoardText {
inline const QString placeholder = QStringLiteral("留言内容.....");
inline const QString normal = QStringLiteral("普通");
inline const QString urgent = QStringLiteral("紧急");
inline const QString emptyText = QStringLiteral("留言内容不能为空！      \n\r\n\r");
inline const QString clearRefused = QStringLiteral("必须具有管理员的权限才能清空留言板！    \n\r\n\r");
inline const QString clearQuestion = QStringLiteral("确定要清空留言板？   \n\r\n\r");
inline const QString deleteRefused = QStringLiteral("必须具有管理员的权限才能删除留言信息！    \n\r\n\r");
}  // namespace MessageBoardText

struct BoardMessage {
    qint64 key = 0;  // rid
    QString time;
    QString author;
    QString kind;
    QString text;
    friend bool operator==(const BoardMessage&, const BoardMessage&) = default;
};

// Oldest first.
Result<std::vector<BoardMessage>> loadMessageBoard(const QSqlDatabase& main);

// Whether the operator level may clear or delete messages.
bool mayEditMessageBoard(const QString& operatorLevel);

// Each operation shows its own texts (refusals, the question, a database failure) through
// messages and returns true when it changed the board.

// Stores text as given, the placeholder included when the operator never entered the edit;
// systemNow is the computer's clock.
bool sendBoardMessage(const QSqlDatabase& main, const QString& text, bool urgent, const QString& operatorTag,
                      const QDateTime& systemNow, MessageService& messages);
// Asks first; No changes nothing.
bool clearMessageBoard(const QSqlDatabase& main, const QString& operatorLevel, MessageService& messages);
// The current message, without a question; nothing when no message is current.
bool deleteBoardMessage(const QSqlDatabase& main, const QString& operatorLevel, std::optional<qint64> key,
                        MessageService& messages);

// Which row to select after a reload: the newest when a message arrived since the last
// reload (newest key above previousNewest), else the one selected before, kept by key; when
// that one is gone, the row that followed it, else the last. -1 for an empty board.
int rowAfterReload(const std::vector<BoardMessage>& messages, std::optional<qint64> selectedKey,
                   qint64 previousNewest);
