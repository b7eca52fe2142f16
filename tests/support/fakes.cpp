/*
 * Holds the time and the message script in plain members that a test sets beforehand, and turns an
 * unreadable time or a script that doesn't match the questions into a test failure.
 */
#include "tests/support/fakes.h"

#include "schema/date_time_text.h"

#include <gtest/gtest.h>

FakeSystemClock::FakeSystemClock(const QString& now)
{
    set(now);
}

void FakeSystemClock::set(const QString& now)
{
    const auto parsed = DateTimeText::parse(now);
    EXPECT_TRUE(parsed.has_value()) << now.toStdString();
    // After an unreadable text now() returns an invalid QDateTime, not the earlier time.
    m_now = parsed.value_or(QDateTime());
}

RecordingMessageService::~RecordingMessageService()
{
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted answers were never asked for";
}

void RecordingMessageService::info(const QString& text)
{
    if (onInfo)
        onInfo(text);
    infos << text;
    all << text;
}

void RecordingMessageService::plain(const QString& text)
{
    plains << text;
    all << text;
}

MessageService::Answer RecordingMessageService::question(const QString& text)
{
    if (onQuestion)
        onQuestion(text);
    questions << text;
    all << text;
    // The unscripted question is already recorded, and answering No lets the calling code run to
    // its end.
    if (m_answers.empty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
        return No;
    }
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
