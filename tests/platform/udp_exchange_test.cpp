// The UDP exchange against a responder on 127.0.0.1: the bytes sent, the reply read back, a
// wait that ends, and the host names it finds.

#include "platform/udp_exchange.h"
#include "tests/support/fake_billing_responder.h"

#include <QElapsedTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = UdpExchange::Reply::Kind;

TEST(UdpExchangeTest, SendsTheCommandBytesAloneAndReturnsTheWholeReply)
{
    // The replies are keyed by the letter a command begins with, so "X 801 2 c 0" gets the 'X'
    // one.
    FakeBillingResponder responder({{'X', FakeBillingResponder::reply("XOK and the rest")},
                                    {'Z', FakeBillingResponder::reply("")}});
    const UdpExchange exchange(2s);

    const UdpExchange::Reply rights = exchange.exchange(QHostAddress::LocalHost, responder.port(), "X 801 2 c 0");
    EXPECT_EQ(rights.kind, Kind::Answered);
    EXPECT_EQ(rights.bytes, QByteArray("XOK and the rest"));

    // An empty datagram is an answer all the same.
    const UdpExchange::Reply empty = exchange.exchange(QHostAddress::LocalHost, responder.port(), "Z");
    // The kind, not the number of bytes, tells an answer from silence.
    EXPECT_EQ(empty.kind, Kind::Answered);
    EXPECT_TRUE(empty.bytes.isEmpty());

    // Compared byte for byte: a terminator or line ending added to a command would fail here, and
    // a command sent twice would add an entry.
    EXPECT_EQ(responder.commands(), (std::vector<QByteArray>{"X 801 2 c 0", "Z"}));
}

TEST(UdpExchangeTest, ASilentPeerIsNoReplyOnceTheWaitIsOver)
{
    FakeBillingResponder responder({{'Q', FakeBillingResponder::silence()}});
    const UdpExchange exchange(200ms);
    QElapsedTimer clock;
    clock.start();

    const UdpExchange::Reply reply = exchange.exchange(QHostAddress::LocalHost, responder.port(), "Q 801 0");

    EXPECT_EQ(reply.kind, Kind::NoReply);
    // Silence is an outcome of its own and not an error, so the error text stays empty.
    EXPECT_TRUE(reply.error.isEmpty());
    // Ten milliseconds of slack under the 200 ms wait leave room for timer rounding.
    EXPECT_GE(clock.elapsed(), 190);
    // One command recorded: running out of time does not send it again.
    EXPECT_EQ(responder.commands().size(), 1u);
}

TEST(UdpExchangeTest, SendsToAnIpv6AddressFromAnIpv6Socket)
{
    // The probe serves twice. If it cannot bind, the machine has no IPv6 loopback; if it can, port
    // 0 gives it a free port, and it becomes a peer that receives but never answers.
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHostIPv6, 0))
        GTEST_SKIP() << "no IPv6 loopback here";
    const UdpExchange exchange(100ms);
    // Nobody answers on ::1, but the datagram leaves without a socket error.
    const UdpExchange::Reply reply = exchange.exchange(QHostAddress::LocalHostIPv6, probe.localPort(), "Q 801 0");
    EXPECT_EQ(reply.kind, Kind::NoReply) << reply.error.toStdString();
    // The datagram may already be queued when exchange() returns, so that is looked at before
    // waiting for a new arrival.
    EXPECT_TRUE(probe.hasPendingDatagrams() || probe.waitForReadyRead(1000));
}

TEST(UdpExchangeTest, ResolvesAddressesAndNamesAndRefusesTheRest)
{
    const UdpExchange exchange(2s);
    EXPECT_EQ(exchange.resolve(QStringLiteral("127.0.0.1")).value, QHostAddress(QHostAddress::LocalHost));
    // The spaces around the name do not hinder the lookup, and the result is an IPv4 address even
    // where localhost also stands for ::1.
    const Result<QHostAddress> local = exchange.resolve(QStringLiteral(" localhost "));
    ASSERT_TRUE(local.ok()) << local.error.toStdString();
    EXPECT_TRUE(local.value.isLoopback());
    EXPECT_EQ(local.value.protocol(), QAbstractSocket::IPv4Protocol);
    EXPECT_FALSE(exchange.resolve(QString()).ok());
    EXPECT_FALSE(exchange.resolve(QStringLiteral("   ")).ok());
    // The top-level name "invalid" is reserved and never resolves, so this fails on any properly
    // set up network.
    EXPECT_FALSE(exchange.resolve(QStringLiteral("no-such-host.invalid")).ok());
}
