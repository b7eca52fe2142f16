#pragma once
// SumPhoneCharges: a room's call charges from the telephone billing system's table "bill" in
// the folder the workstation settings name. A call counts when its caller is the room's
// 客房代码, it ended strictly after the stay began and strictly before the bound, and its
// total is above 0. The desk reads the table at its show and again only when the file
// changed; the bill's phone list sums each settled room up to its check-out time.

#include "roomdesk/checkout/billed_calls.h"

#include <QDateTime>
#include <QString>

namespace PhoneChargeText {
// Shown once when the table cannot be read; the charge is then typed by hand.
inline const QString unreadable = QStringLiteral("无法读取电话计费系统的话单，请手工录入电话费！\n\r\n\r");
}  // namespace PhoneChargeText

struct PhoneCharges {
    bool readable = true;  // false: the folder or table could not be read (total 0, no calls)
    double total = 0;
    BilledCalls calls;     // the counted calls, in table order
};

// The billing table's calls, read from the file and read again only when its size or
// modification time changed.
class BillingTable {
public:
    explicit BillingTable(QString folder) : m_folder(std::move(folder)) {}

    // Reads the table when it is new or changed; false when it cannot be read.
    bool refresh();
    bool readable() const { return m_readable; }
    const BilledCalls& calls() const { return m_calls; }

private:
    QString m_folder;
    QString m_path;
    qint64 m_size = -1;
    QDateTime m_modified;
    bool m_readable = false;
    BilledCalls m_calls;
};

// The calls of roomCode ending strictly between from and until with a charge above 0.
PhoneCharges sumPhoneCharges(const BilledCalls& table, const QString& roomCode, const QDateTime& from,
                             const QDateTime& until);
// The same over the table in billingFolder, read once.
PhoneCharges sumPhoneCharges(const QString& billingFolder, const QString& roomCode, const QDateTime& from,
                             const QDateTime& until);
