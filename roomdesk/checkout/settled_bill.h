#pragma once
// A settled stay as its bill prints it: the stay's check-out lines (tfzk) in print order, each
// with its room type and check-in record, and the settled-document row (ywdzk). The readers
// and row texts hold no window state: the check-out prints them after its settlement, and the
// bill reprint fills the same layouts with its own operator, time and balance.

#include "roomdesk/core/slip_layouts.h"
#include "schema/result.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// The room type's figures that the units need.
struct SettledRoomType {
    int rule = 0;  // 计费规则
    double hours1 = 0;
    double hours3 = 0;
    double hours5 = 0;
};

// One check-out line (tfzk) with what the bill joins to it.
struct SettledRoom {
    QString roomNumber;
    QString roomCode;  // kfztk.客房代码; empty when the room is no longer in the house
    QString guestName;
    QString billingMode;  // 计费方式
    double price = 0;     // 开房价
    double stayTime = 0;  // 在住时间
    double roomFee = 0;
    double goods = 0;
    double services = 0;
    double phone = 0;
    double damages = 0;
    double subtotal = 0;  // 应收款
    QString checkInTime;
    QString checkOutTime;
    std::optional<SettledRoomType> type;     // none when the room type has no row
    std::optional<double> plannedStay;       // rzjl.预住时间; none when the record has no row
};

// The settled-document row.
struct SettledDocument {
    QString settlementTime;  // 结算时间
    QString paymentKind;
    QString memberCard;
    double amountDue = 0;       // 应收金额
    double amountReceived = 0;  // 实收金额
    QString signingUnit;        // 签单单位
};

struct SettledStay {
    qint64 stayNumber = 0;
    std::vector<SettledRoom> rooms;  // by 打印位置, then table order
    std::optional<SettledDocument> document;
};

// The stay's check-out lines with their room types, check-in records and room codes, and its
// settled-document row; or the driver's text.
Result<SettledStay> readSettledStay(const QSqlDatabase& main, qint64 stayNumber);

// The price unit and the time unit of a bill line.
struct BillUnits {
    QString price;
    QString time;
};

// A rule that gives a line's units from the line and the units of the line before it.
using BillUnitRule = BillUnits (*)(const SettledRoom& room, const BillUnits& previous);

// The check-out's rule: "元/天" and "天" by the day; by the hour "元/" + h + "小时" under the
// type's rule 2 (h: the first of 计时1, 计时3, 计时5 equal to the record's 预住时间, else
// 计时1), "元/小时" under any other rule or without a room type. A line billed neither way
// keeps the units of the line before it; the first line then has none.
BillUnits checkOutBillUnits(const SettledRoom& room, const BillUnits& previous);

// The bill's lines, one per check-out line, with their units by the rule. The units, when
// given, are those the first line may keep and are left at the last line's, so that copies
// filled one after another carry them; without them every fill starts with none.
std::vector<BillRoom> billRooms(const SettledStay& stay, BillUnitRule rule, BillUnits* carried = nullptr);

// The bill as the stay gives it: header, lines and the document's labels (settlement time,
// total due, payment kind; left at the layout's design when the stay has no document row).
// The operator, print time, prepaid amount and balance are the printer's.
CheckOutBill settledCheckOutBill(const SettledStay& stay, const HotelHeader& hotel, BillUnitRule rule,
                                 BillUnits* carried = nullptr);

// The signed stay's overprint: the first seven lines and the document's three totals. The
// settlement time and operator are the printer's.
SignedFormSettlement settledOverprint(const SettledStay& stay, BillUnitRule rule, BillUnits* carried = nullptr);

// The payment label: "【现金】", "【储值卡  0001】" for the two card kinds.
QString settledPaymentLabel(const SettledDocument& document);

// "￥" + the figure.
QString yuanText(double amount);
