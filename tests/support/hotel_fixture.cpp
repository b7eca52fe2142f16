#include "tests/support/hotel_fixture.h"

#include "schema/date_time_text.h"
#include "schema/schema_setup.h"
#include "schema/sql_run.h"
#include "tools/hoteldb/sample_hotel.h"

#include <gtest/gtest.h>

HotelFixture::HotelFixture(Content content, const QString& now)
    : m_now(*DateTimeText::parse(now)),
      m_db(std::make_unique<HotelDb>(m_dir.path(), HotelDb::uniqueTag(QStringLiteral("fixture"))))
{
    const SchemaReport report = openHotelDatabases(*m_db, m_now);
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
