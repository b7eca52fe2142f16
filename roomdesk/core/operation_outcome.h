#pragma once
// What the desk's operations tell their windows, in one vocabulary. An operation asks before its
// transaction and reports after it; its result carries one of these outcomes:
//   Refused   - a check failed (its text shown, or nothing to do); nothing was written;
//   Declined  - the operator answered No;
//   Committed - written;
//   Failed    - rolled back, the failure text shown.
// An operation whose window tells more cases apart keeps an outcome of its own.

#include <QString>

enum class OperationOutcome { Refused, Declined, Committed, Failed };

// A step of an operation that did not go through: its label and the driver's text.
struct StepFailure {
    QString step;
    QString driverText;

    // "label: driver's text", as the results carry it to the log.
    QString text() const { return step + QStringLiteral(": ") + driverText; }
};

// What the writing inside an operation's transaction ends with; empty when every step went
// through. An operation whose writing hands back more derives its own from it.
struct Written {
    QString refusal;  // a check that no longer holds under the write lock: rolled back, shown as a refusal
    QString error;    // a failed step (StepFailure::text()): rolled back, for the log

    bool ok() const { return refusal.isEmpty() && error.isEmpty(); }
};

// A failed step as a Written, or as an operation's own Written with more.
template <typename Outcome = Written>
Outcome failedStep(const StepFailure& failure)
{
    Outcome outcome{};
    outcome.error = failure.text();
    return outcome;
}

template <typename Outcome = Written>
Outcome failedStep(const char* step, const QString& driverText)
{
    return failedStep<Outcome>(StepFailure{QString::fromLatin1(step), driverText});
}
