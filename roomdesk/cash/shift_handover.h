#pragma once
// The shift handover: the next operator identifies himself, the report of the shift's figures
// is printed straight away, and in one transaction the goods' shift counters are reset, the
// handover row (jjb) and the cash book's "交班交款" row are written and the base-data row
// (ywdbh) starts the next shift. Then the receiver takes over the desk (rights, the success,
// captions, the reservation reminder) and the window closes.
//
//   Refused   - an unknown user, a wrong password, or the shift already handed over since the
//               window showed it (checked again inside the transaction); nothing printed or written;
//   Committed - written and the receiver on duty; a print failure is reported after the rest;
//   Failed    - rolled back, the failure shown, the operator stays.
//
// The cash row goes through the append, so its balance is the book's real last one; the
// handover row keeps the cash shown and printed, the base-data row the real balance, so the
// next shift's 上班转入 + 本班收入 is its cash on hand.

#include "platform/page_model.h"
#include "roomdesk/cash/shift_figures.h"
#include "roomdesk/core/operation_outcome.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class CommandSwitches;
class DeskSession;
class MessageService;
class PrintOutput;
class SystemClock;
class WindowHost;

namespace ShiftHandoverText {
inline const QString windowTitle = QStringLiteral("交接班");
inline const QString wrongPassword = QStringLiteral("密码不正确，请重新输入！\n\r\n\r");
inline const QString changed = QStringLiteral("交接班数据已改变，请重新打开交接班窗口！\n\r\n\r");
inline const QString failed = QStringLiteral("操作失败，数据已恢复！\n\r\n\r");
inline const QString defaultRemark = QStringLiteral("正常！");
inline const QString reportTitle = QStringLiteral("交    接    班    报    表");
// "交接班成功!-----当前当班人员: " + 姓名 + "\n\r\n\r"
QString succeeded(const QString& name);
}  // namespace ShiftHandoverText

// The report of the figures as shown; operatorCaption: the desk's whole operator caption.
PrintJob handoverReport(const ShiftFigures& figures, const QString& operatorCaption, const QString& remark,
                        const QDateTime& now);

struct ShiftHandoverRequest {
    QString userName;
    QString password;
    QString remark;
    const ShiftFigures& shown;  // the figures of the window's showing
};

struct ShiftHandoverContext {
    DeskSession& session;
    const CommandSwitches& switches;
    WindowHost& host;
    MessageService& messages;
    const SystemClock& systemClock;
    PrintOutput& print;
    std::function<void()> closeWindow;
};

OperationOutcome ShiftHandover(const QSqlDatabase& main, const ShiftHandoverRequest& request,
                               const ShiftHandoverContext& context);
