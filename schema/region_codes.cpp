#include "schema/region_codes.h"

#include "schema/sql_run.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {
const char kResource[] = ":/schema/region_codes.csv";
}  // namespace

RegionCodeLoad loadRegionCodes(const QSqlDatabase& region)
{
    QFile file(QString::fromLatin1(kResource));
    if (!file.open(QIODevice::ReadOnly))
        return {0, QStringLiteral("region codes missing from the program: %1").arg(file.errorString())};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.front() != QLatin1String("BM,DQ"))
        return {0, QStringLiteral("region codes: unexpected header")};

    // One prepared statement for every row: the load runs at each database creation.
    QSqlQuery insert(region);
    if (!insert.prepare(QStringLiteral("INSERT INTO \"sfz\" (\"BM\", \"DQ\") VALUES (?, ?)")))
        return {0, insert.lastError().text()};
    RegionCodeLoad load;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype comma = lines[i].indexOf(QLatin1Char(','));
        if (comma <= 0)
            return {load.rows, QStringLiteral("region codes: bad line %1").arg(i + 1)};
        insert.addBindValue(lines[i].left(comma));
        insert.addBindValue(lines[i].mid(comma + 1));
        if (!insert.exec())
            return {load.rows, insert.lastError().text()};
        ++load.rows;
    }
    return load;
}

RegionLookup regionName(const HotelDb& db, const QString& code)
{
    ScalarResult place = queryScalar(db.connection(DbFile::Region),
                                     QStringLiteral("SELECT \"DQ\" FROM \"sfz\" WHERE \"BM\" = ? ORDER BY \"rid\""),
                                     {code});
    if (!place.ok())
        return {false, QString(), place.error};
    if (!place.value.isValid())
        return {};
    return {true, place.value.toString(), QString()};
}
