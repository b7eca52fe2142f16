#include "roomdesk/checkout/sum_phone_charges.h"

#include "platform/dbf_table.h"

#include <QFileInfo>

#include <cstring>

namespace {

const QString kTableName = QStringLiteral("bill");

// Every readable call of the table; false when the table or one of its needed fields is missing.
bool readCalls(const QString& path, BilledCalls& calls)
{
    calls.clear();
    DbfTable table;
    if (path.isEmpty() || !table.open(path).isEmpty())
        return false;
    const int caller = table.fieldIndex(QStringLiteral("caller"));
    const int end = table.fieldIndex(QStringLiteral("endtime"));
    const int total = table.fieldIndex(QStringLiteral("total"));
    const int start = table.fieldIndex(QStringLiteral("starttime"));
    if (caller < 0 || end < 0 || total < 0)
        return false;
    // A total or end of another kind would read as blank on every call: no calls, silently.
    const auto isOneOf = [](char type, const char* types) { return type != 0 && std::strchr(types, type); };
    if (!isOneOf(table.fieldType(total), "NFBYIC") || !isOneOf(table.fieldType(end), "CDT"))
        return false;
    for (int record = 0; record < table.recordCount(); ++record) {
        if (table.isDeleted(record))
            continue;
        const std::optional<QDateTime> ended = table.dateTime(record, end);
        if (!ended)
            continue;  // a call without a readable end cannot be placed in any stay
        BilledCall call;
        call.caller = table.text(record, caller).trimmed();
        call.end = *ended;
        if (start >= 0)
            call.start = table.dateTime(record, start).value_or(QDateTime());
        call.charge = table.number(record, total).value_or(0);
        calls.push_back(call);
    }
    return true;
}

}  // namespace

bool BillingTable::refresh()
{
    const QString path = DbfTable::findFile(m_folder, kTableName);
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) {
        m_path.clear();
        m_calls.clear();
        return m_readable = false;
    }
    if (path == m_path && file.size() == m_size && file.lastModified() == m_modified)
        return m_readable;
    m_path = path;
    m_size = file.size();
    m_modified = file.lastModified();
    return m_readable = readCalls(path, m_calls);
}

PhoneCharges sumPhoneCharges(const BilledCalls& table, const QString& roomCode, const QDateTime& from,
                             const QDateTime& until)
{
    PhoneCharges charges;
    // A room without a code owns no extension: blank callers are not its calls.
    if (roomCode.isEmpty())
        return charges;
    for (const BilledCall& call : table) {
        if (call.caller == roomCode && call.end > from && call.end < until && call.charge > 0) {
            charges.total += call.charge;
            charges.calls.push_back(call);
        }
    }
    return charges;
}

PhoneCharges sumPhoneCharges(const QString& billingFolder, const QString& roomCode, const QDateTime& from,
                             const QDateTime& until)
{
    BillingTable table(billingFolder);
    if (!table.refresh())
        return PhoneCharges{false, 0, {}};
    return sumPhoneCharges(table.calls(), roomCode, from, until);
}
