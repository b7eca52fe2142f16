#pragma once
// A sample hotel with stays to check out: the desk's tests and the window's share the rows.

#include "schema/sql_run.h"
#include "schema/vocabulary.h"
#include "tests/support/hotel_fixture.h"
#include "tests/support/stay_seed.h"

#include <QString>
#include <gtest/gtest.h>

// One krrzk row; the sample's rooms 201-204 are 标准间 (hourly rule 1), 205-208 大床房 (rule 2).
struct StayRoomRow {
    qint64 stay = 10001;
    QString room = QStringLiteral("201");
    QString type = QStringLiteral("标准间");
    double price = 168;
    double earlyPrice = 0;
    QString billing = BillingMode::byDay;
    double planned = 1;
    QString checkIn = QStringLiteral("2024-03-01 10:00:00");
    QString payment = PaymentKind::cash;
    double deposit = 500;
    QString inspected = Mark::none;
    QString guest = QStringLiteral("张三");
    QString signingUnit = QString();
};

// The room row only, no stay row or record; the room occupied.
inline void addStayRoom(const QSqlDatabase& main, const StayRoomRow& r)
{
    seedStay(main, {.number = r.stay,
                    .stay = std::nullopt,
                    .rooms = {{.room = r.room,
                               .columns = {{QStringLiteral("房间类型"), r.type},
                                           {QStringLiteral("开房价"), r.price},
                                           {QStringLiteral("凌晨房价"), r.earlyPrice},
                                           {QStringLiteral("计费方式"), r.billing},
                                           {QStringLiteral("预住时间"), r.planned},
                                           {QStringLiteral("开房时间"), r.checkIn},
                                           {QStringLiteral("开房操作员"), QStringLiteral("王丽")},
                                           {QStringLiteral("客人姓名"), r.guest},
                                           {QStringLiteral("付款方式"), r.payment},
                                           {QStringLiteral("签单单位"), r.signingUnit},
                                           {QStringLiteral("预收款"), r.deposit},
                                           {QStringLiteral("是否查房"), r.inspected}},
                               .record = std::nullopt}}});
}

// A pending line of the room that carries only its total.
inline void addPendingLine(const QSqlDatabase& main, const char* table, const QString& room, double total)
{
    seedStay(main, {.stay = std::nullopt,
                    .lines = {{QString::fromLatin1(table),
                                 {{QStringLiteral("房间号"), room}, {QStringLiteral("合计"), total}}}}});
}

inline void useBillingSystem(const QSqlDatabase& settings, const QString& folder)
{
    execOrFail(settings, QStringLiteral(R"(UPDATE "sjk" SET "是否调用计费系统" = 1, "计费系统路径" = ?)"), {folder});
}

inline void useInspection(const QSqlDatabase& main)
{
    execOrFail(main, QStringLiteral(R"(UPDATE "ywdbh" SET "使用查房功能" = 1)"));
}
