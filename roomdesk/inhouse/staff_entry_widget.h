#pragma once
// What the housekeeping windows share on screen: a field where a staff number and Enter
// become that operator's 姓名, the cleaner list of a box, and how a registration's result is
// shown.

#include "roomdesk/inhouse/housekeeping.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class DeskWindow;
class MessageService;
class QComboBox;
class QLineEdit;
struct DeskServices;

// The 姓名 of the operator with the typed staff number; none when no operator has it, or when
// the read failed (reported under step).
std::optional<QString> staffNameOf(const QSqlDatabase& main, const QString& number, MessageService& messages,
                                   const char* step = "staff number");

// Enter in the field replaces a staff number by the operator's 姓名; any other text stays.
void replaceStaffNumberOnEnter(QLineEdit* field, QSqlDatabase main, MessageService& messages);

// The box's items: the cleaners, read again.
void fillCleaners(QComboBox* box, const QSqlDatabase& main, MessageService& messages);

// Shows the result's text (a failure logged under step). Closes the window when the
// registration is done or the room changed elsewhere; a refusal or a failure keeps it open.
// True when it closed.
bool finishRegistration(DeskWindow& window, MessageService& messages, const char* step,
                        const HousekeepingResult& result);
