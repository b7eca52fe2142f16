#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
constexpr int kConnectMs = 1000;
}  // namespace

QString SingleInstanceGuard::nameFor(const QString& program)
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    // Hashed: the name becomes a file name on some systems and a user name may hold anything.
    const QByteArray digest = QCryptographicHash::hash((user + QLatin1Char('|') + QDir::homePath()).toUtf8(),
                                                       QCryptographicHash::Sha256);
    return program + QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(16));
}

SingleInstanceGuard::SingleInstanceGuard(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

SingleInstanceGuard::Claim SingleInstanceGuard::claim()
{
    m_error.clear();
    // Two copies started at the same moment must not both find no server and both listen:
    // the test and the listen run under a short lock. QLockFile drops a lock left by a
    // process that no longer runs.
    QLockFile lock(QDir(QDir::tempPath()).filePath(m_name + QStringLiteral(".lock")));
    if (!lock.tryLock(5000)) {
        m_error = QStringLiteral("start lock not taken");
        return Claim::Unguarded;
    }
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(kConnectMs)) {
        probe.disconnectFromServer();
        return Claim::AlreadyRunning;
    }
    // Nobody answers: a socket file left by a copy that crashed goes first.
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_name)) {
        m_error = m_server.errorString();
        return Claim::Unguarded;
    }
    return Claim::First;
}

bool SingleInstanceGuard::requestRaise()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(kRaise);
    const bool written = socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectMs);
    return written;
}

void SingleInstanceGuard::acceptConnections()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine())
                if (socket->readLine() == kRaise)
                    emit raiseRequested();
        });
    }
}
