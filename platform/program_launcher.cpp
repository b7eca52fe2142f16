/*
 * Resolves program names against one folder and starts them as detached processes, which keep
 * running after this program ends.
 */
#include "platform/program_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

ProcessLauncher::ProcessLauncher(QString programFolder, QString workingFolder)
    : m_programFolder(std::move(programFolder)), m_workingFolder(std::move(workingFolder))
{
}

QString ProcessLauncher::pathOf(const QString& name) const
{
    return QDir(m_programFolder).filePath(name);
}

bool ProcessLauncher::isInstalled(const QString& name) const
{
    // Folders often carry the execute permission too, so being executable is not enough on its
    // own.
    const QFileInfo file(pathOf(name));
    return file.isFile() && file.isExecutable();
}

bool ProcessLauncher::start(const QString& name)
{
    if (!isInstalled(name))
        return false;
    return QProcess::startDetached(pathOf(name), {}, m_workingFolder);
}
