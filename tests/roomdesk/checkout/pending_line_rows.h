/*
 * Writes one unsettled charge line at a time into splsk, fwlsk or shlsk, from a struct whose
 * defaults already make a complete row. Goods and services share a struct and a builder that picks
 * the column names by table, while damages have a row shape of their own. The lines go through
 * seedStay without a stay, so a test that wants them to belong to a stay sets the same stay number
 * and room there.
 */
#pragma once
// Pending goods, service and damage lines as the order and damage windows leave them, for the
// tests of MovePendingLines and the settlement.

#include "schema/sql_run.h"
#include "tests/support/stay_seed.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <gtest/gtest.h>

// The total is stored as given, not worked out: 2 at 5 make the default 10, so a test that changes
// price or quantity sets total too.
struct PendingConsumption {
    const char* room = "201";
    qint64 stayNumber = 10001;
    const char* name = "矿泉水";
    const char* category = "饮料";  // 商品类别 or 服务类别
    const char* store = "总台";     // goods only
    double price = 5;
    int quantity = 2;
    double total = 10;
    const char* voucher = "";
    const char* orderedAt = "2024-03-01 15:30:00";
    // Amounts for commission places 1 to 3; a zero leaves that place's columns out of the row.
    std::array<double, 3> commissions{0, 0, 0};
};

// As with the goods, total is not derived: 2 at 30 make 60.
struct PendingDamage {
    const char* room = "201";
    qint64 stayNumber = 10001;
    const char* what = "台灯损坏";
    int count = 2;
    int unitAmount = 30;  // 赔偿金额
    int total = 60;
    const char* voucher = "";
    const char* orderedAt = "2024-03-01 16:00:00";
};

inline void addPendingLine(const QSqlDatabase& main, const char* table, const PendingConsumption& line)
{
    // The table name alone decides between the goods and the service column names.
    const bool goods = QLatin1String(table) == QLatin1String("splsk");
    ColumnValues row{{QStringLiteral("业务单编号"), line.stayNumber},
                     {QStringLiteral("房间号"), QString::fromUtf8(line.room)},
                     {goods ? QStringLiteral("消费商品名称") : QStringLiteral("服务消费名称"), QString::fromUtf8(line.name)},
                     {goods ? QStringLiteral("商品类别") : QStringLiteral("服务类别"), QString::fromUtf8(line.category)},
                     {QStringLiteral("单价"), line.price},
                     {QStringLiteral("数量"), line.quantity},
                     {QStringLiteral("合计"), line.total},
                     {QStringLiteral("单据编号"), QString::fromUtf8(line.voucher)},
                     {QStringLiteral("点单时间"), QString::fromUtf8(line.orderedAt)}};
    // A service row has no such column here, so store is ignored for it.
    if (goods)
        row.emplace_back(QStringLiteral("所属部门"), QString::fromUtf8(line.store));
    for (int k = 0; k < 3; ++k) {
        // The places are independent: {0, 3, 0} writes only 提成2, with number 0102, name 员工2 and
        // amount 3.
        if (line.commissions[k] == 0)
            continue;
        row.emplace_back(QStringLiteral("提成%1工号").arg(k + 1), QStringLiteral("010%1").arg(k + 1));
        row.emplace_back(QStringLiteral("提成%1姓名").arg(k + 1), QStringLiteral("员工%1").arg(k + 1));
        row.emplace_back(QStringLiteral("提成%1金额").arg(k + 1), line.commissions[k]);
    }
    seedStay(main, {.stay = std::nullopt, .lines = {{QString::fromLatin1(table), row}}});
}

inline void addPendingGoods(const QSqlDatabase& main, const PendingConsumption& line)
{
    addPendingLine(main, "splsk", line);
}

inline void addPendingService(const QSqlDatabase& main, const PendingConsumption& line)
{
    addPendingLine(main, "fwlsk", line);
}

inline void addPendingDamage(const QSqlDatabase& main, const PendingDamage& line)
{
    seedStay(main, {.stay = std::nullopt,
                    .lines = {{QStringLiteral("shlsk"),
                               {{QStringLiteral("业务单编号"), line.stayNumber},
                                {QStringLiteral("房间号"), QString::fromUtf8(line.room)},
                                {QStringLiteral("房间设施损坏现象"), QString::fromUtf8(line.what)},
                                {QStringLiteral("损坏数量"), line.count},
                                {QStringLiteral("赔偿金额"), line.unitAmount},
                                {QStringLiteral("合计"), line.total},
                                {QStringLiteral("单据编号"), QString::fromUtf8(line.voucher)},
                                {QStringLiteral("点单时间"), QString::fromUtf8(line.orderedAt)}}}}});
}
