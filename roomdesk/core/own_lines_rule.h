#pragma once
// Who may delete a pending consumption line (goods, services, damages): an operator of level
// "操作员" only the lines they ordered; every other level any line. The operator is the
// logged-in row of the operator table, found by its 用户名: two operators of one name never
// get each other's rights. A line is one's own when its 点单员 is the session's OperatorTag.

#include <QSqlDatabase>
#include <QString>

namespace OwnLinesText {
// The room has no line to delete; the line was deleted or settled at another desk meanwhile.
inline const QString nothingToDelete = QStringLiteral(" 无可删除记录！   \n\r\n\r");
inline const QString lineGone = QStringLiteral("该消费记录已不存在！\n\r\n\r");
inline const QString unknownOperator = QStringLiteral(" 数据库中查无此用户,不能删除！   \n\r\n\r");
inline const QString othersLine = QStringLiteral(
    " 操作员只能删除自己点的消费单，不能删除别的操作员点的单，若确需要删除，请用管理员账号登录删除。   \n\r\n\r");
}  // namespace OwnLinesText

struct OwnLinesDecision {
    bool allowed = false;
    QString refusal;      // the text to show when not allowed
    QString driverError;  // for the log when the look-up failed
};

OwnLinesDecision OwnLinesRule(const QSqlDatabase& main, const QString& userName, const QString& operatorTag,
                              const QString& lineOperator);
