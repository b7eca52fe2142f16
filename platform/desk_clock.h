#pragma once
// The program's "now" for the times that windows record or compare (room fees, shift
// times): a date text and a time text refreshed by the 1-second work only while the main
// window is enabled. While another window is open it stands still, so that window sees the
// time of its opening, to the second. Rows take the system clock instead.

#include <QDateTime>
#include <QString>

class DeskClock {
public:
    DeskClock() = default;
    explicit DeskClock(const QDateTime& systemNow) { refresh(systemNow); }

    void refresh(const QDateTime& systemNow);

    // "yyyy-MM-dd"
    const QString& dateText() const { return m_date; }
    // "HH:mm:ss"
    const QString& timeText() const { return m_time; }
    // date + " " + time
    QString text() const;
    QDateTime now() const;

private:
    QString m_date;
    QString m_time;
};
