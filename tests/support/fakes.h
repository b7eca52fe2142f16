#pragma once
// Fakes for domain and window tests: a settable clock and a message service that records
// every text verbatim and answers questions from a script.

#include "platform/message_service.h"
#include "platform/system_clock.h"

#include <QStringList>
#include <deque>
#include <functional>

class FakeSystemClock : public SystemClock {
public:
    explicit FakeSystemClock(const QString& now = QStringLiteral("2024-03-01 14:00:00"));
    QDateTime now() const override { return m_now; }
    void set(const QString& now);
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

class RecordingMessageService : public MessageService {
public:
    ~RecordingMessageService() override;

    void info(const QString& text) override;
    Answer question(const QString& text) override;
    void plain(const QString& text) override;
    bool isShowing() const override { return m_showing; }

    // The next question gets this answer; an unscripted question fails the test.
    void answerNext(Answer answer) { m_answers.push_back(answer); }
    // Simulates a box held open (for timer tests).
    void setShowing(bool showing) { m_showing = showing; }

    QStringList infos;
    QStringList questions;
    QStringList plains;  // the plain boxes, kept apart from the information boxes
    QStringList all;     // every text, in order
    // Runs as each question is asked, before it is recorded and answered: what the window
    // shows, or another desk acting, while the operator reads it.
    std::function<void(const QString&)> onQuestion;
    // Runs as each information box is shown, before it is recorded: what lies under it.
    std::function<void(const QString&)> onInfo;

private:
    std::deque<Answer> m_answers;
    bool m_showing = false;
};
