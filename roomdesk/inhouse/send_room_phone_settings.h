#pragma once
// SendRoomPhoneSettings: a room's telephone right, service language, do-not-disturb and
// wake-up call, sent to the telephone billing system ("X", "Q", then "Y" when a wake-up is
// asked for, each after the reply to the one before or the end of its wait) and then stored
// in the room's kfztk row as requested, whatever the replies were.
//
// The operation shows its own texts through the message service: a refusal (bad port, host
// not found, an extension that cannot be sent; nothing sent or saved), a failure (the socket
// failed: the row is not saved, though commands already sent may have been applied; or the
// save failed), or the result: one line per command, answered with its OK text or not answered
// at all.

#include "roomdesk/inhouse/room_phone_commands.h"

#include <QSqlDatabase>
#include <QString>

class MessageService;
class UdpExchange;

namespace RoomPhoneText {
inline const QString rightsSent = QStringLiteral("修改房间电话权限以及语言请求话费软件返回成功!    \n\r\n\r");
inline const QString doNotDisturbSet = QStringLiteral("房间电话免打扰设置请求话费软件返回成功!    \n\r\n\r");
inline const QString doNotDisturbCancelled = QStringLiteral("房间电话免打扰取消请求话费软件返回成功!    \n\r\n\r");
inline const QString wakeUpSent = QStringLiteral("电话叫醒设置请求话费软件返回成功!    \n\r\n\r");
inline const QString rightsUnanswered = QStringLiteral("修改房间电话权限以及语言请求话费软件无应答!    \n\r\n\r");
inline const QString doNotDisturbSetUnanswered = QStringLiteral("房间电话免打扰设置请求话费软件无应答!    \n\r\n\r");
inline const QString doNotDisturbCancelledUnanswered =
    QStringLiteral("房间电话免打扰取消请求话费软件无应答!    \n\r\n\r");
inline const QString wakeUpUnanswered = QStringLiteral("电话叫醒设置请求话费软件无应答!    \n\r\n\r");
inline const QString nothingConfirmed = QStringLiteral("话费软件未返回成功信息，房间电话设置已保存!    \n\r\n\r");

inline const QString badPort = QStringLiteral("话费系统计费端口设置错误，请检查基础数据！\n\r\n\r");
inline const QString hostNotFound = QStringLiteral("无法找到话费系统主机，请检查基础数据中的话费IP！\n\r\n\r");
inline const QString badExtension =
    QStringLiteral("该房间客房代码不是有效的电话分机号，不能发送话费系统指令！\n\r\n\r");
inline const QString socketFailed = QStringLiteral("话费系统通讯失败，房间电话设置未保存！\n\r\n\r");
inline const QString saveFailed = QStringLiteral("房间电话设置保存失败！\n\r\n\r");
}  // namespace RoomPhoneText

enum class RoomPhoneOutcome {
    Refused,  // nothing sent or saved; the window stays open
    Failed,   // the socket or the save failed
    Sent,     // the row is saved; the text is the result
};

struct RoomPhoneResult {
    RoomPhoneOutcome outcome = RoomPhoneOutcome::Sent;
    QString text;  // as shown
};

// No transaction is open while the commands wait for their replies: the save is one
// statement after the last reply.
RoomPhoneResult sendRoomPhoneSettings(const QSqlDatabase& main, const QString& room,
                                      const RoomPhoneSettings& requested, const UdpExchange& exchange,
                                      MessageService& messages);
