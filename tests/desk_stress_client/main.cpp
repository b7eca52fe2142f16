// Opens a data folder and appends n cash entries or takes n StayNumbers, printing each
// result on a line: the many-process tests start several of these at once.

#include "roomdesk/core/cash_book.h"
#include "roomdesk/core/counters.h"
#include "schema/database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 4 || (args[2] != QLatin1String("cash") && args[2] != QLatin1String("stay"))) {
        err << "usage: desk_stress_client <folder> cash|stay <n>\n";
        return 2;
    }
    HotelDb db(args[1], QStringLiteral("stress"));
    if (const QString error = db.open(); !error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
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
        } else {
            const Result<qint64> r = reserveStayNumber(db.main());
            if (!r.ok()) {
                err << r.error << "\n";
                return 1;
            }
            out << r.value << "\n";
        }
    }
    return 0;
}
