// Opens a data folder and appends n cash entries, takes n StayNumbers, or runs n check-in
// windows, printing each result on a line: the many-process tests start several of these at
// once.
//
// A check-in window reserves a number, then either cancels or commits a stay under it, and
// closes (the give-back). The numbers windows hold are kept in the test's table
// "stress_holds", changed in the same transaction as the counter: a number handed out while
// another window holds it breaks the table's key, and the client stops with an error.

#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/counters.h"
#include "schema/database.h"
#include "schema/sql_run.h"
#include "schema/transaction_guard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <utility>

namespace {

constexpr auto kHold = R"(INSERT INTO "stress_holds" ("number") VALUES (?))";
constexpr auto kDropHold = R"(DELETE FROM "stress_holds" WHERE "number" = ?)";

struct Step {
    QString line;   // what the client prints
    QString error;  // stops the client
};

// The window opens: a number, held.
Step openWindow(const QSqlDatabase& main, qint64& number)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return {QString(), tx.error()};
    const Result<qint64> reserved = reserveStayNumber(main);
    if (!reserved.ok())
        return {QString(), reserved.error};
    if (SqlResult held = runSql(main, QString::fromUtf8(kHold), {reserved.value}); !held.ok())
        return {QString(), QStringLiteral("%1 handed out while another window holds it: %2")
                               .arg(reserved.value)
                               .arg(held.error)};
    if (!tx.commit())
        return {QString(), tx.error()};
    number = reserved.value;
    return {};
}

// The confirm, as the check-in writes it: the number checked again under the write lock,
// the stay's rows, the deposit, the counter.
Step commitStay(const QSqlDatabase& main, qint64 number, const QString& desk)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return {QString(), tx.error()};
    const Result<bool> use = stayNumberInUse(main, number);
    if (!use.ok())
        return {QString(), use.error};
    if (use.value)
        return {QStringLiteral("taken %1").arg(number), QString()};
    const std::pair<const char*, QString> rows[] = {{"zzkrk", QStringLiteral("客人姓名")},
                                                    {"krrzk", QStringLiteral("客人姓名")},
                                                    {"rzjl", QStringLiteral("客人姓名")},
                                                    {"lsrzkr", QStringLiteral("姓名")}};
    for (const auto& [table, nameColumn] : rows) {
        SqlResult row = insertRow(main, DbFile::Main, QString::fromLatin1(table),
                                  {{QStringLiteral("业务单编号"), number}, {nameColumn, desk}});
        if (!row.ok())
            return {QString(), row.error};
    }
    const Result<AppendedCash> cash = appendCashEntry(main, CashCategory::checkInReceipt, 100, desk,
                                                  QDateTime::currentDateTime(), number);
    if (!cash.ok())
        return {QString(), cash.error};
    if (QString error = commitStayNumber(main, number); !error.isEmpty())
        return {QString(), error};
    if (!tx.commit())
        return {QString(), tx.error()};
    return {QStringLiteral("committed %1").arg(number), QString()};
}

// The window closes: the number given back (or skipped) and no longer held.
Step closeWindow(const QSqlDatabase& main, qint64 number)
{
    TransactionGuard tx(main);
    if (!tx.begun())
        return {QString(), tx.error()};
    if (QString error = releaseStayNumber(main, number); !error.isEmpty())
        return {QString(), error};
    if (SqlResult dropped = runSql(main, QString::fromUtf8(kDropHold), {number}); !dropped.ok())
        return {QString(), dropped.error};
    if (!tx.commit())
        return {QString(), tx.error()};
    return {};
}

// One check-in window: every third one is cancelled.
Step checkInWindow(const QSqlDatabase& main, int round, const QString& desk)
{
    qint64 number = 0;
    if (Step opened = openWindow(main, number); !opened.error.isEmpty())
        return opened;
    // The operator types for a moment: other windows open and close meanwhile.
    QThread::usleep(500);
    Step confirmed{QStringLiteral("cancelled %1").arg(number), QString()};
    if (round % 3 != 0)
        confirmed = commitStay(main, number, desk);
    if (!confirmed.error.isEmpty())
        return confirmed;
    if (Step closed = closeWindow(main, number); !closed.error.isEmpty())
        return closed;
    return confirmed;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList modes{QStringLiteral("cash"), QStringLiteral("stay"), QStringLiteral("checkin")};
    if (args.size() != 4 || !modes.contains(args[2])) {
        err << "usage: desk_stress_client <folder> cash|stay|checkin <n>\n";
        return 2;
    }
    HotelDb db(args[1], QStringLiteral("stress"));
    if (const QString error = db.open(); !error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    const QString desk = QString::number(QCoreApplication::applicationPid());
    const int count = args[3].toInt();
    for (int i = 1; i <= count; ++i) {
        if (args[2] == QLatin1String("cash")) {
            const Result<AppendedCash> r = appendCashEntry(db.main(), CashCategory::smallCashReceipt, i * 1.25,
                                                           QStringLiteral("stress"), QDateTime::currentDateTime());
            if (!r.ok()) {
                err << r.error << "\n";
                return 1;
            }
            out << r.value.id << "\n";
        } else if (args[2] == QLatin1String("stay")) {
            const Result<qint64> r = reserveStayNumber(db.main());
            if (!r.ok()) {
                err << r.error << "\n";
                return 1;
            }
            out << r.value << "\n";
        } else {
            const Step window = checkInWindow(db.main(), i, desk);
            if (!window.error.isEmpty()) {
                err << window.error << "\n";
                return 1;
            }
            out << window.line << "\n";
        }
    }
    return 0;
}
