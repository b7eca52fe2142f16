/*
 * Fills the sfz table from a CSV built into the program and looks up a place by its code. The load
 * checks the header, then inserts line by line and stops at the first bad line or failed insert.
 * Rows inserted before a stop remain in the open transaction, so the caller has to roll it back.
 */
#include "schema/region_codes.h"

#include "schema/prepared_statement.h"
#include "schema/sql_run.h"

#include <QFile>
#include <QStringList>

namespace {
const char kResource[] = ":/schema/region_codes.csv";
constexpr auto kInsertCode = R"(INSERT INTO "sfz" ("BM", "DQ") VALUES (?, ?))";
// Should a code stand in several rows, the order by rid settles which comes first.
constexpr auto kPlaceOfCode = R"(SELECT "DQ" FROM "sfz" WHERE "BM" = ? ORDER BY "rid")";
}  // namespace

Result<int> loadRegionCodes(const QSqlDatabase& region)
{
    QFile file(QString::fromLatin1(kResource));
    if (!file.open(QIODevice::ReadOnly))
        return Result<int>::failure(
            QStringLiteral("region codes missing from the program: %1").arg(file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.front() != QLatin1String("BM,DQ"))
        return Result<int>::failure(QStringLiteral("region codes: unexpected header"));

    // One prepared statement for every row: the load runs at each database creation.
    PreparedStatement insert(region, kInsertCode);
    int rows = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype comma = lines[i].indexOf(QLatin1Char(','));
        // -1 means no comma and 0 an empty code; both are refused. The number reported counts the
        // header as 1 and leaves out blank lines.
        if (comma <= 0)
            return Result<int>::failure(QStringLiteral("region codes: bad line %1").arg(i + 1));
        // Only the first comma splits the line, so a place name may contain further ones.
        if (const Result<int> inserted = insert.run({lines[i].left(comma), lines[i].mid(comma + 1)});
            !inserted.ok())
            return inserted;
        ++rows;
    }
    return {rows, QString()};
}

Result<std::optional<QString>> regionName(const HotelDb& db, const QString& code)
{
    const Result<QVariant> place = queryScalar(db.connection(DbFile::Region), kPlaceOfCode, "DQ", {code});
    if (!place.ok())
        return Result<std::optional<QString>>::failure(place.error);
    // An unknown code is a success without a value: callers test ok() first, then the optional.
    if (!place.value.isValid())
        return {};
    return {place.value.toString(), QString()};
}
