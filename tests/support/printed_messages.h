#pragma once
// For the start probes that run a program's start in a child process: what would be shown is
// printed to standard output instead, one line each, for the test that started the probe.

#include "platform/message_service.h"

#include <QString>
#include <cstdio>

inline void print(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Each message as "info <text>" or "question <text>" (answered No).
class PrintedMessages : public MessageService {
public:
    void info(const QString& text) override { print(QStringLiteral("info ") + text + QLatin1Char('\n')); }
    Answer question(const QString& text) override
    {
        print(QStringLiteral("question ") + text + QLatin1Char('\n'));
        return No;
    }
    bool isShowing() const override { return false; }
};
