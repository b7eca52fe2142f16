/*
 * Turns a test's plain structs and strings into rows of the main database. The goods, service and
 * voucher helpers map their arguments to column names and share one insert routine, which reports
 * a failed insert as a test failure. Occupying a room goes through seedStay instead, because a
 * stay involves more than one table.
 */
#include "tests/support/consumption_rows.h"

#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/stay_seed.h"

#include <gtest/gtest.h>

namespace {

// EXPECT_TRUE is used because gtest's ASSERT macros can't stand in a function that returns a
// value. The code therefore runs on after a failed insert, and the ID it returns then means
// nothing.
qint64 insertOrFail(const QSqlDatabase& main, const QString& table, const ColumnValues& values)
{
    SqlResult r = insertRow(main, DbFile::Main, table, values);
    EXPECT_TRUE(r.ok()) << table.toStdString() << ": " << r.error.toStdString();
    return r.query.lastInsertId().toLongLong();
}

}  // namespace

qint64 addGoods(const QSqlDatabase& main, const GoodsRow& goods)
{
    // The struct's texts are narrow UTF-8 literals, so they are decoded explicitly; read as
    // Latin-1, 矿泉水 would be garbled.
    return insertOrFail(main, QStringLiteral("kfspk"),
                        {{QStringLiteral("代码"), QString::fromUtf8(goods.code)},
                         {QStringLiteral("商品名称"), QString::fromUtf8(goods.name)},
                         {QStringLiteral("所属部门"), QString::fromUtf8(goods.store)},
                         {QStringLiteral("商品类别"), QString::fromUtf8(goods.kind)},
                         {QStringLiteral("价格"), goods.price},
                         {QStringLiteral("数量"), goods.stock},
                         {QStringLiteral("预警值"), goods.threshold},
                         {QStringLiteral("提成金额1"), goods.commissions[0]},
                         {QStringLiteral("提成金额2"), goods.commissions[1]},
                         {QStringLiteral("提成金额3"), goods.commissions[2]}});
}

qint64 addService(const QSqlDatabase& main, const ServiceRow& service)
{
    // commissions[0] to [2] fill 提成金额1 to 提成金额3, so the defaults 2, 1 and 0.5 land in that order.
    return insertOrFail(main, QStringLiteral("fwxm"),
                        {{QStringLiteral("代码"), QString::fromUtf8(service.code)},
                         {QStringLiteral("服务名称"), QString::fromUtf8(service.name)},
                         {QStringLiteral("服务类别"), QString::fromUtf8(service.kind)},
                         {QStringLiteral("收费类别"), QString::fromUtf8(service.charging)},
                         {QStringLiteral("价格"), service.price},
                         {QStringLiteral("提成金额1"), service.commissions[0]},
                         {QStringLiteral("提成金额2"), service.commissions[1]},
                         {QStringLiteral("提成金额3"), service.commissions[2]}});
}

void addVoucher(const QSqlDatabase& main, const QString& kind, const QString& number, const QString& state)
{
    // The new row's ID is dropped here, but a failed insert still fails the test inside
    // insertOrFail.
    insertOrFail(main, QStringLiteral("djbhk"),
                 {{QStringLiteral("单据简称"), kind}, {QStringLiteral("单据编号"), number},
                  {QStringLiteral("单据状态"), state}});
}

void addVoucherKind(const QSqlDatabase& main, const QString& kind, const QString& category)
{
    insertOrFail(main, QStringLiteral("djlb"), {{QStringLiteral("单据简称"), kind}, {QStringLiteral("单据类别"), category}});
}

qint64 occupyRoom(const QSqlDatabase& main, const QString& room, qint64 stayNumber, const QString& guestName,
                  const QString& checkInTime)
{
    // The initialisers must keep the order in which the struct declares its members. The price of
    // 180 and billing by day are fixed, so a test that needs others has to seed its own stay.
    const SeededStay written = seedStay(main, {.number = stayNumber,
                                               .stay = std::nullopt,
                                               .rooms = {{.room = room,
                                                          .columns = {{QStringLiteral("客人姓名"), guestName},
                                                                      {QStringLiteral("开房时间"), checkInTime},
                                                                      {QStringLiteral("开房价"), 180.0},
                                                                      {QStringLiteral("计费方式"), BillingMode::byDay}},
                                                          .record = std::nullopt}}});
    // front() on an empty vector is undefined, so a seed that gave no room row yields 0. Only one
    // room was passed in, so the first entry is its row.
    return written.roomRows.empty() ? 0 : written.roomRows.front();
}
