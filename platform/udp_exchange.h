#pragma once
// One command datagram out, one reply datagram back, for outside systems that listen on a UDP
// port (the telephone billing system). Every wait is bounded: a lost datagram must never hang
// the desk. Nothing here throws; every outcome is a value.

#include "schema/result.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <chrono>

class UdpExchange {
public:
    static constexpr std::chrono::milliseconds kDefaultWait{3000};
    // The longest reply read; the rest of a longer datagram is dropped.
    static constexpr qint64 kMaxReply = 8192;

    explicit UdpExchange(std::chrono::milliseconds wait = kDefaultWait) : m_wait(wait) {}

    struct Reply {
        enum class Kind { Answered, NoReply, SocketError };
        Kind kind = Kind::NoReply;
        QByteArray bytes;  // Answered: the datagram (a 0-byte datagram is a reply too)
        QString error;     // SocketError: the socket's text
    };

    // The address of a host name or address text, found within the wait; an IPv4 address is
    // preferred where the name has both. Fails on an empty or unknown name.
    Result<QHostAddress> resolve(const QString& host) const;

    // Sends the bytes as one datagram from a fresh socket on a new port, then waits for one
    // reply from any sender. The socket is closed after its wait, so a late reply to one
    // command can never be read as the reply to the next.
    Reply exchange(const QHostAddress& address, quint16 port, const QByteArray& command) const;

    std::chrono::milliseconds wait() const { return m_wait; }

private:
    std::chrono::milliseconds m_wait;
};
