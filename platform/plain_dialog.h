#pragma once
// The platform's own plain box (no icon, one OK button), for texts shown before any window
// of the program exists.

#include <QString>

// The text is the system's exact text; trailing blanks and line breaks are dropped for display.
void showPlainDialog(const QString& title, const QString& text);
