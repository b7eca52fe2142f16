/*
 * Claims names through SingleInstanceGuard: the first claim wins, a second one on the same name
 * finds it and can ask it to raise, and a plain file at the socket's path does not count as a
 * running copy. Guards meet only through the name, so the tests that claim or send a request take
 * a fresh one.
 */
#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

namespace {
QString freshName()
{
    // Id128 gives 32 hex digits without braces or dashes; twelve of them keep the name short and
    // still tell parallel test runs apart.
    return QStringLiteral("hotel-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}
}  // namespace

TEST(SingleInstanceGuard, TheSecondClaimFindsTheFirstAndAsksItToRaise)
{
    const QString name = freshName();
    SingleInstanceGuard first(name);
    QSignalSpy raised(&first, &SingleInstanceGuard::raiseRequested);
    ASSERT_EQ(first.claim(), SingleInstanceGuard::Claim::First) << first.errorText().toStdString();

    SingleInstanceGuard second(name);
    EXPECT_EQ(second.claim(), SingleInstanceGuard::Claim::AlreadyRunning);
    EXPECT_TRUE(second.requestRaise());
    // The signal is delivered while wait() runs the event loop, for two seconds at most.
    EXPECT_TRUE(raised.wait(2000));
    EXPECT_EQ(raised.count(), 1);
}

TEST(SingleInstanceGuard, ALeftOverSocketFileDoesNotBlockTheNextStart)
{
    const QString name = freshName();
    // What a killed copy leaves behind: the socket's file, with nobody listening.
    QFile leftOver(QDir(QDir::tempPath()).filePath(name));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    SingleInstanceGuard guard(name);
    EXPECT_EQ(guard.claim(), SingleInstanceGuard::Claim::First) << guard.errorText().toStdString();
}

TEST(SingleInstanceGuard, NamesDifferByProgram)
{
    EXPECT_NE(SingleInstanceGuard::nameFor(QStringLiteral("roomdesk")),
              SingleInstanceGuard::nameFor(QStringLiteral("mgrdesk")));
    EXPECT_TRUE(SingleInstanceGuard::nameFor(QStringLiteral("roomdesk")).startsWith(QStringLiteral("roomdesk-")));
}

TEST(SingleInstanceGuard, NoRaiseRequestWhenNothingRuns)
{
    SingleInstanceGuard guard(freshName());
    EXPECT_FALSE(guard.requestRaise());
}
