#pragma once
// One running copy per program and user. The first copy listens on a local socket named
// for the program and the user; a later start finds it there, asks it to bring its window
// forward, and ends before it opens anything.

#include <QLocalServer>
#include <QObject>
#include <QString>

class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,           // no other copy: this one listens now
        AlreadyRunning,  // another copy answered
        Unguarded,       // the socket could not be set up; the program may still run
    };

    // Two users of one machine each get their own name, so each may run a copy.
    static QString nameFor(const QString& program);

    explicit SingleInstanceGuard(QString name, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    const QString& name() const { return m_name; }
    // Why the last claim was Unguarded.
    const QString& errorText() const { return m_error; }

    Claim claim();
    // From a later copy: asks the running one to bring its window forward. False when no
    // copy answers any more.
    bool requestRaise();

signals:
    // The running copy got a raise request from a later start.
    void raiseRequested();

private:
    void acceptConnections();

    QString m_name;
    QString m_error;
    QLocalServer m_server;
};
