#pragma once
// staffdesk's operations on the operator table czyglk: add, delete, and the list the main
// window shows. Each asks before its transaction and reports after it (the window shows the
// returned text through the message service).

#include "platform/keyed_query_model.h"
#include "platform/message_service.h"
#include "roomdesk/core/operation_outcome.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace StaffText {
inline const QString staffNumberTaken = QStringLiteral("数据库中已有相同的工号，请更换输入后重新添加。");
inline const QString userNameEmpty = QStringLiteral("用户名不能为空！");
inline const QString userNameTaken = QStringLiteral("数据库中已有相同的用户名，请更换用户名后重新添加。");
inline const QString nameEmpty = QStringLiteral("请输入姓名！   ");
inline const QString administratorKept = QStringLiteral("不能删除系统管理员:admin 用户 !      ");
QString deleteQuestion(const QString& userName);
}  // namespace StaffText

// The operators' grid, in table order, keyed by rid; the seventh column titled "GOLF管理级别".
KeyedQuery operatorList();

// What the main window's fields hold when 添加 is pressed.
struct NewOperator {
    QString userName;
    QString name;
    QString staffNumber;  // 工号
    QString roomLevel;    // 客房管理级别
    QString cateringLevel;
    QString entertainmentLevel;
    QString golfLevel;    // 洗浴管理级别
    bool memberRight = false;    // 会员管理
    bool stockRight = false;     // 库房管理
    bool serviceRight = false;   // 服务管理
    bool documentRight = false;  // 单据管理
};

// The field a refusal moves the focus to.
enum class OperatorField { None, UserName, Name };

struct AddOperatorResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;  // Refused: the refusal; Failed: the driver's text
    OperatorField focus = OperatorField::None;
    QString step;  // Failed: the step that failed, for the log
};

// Checks in order: 工号 taken (an empty 工号 too), 用户名 empty, 用户名 taken, 姓名 empty.
// There is no unique index: 工号 and 用户名 are checked again inside the transaction, and a
// clash committed meanwhile by another copy rolls back with the same refusal. The password is
// the stored hash of 794, so no derivation runs under the write lock. beforeWrite runs between
// the first checks and the transaction (tests: another program's write).
AddOperatorResult addOperator(const QSqlDatabase& main, const NewOperator& entry,
                              const std::function<void()>& beforeWrite = {});

struct DeleteOperatorResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;  // Refused: the refusal; Failed: the driver's text
};

// Asks first, then refuses "admin"; deletes the row by its key. A row already deleted by
// another copy counts as deleted.
DeleteOperatorResult deleteOperator(const QSqlDatabase& main, qint64 rid, const QString& userName,
                                    MessageService& messages);
