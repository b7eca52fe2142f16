#pragma once
// Starts a sibling program by name from one program folder: without arguments, without
// waiting for it, in a given working folder (the data folder). Injectable, so windows can be
// tested without starting processes.

#include <QString>

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // The program is in the program folder and can be run.
    virtual bool isInstalled(const QString& name) const = 0;
    // False when it is not installed or the system refused to start it.
    virtual bool start(const QString& name) = 0;
};

class ProcessLauncher : public ProgramLauncher {
public:
    ProcessLauncher(QString programFolder, QString workingFolder);

    QString pathOf(const QString& name) const;
    bool isInstalled(const QString& name) const override;
    bool start(const QString& name) override;

private:
    QString m_programFolder;
    QString m_workingFolder;
};
