#pragma once
// SQLite's quick check of the hotel's files, run by a program after its login window shows:
// on a thread of its own at low priority, so the login never waits for it, and told once,
// naming the damaged files, since every later write to such a file fails.

#include <QObject>
#include <QString>
#include <QStringList>

class MessageService;
class QThread;

namespace FileDamageText {
// "数据库文件 fk.db 已损坏…": the files named, and the tool that names the damaged place.
QString damaged(const QStringList& files);
}  // namespace FileDamageText

class FileDamageCheck : public QObject {
    Q_OBJECT
public:
    FileDamageCheck(QString folder, MessageService& messages, QObject* parent = nullptr);
    // Waits for a check still running: its connections live on its thread.
    ~FileDamageCheck() override;

    // Starts the check and returns at once; a second call while it runs does nothing.
    void start();
    bool isRunning() const;

signals:
    // In the starting thread, after the message (if any) was shown.
    void finished(const QStringList& damagedFiles);

private:
    QString m_folder;
    MessageService& m_messages;
    QThread* m_thread = nullptr;
    QStringList m_damaged;
};
