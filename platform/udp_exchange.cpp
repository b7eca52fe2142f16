#include "platform/udp_exchange.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QTimer>
#include <QUdpSocket>
#include <optional>

namespace {

QHostAddress preferredAddress(const QList<QHostAddress>& addresses)
{
    for (const QHostAddress& address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    return addresses.isEmpty() ? QHostAddress() : addresses.front();
}

UdpExchange::Reply socketError(const QUdpSocket& socket)
{
    return {UdpExchange::Reply::Kind::SocketError, {}, socket.errorString()};
}

}  // namespace

Result<QHostAddress> UdpExchange::resolve(const QString& host) const
{
    const QString name = host.trimmed();
    if (name.isEmpty())
        return Result<QHostAddress>::failure(QStringLiteral("no host name"));
    if (const QHostAddress literal(name); !literal.isNull())
        return {literal, QString()};

    // The lookup runs in Qt's resolver threads; the local loop only waits for it, and takes no
    // input meanwhile, so the operator cannot start a second confirm.
    QEventLoop loop;
    std::optional<QHostInfo> found;
    QObject context;  // destroyed first: a lookup that answers after the wait reaches nothing
    const int lookup = QHostInfo::lookupHost(name, &context, [&](const QHostInfo& info) {
        found = info;
        loop.quit();
    });
    QTimer::singleShot(m_wait, &loop, &QEventLoop::quit);
    if (!found)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!found) {
        QHostInfo::abortHostLookup(lookup);
        return Result<QHostAddress>::failure(QStringLiteral("host lookup timed out: ") + name);
    }
    const QHostAddress address = preferredAddress(found->addresses());
    if (found->error() != QHostInfo::NoError || address.isNull())
        return Result<QHostAddress>::failure(found->errorString());
    return {address, QString()};
}

UdpExchange::Reply UdpExchange::exchange(const QHostAddress& address, quint16 port, const QByteArray& command) const
{
    // A socket of the other family cannot reach the address (an IPv4 socket and ::1).
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    QUdpSocket socket;
    if (!socket.bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0))
        return socketError(socket);
    if (socket.writeDatagram(command, address, port) != command.size())
        return socketError(socket);

    const QDeadlineTimer deadline(m_wait);
    for (;;) {
        if (socket.hasPendingDatagrams()) {
            QByteArray bytes(kMaxReply, Qt::Uninitialized);
            const qint64 size = socket.readDatagram(bytes.data(), bytes.size());
            if (size < 0)
                return socketError(socket);
            bytes.truncate(size);
            return {Reply::Kind::Answered, bytes, {}};
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return {};
        // A timeout leaves the socket bound and reports SocketTimeoutError: that is no reply,
        // not a failure. A real error closes the socket.
        if (!socket.waitForReadyRead(int(left)) && socket.state() != QAbstractSocket::BoundState)
            return socketError(socket);
    }
}
