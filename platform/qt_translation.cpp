/*
 * Loads Qt's Chinese texts and sets the default locale, two independent steps.
 */
#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* installQtChineseTranslation()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Deleted at once; otherwise the unused translator would stay with the application until
        // it ends.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

void useChineseLocale()
{
    // Widgets created earlier may keep their locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}
