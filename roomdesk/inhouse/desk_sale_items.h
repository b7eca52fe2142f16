#pragma once
// The items a desk sale picks from: the goods of one store (kfspk) or the services of one
// class (fwxm). The store or class and the typed name or code are bound values, so a name
// with a quote is looked up like any other.

#include "roomdesk/inhouse/room_order.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>
#include <vector>

struct SaleItem {
    qint64 id = 0;
    QString code;   // 代码
    QString name;   // 商品名称 or 服务名称
    QString group;  // 所属部门 or 服务类别
    QString kind;   // goods: 商品类别; services: 服务类别
    double price = 0;
    std::array<double, 3> commissions{};  // 提成金额1-3, per unit
};

// The items of the store or class by 代码 as text ("1001" before "999"), then by ID.
Result<std::vector<SaleItem>> saleItems(const QSqlDatabase& main, OrderKind kind, const QString& group);

// The first item of the store or class whose name, or whose 代码, is exactly the text.
Result<std::optional<SaleItem>> saleItemNamed(const QSqlDatabase& main, OrderKind kind, const QString& group,
                                              const QString& name);
Result<std::optional<SaleItem>> saleItemCoded(const QSqlDatabase& main, OrderKind kind, const QString& group,
                                              const QString& code);
