/*
 * Gives housekeeping windows their staff name lookup, cleaner list and closing behaviour. Database
 * failures are reported here, so callers only see a missing name, an unchanged box or a window
 * that stays open.
 */
#include "roomdesk/inhouse/staff_entry_widget.h"

#include "platform/database_failure.h"
#include "platform/desk_window.h"
#include "platform/message_service.h"
#include "roomdesk/core/staff_lookup.h"

#include <QComboBox>
#include <QLineEdit>

std::optional<QString> staffNameOf(const QSqlDatabase& main, const QString& number, MessageService& messages,
                                   const char* step)
{
    const Result<std::optional<QString>> name = staffNameByNumber(main, number);
    if (!name.ok()) {
        reportDatabaseFailure(messages, step, name.error);
        return std::nullopt;
    }
    return name.value;
}

// The field is also the connection's context, so the connection ends with it. The message service
// is captured by reference and must outlive the field.
void replaceStaffNumberOnEnter(QLineEdit* field, QSqlDatabase main, MessageService& messages)
{
    QObject::connect(field, &QLineEdit::returnPressed, field, [field, main, &messages] {
        if (const std::optional<QString> name = staffNameOf(main, field->text(), messages))
            field->setText(*name);
    });
}

void fillCleaners(QComboBox* box, const QSqlDatabase& main, MessageService& messages)
{
    const Result<QStringList> cleaners = attendantNames(main);
    if (!cleaners.ok()) {
        reportDatabaseFailure(messages, "cleaners", cleaners.error);
        return;
    }
    // Clearing the box also wipes typed text, so it is saved first and put back last. Index -1
    // keeps the first cleaner from being chosen unasked.
    const QString typed = box->currentText();
    box->clear();
    box->addItems(cleaners.value);
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(typed);
}

bool finishRegistration(DeskWindow& window, MessageService& messages, const char* step,
                        const HousekeepingResult& result)
{
    if (result.outcome == HousekeepingOutcome::Failed)
        reportDatabaseFailure(messages, step, result.error, result.text);
    else
        messages.info(result.text);
    // ChangedElsewhere closes as well, since the window's room data is out of date.
    if (result.outcome == HousekeepingOutcome::Committed || result.outcome == HousekeepingOutcome::ChangedElsewhere) {
        window.host().close(window);
        return true;
    }
    return false;
}
