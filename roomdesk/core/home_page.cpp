/*
 * Builds a local file URL from the executable's directory, not the working directory.
 */
#include "roomdesk/core/home_page.h"

#include <QCoreApplication>
#include <QDir>

QUrl HomePage::url()
{
    return QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("README.md")));
}
