#pragma once
// What the two changes of a stay's terms in house (payment kind, billing standard) share: the
// services they are handed, and what their outcomes mean to the window:
//   Refused   - a check failed before the question (or again under the write lock); its text
//               was shown; nothing was written; the window stays open;
//   Declined  - the operator did not answer Yes; nothing was written;
//   Committed - written and the success text shown; the window re-reads and stays open;
//   Failed    - rolled back and the failure text shown; the window closes.

#include "roomdesk/core/operation_outcome.h"

#include <QString>

class MessageService;
class SystemClock;

struct ChangeResult {
    OperationOutcome outcome = OperationOutcome::Refused;
    QString text;         // the refusal or failure text as shown
    QString driverError;  // for the log when a statement failed
};

struct ChangeContext {
    const SystemClock& systemClock;  // 变更时间
    QString operatorTag;
    MessageService& messages;
};
