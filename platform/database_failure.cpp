/*
 * Both forms end in the four-argument one, which writes the step and the driver's text to the log
 * before it calls the message service.
 */
#include "platform/database_failure.h"

#include "platform/message_service.h"
#include "schema/sql_run.h"

#include <QtDebug>

void reportDatabaseFailure(MessageService& messages, const QString& step, const QString& driverError)
{
    reportDatabaseFailure(messages, step, driverError, databaseFailureText(driverError));
}

void reportDatabaseFailure(MessageService& messages, const QString& step, const QString& driverError,
                           const QString& shown)
{
    qWarning().noquote() << step << ":" << driverError;
    messages.info(shown);
}
