#pragma once
// One workstation as a process of its own (tests/workstation_client) and the lines it has
// printed so far: the tests of several workstations at once start one per desk.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <gtest/gtest.h>

class WorkstationProcess {
public:
    WorkstationProcess(const QString& program, const QStringList& args) { m_process.start(program, args); }
    ~WorkstationProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    WorkstationProcess(const WorkstationProcess&) = delete;
    WorkstationProcess& operator=(const WorkstationProcess&) = delete;

    // Waits for the line; false when the process ends or the time runs out first.
    bool waitForLine(const QString& line, int ms = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!readLines().contains(line)) {
            if (m_process.state() == QProcess::NotRunning || timer.elapsed() > ms)
                return false;
            m_process.waitForReadyRead(50);
        }
        return true;
    }

    // Waits for the end: every line printed; a failure or a hang fails the test.
    QStringList finish(int ms = 120000)
    {
        EXPECT_TRUE(m_process.waitForFinished(ms)) << "still running";
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0) << m_process.readAllStandardError().toStdString();
        return readLines();
    }

    // Ends the process as a power cut would: no handler runs.
    void killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(5000);
    }

private:
    QStringList readLines()
    {
        m_seen += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_seen.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QProcess m_process;
    QString m_seen;
};
