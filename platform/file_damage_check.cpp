/*
 * Runs findDamagedFiles() on a worker thread that leaves its result in m_damaged. The finished
 * handler then reads it in this object's thread, shows the message if files are named, and emits
 * the signal.
 */
#include "platform/file_damage_check.h"

#include "platform/message_service.h"
#include "schema/integrity_check.h"

#include <QThread>

QString FileDamageText::damaged(const QStringList& files)
{
    return QStringLiteral("数据库文件 %1 已损坏，运行 hoteldb check 可查出损坏的位置！\n\r\n\r")
        .arg(files.join(QStringLiteral("、")));
}

FileDamageCheck::FileDamageCheck(QString folder, MessageService& messages, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_messages(messages)
{
}

FileDamageCheck::~FileDamageCheck()
{
    // The worker writes m_damaged through this object, which must therefore outlive it.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void FileDamageCheck::start()
{
    if (isRunning())
        return;
    // Frees the thread object of an earlier run; null on the first start.
    delete m_thread;
    m_thread = QThread::create([this, folder = m_folder] { m_damaged = findDamagedFiles(folder); });
    connect(m_thread, &QThread::finished, this, [this] {
        if (!m_damaged.isEmpty())
            m_messages.info(FileDamageText::damaged(m_damaged));
        emit finished(m_damaged);
    });
    m_thread->start(QThread::LowestPriority);
}

bool FileDamageCheck::isRunning() const
{
    return m_thread && m_thread->isRunning();
}
