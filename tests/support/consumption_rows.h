#pragma once
// Rows the consumption tests set up: goods, services, issued vouchers and an occupied room
// with its stay room.

#include <QSqlDatabase>
#include <QString>

struct GoodsRow {
    const char* code = "001";
    const char* name = "矿泉水";
    const char* store = "总台";
    const char* kind = "饮料";
    double price = 5;
    double stock = 10;
    double threshold = 1;
    double commissions[3] = {0.5, 0.3, 0.2};
};
// The goods' ID.
qint64 addGoods(const QSqlDatabase& main, const GoodsRow& goods);

struct ServiceRow {
    const char* code = "101";
    const char* name = "洗衣";
    const char* kind = "洗衣服务";
    const char* charging = "按次数收费";
    double price = 20;
    double commissions[3] = {2, 1, 0.5};
};
qint64 addService(const QSqlDatabase& main, const ServiceRow& service);

void addVoucher(const QSqlDatabase& main, const QString& kind, const QString& number, const QString& state);
void addVoucherKind(const QSqlDatabase& main, const QString& kind, const QString& category);

// The room occupied by a stay: its kfztk state and one krrzk row. The krrzk rid.
qint64 occupyRoom(const QSqlDatabase& main, const QString& room, qint64 stayNumber,
                  const QString& guestName = QStringLiteral("张三"),
                  const QString& checkInTime = QStringLiteral("2024-03-01 10:00:00"));
