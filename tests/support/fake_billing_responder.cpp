/*
 * Runs a UDP socket's event loop on a second thread and plays a script of answers from it. The
 * constructor blocks until the bind attempt is over, so the port is settled before a test can ask
 * for it. From then on the socket thread appends to the two event lists and the test thread copies
 * them, both under m_mutex. The destructor ends the loop and joins the thread before the members
 * go.
 */
#include "tests/support/fake_billing_responder.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <functional>

namespace {

// Runs the socket's event loop until quit() or the end of its lifetime.
class ResponderThread : public QThread {
public:
    // port refers to the owner's m_port. The thread writes it before releasing the semaphore, so
    // the value is visible once waitUntilBound() returns.
    ResponderThread(std::function<void(QUdpSocket&)> take, quint16& port)
        : m_take(std::move(take)), m_port(port)
    {
    }
    void waitUntilBound() { m_bound.acquire(); }

protected:
    void run() override
    {
        QUdpSocket socket;
        if (socket.bind(QHostAddress::LocalHost, 0))
            m_port = socket.localPort();
        // Released after a failed bind too, or the constructor would wait for ever; the port then
        // stays 0.
        m_bound.release();
        if (m_port == 0)
            return;
        // The socket as context object makes the lambda run on this thread. All pending datagrams
        // are drained, since readyRead isn't emitted again for ones left unread.
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this, &socket] {
            while (socket.hasPendingDatagrams())
                m_take(socket);
        });
        QTimer::singleShot(FakeBillingResponder::kLifetime, &socket, [this] { quit(); });
        exec();
    }

private:
    std::function<void(QUdpSocket&)> m_take;
    quint16& m_port;
    QSemaphore m_bound;
};

}  // namespace

FakeBillingResponder::FakeBillingResponder(std::map<char, Answer> script) : m_script(std::move(script))
{
    m_clock.start();
    auto thread = std::make_unique<ResponderThread>([this](QUdpSocket& socket) { take(socket); }, m_port);
    thread->start();
    thread->waitUntilBound();
    m_thread = std::move(thread);
}

FakeBillingResponder::~FakeBillingResponder()
{
    // The thread's lambdas use this object, so it must have ended before the members are
    // destroyed. Answers still waiting for their delay are dropped.
    m_thread->quit();
    m_thread->wait();
}

void FakeBillingResponder::take(QUdpSocket& socket)
{
    QHostAddress sender;
    quint16 senderPort = 0;
    // Both the pending size and the read size can be -1, hence the clamps to 0.
    QByteArray bytes(std::max<qint64>(socket.pendingDatagramSize(), 0), Qt::Uninitialized);
    const qint64 size = socket.readDatagram(bytes.data(), bytes.size(), &sender, &senderPort);
    bytes.truncate(std::max<qint64>(size, 0));
    {
        QMutexLocker lock(&m_mutex);
        // The datagram has already been read by now, so the drain loop still ends; it is just
        // neither recorded nor answered.
        if (m_received.size() >= size_t(kMaxDatagrams))
            return;
        m_received.push_back({bytes, m_clock.elapsed()});
    }
    const auto found = bytes.isEmpty() ? m_script.end() : m_script.find(bytes.front());
    if (found == m_script.end() || found->second.silent)
        return;
    const Answer answer = found->second;
    // A timer instead of a sleep keeps the loop receiving. An answer due in 10 ms can thus
    // overtake an earlier one due in 50 ms.
    QTimer::singleShot(answer.delay, &socket, [this, &socket, answer, sender, senderPort] {
        socket.writeDatagram(answer.bytes, sender, senderPort);
        QMutexLocker lock(&m_mutex);
        m_answered.push_back({answer.bytes, m_clock.elapsed()});
    });
}

std::vector<FakeBillingResponder::Event> FakeBillingResponder::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

std::vector<FakeBillingResponder::Event> FakeBillingResponder::answered() const
{
    QMutexLocker lock(&m_mutex);
    return m_answered;
}

std::vector<QByteArray> FakeBillingResponder::commands() const
{
    std::vector<QByteArray> bytes;
    // received() takes the lock itself; holding m_mutex here as well would deadlock, as QMutex
    // isn't recursive.
    for (const Event& event : received())
        bytes.push_back(event.bytes);
    return bytes;
}
