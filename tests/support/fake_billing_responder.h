#pragma once
// A stand-in for the telephone billing system: a real UDP socket on 127.0.0.1 (a port of its
// own), in its own thread, so that a client waiting on the test thread still gets its answer.
// It records every datagram with its arrival time and answers by a script keyed on the
// datagram's first byte: given bytes, after a delay or at once, or nothing. It is bounded: it
// takes at most kMaxDatagrams datagrams and closes its socket after kLifetime.

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

class QUdpSocket;

class FakeBillingResponder {
public:
    static constexpr int kMaxDatagrams = 32;
    static constexpr std::chrono::milliseconds kLifetime{30000};

    struct Answer {
        QByteArray bytes;
        std::chrono::milliseconds delay{0};
        bool silent = false;
    };
    static Answer reply(QByteArray bytes, std::chrono::milliseconds delay = std::chrono::milliseconds(0))
    {
        return {std::move(bytes), delay, false};
    }
    static Answer silence() { return {{}, std::chrono::milliseconds(0), true}; }

    // A first byte the script lacks gets no answer.
    explicit FakeBillingResponder(std::map<char, Answer> script = {});
    ~FakeBillingResponder();
    FakeBillingResponder(const FakeBillingResponder&) = delete;
    FakeBillingResponder& operator=(const FakeBillingResponder&) = delete;

    quint16 port() const { return m_port; }

    struct Event {
        QByteArray bytes;
        qint64 atMs = 0;  // since the responder started
    };
    std::vector<Event> received() const;
    // The answers sent, in the order they left.
    std::vector<Event> answered() const;
    // The datagrams' bytes alone, in arrival order.
    std::vector<QByteArray> commands() const;

private:
    // On the responder's thread: one datagram in, its answer scheduled.
    void take(QUdpSocket& socket);

    std::map<char, Answer> m_script;
    QElapsedTimer m_clock;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    std::vector<Event> m_received;
    std::vector<Event> m_answered;
    std::unique_ptr<QThread> m_thread;
};
