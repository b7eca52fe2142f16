#pragma once
// Qt's own texts in Chinese: the standard buttons ("OK", "Yes", "No", "Cancel"), the print
// and file dialogs and their tool tips. The translation comes from Qt's translations folder
// (Debian's qt6-translations-l10n); where it is missing Qt keeps its English texts and
// nothing else changes.

class QTranslator;

// Installs qtbase_zh_CN on the application; returns the translator (owned by the
// application), or nullptr when the file is not there.
QTranslator* installQtChineseTranslation();
