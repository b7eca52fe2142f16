#pragma once
// Qt's own texts in Chinese: the standard buttons ("OK", "Yes", "No", "Cancel"), the print
// and file dialogs and their tool tips. The translation comes from Qt's translations folder
// (Debian's qt6-translations-l10n); where it is missing Qt keeps its English texts and
// nothing else changes.

class QTranslator;

// Installs qtbase_zh_CN on the application; returns the translator (owned by the
// application), or nullptr when the file is not there.
QTranslator* installQtChineseTranslation();

// Makes Chinese (China) every widget's default locale: the calendars' month and weekday names.
// The texts the system writes keep their own fixed formats.
void useChineseLocale();
