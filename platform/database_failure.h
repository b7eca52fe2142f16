#pragma once
// How a window or a timer's work reports a failed query: the step that failed and the driver's
// text go to the log, the operator sees the caller's text through the message service.

#include <QString>

class MessageService;

// Shows "数据库操作失败：" and the driver's text.
void reportDatabaseFailure(MessageService& messages, const QString& step, const QString& driverError);
// Shows the caller's own text for the failure.
void reportDatabaseFailure(MessageService& messages, const QString& step, const QString& driverError,
                           const QString& shown);
