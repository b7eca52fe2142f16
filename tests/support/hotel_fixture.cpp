#include "tests/support/hotel_fixture.h"

#include "schema/date_time_text.h"
#include "schema/schema_setup.h"
#include "schema/sql_run.h"
#include "tools/hoteldb/sample_hotel.h"

#include <QFile>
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

void damageDatabasePage(const QString& path, int page)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    const QByteArray header = file.read(100);
    ASSERT_EQ(header.size(), 100);
    int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    if (page == 0)
        page = int(file.size() / pageSize);
    const qint64 from = qint64(page - 1) * pageSize + (page == 1 ? 100 : 0);
    const qint64 to = qint64(page) * pageSize;
    ASSERT_LE(to, file.size()) << "the file has no page " << page;
    file.seek(from);
    file.write(QByteArray(int(to - from), '\x5A'));
}

OtherProgramLock::OtherProgramLock(HotelDb& db) : m_main(db.main()), m_name(HotelDb::uniqueTag(QStringLiteral("other-program")))
{
    EXPECT_EQ(openSqliteConnection(db.filePath(DbFile::Main), m_name), QString());
    execOrFail(QSqlDatabase::database(m_name, false), QStringLiteral("BEGIN EXCLUSIVE"));
    execOrFail(m_main, QStringLiteral("PRAGMA busy_timeout = 100"));
}

OtherProgramLock::~OtherProgramLock()
{
    closeSqliteConnection(m_name);
    execOrFail(m_main, QStringLiteral("PRAGMA busy_timeout = 5000"));
}
