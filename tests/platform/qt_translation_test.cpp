/*
 * Installs the Chinese translation of Qt's own texts and looks up button captions and a print
 * preview title through QCoreApplication::translate. A translator acts on the whole application,
 * so the test takes it out again before it ends.
 */
#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(QtTranslation, QtsOwnButtonsSpeakChineseWhenTheTranslationIsInstalled)
{
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    if (!QFileInfo::exists(file))
        GTEST_SKIP() << "no Qt translation on this machine: Qt keeps its English texts";
    QTranslator* translator = installQtChineseTranslation();
    ASSERT_NE(translator, nullptr);
    for (const char* text : {"OK", "&Yes", "&No", "Cancel"}) {
        const QString shown = QCoreApplication::translate("QPlatformTheme", text);
        EXPECT_NE(shown, QLatin1String(text));
        // Differing from the English is not enough: \p{Han} asks for at least one Chinese
        // character, so a caption in another Latin-script language would still fail.
        EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << shown.toStdString();
    }
    EXPECT_NE(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"), QStringLiteral("Print Preview"));
    // The other tests of this binary read Qt's texts untranslated.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}
