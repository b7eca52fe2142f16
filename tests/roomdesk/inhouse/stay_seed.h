/*
 * Each add helper turns a few plain arguments into column lists and hands them to the shared
 * seeding functions, and the text helpers read tables back as string lists, so a test can compare
 * two states with one equality. Rows belong together through the stay number and the guest's name,
 * from which the document number is built as "ID-" plus the name. A test therefore has to pass the
 * same number and guest to the stay and room helpers. Nothing is looked up or checked between the
 * calls.
 */
#pragma once
// Stays, room rows and check-in records of the guest tests, seeded with only the columns a
// test looks at (header only).

#include "schema/date_time_text.h"
#include "schema/sql_run.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/stay_seed.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace stay_seed {

// A failed ASSERT returns from this helper only. The test is marked as failed but carries on after
// the call.
inline void insertOrFail(const QSqlDatabase& main, const char* table, const ColumnValues& values)
{
    const SqlResult r = insertRow(main, DbFile::Main, QString::fromLatin1(table), values);
    ASSERT_TRUE(r.ok()) << table << ": " << r.error.toStdString();
}

inline void addStay(const QSqlDatabase& main, qint64 number, const QString& guest, const QString& payment,
                    double deposit, const ColumnValues& extra = {})
{
    seedStay(main, {.number = number,
                    .stay = withColumns({{QStringLiteral("客人姓名"), guest},
                                  {QStringLiteral("证件类型"), QStringLiteral("身份证")},
                                  {QStringLiteral("证件号码"), QStringLiteral("ID-") + guest},
                                  {QStringLiteral("性别"), QStringLiteral("男")},
                                  {QStringLiteral("付款方式"), payment},
                                  {QStringLiteral("预收款"), deposit},
                                  {QStringLiteral("开房时间"), QStringLiteral("2024-03-01 09:00:00")},
                                  {QStringLiteral("团队名称"), QStringLiteral("  ")},
                                  {QStringLiteral("费用不足"), QStringLiteral("否")}},
                                 extra)});
}

// The room row and its open check-in record, copied from the stay's guest and payment.
inline void addRoom(const QSqlDatabase& main, qint64 number, const QString& room, const QString& guest,
                    const QString& payment, double deposit, const ColumnValues& extra = {},
                    const ColumnValues& recordExtra = {})
{
    // No stay row is written here, and nothing is read from one: the caller repeats the guest,
    // payment and deposit of the stay. The remark is built from the room, so room 201 gets
    // "备注201", which tells the rows of several rooms apart.
    seedStay(main, {.number = number,
                    .stay = std::nullopt,
                    .rooms = {{.room = room,
                               .columns = withColumns({{QStringLiteral("客人姓名"), guest},
                                                {QStringLiteral("证件号码"), QStringLiteral("ID-") + guest},
                                                {QStringLiteral("付款方式"), payment},
                                                {QStringLiteral("预收款"), deposit},
                                                {QStringLiteral("开房时间"), QStringLiteral("2024-03-01 09:00:00")},
                                                {QStringLiteral("开房备注"), QStringLiteral("备注") + room}},
                                               extra),
                               .record = recordExtra,
                               .occupied = false}}});
}

inline void addHistory(const QSqlDatabase& main, qint64 number, const QString& name, const QString& id)
{
    seedStay(main, {.number = number,
                    .stay = std::nullopt,
                    .guests = {{{QStringLiteral("姓名"), name}, {QStringLiteral("证件号码"), id}}}});
}

// Every row of the table as one text per row, in table order.
inline QStringList tableText(const QSqlDatabase& main, const char* table)
{
    QStringList out;
    // The table needs a "rid" column. The fixed order keeps two readings of an unchanged table
    // equal.
    for (const QVariantMap& row : rowsOrFail(main, QStringLiteral(R"(SELECT * FROM "%1" ORDER BY "rid")").arg(QLatin1String(table)))) {
        QStringList parts;
        // A QVariantMap iterates by key, so columns come sorted by name and not in the table's
        // order. Null and empty text both come out as nothing after the equals sign, so a row with
        // a = 1 and b null reads "a=1|b=".
        for (auto it = row.begin(); it != row.end(); ++it)
            parts << it.key() + QLatin1Char('=') + it.value().toString();
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

// Each table's name goes before its rows, so a row that moves from one table to another changes
// the result, and an empty table still leaves its name.
inline QStringList tablesText(const QSqlDatabase& main, std::initializer_list<const char*> tables)
{
    QStringList out;
    for (const char* table : tables)
        out << QString::fromLatin1(table) << tableText(main, table);
    return out;
}

}  // namespace stay_seed
