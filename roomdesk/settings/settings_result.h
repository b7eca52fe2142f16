#pragma once
// What a settings save or delete tells its window: what happened, the text to show, and the
// control a refusal concerns (the window puts the focus there).

#include <QString>

enum class SettingsOutcome { Added, Updated, Saved, Deleted, Refused, Failed };

template <typename Field>
struct SettingsResult {
    SettingsOutcome outcome = SettingsOutcome::Saved;
    QString text;  // the success, refusal or failure text; empty when nothing is shown
    Field field{};
    bool done() const { return outcome != SettingsOutcome::Refused && outcome != SettingsOutcome::Failed; }
};

// For operations whose refusals concern no particular control.
enum class NoField { None };
