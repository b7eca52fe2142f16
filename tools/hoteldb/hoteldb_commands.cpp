#include "tools/hoteldb/hoteldb_commands.h"

#include "schema/schema_setup.h"
#include "tools/hoteldb/sample_hotel.h"

namespace {

const char kUsage[] =
    "usage: hoteldb create <folder>   make the databases of a data folder\n"
    "       hoteldb check <folder>    verify them and mend what is missing\n"
    "       hoteldb sample <folder>   add the sample hotel to a folder without rooms\n";

int reportErrors(const SchemaReport& report, QTextStream& err)
{
    for (const QString& error : report.errors)
        err << "error: " << error << "\n";
    return report.ok() ? 0 : 1;
}

}  // namespace

int runHoteldb(const QStringList& arguments, QTextStream& out, QTextStream& err, const QDateTime& now)
{
    if (arguments.size() != 2) {
        err << kUsage;
        return 2;
    }
    const QString& command = arguments[0];
    if (command != QLatin1String("create") && command != QLatin1String("check")
        && command != QLatin1String("sample")) {
        err << kUsage;
        return 2;
    }
    HotelDb db(arguments[1], HotelDb::uniqueTag(QStringLiteral("hoteldb")));
    const SchemaReport report = openHotelDatabases(db, now);
    if (command == QLatin1String("create")) {
        if (report.ok())
            out << "databases ready in " << arguments[1] << " (" << report.mends.size() << " items made)\n";
        return reportErrors(report, err);
    }
    if (command == QLatin1String("check")) {
        for (const QString& mend : report.mends)
            out << "mended: " << mend << "\n";
        if (report.ok() && report.mends.isEmpty())
            out << "ok: nothing to mend\n";
        return reportErrors(report, err);
    }
    if (!report.ok())
        return reportErrors(report, err);
    const SampleResult sample = addSampleHotel(db);
    if (!sample.added) {
        err << "refused: " << sample.text << "\n";
        return 1;
    }
    out << sample.text;
    return 0;
}
