#include "tests/support/hotel_fixture.h"

#include "schema/date_time_text.h"
#include "schema/schema_setup.h"
#include "schema/sql_run.h"
#include "tools/hoteldb/sample_hotel.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

HotelFixture::HotelFixture(Content content, const QString& now)
    : m_now(*DateTimeText::parse(now)),
      m_db(std::make_unique<HotelDb>(m_dir.path(), HotelDb::uniqueTag(QStringLiteral("fixture"))))
{
    const SchemaReport report = createHotelDatabases(*m_db, m_now);
    EXPECT_TRUE(report.ok()) << report.errors.join(QLatin1Char('\n')).toStdString();
    if (content == Content::SampleHotel) {
        const SampleResult sample = addSampleHotel(*m_db, SampleExtras::None);
        EXPECT_TRUE(sample.added) << sample.text.toStdString();
    }
}

HotelFixture::~HotelFixture()
{
    m_db.reset();
}

QSqlQuery execOrFail(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    SqlResult result = runSql(db, sql, values);
    EXPECT_TRUE(result.ok()) << sql.toStdString() << ": " << result.error.toStdString();
    return std::move(result.query);
}

QVariant scalarOrFail(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query = execOrFail(db, sql, values);
    EXPECT_TRUE(query.next()) << "no row: " << sql.toStdString();
    return query.value(0);
}

std::vector<QVariantMap> rowsOrFail(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    std::vector<QVariantMap> rows;
    QSqlQuery query = execOrFail(db, sql, values);
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), query.value(i));
        rows.push_back(row);
    }
    return rows;
}
